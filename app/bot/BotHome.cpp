// The bot's work on its items: equipping, the potion bar, the shop and the
// two workshops at home, and drinking from the potion bar in battle. Each
// call looks at the lists afresh and plans at most one move; the next call
// sees what that move did.
#include <algorithm>
#include <array>
#include <cstdint>

#include "bot/Bot.h"
#include "bot/View.h"
#include "data/Catalogue.h"
#include "data/DataManager.h"
#include "data/Saturating.h"
#include "engine/ui/UI.h"
#include "flow/BottomButtonController.h"
#include "inventory/Container.h"
#include "inventory/InfoPanel.h"
#include "inventory/InventoryManager.h"
#include "inventory/SlotHolder.h"
#include "workshop/强化Panel.h"
#include "workshop/打造Panel.h"

namespace app::bot {

namespace {

using game::DataItem;
using game::DataManager;
using game::DataSlot;
using game::InventoryManager;

// Equipment list positions by type (sword, gloves, shield, armour, helmet, boots).
constexpr std::array<const char*, 6> kEquipTypes = {"Sword", "Glove", "Shield", "Armor", "Helmet", "Boot"};

int equipIndex(const std::string& type) {
    for (std::size_t i = 0; i < kEquipTypes.size(); ++i)
        if (type == kEquipTypes[i]) return int(i);
    return -1;
}

// How much a piece of equipment is worth wearing: its bonus, with critical
// chance weighed as a few points of attack. In 64 bits, as is all the bot's
// arithmetic on values from the lists: a save may hold any 32-bit number.
std::int64_t worth(const DataItem& item) {
    return std::int64_t(item.Attribute()) + std::int64_t(item.CriticalChance()) * 4;
}

bool filled(const std::shared_ptr<DataSlot>& s) { return s && s->Count() >= 1 && s->DataItem(); }

engine::GameObject* viewOf(const engine::Ref<game::Container>& grid, std::size_t i) {
    game::Container* c = grid.get();
    game::SlotHolder* h = c ? c->Holder(i) : nullptr;
    if (!h) return nullptr;
    if (game::ItemUI* view = h->itemUI.get()) return &view->gameObject();
    return &h->gameObject();
}

engine::GameObject* slotOf(const engine::Ref<game::Container>& grid, std::size_t i) {
    game::Container* c = grid.get();
    game::SlotHolder* h = c ? c->Holder(i) : nullptr;
    return h ? &h->gameObject() : nullptr;
}

// The home panel (opened by a tab) an object lies in, or empty.
std::string panelOf(engine::World& world, engine::GameObject* object) {
    engine::GameObject* bar = world.find("Canvas/BottomButtons/TabBar");
    if (!bar || !object) return {};
    for (engine::Transform* child : bar->transform().children()) {
        auto* tab = child->gameObject().getComponent<game::BottomButtonController>();
        engine::GameObject* panel = tab ? tab->targetPanel.get() : nullptr;
        if (panel && (object == panel || object->transform().isChildOf(panel->transform()))) return panel->name();
    }
    return {};
}

int firstEmpty(const game::SlotList& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->Count() == 0) return int(i);
    return -1;
}

bool isJunk(const DataItem& item, const game::SlotList& equip) {
    if (item.Type() == game::kPotionType) return false;
    const int e = equipIndex(item.Type());
    if (e < 0) return true;  // a weapon no slot takes
    const auto& worn = equip[std::size_t(e)];
    return filled(worn) && worth(*worn->DataItem()) >= worth(item);
}

}  // namespace

bool Bot::drinkPotion(engine::World& world) {
    InventoryManager* im = InventoryManager::Instance.get();
    DataManager* dm = DataManager::Instance.get();
    if (!im || !dm) return false;
    for (std::size_t i = 0; i < dm->listDataAction.size(); ++i) {
        const auto& s = dm->listDataAction[i];
        if (!filled(s) || s->DataItem()->Type() != game::kPotionType) continue;
        if (tapObject(world, viewOf(im->actionContainer, i), "battle:drink")) {
            ++stats_.potionsDrunk;
            push(Gesture::wait(0.4));
            return true;
        }
    }
    return false;
}

