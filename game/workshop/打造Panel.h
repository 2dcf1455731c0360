#pragma once
// The forge workshop: one slot, a price and a button. Each attempt costs as
// many gold as the item has stars and succeeds with 5 %, raising the item's
// critical chance by one point, up to its star count. The gold goes on
// failure too. The offer hides for a second after every click.

#include "engine/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

namespace game {

class InfoPanel;

class 打造Panel : public engine::Component {
public:
    static constexpr float kPause = 1.0f;     // seconds without an offer after a click
    static constexpr int kSuccessChance = 5;  // per cent

    engine::Ref<InfoPanel> infoPanel;         // authored: refreshed after a success
    engine::Ref<engine::ui::Text> textMoney;  // authored: price and success rate
    engine::Ref<engine::ui::Button> bt打造;   // authored
    float timing = 0.0f;                      // seconds since the last click
    int needMoney = 0;                        // price of one attempt

    // Binds the button.
    void Start() override;
    // Shows or hides the offer for the item in the slot.
    void Update() override;
    // One attempt: pays, rolls 1..100, success at 5 or below; the error sound without enough gold.
    void OnButton打造();

private:
    void showOffer(bool on);
};

}  // namespace game
