#pragma once
// Layout of a UI object: a rectangle placed relative to its parent's
// rectangle by anchors (fractions of the parent's size), a pivot (the fraction
// of its own size it is placed and scaled by), an anchored position (pivot
// offset from the anchor point) and a size delta (size beyond the anchored
// span). The object's Transform stays the source of its 3D placement: the
// rectangle keeps the transform's local position equal to anchor point +
// anchored position, and reads back moves made through the Transform.
//
// Inside a screen-space canvas one world unit is one screen pixel (the canvas
// root carries the scale factor), with the origin at the bottom-left corner.
// Moves through the Transform are read against the last layout (the event
// system lays every canvas out at the start of each frame). Re-parenting
// through the Transform keeps the rectangle's size; prefer setParent below,
// which also keeps its place on screen whatever the new parent's scale.

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Transform;
}

namespace engine::ui {

class Canvas;
class CanvasGroup;
class Graphic;

// An axis-aligned rectangle; contains() takes the lower edges in and leaves
// the upper edges out, so neighbouring cells never both claim a point.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

class RectTransform final : public Component {
public:
    RectTransform();

    // ---- layout values
    glm::vec2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(glm::vec2 v);
    glm::vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(glm::vec2 v);
    void setAnchors(glm::vec2 min, glm::vec2 max);
    glm::vec2 pivot() const { return pivot_; }
    void setPivot(glm::vec2 v);
    // Offset of the pivot from the anchor reference point, in parent units.
    glm::vec2 anchoredPosition() const;
    void setAnchoredPosition(glm::vec2 v);
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(glm::vec2 v);
    // Lower-left corner relative to the lower-left anchor, and upper-right to upper-right.
    glm::vec2 offsetMin() const;
    void setOffsetMin(glm::vec2 v);
    glm::vec2 offsetMax() const;
    void setOffsetMax(glm::vec2 v);
    // All layout values at once (the usual way content authors a widget).
    void set(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 anchoredPosition,
             glm::vec2 sizeDelta);
    // Fixed size at a fixed point: anchors at `anchor`, pivot there too.
    void place(glm::vec2 anchor, glm::vec2 anchoredPosition, glm::vec2 size);
    // Fills the parent, inset by the offsets.
    void stretch(glm::vec2 offsetMin = glm::vec2(0.0f), glm::vec2 offsetMax = glm::vec2(0.0f));

    // ---- derived geometry
    // Size of the rectangle in its own local units.
    glm::vec2 size() const;
    // The rectangle in its own local space (origin at the pivot).
    Rect rect() const;
    // World-space corners: lower-left, upper-left, upper-right, lower-right.
    // For a screen-space canvas x and y are screen pixels.
    std::array<glm::vec3, 4> worldCorners() const;
    // The same without bringing the layout up to date (after Canvas::layout()).
    std::array<glm::vec3, 4> worldCornersAsLaidOut() const;
    // Bounding box of the rectangle on screen, in pixels.
    Rect screenRect() const;
    // Whether a screen point (pixels, origin bottom-left) lies inside the rectangle.
    bool containsScreenPoint(glm::vec2 screenPoint) const;
    // The same after Canvas::layout(), for a ray already built (overlay: along +z through the point).
    bool containsRay(glm::vec3 origin, glm::vec3 direction) const;
    // The pivot's position on screen, and moving it there (keeps depth 0 in screen space).
    glm::vec2 screenPosition() const;
    void setScreenPosition(glm::vec2 screenPoint);

    // ---- hierarchy
    // Re-parents; with keepScreenRect the rectangle keeps its place and size on
    // screen (anchors stay, offsets are recomputed), otherwise its layout values stay.
    void setParent(Transform* parent, bool keepScreenRect = true);
    RectTransform* parentRect() const;
    // The outermost canvas above (or on) this object, or nullptr.
    Canvas* canvas() const;

    // Brings this rectangle and its ancestors up to date (the root canvas's
    // screen size, moves made through the Transform). Geometry queries do it.
    void refresh() const;

private:
    friend class Canvas;
    // Reads moves made through the Transform into the anchored position.
    void absorb() const;
    // Writes the anchored position to the Transform's local position.
    void apply() const;
    glm::vec2 anchorReference() const;
    // The same with the parent's rectangle given (the layout walk knows it already).
    void absorbIn(const RectTransform* parent, glm::vec2 parentSize) const;
    void applyIn(const RectTransform* parent, glm::vec2 parentSize) const;
    glm::vec2 anchorReferenceIn(const RectTransform* parent, glm::vec2 parentSize) const;
    glm::vec2 sizeIn(const RectTransform* parent, glm::vec2 parentSize) const;

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    mutable glm::vec2 anchoredPosition_{0.0f};
    mutable glm::vec2 sizeDelta_{100.0f, 100.0f};

    // Bookkeeping of the last write to the Transform, to tell outside moves apart.
    mutable bool synced_ = false;
    mutable const Transform* syncedParent_ = nullptr;
    mutable glm::vec2 appliedLocal_{0.0f};
    mutable glm::vec2 appliedRef_{0.0f};
    mutable glm::vec2 appliedSize_{0.0f};

    // The UI components of this object, kept for the layout walk; checked
    // against the ids of the object's components, so it never outlives one.
    struct Parts {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> ids;
        std::vector<Graphic*> graphics;
        std::vector<CanvasGroup*> groups;
    };
    const Parts& parts() const;
    mutable Parts parts_;
};

// The RectTransform of an object, added if it has none.
RectTransform& rectOf(GameObject& object);

}  // namespace engine::ui