bool Bot::manageInventory(engine::World& world) {
    InventoryManager* im = InventoryManager::Instance.get();
    DataManager* dm = DataManager::Instance.get();
    if (!im || !dm || !dm->Hero()) return false;
    game::DataPlayer& hero = *dm->Hero();
    auto& bag = dm->listDataKnapsack;
    auto& equip = dm->listDataEquip;
    engine::GameObject* info = im->infoPanel ? &im->infoPanel->gameObject() : nullptr;

    // What the last plan did.
    if (pendingEquip_ >= 0) {
        if (equip[std::size_t(pendingEquip_)].get() != pendingEquipWas_) ++stats_.itemsEquipped;
        pendingEquip_ = -1;
    }
    if (pendingStock_ >= 0) {
        if (!filled(bag[std::size_t(pendingStock_)])) ++stats_.itemsStocked;
        pendingStock_ = -1;
    }

    // A tap through the item panel: open it on a slot's item, wait for the button, press it.
    auto throughPanel = [&](engine::GameObject* view, bool equipButton, const char* doing) {
        if (!info || !tapObject(world, view, doing)) return false;
        game::InfoPanel* panel = im->infoPanel.get();
        push(Gesture::waitUntil(
            [panel = im->infoPanel, equipButton](engine::World&) {
                game::InfoPanel* p = panel.get();
                engine::ui::Button* b = p ? (equipButton ? p->btEquip.get() : p->btShop.get()) : nullptr;
                return b && b->gameObject().activeInHierarchy();
            },
            1.5));
        push([panel = engine::Ref<game::InfoPanel>(panel), equipButton](engine::World& w) -> std::optional<Gesture> {
            game::InfoPanel* p = panel.get();
            engine::ui::Button* b = p ? (equipButton ? p->btEquip.get() : p->btShop.get()) : nullptr;
            if (!b) return std::nullopt;
            std::optional<glm::vec2> at = tapPointOf(w, b->gameObject());
            if (!at) return std::nullopt;
            return Gesture::tap(*at);
        });
        push(Gesture::wait(0.2));
        return true;
    };
    // Makes the objects tappable, opening their panels (and closing others) if they are not; true when it tapped a tab.
    auto reveal = [&](std::initializer_list<engine::GameObject*> objects) {
        bool all = true;
        std::vector<std::string> panels;
        for (engine::GameObject* o : objects) {
            if (!tapPointOf(world, *o)) all = false;
            std::string p = panelOf(world, o);
            if (!p.empty() && std::find(panels.begin(), panels.end(), p) == panels.end()) panels.push_back(p);
        }
        if (all || !showPanels(world, panels)) return false;
        push(Gesture::wait(0.15));
        return true;
    };
    auto show = [&](engine::GameObject* o) { return o && reveal({o}); };
    auto drag = [&](engine::GameObject* from, engine::GameObject* to, const char* doing) {
        if (!from || !to) return false;
        if (reveal({from, to})) return true;
        std::optional<glm::vec2> a = tapPointOf(world, *from);
        std::optional<glm::vec2> b = tapPointOf(world, *to);
        if (!a || !b) {
            world.log().debug(std::string("bot: cannot drag for ") + doing + (a ? ": target" : ": source") +
                              " covered");
            return false;
        }
        doing_ = doing;
        push(Gesture::drag(*a, *b, 0.3));
        push(Gesture::wait(0.2));
        return true;
    };
    // An item panel left open would lie over the grids.
    if (info && info->activeInHierarchy()) {
        if (engine::Transform* close = info->transform().find("Close"))
            if (tapObject(world, &close->gameObject(), "home:close panel")) return true;
    }

    // ---- the workshops: an item in a workshop slot is worked on, then brought back.
    const int gold = hero.Money();
    auto workshop = [&](game::SlotList& list, const engine::Ref<game::Container>& grid, bool enhance) {
        if (list.empty() || !filled(list[0])) return false;
        DataItem& item = *list[0]->DataItem();
        if (&item == workshopItem_) workshopItem_ = nullptr;  // carried over
        engine::GameObject* slot = viewOf(grid, 0);
        if (show(slot)) return true;
        engine::ui::Button* button = nullptr;
        int price = 0;
        bool more = false;
        if (enhance) {
            auto* panel = world.findComponent<game::强化Panel>();
            button = panel ? panel->bt强化.get() : nullptr;
            price = std::max(item.Level(), game::强化Panel::kMinPrice);
            more = item.Level() < game::LevelCap(item);
        } else {
            auto* panel = world.findComponent<game::打造Panel>();
            button = panel ? panel->bt打造.get() : nullptr;
            price = item.Star();
            more = item.CriticalChance() < item.Star();
        }
        // Record what the last press did.
        if (enhance && enhanceLevelWas_) {
            if (item.Level() > *enhanceLevelWas_)
                stats_.enhancements =
                    game::Clamp32(stats_.enhancements + std::int64_t(item.Level()) - *enhanceLevelWas_);
            enhanceLevelWas_.reset();
        }
        if (!enhance && forgeGoldWas_ >= 0) {
            if (hero.Money() < forgeGoldWas_) ++stats_.forgings;
            if (item.CriticalChance() > forgeCritWas_) ++stats_.forgeSuccesses;
            forgeGoldWas_ = forgeCritWas_ = -1;
        }
        if (more && gold >= price && button) {
            // The offer shows a second after the last press.
            if (!button->gameObject().activeInHierarchy()) {
                pause(0.2, enhance ? "home:enhance" : "home:forge");
                return true;
            }
            if (!tapObject(world, &button->gameObject(), enhance ? "home:enhance" : "home:forge")) return false;
            if (enhance) enhanceLevelWas_ = item.Level();
            else {
                forgeGoldWas_ = hero.Money();
                forgeCritWas_ = item.CriticalChance();
            }
            push(Gesture::wait(0.1));
            return true;
        }
        const int back = firstEmpty(bag);
        return back >= 0 && drag(slot, slotOf(im->knapsackContainer, std::size_t(back)), "home:workshop back");
    };
    if (workshop(dm->listData强化, im->强化Container, true)) return true;
    if (workshop(dm->listData打造, im->打造Container, false)) return true;

    // An item just taken off for a workshop lies in the backpack: carry it over.
    if (workshopItem_) {
        const auto& list = workshopEnhance_ ? dm->listData强化 : dm->listData打造;
        int at = -1;
        for (std::size_t i = 0; i < bag.size(); ++i)
            if (filled(bag[i]) && bag[i]->DataItem().get() == workshopItem_) at = int(i);
        if (at < 0 || list.empty() || filled(list[0])) {
            workshopItem_ = nullptr;
        } else {
            const auto& grid = workshopEnhance_ ? im->强化Container : im->打造Container;
            if (drag(viewOf(im->knapsackContainer, std::size_t(at)), slotOf(grid, 0),
                     workshopEnhance_ ? "home:to enhance" : "home:to forge"))
                return true;
            // The backpack and the workshop cannot be shown together: leave the workshops be.
            workshopBroken_ = true;
            workshopItem_ = nullptr;
        }
    }

    // ---- equip the best of each type.
    for (std::size_t e = 0; e < kEquipTypes.size(); ++e) {
        int best = -1;
        std::int64_t bestWorth = filled(equip[e]) ? worth(*equip[e]->DataItem()) : -1;
        for (std::size_t i = 0; i < bag.size(); ++i)
            if (filled(bag[i]) && bag[i]->DataItem()->Type() == kEquipTypes[e] &&
                worth(*bag[i]->DataItem()) > bestWorth) {
                best = int(i);
                bestWorth = worth(*bag[i]->DataItem());
            }
        if (best < 0) continue;
        engine::GameObject* view = viewOf(im->knapsackContainer, std::size_t(best));
        if (show(view)) return true;
        if (throughPanel(view, true, "home:equip")) {
            pendingEquip_ = int(e);
            pendingEquipWas_ = equip[e].get();
            return true;
        }
    }

    // ---- keep the potion bar stocked with the best potions.
    for (std::size_t i = 0; i < bag.size(); ++i) {
        if (!filled(bag[i]) || bag[i]->DataItem()->Type() != game::kPotionType) continue;
        int target = -1;
        for (std::size_t a = 0; a < dm->listDataAction.size(); ++a) {
            const auto& s = dm->listDataAction[a];
            if (filled(s) && s->DataItem()->Name() == bag[i]->DataItem()->Name() &&
                std::int64_t(s->Count()) + bag[i]->Count() <= 99) {
                target = int(a);
                break;
            }
        }
        if (target < 0) target = firstEmpty(dm->listDataAction);
        if (target < 0) break;
        if (drag(viewOf(im->knapsackContainer, i), slotOf(im->actionContainer, std::size_t(target)), "home:potion bar"))
            return true;
    }

    // ---- spend gold: enhance the worn item that gains most, then forge with what is left.
    auto bringToWorkshop = [&](bool enhance) {
        const auto& list = enhance ? dm->listData强化 : dm->listData打造;
        if (list.empty() || filled(list[0])) return false;
        int pick = -1, pickGain = 0;
        for (std::size_t e = 0; e < equip.size(); ++e) {
            if (!filled(equip[e])) continue;
            const DataItem& it = *equip[e]->DataItem();
            const std::int64_t price = enhance ? std::max(it.Level(), game::强化Panel::kMinPrice) : it.Star();
            const bool can = enhance ? it.Level() < game::LevelCap(it) : it.CriticalChance() < it.Star();
            // Gold kept for the next enhancement makes forging wait until an enhancement is out of reach.
            if (!can || gold < price * (enhance ? 1 : 3)) continue;
            const int gain = enhance ? (e < 2 ? 50 : e < 4 ? 30 : 25) : 10 + it.Star();
            if (gain > pickGain) {
                pick = int(e);
                pickGain = gain;
            }
        }
        if (pick < 0 || workshopBroken_) return false;
        // The workshops take items from the backpack only: take it off first.
        if (firstEmpty(bag) < 0) return false;
        engine::GameObject* view = viewOf(im->equipContainer, std::size_t(pick));
        if (show(view)) return true;
        if (!throughPanel(view, true, enhance ? "home:take off to enhance" : "home:take off to forge")) return false;
        workshopItem_ = equip[std::size_t(pick)]->DataItem().get();
        workshopEnhance_ = enhance;
        return true;
    };
    if (bringToWorkshop(true) || bringToWorkshop(false)) return true;

    // ---- stock the shop with what the bot will not wear.
    int used = 0;
    for (const auto& s : bag) used += filled(s) ? 1 : 0;
    for (std::size_t i = 0; i < bag.size(); ++i) {
        if (!filled(bag[i])) continue;
        const DataItem& it = *bag[i]->DataItem();
        // Spare potions go too once the backpack is crowded, the weakest first.
        const bool sparePotion = it.Type() == game::kPotionType && used >= 24 && it.Star() <= 2;
        if (!isJunk(it, equip) && !sparePotion) continue;
        if (firstEmpty(dm->listDataShop) < 0) break;
        engine::GameObject* view = viewOf(im->knapsackContainer, i);
        if (show(view)) return true;
        if (throughPanel(view, false, "home:stock shop")) {
            pendingStock_ = int(i);
            return true;
        }
    }
    return false;
}

}  // namespace app::bot
