/*
 * Builds inventory slots as small node trees, lays them out in grids, and keeps two pieces of
 * their state in step frame by frame. buildGrid makes its cells through buildSlot and lists them
 * in its Container, while buildSlot links the SlotHolder, the ItemUI and the nodes they work on by
 * pointer. A new slot starts with its icon, count, badge and selection frame inactive. From then
 * on CountBadge follows the count's active flag, and ActionBarDock moves one grid between two
 * parents as the active scene changes.
 */
#include "content/InventoryContent.h"

#include <algorithm>

#include "content/Icons.h"
#include "content/Sprites.h"
#include "content/UiKit.h"
#include "engine/ui/UI.h"
#include "inventory/ItemClick.h"
#include "inventory/ItemDrag.h"
#include "inventory/ItemTap.h"
#include "inventory/ItemUI.h"
#include "inventory/SlotHolder.h"
#include "inventory/SlotLists.h"

namespace game {

using engine::GameObject;
using namespace engine::ui;

// Creation order is draw order here: silhouette, then item, then selection frame, so the frame has
// to stay the last child to lie over the icon.
GameObject& buildSlot(engine::World& w, engine::Transform* parent, const std::string& name, SlotType type,
                      glm::vec2 anchor, glm::vec2 pos, float size) {
    GameObject& slot = ui::node(w, parent, name, anchor, pos, {size, size});
    Image& tile = slot.addComponent<Image>(emptySlotSprite());
    tile.raycastTarget = true;  // a release over an empty slot finds it
    SlotHolder& holder = slot.addComponent<SlotHolder>();
    holder.slotType = type;
    slot.addComponent<SlotTap>();

    // Stays null for a slot that is not for equipment, and ItemUI's imageNormal is then null as
    // well.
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
    // 12 sp at least (30.4 of the canvas's units on the phone that sets 48 dp).
    const float badgeHeight = std::max(42.0f, size * 0.34f);
    GameObject& badge = ui::node(w, &view.transform(), "CountBadge", {1.0f, 1.0f}, {-3, -3},
                                 {badgeHeight * 1.5f, badgeHeight}, {1.0f, 1.0f});
    Image& badgeImage = ui::sliced(badge, sprites::pill(), {0.04f, 0.05f, 0.04f, 0.78f});
    badgeImage.borderScale = std::min(1.0f, badgeHeight / 32.0f);
    badgeImage.raycastTarget = false;
    // Takes the badge's anchor, offset and size, and its pivot below, so the number sits centred
    // on the pill. For a 92-unit slot the height is max(42, 31.28) = 42 and the font size
    // int(max(32, 32.76)) = 32.
    Text& count = ui::label(w, &view.transform(), "Count", "", {1.0f, 1.0f}, {-3, -3},
                            {badgeHeight * 1.5f, badgeHeight}, int(std::max(32.0f, badgeHeight * 0.78f)), ui::kWhite);
    rectOf(count.gameObject()).setPivot({1.0f, 1.0f});
    count.alignment = TextAnchor::MiddleCenter;
    count.wrap = false;
    CountBadge& badgeSync = view.addComponent<CountBadge>();
    badgeSync.badge = &badge;
    badgeSync.count = &count.gameObject();

    ItemUI& itemUI = view.addComponent<ItemUI>();
    itemUI.slotType = type;
    itemUI.imageIcon = &icon;
    itemUI.textCount = &count;
    itemUI.imageNormal = normal;
    Button& tap = view.addComponent<Button>();
    tap.targetGraphic = &icon;
    view.addComponent<ItemDrag>();
    view.addComponent<ItemClick>();
    view.addComponent<ItemTouch>();
    holder.itemUI = &itemUI;

    // The frame that marks the slot the item panel shows (SlotSelection), over the item.
    GameObject& frame = ui::fill(w, &slot.transform(), "Selected");
    const glm::vec4 gold{1.0f, 0.86f, 0.25f, 1.0f};
    const float edge = 6.0f;
    struct Bar {
        glm::vec2 anchor, pivot, size;
    };
    // Top, bottom, left and right bars. Pivot equals anchor, which keeps a bar inside the slot's
    // edge, so neighbouring slots are not overlapped.
    for (const Bar& b :
         {Bar{{0.5f, 1.0f}, {0.5f, 1.0f}, {size, edge}}, Bar{{0.5f, 0.0f}, {0.5f, 0.0f}, {size, edge}},
          Bar{{0.0f, 0.5f}, {0.0f, 0.5f}, {edge, size}}, Bar{{1.0f, 0.5f}, {1.0f, 0.5f}, {edge, size}}}) {
        GameObject& bar = ui::node(w, &frame.transform(), "Edge", b.anchor, {0, 0}, b.size, b.pivot);
        ui::image(bar, gold).raycastTarget = false;
    }
    frame.setActive(false);

    // Drawn empty until the manager's first refresh.
    iconObject.setActive(false);
    count.gameObject().setActive(false);
    badge.setActive(false);
    return slot;
}

Container& buildGrid(engine::World& w, engine::Transform* parent, const std::string& name, SlotType type, int count,
                     int columns, float pitch, float size, glm::vec2 anchor, glm::vec2 pos, glm::vec2 pivot) {
    // Rounds up so a partly filled last row still counts: 14 slots in 6 columns give (14 + 5) / 6
    // = 3 rows. columns must not be zero.
    const int rows = (count + columns - 1) / columns;
    GameObject& grid = ui::node(w, parent, name, anchor, pos, {pitch * float(columns), pitch * float(rows)}, pivot);
    Container& container = grid.addComponent<Container>();
    for (int i = 0; i < count; ++i) {
        // Cell centres from the grid's top-left corner, with y going down as negative. With pitch
        // 100 and 6 columns, slot 7 is column 1, row 1, at (150, -150).
        const glm::vec2 at(pitch * (0.5f + float(i % columns)), -pitch * (0.5f + float(i / columns)));
        GameObject& slot = buildSlot(w, &grid.transform(), "Slot" + std::to_string(i), type, {0.0f, 1.0f}, at, size);
        container.listSlotGo.push_back(&slot);
    }
    return container;
}

InventoryManager* inventoryBeingBuilt(engine::World& w) {
    const auto& objects = w.objects();
    // Searches from the back so the latest entry wins over an older canvas's manager, and passes
    // over objects already marked destroyed.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (!(*it)->destroyed())
            if (auto* im = (*it)->getComponent<InventoryManager>()) return im;
    return nullptr;
}

void CountBadge::LateUpdate() {
    GameObject* b = badge.get();
    const GameObject* c = count.get();
    const bool shown = c && c->activeSelf();
    // A count that no longer exists counts as hidden. The comparison limits setActive to real
    // changes.
    if (b && b->activeSelf() != shown) b->setActive(shown);
}

void ActionBarDock::Update() {
    RectTransform* g = grid.get();
    RectTransform* dock = (world().activeScene() == homeScene ? homeDock : battleDock).get();
    // Once docked, the grid's parent matches and nothing happens until the active scene changes
    // the choice.
    if (!g || !dock || g->parentRect() == dock) return;
    g->setParent(&dock->transform(), false);
}

}  // namespace game
