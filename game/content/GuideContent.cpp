// The first-run guide's banner: a strip over the title (which it hides while
// the guide runs) with the step's text and a skip button, clear of the panels
// and the gold display. Only the skip button takes taps.
#include "content/HomeCanvas.h"
#include "content/UiKit.h"
#include "engine/ui/UI.h"
#include "flow/FirstRunGuide.h"

namespace game {

using engine::GameObject;
using namespace engine::ui;

void buildFirstRunGuide(engine::World& w, HomeCanvas& canvas) {
    if (!canvas.bottomBar) return;
    GameObject& banner =
        ui::node(w, &canvas.bottomBar->transform(), "GuideBanner", {0.5f, 1.0f}, {0, -68}, {1200, 104});
    ui::image(banner, {0.05f, 0.08f, 0.05f, 1.0f}).raycastTarget = false;
    Text& text = ui::label(w, &banner.transform(), "Text", "", {0.0f, 0.5f}, {20, 0}, {990, 76}, 32, ui::kGold);
    rectOf(text.gameObject()).setPivot({0.0f, 0.5f});
    text.alignment = TextAnchor::MiddleLeft;
    text.raycastTarget = false;
    Button& skip = ui::button(w, &banner.transform(), "Button跳过", "跳过引导", {1.0f, 0.5f}, {-95, 0}, {170, 72},
                              ui::kButton, 30);

    GameObject& root = w.create("FirstRunGuide");
    FirstRunGuide& guide = root.addComponent<FirstRunGuide>();
    guide.banner = &banner;
    guide.textStep = &text;
    skip.onClick.addListener([g = engine::Ref<FirstRunGuide>(&guide)] {
        if (FirstRunGuide* p = g.get()) p->Skip();
    });
    banner.setActive(false);
}

}  // namespace game
