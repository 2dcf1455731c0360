/*
 * Keeps a rectangle's anchor layout and its Transform's local position in agreement, in both
 * directions. absorb takes over changes made through the Transform, and apply writes the position
 * worked out from the anchors back and remembers it for the next absorb to compare with. Setters
 * for single values absorb, change the value and apply; refresh does both steps for the whole
 * chain of parent rectangles, topmost first. Screen queries and re-parenting start with a refresh,
 * so that they work on current positions.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

namespace {

// Where a ray meets the rectangle's plane, in the rectangle's local units.
bool localPointOnPlane(const Transform& t, glm::vec3 origin, glm::vec3 dir, glm::vec2& out) {
    const glm::mat4 inv = glm::inverse(t.localToWorld());
    // The point takes w = 1 and the direction w = 0, so that the translation moves only the point.
    // In local units the rectangle's plane is z = 0.
    const glm::vec3 o = glm::vec3(inv * glm::vec4(origin, 1.0f));
    const glm::vec3 d = glm::vec3(inv * glm::vec4(dir, 0.0f));
    if (std::abs(d.z) < 1e-12f) return false;
    const float s = -o.z / d.z;
    if (!std::isfinite(s)) return false;
    out = glm::vec2(o + s * d);
    return true;
}

// The lengths of the matrix columns, so the results are never negative.
glm::vec3 lossyScale(const Transform& t) {
    const glm::mat4 m = t.localToWorld();
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

}  // namespace

RectTransform::RectTransform() {
    // Room for the usual few components now, so that the first layout of an
    // object shown later (a pooled floating number) allocates nothing.
    parts_.ids.reserve(6);
    parts_.graphics.reserve(2);
}

// Returns the cached lists while the components' slot and generation pairs are unchanged, in
// number and in order. Comparing these ids spares a dynamic_cast per component on each layout.
const RectTransform::Parts& RectTransform::parts() const {
    const auto& comps = gameObject().components();
    bool same = parts_.ids.size() == comps.size();
    for (std::size_t i = 0; same && i < comps.size(); ++i)
        same = parts_.ids[i] == std::make_pair(comps[i]->slot(), comps[i]->generation());
    if (same) return parts_;
    parts_.ids.clear();
    parts_.graphics.clear();
    parts_.groups.clear();
    for (const auto& c : comps) {
        parts_.ids.emplace_back(c->slot(), c->generation());
        if (auto* g = dynamic_cast<Graphic*>(c.get())) parts_.graphics.push_back(g);
        else if (auto* cg = dynamic_cast<CanvasGroup*>(c.get())) parts_.groups.push_back(cg);
    }
    return parts_;
}

RectTransform& rectOf(GameObject& object) {
    if (auto* r = object.getComponent<RectTransform>()) return *r;
    return object.addComponent<RectTransform>();
}

// ---------------------------------------------------------------- sync with the Transform

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().getComponent<RectTransform>() : nullptr;
}

// Keeps overwriting the result on the way up, so it ends with the outermost canvas, the one
// fitToScreen can act on.
Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<Canvas>()) found = c;
    return found;
}

glm::vec2 RectTransform::anchorReference() const {
    const RectTransform* p = parentRect();
    return anchorReferenceIn(p, p ? p->size() : glm::vec2(0.0f));
}

// The point, in the parent's local units, from which anchoredPosition_ is measured. A parent of
// 200x100 with a centre pivot starts at (-100, -50); both anchors at (1, 1) then give (100, 50).
glm::vec2 RectTransform::anchorReferenceIn(const RectTransform* p, glm::vec2 parentSize) const {
    if (!p) return glm::vec2(0.0f);
    const glm::vec2 parentMin = -parentSize * p->pivot_;
    return parentMin + parentSize * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

// With anchors 0 and 1 in a parent 200 wide, a sizeDelta_ of -20 gives 180. With equal anchors the
// parent's size drops out.
glm::vec2 RectTransform::sizeIn(const RectTransform* p, glm::vec2 parentSize) const {
    return p ? parentSize * (anchorMax_ - anchorMin_) + sizeDelta_ : sizeDelta_;
}

void RectTransform::absorb() const {
    const RectTransform* p = parentRect();
    absorbIn(p, p ? p->size() : glm::vec2(0.0f));
}

void RectTransform::apply() const {
    const RectTransform* p = parentRect();
    applyIn(p, p ? p->size() : glm::vec2(0.0f));
}

// Brings the layout values up to date with the Transform without touching it. The fields are
// changed even though the method is const, since reading a value may need this step.
void RectTransform::absorbIn(const RectTransform* p, glm::vec2 parentSize) const {
    const Transform& t = transform();
    const glm::vec2 local(t.localPosition());
    // The size last applied is solved for the new parent: 180 wide under a parent of 300 with
    // anchors 0 and 1 gives a sizeDelta_ of -120.
    if (synced_ && t.parent() != syncedParent_) {
        // Re-parented through the Transform: keep the size, and the position the Transform kept.
        sizeDelta_ = p ? appliedSize_ - parentSize * (anchorMax_ - anchorMin_) : appliedSize_;
        anchoredPosition_ = local - anchorReferenceIn(p, parentSize);
        return;
    }
    if (!p) {
        // A root rectangle: the Transform alone places it.
        anchoredPosition_ = local;
        return;
    }
    if (!synced_) return;  // first sync: the anchored position is authoritative
    // An exact comparison works because appliedLocal_ is the very value apply aimed for. The old
    // reference is subtracted, as the move was made against it: applied at 110 with reference 100,
    // then moved to 130, gives 30.
    if (local != appliedLocal_) anchoredPosition_ = local - appliedRef_;  // moved through the Transform
}

void RectTransform::applyIn(const RectTransform* p, glm::vec2 parentSize) const {
    Transform& t = transform();
    const glm::vec3 lp = t.localPosition();
    const glm::vec2 ref = anchorReferenceIn(p, parentSize);
    const glm::vec2 target = ref + anchoredPosition_;
    // The Transform's z is kept, and an unchanged position is not written again.
    if (target != glm::vec2(lp)) t.setLocalPosition({target, lp.z});
    // Remembered so that the next absorbIn can tell a move or a new parent from its own last
    // result.
    appliedLocal_ = target;
    appliedRef_ = ref;
    appliedSize_ = sizeIn(p, parentSize);
    syncedParent_ = t.parent();
    synced_ = true;
}

void RectTransform::refresh() const {
    std::vector<const RectTransform*> chain;
    for (const RectTransform* r = this; r; r = r->parentRect()) chain.push_back(r);
    // The canvas is fitted before the chain is applied, because the sizes below it derive from its
    // size.
    if (Canvas* c = canvas()) c->fitToScreen();
    // From the top down: each rectangle's reference point and size depend on its parent's.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->absorb();
        (*it)->apply();
    }
}

// ---------------------------------------------------------------- layout values

void RectTransform::setAnchorMin(glm::vec2 v) {
    // Without this, apply would overwrite a move made through the Transform since the last sync.
    // The other setters absorb first for the same reason.
    absorb();
    anchorMin_ = v;
    apply();
}

void RectTransform::setAnchorMax(glm::vec2 v) {
    absorb();
    anchorMax_ = v;
    apply();
}

void RectTransform::setAnchors(glm::vec2 min, glm::vec2 max) {
    absorb();
    anchorMin_ = min;
    anchorMax_ = max;
    apply();
}

// The anchored position stays, so the rectangle shifts around it: 100 wide with equal anchors,
// going from pivot 0.5 to 0 moves the left edge from -50 to 0 relative to that position.
void RectTransform::setPivot(glm::vec2 v) {
    absorb();
    pivot_ = v;
    apply();
}

glm::vec2 RectTransform::anchoredPosition() const {
    absorb();
    return anchoredPosition_;
}

void RectTransform::setAnchoredPosition(glm::vec2 v) {
    // Needed even though the position is replaced: after a re-parenting it also adjusts sizeDelta_
    // to keep the size.
    absorb();
    anchoredPosition_ = v;
    apply();
}

void RectTransform::setSizeDelta(glm::vec2 v) {
    absorb();
    sizeDelta_ = v;
    apply();
}

glm::vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }

// Moves the lower-left corner and leaves the opposite one in place. With pivot 0.5, position 0 and
// sizeDelta_ 100, going from -50 to -30 gives sizeDelta_ 80 and position 10, so offsetMax is still
// 50.
void RectTransform::setOffsetMin(glm::vec2 v) {
    absorb();
    const glm::vec2 offset = v - (anchoredPosition_ - sizeDelta_ * pivot_);
    sizeDelta_ -= offset;
    anchoredPosition_ += offset * (glm::vec2(1.0f) - pivot_);
    apply();
}

glm::vec2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_); }

// The mirror case: from the same start, going from 50 to 70 gives sizeDelta_ 120 and position 10,
// and offsetMin stays at -50.
void RectTransform::setOffsetMax(glm::vec2 v) {
    absorb();
    const glm::vec2 offset = v - (anchoredPosition_ + sizeDelta_ * (glm::vec2(1.0f) - pivot_));
    sizeDelta_ += offset;
    anchoredPosition_ += offset * pivot_;
    apply();
}

void RectTransform::set(glm::vec2 aMin, glm::vec2 aMax, glm::vec2 piv, glm::vec2 pos, glm::vec2 sd) {
    anchorMin_ = aMin;
    anchorMax_ = aMax;
    pivot_ = piv;
    anchoredPosition_ = pos;
    sizeDelta_ = sd;
    synced_ = false;  // the values just given are authoritative
    apply();
}

// One value serves as both anchors and the pivot: (1, 1) with position (-10, -10) puts the
// upper-right corner 10 units inside the parent's.
void RectTransform::place(glm::vec2 anchor, glm::vec2 pos, glm::vec2 sz) { set(anchor, anchor, anchor, pos, sz); }

void RectTransform::stretch(glm::vec2 offMin, glm::vec2 offMax) {
    // sizeDelta = offsetMax - offsetMin; anchoredPosition = offsetMin + sizeDelta * pivot.
    const glm::vec2 sd = offMax - offMin;
    set(glm::vec2(0.0f), glm::vec2(1.0f), pivot_, offMin + sd * pivot_, sd);
}

// ---------------------------------------------------------------- geometry

glm::vec2 RectTransform::size() const {
    const RectTransform* p = parentRect();
    if (!p) return sizeDelta_;
    return p->size() * (anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
    const glm::vec2 s = size();
    const glm::vec2 lo = -s * pivot_;
    return {lo.x, lo.y, s.x, s.y};
}

std::array<glm::vec3, 4> RectTransform::worldCorners() const {
    refresh();
    return worldCornersAsLaidOut();
}

// Skips the refresh, so the positions are those of the last layout.
std::array<glm::vec3, 4> RectTransform::worldCornersAsLaidOut() const {
    const Rect r = rect();
    const glm::mat4 m = transform().localToWorld();
    const glm::vec2 lo = r.min(), hi = r.max();
    auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    return {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)};
}

// The upright box around the four corners, so a 100x100 square turned by 45 degrees gives about
// 141x141. Overlay corners are already in pixels; a world-space canvas needs the main camera, and
// without one the result is empty.
Rect RectTransform::screenRect() const {
    std::array<glm::vec3, 4> c = worldCorners();
    const Canvas* cv = canvas();
    if (cv && cv->isWorldSpace()) {
        const Camera* cam = Camera::main(world());
        if (!cam) return {};
        for (glm::vec3& p : c) p = cam->worldToScreenPoint(p, world().input().screenSize);
    }
    glm::vec2 lo(c[0]), hi(c[0]);
    for (const glm::vec3& p : c) {
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::containsScreenPoint(glm::vec2 p) const {
    refresh();
    // Overlay canvases lie at z = 0 in pixel units, so a ray from z = -1 straight along z tests
    // the pixel itself.
    glm::vec3 origin(p, -1.0f), dir(0.0f, 0.0f, 1.0f);
    const Canvas* cv = canvas();
    if (cv && cv->isWorldSpace()) {
        const Camera* cam = Camera::main(world());
        if (!cam) return false;
        const Ray ray = cam->screenPointToRay(p, world().input().screenSize);
        origin = ray.origin;
        dir = ray.direction;
    }
    return containsRay(origin, dir);
}

bool RectTransform::containsRay(glm::vec3 origin, glm::vec3 dir) const {
    glm::vec2 local;
    if (!localPointOnPlane(transform(), origin, dir, local)) return false;
    return rect().contains(local);
}

glm::vec2 RectTransform::screenPosition() const {
    refresh();
    return glm::vec2(transform().position());
}

void RectTransform::setScreenPosition(glm::vec2 p) {
    refresh();
    transform().setPosition({p, 0.0f});
    // Turns the position just set into an anchored position; apply then records it as synced.
    absorb();
    apply();
}

// ---------------------------------------------------------------- hierarchy

void RectTransform::setParent(Transform* parent, bool keepScreenRect) {
    Transform& t = transform();
    // Also refuses the object itself and its own descendants, which would close a loop in the
    // hierarchy.
    if (parent == t.parent() || parent == &t || (parent && parent->isChildOf(t))) return;
    refresh();
    if (!keepScreenRect) {
        // Layout values stay; the rectangle follows the new parent.
        t.setParent(parent, false);
        synced_ = false;
        // No absorb before this: it would notice the new parent and change sizeDelta_ to keep the
        // old size.
        apply();
        return;
    }
    // Size and scale are taken before the move, while they still refer to the old parent.
    const glm::vec2 oldSize = size();
    const glm::vec3 worldScale = lossyScale(t);
    t.setParent(parent, true);  // keeps the pivot's world position and the rotation
    if (parent) {
        const glm::vec3 ps = lossyScale(*parent);
        // A parent scale of 0 cannot be divided out, so the world scale is used as it is.
        // Otherwise 2 under a parent of 4 becomes 0.5.
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        t.setLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    } else {
        t.setLocalScale(worldScale);
    }
    if (RectTransform* p = parentRect()) {
        // The parent's size goes into both values below, so it has to be current first.
        p->refresh();
        sizeDelta_ = oldSize - p->size() * (anchorMax_ - anchorMin_);
        anchoredPosition_ = glm::vec2(t.localPosition()) - anchorReference();
    } else {
        sizeDelta_ = oldSize;
        anchoredPosition_ = glm::vec2(t.localPosition());
    }
    // Also records the new parent, so that the next absorb does not treat this as another
    // re-parenting.
    apply();
}

}  // namespace engine::ui
