/*
 * Fits UI canvases to the screen, lays out the objects below them and gathers what is to be drawn.
 * collectDrawList calls layout on each visible canvas of one render mode; layout fits a root
 * overlay canvas first, then walks the hierarchy, handing matrix, parent size and CanvasGroup
 * state down to the children. The gathered list keeps hierarchy order, parents before children,
 * and raycasts read the same list from its end. The layout values themselves live in
 * RectTransform, whose fields are written here directly.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Canvas::Awake() {
    // Registering marks the cached list of roots as stale, so the next call of all() takes this
    // canvas into account.
    world().service<EventSystem>().registerCanvas(*this);
    // No fitting here: content often sets the render mode right after adding
    // the canvas, and a world-space canvas must keep its Transform.
    rectTransform();
}

RectTransform& Canvas::rectTransform() const { return rectOf(gameObject()); }

// A canvas with another one anywhere above it is nested: all() leaves it out, and the walk of its
// root lays it out.
bool Canvas::isRoot() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<Canvas>()) return false;
    return true;
}

// Screen pixels per canvas unit. Unusable settings give 1, so that fitToScreen can divide by the
// result.
float Canvas::scaleFactorFor(glm::vec2 screen) const {
    if (renderMode == RenderMode::WorldSpace) return 1.0f;
    if (scaleMode == ScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0.0f && std::isfinite(constantScaleFactor) ? constantScaleFactor : 1.0f;
    // Written as a negated test so that a NaN in either size also ends up here.
    if (!(screen.x > 0.0f && screen.y > 0.0f && referenceResolution.x > 0.0f && referenceResolution.y > 0.0f))
        return 1.0f;
    // std::clamp would pass a NaN through, hence the check before it.
    const float m = std::clamp(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.5f, 0.0f, 1.0f);
    // Blend on a log scale, so that 2x wider and 2x taller average to 1x, not 1.25x.
    const float logW = math::log2(screen.x / referenceResolution.x);
    const float logH = math::log2(screen.y / referenceResolution.y);
    // m = 0 follows the width alone, m = 1 the height alone. A 1600x600 screen with an 800x600
    // reference has logs 1 and 0, so m = 0.5 gives 2^0.5, about 1.41.
    return math::exp2(logW + (logH - logW) * m);
}

float Canvas::scaleFactor() const { return scaleFactorFor(world().input().screenSize); }

// Makes the canvas cover the screen in its own units: 1920x1080 at a factor of 2 becomes 960x540
// units, scaled by 2 and centred on (960, 540), so world units below it are screen pixels.
void Canvas::fitToScreen() {
    if (renderMode != RenderMode::ScreenSpaceOverlay || !isRoot()) return;
    const glm::vec2 screen = world().input().screenSize;
    const float sf = scaleFactor();
    RectTransform& r = rectTransform();
    r.anchorMin_ = r.anchorMax_ = r.pivot_ = glm::vec2(0.5f);
    r.sizeDelta_ = screen / sf;
    Transform& t = transform();
    t.setPosition({screen * 0.5f, 0.0f});
    t.setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t.setLocalScale({sf, sf, 1.0f});
    // Read back after setPosition, because under a parent the local position can differ from the
    // world position just set.
    r.anchoredPosition_ = glm::vec2(t.localPosition());
}

// Pre-order walk of active objects: a parent is laid out (and its matrix
// known) before its children, so each rectangle is visited once.
void Canvas::walk(Transform& t, const glm::mat4& parentWorld, const RectTransform* parentRect, glm::vec2 parentSize,
                  GroupState group, std::vector<LaidOutGraphic>* out) {
    GameObject& o = t.gameObject();
    // Returning here drops the whole subtree, not just this object.
    if (!o.activeSelf() || o.destroyed()) return;
    RectTransform* rt = nullptr;
    for (const auto& c : o.components())  // usually the first component
        if ((rt = dynamic_cast<RectTransform*>(c.get())) && !rt->destroyed()) break;
        else rt = nullptr;
    // Only a RectTransform caches its parts, so an object without one has them collected again on
    // each walk.
    RectTransform::Parts fallback;
    if (!rt)
        for (const auto& c : o.components()) {
            if (auto* g = dynamic_cast<Graphic*>(c.get())) fallback.graphics.push_back(g);
            else if (auto* cg = dynamic_cast<CanvasGroup*>(c.get())) fallback.groups.push_back(cg);
        }
    const RectTransform::Parts& parts = rt ? rt->parts() : fallback;
    for (CanvasGroup* cg : parts.groups) {
        if (cg->destroyed() || !cg->enabled()) continue;
        // The group state was passed by value, so changes reach this object and its descendants
        // but not its siblings. Alphas multiply: 0.5 inside 0.5 gives 0.25.
        group.alpha *= std::clamp(cg->alpha, 0.0f, 1.0f);
        group.blocksRaycasts = group.blocksRaycasts && cg->blocksRaycasts;
        group.interactable = group.interactable && cg->interactable;
    }
    glm::vec2 size(0.0f);
    if (rt) {
        // Absorb has to come first: apply writes the position back and would undo a move made
        // through the Transform.
        rt->absorbIn(parentRect, parentSize);
        rt->applyIn(parentRect, parentSize);
        size = rt->appliedSize_;
    }
    // Translation, rotation, scale, composed directly (the same as Transform::localToWorld).
    glm::mat4 local = glm::mat4_cast(t.localRotation());
    const glm::vec3 sc = t.localScale();
    local[0] *= sc.x;
    local[1] *= sc.y;
    local[2] *= sc.z;
    local[3] = glm::vec4(t.localPosition(), 1.0f);
    const glm::mat4 world = parentWorld * local;
    if (out) {
        // Relative to the pivot: 100x40 with a centre pivot gives a corner at (-50, -20).
        const Rect r = rt ? Rect{-size.x * rt->pivot_.x, -size.y * rt->pivot_.y, size.x, size.y} : Rect{};
        for (Graphic* g : parts.graphics)
            if (!g->destroyed() && g->enabled()) out->push_back({g, world, r, group});
    }
    // Below an object without a RectTransform, children get a null parent and zero size, so their
    // anchors have no effect.
    for (Transform* c : t.children()) walk(*c, world, rt, size, group, out);
}

void Canvas::layout(std::vector<LaidOutGraphic>* out) {
    fitToScreen();
    // Groups above the canvas count too.
    GroupState group;
    glm::mat4 parentWorld(1.0f);
    if (Transform* p = transform().parent()) {
        // Starts at the parent, since walk applies the canvas's own groups; starting at the canvas
        // would count them twice.
        group = groupStateOf(p->gameObject());
        parentWorld = p->localToWorld();
    }
    const RectTransform* parentRect = rectTransform().parentRect();
    walk(transform(), parentWorld, parentRect, parentRect ? parentRect->size() : glm::vec2(0.0f), group, out);
}

std::vector<Graphic*> Canvas::graphicsInOrder() {
    std::vector<LaidOutGraphic> laid;
    layout(&laid);
    std::vector<Graphic*> out;
    out.reserve(laid.size());
    for (const LaidOutGraphic& l : laid) out.push_back(l.graphic);
    return out;
}

// EventSystem refills this same list on each call, so a loop over it must not call all() again.
const std::vector<Canvas*>& Canvas::all(World& world) { return world.service<EventSystem>().canvases(); }

GroupState groupStateOf(const GameObject& object) {
    GroupState s;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        for (const CanvasGroup* g : t->gameObject().getComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            s.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            s.interactable = s.interactable && g->interactable;
        }
    }
    return s;
}

std::vector<DrawItem> collectDrawList(World& world, RenderMode mode) {
    std::vector<DrawItem> out;
    std::vector<LaidOutGraphic> laid;
    out.reserve(256);
    for (Canvas* c : Canvas::all(world)) {
        if (c->renderMode != mode || !c->visible()) continue;
        laid.clear();
        c->layout(&laid);
        for (const LaidOutGraphic& l : laid) {
            DrawItem item;
            item.graphic = l.graphic;
            item.canvas = c;
            const glm::vec2 lo = l.rect.min(), hi = l.rect.max();
            auto at = [&](float x, float y) { return glm::vec3(l.localToWorld * glm::vec4(x, y, 0.0f, 1.0f)); };
            // The corners run from (min, min) over (min, max) and (max, max) to (max, min), as in
            // RectTransform::worldCorners.
            item.corners = {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)};
            item.color = l.graphic->color;
            // The fade goes into the item's copy; the graphic keeps its own color.
            item.color.w *= l.group.alpha;
            item.localToWorld = l.localToWorld;
            item.rect = l.rect;
            out.push_back(item);
        }
    }
    return out;
}

}  // namespace engine::ui
