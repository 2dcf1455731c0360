/*
 * Lets an item view be dragged and moves the data behind it between two slots. OnBeginDrag sets
 * dragging_, without which the later drag events are ignored; OnEndDrag runs drop, which finds the
 * target and calls DropOn, and then returnHome. DropOn applies the target's rules and leaves the
 * exchange to SwapItem. tapmove::TapOn calls DropOn with no drag at all, so nothing from there on
 * may rely on drag state.
 */
#include "inventory/ItemDrag.h"

#include "audio/AudioManager.h"
#include "data/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "inventory/InfoPanel.h"
#include "inventory/InventoryManager.h"
#include "inventory/SlotLists.h"

namespace game {

namespace {

// Gives the address of the list's own shared pointer, so that SwapItem can replace what the list
// holds; nullptr when there is no slot or no entry.
std::shared_ptr<DataSlot>* entryOf(const engine::Ref<SlotHolder>& h) {
    const SlotHolder* holder = h.get();
    return holder ? holder->Entry() : nullptr;
}

// The view's own pointer-blocking switch: off while dragged, so that at the
// release the pointer sees the slot under the view rather than the view.
engine::ui::CanvasGroup& groupOf(engine::GameObject& o) {
    if (auto* g = o.getComponent<engine::ui::CanvasGroup>()) return *g;
    return o.addComponent<engine::ui::CanvasGroup>();
}

}  // namespace

// Looked up once, while the view still sits under its slot; during a drag its parent is the drag
// layer and the search would miss the slot.
void ItemDrag::Awake() { currentSlotHolder = gameObject().getComponentInParent<SlotHolder>(); }

void ItemDrag::OnBeginDrag(engine::ui::PointerEventData& /*data*/) {
    InventoryManager* im = InventoryManager::Instance.get();
    if (!im) return;
    engine::ui::RectTransform& rect = engine::ui::rectOf(gameObject());
    // Must be read before setParent below, after which the parent is the drag layer.
    homeParent_ = rect.parentRect();
    im->currentDragData = InventoryManager::DragData{currentSlotHolder, homeParent_};
    dragging_ = true;
    if (engine::ui::RectTransform* layer = im->canvasDrag.get()) {
        layer->transform().setAsLastSibling();
        rect.setParent(&layer->transform(), true);
    }
    groupOf(gameObject()).blocksRaycasts = false;
    if (InfoPanel* panel = im->infoPanel.get()) panel->gameObject().setActive(false);
}

void ItemDrag::OnDrag(engine::ui::PointerEventData& data) {
    if (!dragging_) return;
    engine::ui::rectOf(gameObject()).setScreenPosition(data.position);
}

void ItemDrag::OnEndDrag(engine::ui::PointerEventData& data) {
    if (!dragging_) return;
    dragging_ = false;
    // The drop comes first, while the view still lets the pointer through to the slot beneath. The
    // return follows whatever the drop decided, so a refused release also puts the view back.
    drop(data);
    returnHome();
}

void ItemDrag::drop(engine::ui::PointerEventData& data) {
    InventoryManager* im = InventoryManager::Instance.get();
    if (!im) return;
    const glm::vec3 at(data.position, 0.0f);
    if (!im->IsClickUI(data.position)) return;
    // The first grid that is hit ends the chain, so the later ones are neither tested nor logged.
    if (!(im->CheckSlotInShop(at) || im->CheckSlotInKnapsack(at) || im->CheckSlotInAction(at) ||
          im->CheckSlotInEquip(at) || im->CheckSlotIn强化(at) || im->CheckSlotIn打造(at)))
        return;
    // The grid tests only say that some slot was hit. The slot itself comes from the object under
    // the pointer, which may be a child of it.
    engine::GameObject* over = data.currentObject();
    targetSlotHolder = over ? over->getComponentInParent<SlotHolder>() : nullptr;
    if (SlotHolder* target = targetSlotHolder.get()) DropOn(*target);
}

void ItemDrag::DropOn(SlotHolder& holder) {
    // SwapItem reads the target from this field, and a tap-move arrives without drop having set
    // it.
    targetSlotHolder = &holder;
    SlotHolder* target = &holder;
    SlotHolder* source = currentSlotHolder.get();
    if (!source) return;

    std::shared_ptr<DataSlot>* dragged = entryOf(currentSlotHolder);
    std::shared_ptr<DataSlot>* aimed = entryOf(targetSlotHolder);
    const std::string draggedType = dragged ? ItemOf(**dragged).Type() : std::string();
    const SlotType to = target->slotType;
    switch (to) {
        case SlotType::Shop:
            // Whatever comes back from the shelf must fit the slot it lands in:
            // a shelf of potions never swaps into an equipment slot.
            if (!aimed || SlotAccepts(source->slotType, **aimed)) SwapItem();
            else if (AudioManager* audio = AudioManager::Instance.get()) audio->Error();
            break;
        case SlotType::Knapsack:
            // Inside the backpack anything may change places. From elsewhere the aimed item goes
            // back to the source slot, so it must be of the same type or used up: a worn sword
            // dropped on a helmet is refused, on an empty slot it is taken off.
            if (source->slotType == SlotType::Knapsack || (aimed && draggedType == ItemOf(**aimed).Type()) ||
                (aimed && (*aimed)->Count() == 0))
                SwapItem();
            else world().log().info("类型不一至 不能交换");
            break;
        case SlotType::Action:
            if (CheckTypeCurrent(kPotionType)) SwapItem();
            break;
        case SlotType::Sword:
        case SlotType::Shield:
        case SlotType::Helmet:
        case SlotType::Glove:
        case SlotType::Armor:
        case SlotType::Boot:
            // The slot type is turned into the one item type it takes; a mismatch plays the error
            // sound and moves nothing.
            if (CheckTypeCurrent(EquipTypeOf(to))) SwapItem();
            break;
        case SlotType::强化:
        case SlotType::打造:
            // These two grids take items from the backpack only, and no potions; anything else is
            // ignored silently.
            if (source->slotType == SlotType::Knapsack && draggedType != kPotionType) SwapItem();
            break;
    }
    source->RefreshData();
    target->RefreshData();
}

void ItemDrag::returnHome() {
    engine::ui::RectTransform& rect = engine::ui::rectOf(gameObject());
    InventoryManager* im = InventoryManager::Instance.get();
    engine::ui::RectTransform* home = homeParent_.get();
    // The shared drag record is only a fallback for when this view's own parent is gone.
    if (!home && im) home = im->currentDragData.originalParent.get();
    if (home) rect.setParent(&home->transform(), false);
    rect.setOffsetMin(glm::vec2(0.0f));
    rect.setOffsetMax(glm::vec2(0.0f));
    // Without this the view would stay transparent to the pointer after its first drag.
    groupOf(gameObject()).blocksRaycasts = true;
}

bool ItemDrag::CheckTypeCurrent(std::string_view type) {
    std::shared_ptr<DataSlot>* dragged = entryOf(currentSlotHolder);
    const bool match = dragged && ItemOf(**dragged).Type() == type;
    if (AudioManager* audio = AudioManager::Instance.get()) {
        if (match) audio->装备穿戴();
        else audio->Error();
    }
    return match;
}

void ItemDrag::SwapItem() {
    const SlotHolder* source = currentSlotHolder.get();
    const SlotHolder* target = targetSlotHolder.get();
    std::shared_ptr<DataSlot>* s = entryOf(currentSlotHolder);
    std::shared_ptr<DataSlot>* t = entryOf(targetSlotHolder);
    // Two different holders may still lead to one entry. Merging a stack of 4 with itself would
    // set it to 8 and then replace it with an empty slot, losing the item.
    if (source && target && s && t && source != target && s != t) {
        const DataItem& si = ItemOf(**s);
        const DataItem& ti = ItemOf(**t);
        const long long sum = static_cast<long long>((*s)->Count()) + (*t)->Count();
        // A merge needs the whole sum to fit. Stacks of 5 and kMaxStack - 2 exceed the limit by 3,
        // so they change places instead of being topped up as a pick-up would.
        if (si.Name() == ti.Name() && sum <= kMaxStack && si.IsStackable()) {
            (*t)->SetCount(static_cast<int>(sum));
            *s = MakeEmptySlot(kPlaceholderNewGame);
        } else {
            std::swap(*s, *t);
            // A sold-out shelf keeps its goods' record at count 0. Worn, that
            // record would still add to the hero while the slot shows empty,
            // so an equipment slot takes the empty placeholder instead.
            for (auto [entry, holder] : {std::pair{s, source}, std::pair{t, target}})
                if (IsEquipSlot(holder->slotType) && (*entry)->Count() < 1 && !IsPlaceholder(ItemOf(**entry)))
                    *entry = MakeEmptySlot(kPlaceholderNewGame);
        }
    }
    if (AudioManager* audio = AudioManager::Instance.get()) audio->装备穿戴();
}

}  // namespace game
