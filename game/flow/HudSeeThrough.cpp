/*
 * Each drawn frame, the drops are projected to screen points, and every listed widget whose
 * rectangle contains one of them gets the see-through alpha, the others full alpha. The fade goes
 * through a canvas group on the widget, which Start adds where there is none. No state passes from
 * frame to frame, so a widget recovers in the first drawn frame with no drop behind it.
 */
#include "flow/HudSeeThrough.h"

#include "enemies/ItemWorld.h"
#include "engine/Camera.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {

engine::ui::CanvasGroup& groupOf(engine::GameObject& o) {
    if (auto* g = o.getComponent<engine::ui::CanvasGroup>()) return *g;
    return o.addComponent<engine::ui::CanvasGroup>();
}

}  // namespace

void HudSeeThrough::Start() {
    for (const auto& w : widgets)
        if (engine::GameObject* o = w.get()) groupOf(*o);
}

bool HudSeeThrough::faded(const engine::GameObject& widget) const {
    const auto* g = widget.getComponent<engine::ui::CanvasGroup>();
    return g && g->alpha < 1.0f;
}

void HudSeeThrough::Update() {
    // A fade changes only the picture: the widgets take their taps either way.
    if (!world().drawn()) return;
    const engine::Camera* camera = engine::Camera::main(world());
    const glm::vec2 screen = world().input().screenSize;
    std::vector<glm::vec2>& points = points_;
    points.clear();
    if (camera)
        for (engine::GameObject* o : world().objects()) {
            if (o->tag() != "Item" || o->destroyed() || !o->activeInHierarchy() || !o->getComponent<ItemWorld>())
                continue;
            const glm::vec3 p = o->transform().position();
            for (float h : {0.3f, labelHeight}) {
                const glm::vec3 s = camera->worldToScreenPoint(p + glm::vec3(0.0f, h, 0.0f), screen);
                // Points behind the camera have no positive depth and are dropped, since they
                // could still project inside a widget.
                if (s.z > 0.0f) points.emplace_back(s.x, s.y);
            }
        }
    for (const auto& w : widgets) {
        engine::GameObject* o = w.get();
        if (!o) continue;
        bool over = false;
        // An inactive widget covers nothing, so it is set back to full alpha and is not still
        // faded when next shown.
        if (o->activeInHierarchy()) {
            const engine::ui::Rect r = engine::ui::rectOf(*o).screenRect();
            for (const glm::vec2& p : points) over = over || r.contains(p);
        }
        engine::ui::CanvasGroup& g = groupOf(*o);
        const float want = over ? seeThrough : 1.0f;
        if (g.alpha != want) g.alpha = want;
    }
}

}  // namespace game
