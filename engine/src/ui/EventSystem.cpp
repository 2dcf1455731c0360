#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

// Components of one object that implement I and are active and enabled.
template <class I>
std::vector<Ref<Component>> handlersOn(GameObject& object) {
    std::vector<Ref<Component>> out;
    if (object.destroyed() || !object.activeInHierarchy()) return out;
    for (const auto& c : object.components())
        if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled() && !c->destroyed())
            out.push_back(Ref<Component>(c.get()));
    return out;
}

// The first object from `object` up through its parents with a handler for I.
template <class I>
GameObject* handlerObject(GameObject* object) {
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
        if (!handlersOn<I>(t->gameObject()).empty()) return &t->gameObject();
    return nullptr;
}

// Calls every handler for I on the object; a handler destroyed by an earlier one is skipped.
template <class I>
bool execute(GameObject* object, PointerEventData& data, void (I::*fn)(PointerEventData&)) {
    if (!object) return false;
    const std::vector<Ref<Component>> handlers = handlersOn<I>(*object);
    for (const Ref<Component>& h : handlers)
        if (Component* c = h.get(); c && c->isActiveAndEnabled())
            if (I* i = dynamic_cast<I*>(c)) (i->*fn)(data);
    return !handlers.empty();
}

template <class I>
GameObject* executeHierarchy(GameObject* object, PointerEventData& data, void (I::*fn)(PointerEventData&)) {
    GameObject* target = handlerObject<I>(object);
    if (target) execute<I>(target, data, fn);
    return target;
}

// Whether a ray meets a rectangle given in the local units of a matrix: solves
// origin + u x + v y = rayOrigin + s dir for (u, v, s) by Cramer's rule.
bool hitsRect(const glm::mat4& m, const Rect& rect, glm::vec3 origin, glm::vec3 dir) {
    const glm::vec3 x(m[0]), y(m[1]), o(m[3]);
    const glm::vec3 nd = -dir;
    const float det = glm::dot(x, glm::cross(y, nd));
    if (std::abs(det) < 1e-20f) return false;  // the ray runs along the rectangle's plane
    const glm::vec3 b = origin - o;
    const float u = glm::dot(b, glm::cross(y, nd)) / det;
    const float v = glm::dot(x, glm::cross(b, nd)) / det;
    if (!std::isfinite(u) || !std::isfinite(v)) return false;
    return rect.contains({u, v});
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {
    // The UI answers while game time is paused: a pause panel has to be tapped.
    world_.addSystem(
        Phase::BeforeUpdate, SystemOrder::kUiEvents, [this](float) { process(); }, true);
    world_.addSystem(
        Phase::EndOfFrame, SystemOrder::kUiFaceCamera, [this](float) { faceCameras(); }, true);
}

// ---------------------------------------------------------------- canvases

void EventSystem::registerCanvas(Canvas& canvas) {
    for (const Ref<Canvas>& c : canvases_)
        if (c.get() == &canvas) return;
    canvases_.push_back(Ref<Canvas>(canvas));
    rootsStale_ = true;
    // The per-frame lists take room for every canvas now, not when first shown.
    canvasList_.reserve(canvases_.capacity());
    worldCanvases_.reserve(canvases_.capacity());
    roots_.reserve(canvases_.capacity());
}

const std::vector<Canvas*>& EventSystem::canvases() {
    // A canvas gone (destroyed at the end of a frame) may leave one below it a root.
    if (std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; }) > 0) rootsStale_ = true;
    if (rootsStale_ || rootsVersion_ != world_.hierarchyVersion()) {
        roots_.clear();
        for (const Ref<Canvas>& r : canvases_)
            if (Canvas* c = r.get(); c->isRoot()) roots_.push_back(c);
        rootsVersion_ = world_.hierarchyVersion();
        rootsStale_ = false;
    }
    std::vector<Canvas*>& overlay = canvasList_;
    overlay.clear();
    worldCanvases_.clear();
    for (Canvas* c : roots_) {
        if (c->gameObject().destroyed()) continue;
        (c->isWorldSpace() ? worldCanvases_ : overlay).push_back(c);
    }
    // Insertion sort keeps equal orders in creation order and needs no
    // buffer; there are only a few overlay canvases.
    for (std::size_t i = 1; i < overlay.size(); ++i)
        for (std::size_t j = i; j > 0 && overlay[j - 1]->sortingOrder > overlay[j]->sortingOrder; --j)
            std::swap(overlay[j - 1], overlay[j]);
    overlay.insert(overlay.end(), worldCanvases_.begin(), worldCanvases_.end());
    return overlay;
}

