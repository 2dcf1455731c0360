#pragma once
// The item info panel: price, star grade, level, critical chance and main
// attribute of the item in one slot, and up to two buttons whose caption and
// action depend on the slot: equip, take off, drink, put into the shop, take
// back from the shop. A slot tap opens it (ItemClick); the workshops refresh
// it after a change to their slot.

#include <string>
#include <vector>

#include "data/Records.h"
#include "engine/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "inventory/SlotHolder.h"

namespace game {

// Hit points a potion restores: attribute per cent of maxHp, in single
// precision, truncated toward zero (held within the int range).
int HealAmountOf(int attribute, int maxHp);

class InfoPanel : public engine::Component {
public:
    // ---- authored widgets
    engine::Ref<engine::ui::Text> textValue;
    std::vector<engine::Ref<engine::ui::Image>> arrayStar = std::vector<engine::Ref<engine::ui::Image>>(5);
    engine::Ref<engine::ui::Text> textLevel;
    engine::Ref<engine::ui::Text> text暴击率;
    engine::Ref<engine::ui::Text> textAttrubute;
    engine::Ref<engine::ui::Button> btEquip;
    engine::Ref<engine::ui::Button> btShop;
    engine::Ref<engine::ui::Text> textBtEquip;
    engine::Ref<engine::ui::Text> textBtShop;
    // ---- worked out when drawn
    int 恢复血量 = 0;  // what the shown potion restores
    engine::Ref<SlotHolder> currentSlotHolder;

    // Binds the two buttons.
    void Start() override;

    // Shows the item of a slot: sets currentSlotHolder, then SetButton and RefreshUI.
    void SetSlotType(SlotHolder* holder);
    // Shows, hides and captions the two buttons by the slot's type.
    void SetButton();
    // Writes the info lines and lights the stars.
    void RefreshUI();

    // The equip / drink / take-off button.
    void OnButtonEquip();
    // The put-into-shop / take-back button.
    void OnButtonShop();
    // Equips the shown backpack item at equipment position equipNum if its type is `type`.
    void ClickEquipForKnapsack(const std::string& type, int equipNum);
    // Takes the shown equipment off into the first empty backpack slot.
    void ClickEquipForEquip();
    // Drinks one potion of the shown backpack stack.
    void UsableBloodBottle();

private:
    std::shared_ptr<DataSlot>* shown() const;
    void hide();
    void hideManagersPanel();
    // Moves the shown entry to the first empty entry of another list, or logs `fullLine`.
    void moveToFirstEmpty(SlotType to, const char* fullLine);
};

}  // namespace game
