#pragma once
// The root of a UI tree. A screen-space overlay canvas covers the screen: its
// rectangle is the screen size divided by the scale factor, so children are
// laid out in reference units and drawn in pixels. A world-space canvas is a
// rectangle placed in the 3D world by its Transform (health bars, floating
// texts); with faceCamera it turns to the main camera's rotation at the end
// of every frame, so it reads the right way round from the camera.
//
// Draw order is hierarchy order: a parent before its children, children in
// sibling order. Overlay canvases are drawn after the 3D scene, by ascending
// sortingOrder, then in the order they were created.

#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace engine::ui {

class Graphic;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

// Accumulated CanvasGroup settings of an object (a disabled group counts as absent).
struct GroupState {
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;
};
GroupState groupStateOf(const GameObject& object);

// A drawn graphic after layout: its rectangle (in its own local units) and
// the matrix that takes those units to the world (screen pixels for overlay).
struct LaidOutGraphic {
    Graphic* graphic = nullptr;
    glm::mat4 localToWorld{1.0f};
    Rect rect;
    GroupState group;
};
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas final : public Component {
public:
    Canvas() = default;
    explicit Canvas(RenderMode mode) : renderMode(mode) {}

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // ---- scaling of a screen-space canvas
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    // 0 follows the width, 1 the height; values between blend on a log scale.
    float matchWidthOrHeight = 0.5f;
    float constantScaleFactor = 1.0f;  // for ConstantPixelSize
    // ---- world space
    bool faceCamera = true;
    // ---- events: whether the event system raycasts this canvas. Unset means
    // by mode: overlay canvases yes, world-space ones (bars, floating numbers)
    // no; a world-space canvas that is asked to is hit through the main camera.
    std::optional<bool> receivesEvents;
    bool raycastable() const { return receivesEvents.value_or(renderMode == RenderMode::ScreenSpaceOverlay); }

    void Awake() override;

    bool isWorldSpace() const { return renderMode == RenderMode::WorldSpace; }
    // Screen pixels per canvas unit for a screen size (1 for world space).
    float scaleFactorFor(glm::vec2 screenSize) const;
    // The same for the world's current screen size.
    float scaleFactor() const;
    RectTransform& rectTransform() const;
    // Whether this canvas is the outermost one on its branch.
    bool isRoot() const;
    // Drawn at all: active, enabled.
    bool visible() const { return isActiveAndEnabled(); }

    // Fits the root rectangle to the screen: a root overlay canvas sits at the
    // screen centre, scaled by the scale factor, sized screen / scale factor.
    void fitToScreen();
    // fitToScreen, then lays out every active rectangle below in one walk,
    // collecting the drawn graphics in draw order if asked; the event system
    // and the renderer do it each frame.
    void layout(std::vector<LaidOutGraphic>* graphics = nullptr);
    // Every graphic below that is drawn, in draw order.
    std::vector<Graphic*> graphicsInOrder();

    // Live root canvases of a world: overlay ones in draw order, then world-space ones.
    // The list holds until the next call.
    static const std::vector<Canvas*>& all(World& world);

private:
    static void walk(Transform& t, const glm::mat4& parentWorld, const RectTransform* parentRect, glm::vec2 parentSize,
                     GroupState group, std::vector<LaidOutGraphic>* out);
};

// Fades and blocks a subtree: alpha multiplies the colours of every graphic
// below; with blocksRaycasts off nothing below is hit by the pointer (a
// dragged item view must not hide the slot under it); with interactable off
// the buttons, toggles and sliders below ignore the pointer.
class CanvasGroup final : public Component {
public:
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;
};

// What the renderer draws for one graphic.
struct DrawItem {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;            // the root canvas
    std::array<glm::vec3, 4> corners{};  // lower-left, upper-left, upper-right, lower-right
    glm::vec4 color{1.0f};               // the graphic's colour with the groups' alpha applied
    glm::mat4 localToWorld{1.0f};        // the graphic's local units to world (overlay: pixels)
    Rect rect;                           // the graphic's rectangle in its local units
};

// Lays out every canvas and returns what to draw: overlay items (corners in
// screen pixels, z 0) in draw order, or world-space items (corners in world units).
std::vector<DrawItem> collectDrawList(World& world, RenderMode mode);

}  // namespace engine::ui
