#pragma once
// The enhance workshop: one slot, a price and a button. While the item in the
// slot is below the level cap of its grade (20 per star), the panel offers the
// next level for max(level, 10) gold; a click pays, raises the level by one and
// recomputes the attribute from the new level. The offer hides for a second
// after every click.

#include "engine/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

namespace game {

class InfoPanel;
class DataItem;

class 强化Panel : public engine::Component {
public:
    static constexpr float kPause = 1.0f;  // seconds without an offer after a click
    static constexpr int kMinPrice = 10;   // gold
    static constexpr int kLevelsPerStar = 20;

    engine::Ref<InfoPanel> infoPanel;         // authored: refreshed after an enhancement
    engine::Ref<engine::ui::Text> textMoney;  // authored: the price
    engine::Ref<engine::ui::Button> bt强化;   // authored
    float timing = 0.0f;                      // seconds since the last click
    int needMoney = 0;                        // price of the next enhancement

    // Binds the button.
    void Start() override;
    // Shows or hides the offer for the item in the slot.
    void Update() override;
    // Shows the offer when the item's level is below the cap tempLevel, hides it otherwise.
    void 判断是否可以强化(int tempLevel);
    // Pays needMoney and raises the item one level; the error sound without enough gold.
    void OnButton强化();

private:
    void showOffer(bool on);
};

// The attribute of an item of this type at this level; the current one for
// types without a rule. Saturating, as a saved level may be any number.
int EnhancedAttribute(const DataItem& item, int level);
// The level an item can be enhanced to: 20 per star (saturating, as a saved star may be any number).
int LevelCap(const DataItem& item);

}  // namespace game
