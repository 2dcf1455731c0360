// The enhance and forge workshops on the canvas: one slot each, the price
// line and the button. They point the shared item panel at their slot after
// a change, so an open panel shows the new level or critical chance.
#include <string>

#include "content/HomeCanvas.h"
#include "content/InventoryContent.h"
#include "content/UiKit.h"
#include "engine/ui/UI.h"
#include "workshop/WorkshopPreview.h"
#include "workshop/强化Panel.h"
#include "workshop/打造Panel.h"

namespace game {

using engine::GameObject;
using namespace engine::ui;

namespace {

struct Workshop {
    Container* slot = nullptr;
    Text* price = nullptr;
    Button* button = nullptr;
    Text* preview = nullptr;
};

Workshop buildWorkshop(engine::World& w, GameObject& panel, SlotType type, const std::string& hint,
                       const std::string& price, const std::string& caption) {
    Workshop out;
    ui::label(w, &panel.transform(), "Hint", hint, {0.5f, 1.0f}, {0, -120}, {540, 50}, 28, {0.8f, 0.8f, 0.75f, 1.0f});
    out.slot = &buildGrid(w, &panel.transform(), "SlotGrid", type, 1, 1, 150.0f, 140.0f, {0.5f, 1.0f}, {0, -230},
                          {0.5f, 1.0f});
    // What the next click gives, between the slot and the price.
    out.preview = &ui::label(w, &panel.transform(), "TextPreview", "", {0.5f, 0.0f}, {0, 280}, {580, 56}, 32,
                             {0.55f, 0.95f, 0.55f, 1.0f});
    out.price = &ui::label(w, &panel.transform(), "TextMoney", price, {0.5f, 0.0f}, {0, 200}, {560, 60}, 36, ui::kGold);
    out.button =
        &ui::button(w, &panel.transform(), "Button", caption, {0.5f, 0.0f}, {0, ui::touchSized(w) ? 90.0f : 105.0f},
                    {240, ui::touchHeight(w, 90)}, ui::kButtonHot, 40);
    return out;
}

}  // namespace

void buildWorkshopPanels(engine::World& w, HomeCanvas& canvas) {
    InventoryManager* im = inventoryBeingBuilt(w);
    if (!im) return;
    if (GameObject* panel = canvas.enhancePanel) {
        const Workshop parts =
            buildWorkshop(w, *panel, SlotType::强化, "把背包里的装备拖进格子，花金币提升等级", "需金币:10", "强  化");
        im->强化Container = parts.slot;
        强化Panel& logic = panel->addComponent<强化Panel>();
        logic.infoPanel = im->infoPanel;
        logic.textMoney = parts.price;
        logic.bt强化 = parts.button;
        auto& preview = panel->addComponent<WorkshopPreview>();
        preview.kind = WorkshopPreview::Kind::Enhance;
        preview.text = parts.preview;
    }
    if (GameObject* panel = canvas.forgePanel) {
        const Workshop parts = buildWorkshop(w, *panel, SlotType::打造, "把背包里的装备拖进格子，碰运气提升暴击率",
                                             "需金币:1     成功率:5%", "打  造");
        im->打造Container = parts.slot;
        打造Panel& logic = panel->addComponent<打造Panel>();
        logic.infoPanel = im->infoPanel;
        logic.textMoney = parts.price;
        logic.bt打造 = parts.button;
        auto& preview = panel->addComponent<WorkshopPreview>();
        preview.kind = WorkshopPreview::Kind::Forge;
        preview.text = parts.preview;
    }
}

}  // namespace game
