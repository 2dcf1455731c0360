// The hero's displays on the canvas: level, hit points and experience in
// battle (with the low-health glow on the screen's edge), attributes at home.
#include <algorithm>
#include <cstdint>
#include <string>

#include "content/HomeCanvas.h"
#include "content/LootLook.h"
#include "content/Sprites.h"
#include "content/UiKit.h"
#include "enemies/LootPickups.h"
#include "hero/EquipAttribute.h"
#include "hero/HeroHpBar.h"
#include "hero/PlayerInfo.h"

namespace game {

using engine::GameObject;
using namespace engine::ui;

namespace {

// "获得 钢剑 ★★★" in the item's grade colour at the top of the battle HUD for
// each pick-up, fading out after 2 s (a newer pick-up takes its place).
class PickupLine : public engine::Component {
public:
    static constexpr float kShown = 2.0f;  // seconds at full strength
    static constexpr float kFade = 0.5f;   // seconds of fading after that
    engine::Ref<Text> text;

    void Update() override {
        Text* t = text.get();
        if (!t) return;
        const LootPickups& picked = world().service<LootPickups>();
        if (!seen_) {
            seen_ = true;
            count_ = picked.count;  // earlier battles' pick-ups are old news
        }
        if (picked.count != count_ && picked.last) {
            count_ = picked.count;
            t->text = "获得 " + itemShownName(*picked.last) + " " + starText(picked.last->Star());
            t->color = gradeColour(picked.last->Star());
            age_ = 0.0f;
        } else {
            age_ += world().deltaTime();
        }
        const float a = std::clamp(1.0f - (age_ - kShown) / kFade, 0.0f, 1.0f);
        t->color.w = a;
        t->shadowColor.w = ui::kTextShadow.w * a;
    }

private:
    bool seen_ = false;
    std::uint64_t count_ = 0;
    float age_ = kShown + kFade;  // nothing to show yet
};

void buildPickupLine(engine::World& w, GameObject& hud) {
    Text& line = ui::label(w, &hud.transform(), "PickupLine", "", {0.5f, 1.0f}, {0, -170}, {1200, 72}, 46);
    line.wrap = false;
    line.color.w = 0.0f;
    hud.addComponent<PickupLine>().text = &line;
}

// The battle HUD's "PlayerInfo" (520 x 140): the level with the hit-point
// bar beside it over the experience bar, and room on the right for the
// pause button. Everything in it but that button lets taps through to the
// panel, which already took them, so the HUD covers no more of the field.
void buildPlayerInfo(engine::World& w, GameObject& info, GameObject* hud) {
    Text& level =
        ui::label(w, &info.transform(), "TextLevel", "Level:1", {0.0f, 1.0f}, {102, -40}, {164, 60}, 32, ui::kGold);
    level.alignment = TextAnchor::MiddleLeft;

    GameObject& hpBack = ui::node(w, &info.transform(), "HpBar", {0.0f, 1.0f}, {294, -40}, {212, 46});
    ui::image(hpBack, {0.05f, 0.05f, 0.05f, 0.9f}).raycastTarget = false;
    GameObject& hpFill = ui::fill(w, &hpBack.transform(), "HpFill");
    rectOf(hpFill).stretch({3, 3}, {-3, -3});
    Image& hpImage = ui::image(hpFill, ui::kWhite);
    hpImage.type = ImageType::Filled;
    hpImage.fillMethod = FillMethod::Horizontal;
    hpImage.raycastTarget = false;
    Text& hpText = ui::label(w, &hpBack.transform(), "HpText", "0/0", ui::kCenter, {0, 0}, {206, 46}, 26);
    hpText.wrap = false;
    HeroHpBar& hp = hpBack.addComponent<HeroHpBar>();
    hp.fill = &hpImage;
    hpImage.color = hp.fillColor;
    hp.numbers = &hpText;
    if (hud) {
        // Over the 3D field, under the joystick: the HUD's first child.
        GameObject& glow = ui::fill(w, &hud->transform(), "LowHpEdge");
        Image& glowImage = ui::image(glow, {0.9f, 0.05f, 0.02f, 0.0f});
        glowImage.sprite = sprites::edgeGlow();
        glowImage.raycastTarget = false;
        engine::Transform& hudRect = hud->transform();
        while (hudRect.children().front() != &glow.transform()) hudRect.children().front()->setAsLastSibling();
        hp.edgeWarning = &glowImage;
    }

    GameObject& back = ui::node(w, &info.transform(), "ExpBar", {0.0f, 0.0f}, {211, 36}, {378, 34});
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

// The attribute panel: along the right edge of the bag panel on desktop
// shapes, in its left column under the equipment on phones (where the larger
// slots take the width). One row per figure.
void buildEquipAttribute(engine::World& w, GameObject& bag) {
    struct Look {
        glm::vec2 anchor, at, size, pivot;
        float captionY, captionFont, firstRow, rowStep, font;
        glm::vec2 captionAt, captionSize, valueAt, valueSize;
    };
    const Look desktop{{1.0f, 0.5f}, {-30, -20}, {360, 620}, {1, 0.5f}, -36,      40,       -100,
                       56,           30,         {100, 0},   {170, 52}, {-90, 0}, {150, 52}};
    const Look phone{{0.0f, 0.0f}, {24, 24}, {252, 384}, {0, 0},    -24,      30,       -64,
                     35,           26,       {80, 0},    {128, 36}, {-60, 0}, {104, 36}};
    const Look& look = ui::touchSized(w) ? phone : desktop;
    GameObject& panel = ui::node(w, &bag.transform(), "EquipAttribute", look.anchor, look.at, look.size, look.pivot);
    ui::image(panel, ui::kPanelLight);
    ui::label(w, &panel.transform(), "Caption", "属性", {0.5f, 1.0f}, {0, look.captionY}, {300, look.captionFont + 16},
              int(look.captionFont), ui::kGold);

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
    float y = look.firstRow;
    for (const Row& row : rows) {
        Text& caption = ui::label(w, &panel.transform(), std::string("Label") + row.name, row.caption, {0.0f, 1.0f},
                                  look.captionAt + glm::vec2(0, y), look.captionSize, int(look.font));
        caption.alignment = TextAnchor::MiddleLeft;
        Text& value = ui::label(w, &panel.transform(), std::string("Text") + row.name, "0", {1.0f, 1.0f},
                                look.valueAt + glm::vec2(0, y), look.valueSize, int(look.font), ui::kGold);
        value.alignment = TextAnchor::MiddleRight;
        component.*row.field = &value;
        y -= look.rowStep;
    }
}

}  // namespace

void buildHeroHud(engine::World& world, HomeCanvas& canvas) {
    if (canvas.playerInfo) buildPlayerInfo(world, *canvas.playerInfo, canvas.hudPanel);
    if (canvas.bagPanel) buildEquipAttribute(world, *canvas.bagPanel);
    if (canvas.hudPanel) buildPickupLine(world, *canvas.hudPanel);
}

}  // namespace game
