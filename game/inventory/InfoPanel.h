#pragma once
// The item info panel: price, star grade, level, critical chance and main
// attribute of the item in one slot, and up to two buttons whose caption and
// action depend on the slot: equip, take off, drink, put into the shop, take
// back from the shop. A slot tap opens it (ItemClick); the workshops refresh
// it after a change to their slot.
//
// Beyond the price lines the panel names the item and its kind, says whether
// it has an equipment slot and, for equipment outside the equipment grid,
// sets the item worn in that slot beside it with the difference of each
// attribute (green for a gain, red for a loss, and always a sign).

#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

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

    // ---- authored additions: what the item is, and how it compares with the worn one
    engine::Ref<engine::ui::Text> textName;           // shown name, in its grade's colour
    engine::Ref<engine::ui::Text> textKind;           // kind, and 可装备 or 不可装备
    engine::Ref<engine::GameObject> compareGo;        // the worn item's column; hidden without a comparison
    engine::Ref<engine::ui::Text> textWornName;       // under the caption 已装备: "钢剑 ★★★", or "未装备"
    engine::Ref<engine::ui::Text> textWornAttribute;  // the worn item's main attribute
    engine::Ref<engine::ui::Text> textWorn暴击率;     // the worn item's critical chance
    engine::Ref<engine::ui::Text> textDiffAttribute;  // "攻击力 +15": the shown item minus the worn one
    engine::Ref<engine::ui::Text> textDiff暴击率;     // "暴击率 -1"
    std::array<glm::vec4, 6> gradeColours{};          // by star, 0 (none) to 5
    glm::vec4 gainColour{0.35f, 0.9f, 0.35f, 1.0f};
    glm::vec4 lossColour{0.95f, 0.35f, 0.3f, 1.0f};
    glm::vec4 evenColour{0.85f, 0.85f, 0.85f, 1.0f};

    // Binds the two buttons.
    void Start() override;

    // Shows the item of a slot: sets currentSlotHolder, then SetButton and RefreshUI.
    void SetSlotType(SlotHolder* holder);
    // Shows, hides and captions the two buttons by the slot's type.
    void SetButton();
    // Writes the info lines and lights the stars.
    void RefreshUI();
    // The worn item's column, for equipment shown from outside the equipment grid.
    void RefreshComparison(const DataItem& item);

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
