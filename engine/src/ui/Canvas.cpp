#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

void collectGraphics(const Transform& t, std::vector<Graphic*>& out) {
    const GameObject& o = t.gameObject();
    if (!o.activeSelf() || o.destroyed()) return;
    for (Graphic* g : o.getComponents<Graphic>())
        if (g->enabled()) out.push_back(g);
    for (const Transform* c : t.children()) collectGraphics(*c, out);
}

}  // namespace

void Canvas::Awake() {
    world().service<EventSystem>().registerCanvas(*this);
    rectTransform();
    fitToScreen();  // so that Transform-based placement works before the first frame
}

RectTransform& Canvas::rectTransform() const { return rectOf(gameObject()); }

bool Canvas::isRoot() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<Canvas>()) return false;
    return true;
}

float Canvas::scaleFactorFor(glm::vec2 screen) const {
    if (renderMode == RenderMode::WorldSpace) return 1.0f;
    if (scaleMode == ScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0.0f && std::isfinite(constantScaleFactor) ? constantScaleFactor : 1.0f;
    if (!(screen.x > 0.0f && screen.y > 0.0f && referenceResolution.x > 0.0f && referenceResolution.y > 0.0f))
        return 1.0f;
    const float m = std::clamp(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.5f, 0.0f, 1.0f);
    // Blend on a log scale, so that 2x wider and 2x taller average to 1x, not 1.25x.
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * m);
}

float Canvas::scaleFactor() const { return scaleFactorFor(world().input().screenSize); }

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
    r.anchoredPosition_ = glm::vec2(t.localPosition());
}

// Pre-order walk of active objects: a parent is laid out before its children.
void Canvas::layoutBelow(Transform& t) {
    if (!t.gameObject().activeSelf()) return;
    if (auto* r = t.gameObject().getComponent<RectTransform>()) {
        r->absorb();
        r->apply();
    }
    for (Transform* c : t.children()) layoutBelow(*c);
}

void Canvas::layout() {
    fitToScreen();
    layoutBelow(transform());
}

std::vector<Graphic*> Canvas::graphicsInOrder() const {
    std::vector<Graphic*> out;
    collectGraphics(transform(), out);
    return out;
}

std::vector<Canvas*> Canvas::all(World& world) { return world.service<EventSystem>().canvases(); }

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
    for (Canvas* c : Canvas::all(world)) {
        if (c->renderMode != mode || !c->visible()) continue;
        c->layout();
        for (Graphic* g : c->graphicsInOrder()) {
            DrawItem item;
            item.graphic = g;
            item.canvas = c;
            item.corners = g->rectTransform().worldCornersAsLaidOut();
            item.color = g->drawColor();
            out.push_back(item);
        }
    }
    return out;
}

}  // namespace engine::ui
