#include "content/InventoryContent.h"

#include "content/Icons.h"
#include "content/UiKit.h"
#include "engine/ui/UI.h"
#include "inventory/ItemClick.h"
#include "inventory/ItemDrag.h"
#include "inventory/ItemUI.h"
#include "inventory/SlotHolder.h"
#include "inventory/SlotLists.h"

namespace game {

using engine::GameObject;
using namespace engine::ui;

GameObject& buildSlot(engine::World& w, engine::Transform* parent, const std::string& name, SlotType type,
                      glm::vec2 anchor, glm::vec2 pos, float size) {
    GameObject& slot = ui::node(w, parent, name, anchor, pos, {size, size});
    Image& tile = slot.addComponent<Image>(emptySlotSprite());
    tile.raycastTarget = true;  // a release over an empty slot finds it
    SlotHolder& holder = slot.addComponent<SlotHolder>();
    holder.slotType = type;

    Image* normal = nullptr;
    if (IsEquipSlot(type)) {
        GameObject& n = ui::fill(w, &slot.transform(), "Normal");
        rectOf(n).stretch({10, 10}, {-10, -10});
        normal = &n.addComponent<Image>(slotSilhouette(EquipTypeOf(type)));
        normal->raycastTarget = false;
    }

    GameObject& view = ui::fill(w, &slot.transform(), "Item");
    GameObject& iconObject = ui::fill(w, &view.transform(), "Icon");
    rectOf(iconObject).stretch({4, 4}, {-4, -4});
    Image& icon = iconObject.addComponent<Image>();
    icon.preserveAspect = true;
    Text& count = ui::label(w, &view.transform(), "Count", "", {1.0f, 0.0f}, {-8, 6}, {size * 0.6f, size * 0.3f},
                            int(size * 0.26f), ui::kWhite);
    rectOf(count.gameObject()).setPivot({1.0f, 0.0f});
    count.alignment = TextAnchor::LowerRight;

    ItemUI& itemUI = view.addComponent<ItemUI>();
    itemUI.slotType = type;
    itemUI.imageIcon = &icon;
    itemUI.textCount = &count;
    itemUI.imageNormal = normal;
    Button& tap = view.addComponent<Button>();
    tap.targetGraphic = &icon;
    view.addComponent<ItemDrag>();
    view.addComponent<ItemClick>();
    holder.itemUI = &itemUI;

    // The frame that marks the slot the item panel shows (SlotSelection), over the item.
    GameObject& frame = ui::fill(w, &slot.transform(), "Selected");
    const glm::vec4 gold{1.0f, 0.86f, 0.25f, 1.0f};
    const float edge = 6.0f;
    struct Bar {
        glm::vec2 anchor, pivot, size;
    };
    for (const Bar& b : {Bar{{0.5f, 1.0f}, {0.5f, 1.0f}, {size, edge}}, Bar{{0.5f, 0.0f}, {0.5f, 0.0f}, {size, edge}},
                         Bar{{0.0f, 0.5f}, {0.0f, 0.5f}, {edge, size}}, Bar{{1.0f, 0.5f}, {1.0f, 0.5f}, {edge, size}}}) {
        GameObject& bar = ui::node(w, &frame.transform(), "Edge", b.anchor, {0, 0}, b.size, b.pivot);
        ui::image(bar, gold).raycastTarget = false;
    }
    frame.setActive(false);

    // Drawn empty until the manager's first refresh.
    iconObject.setActive(false);
    count.gameObject().setActive(false);
    return slot;
}

Container& buildGrid(engine::World& w, engine::Transform* parent, const std::string& name, SlotType type, int count,
                     int columns, float pitch, float size, glm::vec2 anchor, glm::vec2 pos, glm::vec2 pivot) {
    const int rows = (count + columns - 1) / columns;
    GameObject& grid = ui::node(w, parent, name, anchor, pos, {pitch * float(columns), pitch * float(rows)}, pivot);
    Container& container = grid.addComponent<Container>();
    for (int i = 0; i < count; ++i) {
        const glm::vec2 at(pitch * (0.5f + float(i % columns)), -pitch * (0.5f + float(i / columns)));
        GameObject& slot = buildSlot(w, &grid.transform(), "Slot" + std::to_string(i), type, {0.0f, 1.0f}, at, size);
        container.listSlotGo.push_back(&slot);
    }
    return container;
}

InventoryManager* inventoryBeingBuilt(engine::World& w) {
    const auto& objects = w.objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (!(*it)->destroyed())
            if (auto* im = (*it)->getComponent<InventoryManager>()) return im;
    return nullptr;
}

void ActionBarDock::Update() {
    RectTransform* g = grid.get();
    RectTransform* dock = (world().activeScene() == homeScene ? homeDock : battleDock).get();
    if (!g || !dock || g->parentRect() == dock) return;
    g->setParent(&dock->transform(), false);
}

}  // namespace game
