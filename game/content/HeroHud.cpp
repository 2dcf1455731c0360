// The hero's displays on the canvas: level and experience in battle, attributes at home.
#include <string>

#include "content/HomeCanvas.h"
#include "content/UiKit.h"
#include "hero/EquipAttribute.h"
#include "hero/PlayerInfo.h"

namespace game {

using engine::GameObject;
using namespace engine::ui;

namespace {

// The level text and the experience bar in the battle HUD's "PlayerInfo" (520 x 140).
void buildPlayerInfo(engine::World& w, GameObject& info) {
    Text& level = ui::label(w, &info.transform(), "TextLevel", "Level:1", {0.0f, 1.0f}, {150, -40}, {260, 60}, 40,
                            ui::kGold);
    level.alignment = TextAnchor::MiddleLeft;
    GameObject& back = ui::node(w, &info.transform(), "ExpBar", {0.5f, 0.0f}, {0, 36}, {470, 34});
    ui::image(back, {0.05f, 0.05f, 0.05f, 0.9f}).raycastTarget = false;
    GameObject& fill = ui::fill(w, &back.transform(), "ExpFill");
    rectOf(fill).stretch({3, 3}, {-3, -3});
    Image& bar = ui::image(fill, {0.35f, 0.65f, 1.0f, 1.0f});
    bar.type = ImageType::Filled;
    bar.fillMethod = FillMethod::Horizontal;
    bar.raycastTarget = false;
    bar.setFillAmount(0.0f);
    ui::label(w, &back.transform(), "Caption", "经验", {0.5f, 0.5f}, {0, 0}, {200, 34}, 24);

    PlayerInfo& component = info.addComponent<PlayerInfo>();
    component.textLevel = &level;
    component.expBar = &bar;
}

// The attribute panel along the right edge of the bag panel: one row per figure.
void buildEquipAttribute(engine::World& w, GameObject& bag) {
    GameObject& panel = ui::node(w, &bag.transform(), "EquipAttribute", {1.0f, 0.5f}, {-30, -20}, {360, 620}, {1, 0.5f});
    ui::image(panel, ui::kPanelLight);
    ui::label(w, &panel.transform(), "Caption", "属性", {0.5f, 1.0f}, {0, -36}, {300, 56}, 40, ui::kGold);

    struct Row {
        const char* name;
        const char* caption;
        engine::Ref<Text> EquipAttribute::*field;
    };
    const Row rows[] = {{"HpBase", "基础生命", &EquipAttribute::textHpBase},
                        {"AtBase", "基础攻击", &EquipAttribute::textAtBase},
                        {"DfBase", "基础防御", &EquipAttribute::textDfBase},
                        {"HpMax", "最大生命", &EquipAttribute::textHpMax},
                        {"AtCurrent", "当前攻击", &EquipAttribute::textAtCurrent},
                        {"DfCurrent", "当前防御", &EquipAttribute::textDfCurrent},
                        {"暴击", "暴击", &EquipAttribute::text暴击},
                        {"攻速", "攻速", &EquipAttribute::text攻速},
                        {"攻击范围", "攻击范围", &EquipAttribute::text攻击范围}};
    EquipAttribute& component = panel.addComponent<EquipAttribute>();
    float y = -100.0f;
    for (const Row& row : rows) {
        Text& caption = ui::label(w, &panel.transform(), std::string("Label") + row.name, row.caption, {0.0f, 1.0f},
                                  {100, y}, {170, 52}, 30);
        caption.alignment = TextAnchor::MiddleLeft;
        Text& value = ui::label(w, &panel.transform(), std::string("Text") + row.name, "0", {1.0f, 1.0f}, {-90, y},
                                {150, 52}, 30, ui::kGold);
        value.alignment = TextAnchor::MiddleRight;
        component.*row.field = &value;
        y -= 56.0f;
    }
}

}  // namespace

void buildHeroHud(engine::World& world, HomeCanvas& canvas) {
    if (canvas.playerInfo) buildPlayerInfo(world, *canvas.playerInfo);
    if (canvas.bagPanel) buildEquipAttribute(world, *canvas.bagPanel);
}

}  // namespace game