void EventSystem::faceCameras() {
    const Camera* cam = nullptr;
    for (Canvas* c : canvases()) {
        if (!c->isWorldSpace() || !c->faceCamera || !c->isActiveAndEnabled()) continue;
        // Unseen, a canvas that takes no taps need not turn.
        if (!world_.drawn() && !c->raycastable()) continue;
        if (!cam && !(cam = Camera::main(world_))) return;  // looked up only when a canvas needs it
        c->transform().setRotation(cam->transform().rotation());
    }
}

// ---------------------------------------------------------------- raycasts

std::vector<RaycastResult> EventSystem::raycastAll(glm::vec2 at) {
    std::vector<RaycastResult> out;
    raycastAll(at, out);
    return out;
}

void EventSystem::raycastAll(glm::vec2 at, std::vector<RaycastResult>& out) {
    out.clear();
    std::vector<Canvas*>& order = order_;
    order = canvases();
    // Overlay canvases come first, drawn last-on-top: walk them from the top.
    auto firstWorld = std::find_if(order.begin(), order.end(), [](const Canvas* c) { return c->isWorldSpace(); });
    std::reverse(order.begin(), firstWorld);
    const Camera* cam = nullptr;
    bool camLooked = false;
    std::vector<LaidOutGraphic>& laid = scratch_;  // kept between calls: no allocation per raycast
    for (Canvas* c : order) {
        if (!c->visible() || !c->raycastable()) continue;
        glm::vec3 origin(at, -1.0f), dir(0.0f, 0.0f, 1.0f);
        if (c->isWorldSpace()) {
            if (!camLooked) {
                cam = Camera::main(world_);
                camLooked = true;
            }
            if (!cam) continue;
            const Ray ray = cam->screenPointToRay(at, world_.input().screenSize);
            origin = ray.origin;
            dir = ray.direction;
        }
        laid.clear();
        c->layout(&laid);
        for (auto it = laid.rbegin(); it != laid.rend(); ++it) {
            Graphic* g = it->graphic;
            if (!g->raycastTarget || !it->group.blocksRaycasts) continue;
            if (!hitsRect(it->localToWorld, it->rect, origin, dir)) continue;
            RaycastResult r;
            r.gameObject = Ref<GameObject>(g->gameObject());
            r.graphic = Ref<Graphic>(g);
            r.canvas = Ref<Canvas>(c);
            r.screenPosition = at;
            r.depth = static_cast<int>(out.size());
            out.push_back(r);
        }
    }
}

RaycastResult EventSystem::top(glm::vec2 at) {
    std::vector<RaycastResult> hits = raycastAll(at);
    if (hits.empty()) {
        RaycastResult none;
        none.screenPosition = at;
        return none;
    }
    return hits.front();
}

bool EventSystem::isPointerOverUI() { return isPointerOverUI(world_.input().pointer); }

bool EventSystem::isPointerOverUI(glm::vec2 at) {
    raycastAll(at, hits_);
    return !hits_.empty();
}

GameObject* EventSystem::objectAt(glm::vec2 at) { return top(at).gameObject.get(); }

// ---------------------------------------------------------------- pointers

bool EventSystem::pointerHeld(int id) const {
    auto it = pointers_.find(id);
    return it != pointers_.end() && it->second.held;
}

