#pragma once
// Pointer events for the UI. Each frame (phase BeforeUpdate, before any
// Update) the event system reads world.input(), raycasts the UI under every
// pointer and delivers press, release, click and drag events to the
// components that implement the handler interfaces below. A handler is looked
// up on the hit object first, then on its parents: the first object with an
// active, enabled component implementing the interface receives the event
// (every such component on that object).
//
// Pointers: with fingers on the screen every touch is its own pointer (id =
// touch id), so a finger holding the joystick does not block a tap of another
// finger; otherwise the mouse (the primary pointer, id kMousePointer).
// A click is a press and a release over the same click handler without a drag
// in between; a drag starts once the pointer moves dragThreshold pixels from
// where it was pressed (at once for handlers that switch the threshold off).

#include <cstdint>
#include <glm/vec2.hpp>
#include <map>
#include <vector>

#include "engine/Object.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

class Canvas;
class Graphic;

// One UI element under a screen point.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;
    glm::vec2 screenPosition{0.0f};
    int depth = 0;  // 0 is the top-most
};

struct PointerEventData {
    int pointerId = -1;
    glm::vec2 position{0.0f};  // screen pixels, origin bottom-left
    glm::vec2 delta{0.0f};     // movement since the last frame
    glm::vec2 pressPosition{0.0f};
    RaycastResult pointerCurrentRaycast;  // what is under the pointer now (at a release: under the release)
    RaycastResult pointerPressRaycast;    // what was under it when pressed
    Ref<GameObject> pointerPress;         // the object that took the press (down or click handler)
    Ref<GameObject> rawPointerPress;      // the object hit at the press
    Ref<GameObject> pointerDrag;          // the object that takes the drag
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;  // a potential-drag handler may switch it off

    // The object under the pointer now, or nullptr.
    GameObject* currentObject() const { return pointerCurrentRaycast.gameObject.get(); }
};

// ---- handler interfaces, mixed into components
struct IEventHandler {
    virtual ~IEventHandler() = default;
};
struct IPointerDownHandler : virtual IEventHandler {
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
struct IPointerUpHandler : virtual IEventHandler {
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
struct IPointerClickHandler : virtual IEventHandler {
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
struct IInitializePotentialDragHandler : virtual IEventHandler {
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
struct IBeginDragHandler : virtual IEventHandler {
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
struct IDragHandler : virtual IEventHandler {
    virtual void OnDrag(PointerEventData& data) = 0;
};
struct IEndDragHandler : virtual IEventHandler {
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
struct IDropHandler : virtual IEventHandler {
    virtual void OnDrop(PointerEventData& data) = 0;
};

class EventSystem : public Service {
public:
    static constexpr int kMousePointer = -1;

    explicit EventSystem(World& world);

    // Pixels a pointer must move from its press point before a drag starts.
    float dragThreshold = 10.0f;

    // ---- raycasts
    // Every UI element under a screen point, top-most first: raycast targets of
    // active, enabled graphics on visible canvases that receive events, outside
    // groups that block raycasts.
    std::vector<RaycastResult> raycastAll(glm::vec2 screenPoint);
    // The same into a caller's list (cleared first), which keeps its capacity.
    void raycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& out);
    // Whether any UI element is under the primary pointer (mouse, or the first touch).
    bool isPointerOverUI();
    bool isPointerOverUI(glm::vec2 screenPoint);
    // The top-most UI object under a point, or nullptr.
    GameObject* objectAt(glm::vec2 screenPoint);

    // ---- pointers
    // Whether a pointer is down (kMousePointer or a touch id).
    bool pointerHeld(int pointerId) const;
    // The state of a pointer that has been seen, or nullptr.
    const PointerEventData* pointer(int pointerId) const;

    // One frame of events from world.input(); the BeforeUpdate system calls it.
    void process();

    // ---- canvases (Canvas registers itself)
    void registerCanvas(Canvas& canvas);
    // Live root canvases: overlay ones in draw order, then world-space ones.
    // The list is reused: it holds until the next call.
    const std::vector<Canvas*>& canvases();

private:
    struct Pointer {
        PointerEventData data;
        bool held = false;
    };
    void press(Pointer& p, glm::vec2 at);
    void move(Pointer& p, glm::vec2 at);
    void release(Pointer& p, glm::vec2 at);
    RaycastResult top(glm::vec2 at);
    void faceCameras();

    World& world_;
    std::vector<Ref<Canvas>> canvases_;
    // The root canvases in registration order, found again only when a
    // canvas comes or goes or an object changes parent (finding them walks
    // every canvas's parents; a battle has hundreds of health bars).
    std::vector<Canvas*> roots_;
    std::uint64_t rootsVersion_ = 0;
    bool rootsStale_ = true;
    std::map<int, Pointer> pointers_;
    std::vector<LaidOutGraphic> scratch_;
    // Reused lists, so a frame of events allocates nothing once running.
    std::vector<Canvas*> canvasList_, worldCanvases_, order_;
    std::vector<RaycastResult> hits_;
};

}  // namespace engine::ui
