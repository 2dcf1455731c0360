/*
 * Shows the item of one slot and carries out the actions of the two buttons. SetSlotType stores
 * the slot holder, then sets up buttons and texts; the click handlers fetch the entry again
 * through shown(), so they act on what the slot holds at that moment. Items move by swapping
 * shared pointers between lists, after which both slots are redrawn. RefreshUI also stores the
 * heal amount that drinking uses, so it has to run before a potion is drunk.
 */
#include "inventory/InfoPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/AudioManager.h"
#include "data/Catalogue.h"
#include "data/DataManager.h"
#include "engine/World.h"
#include "flow/GameManager.h"
#include "hero/PlayerController.h"
#include "inventory/InventoryManager.h"
#include "inventory/ItemNames.h"
#include "inventory/SlotLists.h"

namespace game {

namespace {

// Switches the widget's whole object, not just the component; an unset widget is skipped.
void show(engine::Component* c, bool on) {
    if (c) c->gameObject().setActive(on);
}

void setText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
    if (engine::ui::Text* text = t.get()) text->text = s;
}

// Null without a GameManager or a hero; drinking then skips the healing.
PlayerController* liveHero() {
    GameManager* gm = GameManager::Instance.get();
    return gm ? gm->playerController.get() : nullptr;
}

// "+15", "-1", "0": a gain or a loss always carries its sign, so colour is never the only cue.
std::string signedNumber(long long v) { return (v > 0 ? "+" : "") + std::to_string(v); }

const glm::vec4 kStarOff{0.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kStarOn{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

int HealAmountOf(int attribute, int maxHp) {
    // Attribute 25 with maxHp 150 gives 0.25 * 150 = 37.5, which the final cast cuts to 37.
    const float amount = static_cast<float>(attribute) / 100.0f * static_cast<float>(maxHp);
    // 2147483520 is the largest float below 2^31. Converting a float outside the int range is
    // undefined, so amounts of this size or more become the int limit of their sign.
    if (!(std::abs(amount) < 2147483520.0f))
        return amount > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return static_cast<int>(amount);
}

void InfoPanel::Start() {
    // The listeners hold a Ref instead of a raw pointer, so a click that arrives after the panel
    // is gone does nothing.
    if (engine::ui::Button* b = btEquip.get())
        b->onClick.addListener([self = engine::Ref<InfoPanel>(this)] {
            if (InfoPanel* p = self.get()) p->OnButtonEquip();
        });
    if (engine::ui::Button* b = btShop.get())
        b->onClick.addListener([self = engine::Ref<InfoPanel>(this)] {
            if (InfoPanel* p = self.get()) p->OnButtonShop();
        });
}

// Returns the address of the list entry itself, not a copy of its shared pointer, so that callers
// can swap or replace it in place. Null means that the holder is gone or has no entry.
std::shared_ptr<DataSlot>* InfoPanel::shown() const {
    const SlotHolder* h = currentSlotHolder.get();
    return h ? h->Entry() : nullptr;
}

void InfoPanel::hide() { gameObject().setActive(false); }

// Hides the panel registered with the InventoryManager, which need not be this object.
void InfoPanel::hideManagersPanel() {
    if (InventoryManager* im = InventoryManager::Instance.get())
        if (InfoPanel* p = im->infoPanel.get()) p->hide();
}

// ---------------------------------------------------------------- drawing

void InfoPanel::SetSlotType(SlotHolder* holder) {
    // Stored first, because both calls below read the slot back from this field.
    currentSlotHolder = holder;
    SetButton();
    RefreshUI();
}

void InfoPanel::SetButton() {
    const SlotHolder* h = currentSlotHolder.get();
    if (!h) return;
    const SlotType type = h->slotType;
    if (type == SlotType::Shop) {
        show(btEquip.get(), false);
        show(btShop.get(), true);
        setText(textBtShop, "取  回");
    } else if (type == SlotType::Knapsack) {
        std::shared_ptr<DataSlot>* entry = shown();
        // A slot without an entry counts as no potion and gets the equip caption.
        const bool potion = entry && ItemOf(**entry).Type() == kPotionType;
        show(btEquip.get(), true);
        setText(textBtEquip, potion ? "使  用" : "装  备");
        // The shop is reached from the home screen only.
        show(btShop.get(), world().activeScene() == "GameHome");
        setText(textBtShop, "放入商店");
    } else if (IsEquipSlot(type)) {
        show(btEquip.get(), true);
        setText(textBtEquip, "脱  下");
        show(btShop.get(), false);
    } else if (type == SlotType::强化 || type == SlotType::打造) {
        // For these two slot types the panel only informs; neither action is offered.
        show(btEquip.get(), false);
        show(btShop.get(), false);
    }
}

void InfoPanel::RefreshUI() {
    std::shared_ptr<DataSlot>* entry = shown();
    if (!entry) return;
    const DataItem& item = ItemOf(**entry);
    const DataManager* dm = DataManager::Instance.get();
    const DataPlayer* hero = dm ? dm->Hero() : nullptr;
    // Kept in a field because UsableBloodBottle passes on this value. Without a hero maxHp is 0,
    // and so is the amount.
    恢复血量 = HealAmountOf(item.Attribute(), hero ? hero->MaxHp() : 0);

    setText(textValue, "售价:" + std::to_string(item.Value()));
    // All stars go dark first, since the item shown before may have had more of them. The loop
    // after it also stops at the number of star images, so a higher grade cannot index past the
    // array.
    for (const auto& star : arrayStar)
        if (engine::ui::Image* img = star.get()) img->color = kStarOff;
    for (int i = 0; i < item.Star() && i < static_cast<int>(arrayStar.size()); ++i)
        if (engine::ui::Image* img = arrayStar[static_cast<std::size_t>(i)].get()) img->color = kStarOn;

    // The type picks the meaning of the main attribute: attack for weapons, defence for Shield and
    // Armor, hit points for Helmet and Boot. A potion shows its computed heal amount instead of
    // the raw attribute.
    const std::string& type = item.Type();
    const std::string level = "等级:" + std::to_string(item.Level());
    const std::string critical = "暴击率:" + std::to_string(item.CriticalChance());
    const std::string attribute = std::to_string(item.Attribute());
    if (type == kPotionType) {
        setText(textLevel, "等级:无");
        setText(text暴击率, "暴击率:无");
        setText(textAttrubute, "恢复生命:" + std::to_string(恢复血量));
    } else if (type == "Sword" || type == "Glove" || type == "Axe" || type == "Hammer" || type == "Bow" ||
               type == "Staff") {
        setText(textLevel, level);
        setText(text暴击率, critical);
        setText(textAttrubute, "攻击力:+" + attribute);
    } else if (type == "Shield" || type == "Armor") {
        setText(textLevel, level);
        setText(text暴击率, critical);
        setText(textAttrubute, "防御力:+" + attribute);
    } else if (type == "Helmet" || type == "Boot") {
        setText(textLevel, level);
        setText(text暴击率, critical);
        setText(textAttrubute, "生命值:+" + attribute);
    }

    // gradeColours has six entries, so the grade is clamped to 0..5 before it becomes an index; a
    // star value of 7 would use colour 5.
    const glm::vec4 grade = gradeColours[static_cast<std::size_t>(std::clamp(item.Star(), 0, 5))];
    if (engine::ui::Text* t = textName.get()) {
        t->text = itemShownName(item);
        t->color = grade;
    }
    // A negative position marks a type that has no equipment slot.
    const bool equippable = equipPositionOf(type) >= 0;
    setText(textKind, "种类:" + itemKindName(item) +
                          (type == kPotionType ? ""
                           : equippable        ? "  可装备"
                                               : "  不可装备"));
    RefreshComparison(item);
}

void InfoPanel::RefreshComparison(const DataItem& item) {
    const SlotHolder* h = currentSlotHolder.get();
    const DataManager* dm = DataManager::Instance.get();
    const int position = equipPositionOf(item.Type());
    // The column needs an item that could replace a worn one: its type has a position, that
    // position exists in the equipment list, and the item is not being shown from the equipment
    // grid itself.
    const bool compare =
        h && dm && position >= 0 && !IsEquipSlot(h->slotType) && position < static_cast<int>(dm->listDataEquip.size());
    if (engine::GameObject* column = compareGo.get()) column->setActive(compare);
    if (!compare) return;
    const auto& wornEntry = dm->listDataEquip[static_cast<std::size_t>(position)];
    // The pointer, the count and the item are each tested, because the item is dereferenced below
    // and a slot may exist while holding nothing.
    const bool worn = wornEntry && wornEntry->Count() > 0 && wornEntry->DataItem();
    const std::string attributeName(attributeNameOf(item.Type()));
    // Both stay 0 when nothing is worn, so the differences then equal the item's own values. The
    // wide type keeps the subtraction of two ints from overflowing.
    long long wornAttribute = 0, wornCritical = 0;
    if (worn) {
        const DataItem& w = *wornEntry->DataItem();
        wornAttribute = w.Attribute();
        wornCritical = w.CriticalChance();
        if (engine::ui::Text* t = textWornName.get()) {
            t->text = itemShownName(w) + " " + starText(w.Star());
            t->color = gradeColours[static_cast<std::size_t>(std::clamp(w.Star(), 0, 5))];
        }
        setText(textWornAttribute, attributeName + ":+" + std::to_string(w.Attribute()));
        setText(textWorn暴击率, "暴击率:" + std::to_string(w.CriticalChance()));
    } else {
        if (engine::ui::Text* t = textWornName.get()) {
            t->text = "未装备";
            t->color = evenColour;
        }
        setText(textWornAttribute, attributeName + ":+0");
        setText(textWorn暴击率, "暴击率:0");
    }
    // Writes one difference line: 40 against a worn 25 gives "+15" in gainColour, and equal values
    // give "0" in evenColour.
    auto diff = [&](const engine::Ref<engine::ui::Text>& ref, const std::string& name, long long d) {
        if (engine::ui::Text* t = ref.get()) {
            t->text = name + " " + signedNumber(d);
            t->color = d > 0 ? gainColour : d < 0 ? lossColour : evenColour;
        }
    };
    diff(textDiffAttribute, attributeName, static_cast<long long>(item.Attribute()) - wornAttribute);
    diff(textDiff暴击率, "暴击率", static_cast<long long>(item.CriticalChance()) - wornCritical);
}

// ---------------------------------------------------------------- actions

void InfoPanel::OnButtonEquip() {
    const SlotHolder* h = currentSlotHolder.get();
    std::shared_ptr<DataSlot>* entry = shown();
    if (!h || !entry) return;
    if (h->slotType == SlotType::Knapsack) {
        const std::string type = ItemOf(**entry).Type();
        // The index in this array is used as the position in listDataEquip, so the order is part
        // of the data layout: a Helmet, at index 4, is swapped with equipment entry 4.
        static const char* const kEquipOrder[] = {"Sword", "Glove", "Shield", "Armor", "Helmet", "Boot"};
        for (int i = 0; i < 6; ++i)
            if (type == kEquipOrder[i]) {
                ClickEquipForKnapsack(type, i);
                hideManagersPanel();
                return;
            }
        // These weapons have no equipment position; the click only plays the error sound and
        // leaves the lists untouched.
        if (type == "Staff" || type == "Axe" || type == "Hammer" || type == "Bow") {
            if (AudioManager* audio = AudioManager::Instance.get()) audio->Error();
        } else if (type == kPotionType) {
            UsableBloodBottle();
        }
    } else if (IsEquipSlot(h->slotType)) {
        // The panel is hidden afterwards even if the backpack was full and the item stayed on.
        ClickEquipForEquip();
        hideManagersPanel();
    }
}

void InfoPanel::ClickEquipForKnapsack(const std::string& type, int equipNum) {
    SlotHolder* h = currentSlotHolder.get();
    std::shared_ptr<DataSlot>* entry = shown();
    DataManager* dm = DataManager::Instance.get();
    // The type is checked again on the current entry, so an item of another kind cannot land in
    // this equipment position.
    if (!h || !entry || !dm || ItemOf(**entry).Type() != type) return;
    std::shared_ptr<DataSlot>* equip = EntryAt(&dm->listDataEquip, equipNum);
    if (!equip) return;
    // One swap covers both cases: a worn item returns to the backpack slot just vacated, and an
    // empty equipment entry leaves that slot empty.
    std::swap(*entry, *equip);
    h->RefreshData();
    if (InventoryManager* im = InventoryManager::Instance.get())
        if (Container* grid = im->equipContainer.get()) grid->RefreshAt(equipNum);
    if (AudioManager* audio = AudioManager::Instance.get()) audio->装备穿戴();
}

void InfoPanel::ClickEquipForEquip() {
    SlotHolder* h = currentSlotHolder.get();
    std::shared_ptr<DataSlot>* entry = shown();
    DataManager* dm = DataManager::Instance.get();
    if (!h || !entry || !dm) return;
    // Taking off needs an empty backpack entry; a negative result means there is none, and the
    // item stays worn.
    const int free = FirstEmpty(dm->listDataKnapsack);
    if (free < 0) {
        world().log().info("格子满了");
        return;
    }
    std::swap(*entry, dm->listDataKnapsack[static_cast<std::size_t>(free)]);
    h->RefreshData();
    if (InventoryManager* im = InventoryManager::Instance.get())
        if (Container* grid = im->knapsackContainer.get()) grid->RefreshAt(free);
}

void InfoPanel::UsableBloodBottle() {
    SlotHolder* h = currentSlotHolder.get();
    std::shared_ptr<DataSlot>* entry = shown();
    if (!h || !entry || ItemOf(**entry).Type() != kPotionType) return;
    DataSlot& slot = **entry;
    // The panel may outlive its stack (moved away or sold meanwhile); an
    // empty slot is never drunk from, so no count goes below 0.
    if (slot.Count() < 1) {
        hide();
        return;
    }
    // The count drops before the view is redrawn, so the slot shows the new number.
    slot.SetCount(slot.Count() - 1);
    if (ItemUI* view = h->itemUI.get()) view->RefreshUI(view->slotNumber);
    if (PlayerController* hero = liveHero()) hero->UsableBloodBottle(恢复血量);
    // The last potion is gone, so the entry gets a fresh empty record. The reference slot points
    // into the old record, which this assignment may free, so it must not be used afterwards.
    if (slot.Count() < 1) {
        *entry = MakeEmptySlot(kPlaceholderRepaired);
        hide();
    }
    if (AudioManager* audio = AudioManager::Instance.get()) audio->Player回血();
}

void InfoPanel::OnButtonShop() {
    const SlotHolder* h = currentSlotHolder.get();
    if (!h) return;
    // SetButton turns this button on for backpack and shop slots only, so the second branch takes
    // an item back from the shop.
    if (h->slotType == SlotType::Knapsack) moveToFirstEmpty(SlotType::Shop, "商店满了");
    else moveToFirstEmpty(SlotType::Knapsack, "背包满了");
}

void InfoPanel::moveToFirstEmpty(SlotType to, const char* fullLine) {
    SlotHolder* h = currentSlotHolder.get();
    std::shared_ptr<DataSlot>* entry = shown();
    SlotList* list = LiveListOf(to);
    if (!h || !entry || !list) return;
    const int free = FirstEmpty(*list);
    // With no room nothing moves, but the panel still closes.
    if (free < 0) {
        world().log().info(fullLine);
        hide();
        return;
    }
    // The whole stack moves with its count, and the empty record comes back in exchange.
    std::swap(*entry, (*list)[static_cast<std::size_t>(free)]);
    h->RefreshData();
    // The holder redrew the source slot; the target slot belongs to another grid and is redrawn
    // through its container.
    if (InventoryManager* im = InventoryManager::Instance.get())
        if (Container* grid = im->ContainerOf(to)) grid->RefreshAt(free);
    hide();
}

}  // namespace game