const PointerEventData* EventSystem::pointer(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

// Handlers may destroy objects at once (an immediate scene load), so every
// object is held by a Ref between handler calls and read again afterwards.
void EventSystem::press(Pointer& p, glm::vec2 at) {
    PointerEventData& d = p.data;
    d.position = at;
    d.delta = glm::vec2(0.0f);
    d.pressPosition = at;
    d.eligibleForClick = true;
    d.dragging = false;
    d.useDragThreshold = true;
    d.pointerCurrentRaycast = top(at);
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    p.held = true;

    const Ref<GameObject> hit = d.pointerCurrentRaycast.gameObject;
    Ref<GameObject> target(executeHierarchy<IPointerDownHandler>(hit.get(), d, &IPointerDownHandler::OnPointerDown));
    if (!target) target = Ref<GameObject>(handlerObject<IPointerClickHandler>(hit.get()));
    d.pointerPress = target;
    d.rawPointerPress = hit;
    d.pointerDrag = Ref<GameObject>(handlerObject<IDragHandler>(hit.get()));
    if (GameObject* drag = d.pointerDrag.get())
        execute<IInitializePotentialDragHandler>(drag, d, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::move(Pointer& p, glm::vec2 at) {
    PointerEventData& d = p.data;
    d.delta = at - d.position;
    d.position = at;
    if (d.delta == glm::vec2(0.0f)) return;
    d.pointerCurrentRaycast = top(at);
    if (!d.pointerDrag) return;
    if (!d.dragging) {
        const glm::vec2 moved = at - d.pressPosition;
        if (d.useDragThreshold && glm::dot(moved, moved) < dragThreshold * dragThreshold) return;
        execute<IBeginDragHandler>(d.pointerDrag.get(), d, &IBeginDragHandler::OnBeginDrag);
        d.dragging = true;
        // A drag is not a tap: no click at its release.
        d.eligibleForClick = false;
        if (d.pointerPress.get() != d.pointerDrag.get()) {
            execute<IPointerUpHandler>(d.pointerPress.get(), d, &IPointerUpHandler::OnPointerUp);
            d.pointerPress.reset();
            d.rawPointerPress.reset();
        }
    }
    execute<IDragHandler>(d.pointerDrag.get(), d, &IDragHandler::OnDrag);
}

void EventSystem::release(Pointer& p, glm::vec2 at) {
    PointerEventData& d = p.data;
    d.delta = at - d.position;
    d.position = at;
    d.pointerCurrentRaycast = top(at);
    p.held = false;

    const Ref<GameObject> over = d.pointerCurrentRaycast.gameObject;
    execute<IPointerUpHandler>(d.pointerPress.get(), d, &IPointerUpHandler::OnPointerUp);
    GameObject* clickTarget = handlerObject<IPointerClickHandler>(over.get());
    if (d.eligibleForClick && clickTarget && d.pointerPress.get() == clickTarget)
        execute<IPointerClickHandler>(clickTarget, d, &IPointerClickHandler::OnPointerClick);
    if (d.dragging && d.pointerDrag) {
        executeHierarchy<IDropHandler>(over.get(), d, &IDropHandler::OnDrop);
        execute<IEndDragHandler>(d.pointerDrag.get(), d, &IEndDragHandler::OnEndDrag);
    }
    d.eligibleForClick = false;
    d.dragging = false;
    d.pointerPress.reset();
    d.rawPointerPress.reset();
    d.pointerDrag.reset();
}

void EventSystem::process() {
    // Lay everything out first, so that Updates moving widgets through their
    // Transforms work against this frame's screen. World-space canvases that
    // take no events (health bars, floating numbers) do not depend on the
    // screen: they are laid out where they are drawn, and their rectangles
    // bring themselves up to date when asked.
    for (Canvas* c : canvases())
        if (c->visible() && (!c->isWorldSpace() || c->raycastable())) c->layout();
    const InputState in = world_.input();  // a copy: handlers may drive the input for the next frame
    if (!in.touches.empty()) {
        std::set<int> seen;
        for (const Touch& t : in.touches) {
            seen.insert(t.id);
            Pointer& p = pointers_[t.id];
            p.data.pointerId = t.id;
            switch (t.phase) {
                case Touch::Phase::Began:
                    if (p.held) release(p, p.data.position);
                    press(p, t.position);
                    break;
                case Touch::Phase::Moved:
                case Touch::Phase::Stationary:
                    // A finger whose start was never seen counts as pressed now.
                    if (!p.held) press(p, t.position);
                    else move(p, t.position);
                    break;
                case Touch::Phase::Ended:
                    if (p.held) move(p, t.position);
                    else press(p, t.position);  // down and up inside one frame: still a tap
                    release(p, t.position);
                    break;
            }
        }
        // Fingers gone without an end (and a mouse held when the touches began) let go where they were.
        for (auto& [id, p] : pointers_)
            if (p.held && !seen.count(id)) release(p, p.data.position);
        std::erase_if(pointers_, [&](const auto& e) { return !e.second.held && e.first != kMousePointer; });
        return;
    }
    for (auto& [id, p] : pointers_)
        if (id != kMousePointer && p.held) release(p, p.data.position);
    std::erase_if(pointers_, [](const auto& e) { return e.first != kMousePointer; });

    Pointer& m = pointers_[kMousePointer];
    m.data.pointerId = kMousePointer;
    if (in.pointerDown) {
        if (m.held) release(m, m.data.position);
        press(m, in.pointer);
    }
    if (m.held) move(m, in.pointer);
    else m.data.position = in.pointer;
    // A release edge, or a missed one (not held any more).
    if (m.held && (in.pointerUp || !in.pointerHeld)) release(m, in.pointer);
}

}  // namespace engine::ui
