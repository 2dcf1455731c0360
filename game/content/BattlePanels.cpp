// The battle HUD's pause button and the two panels over the battle: the
// pause panel (continue, the three volumes, return) and the death panel.
#include <string>

#include "content/EnemyContent.h"
#include "content/HomeCanvas.h"
#include "content/UiKit.h"
#include "flow/DeathPanel.h"
#include "flow/PauseController.h"

namespace game {

using engine::GameObject;
using namespace engine::ui;

namespace {

const glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.6f};

// The shown name of an enemy by its template's family.
std::string enemyShownName(std::string_view templateName) {
    const EnemyTuning* row = enemyTuning(templateName);
    if (!row) return {};
    switch (row->kind) {
        case EnemyKind::Goblin: return "哥布林";
        case EnemyKind::Orc: return "兽人";
        case EnemyKind::Skeleton: return "骷髅兵";
        case EnemyKind::Brute: return "蛮牛怪";
        case EnemyKind::Bandit: return "山贼";
        case EnemyKind::Boss: return "森林首领";
    }
    return {};
}

// Two white bars on a button: the pause sign.
Button& pauseButton(engine::World& w, GameObject& info) {
    // In the level panel's right end: the panel already takes taps there.
    const bool touch = ui::touchSized(w);
    const float side = touch ? 122.0f : 100.0f;
    Button& b =
        ui::button(w, &info.transform(), "ButtonPause", "", {1.0f, 0.5f}, {-side * 0.5f - 12.0f, 0}, {side, side});
    for (float x : {-14.0f, 14.0f}) {
        GameObject& bar =
            ui::node(w, &b.transform(), x < 0 ? "BarL" : "BarR", ui::kCenter, {x, 0}, {side * 0.14f, side * 0.46f});
        ui::image(bar, ui::kWhite).raycastTarget = false;
    }
    return b;
}

GameObject& centredBox(engine::World& w, engine::Transform* parent, const char* name, glm::vec2 pos, glm::vec2 size) {
    GameObject& box = ui::node(w, parent, name, ui::kCenter, pos, size);
    ui::panel(box);
    return box;
}

}  // namespace

void buildBattlePanels(engine::World& w, HomeCanvas& canvas) {
    if (!canvas.canvas || !canvas.hudPanel || !canvas.playerInfo) return;
    engine::Transform* top = &canvas.canvas->transform();
    Button& pause = pauseButton(w, *canvas.playerInfo);

    // ---- the death panel: a dim over the field that lets taps through, and a box in the middle
    GameObject& death = ui::fill(w, &canvas.hudPanel->transform(), "DeathPanel");
    ui::image(death, kDim).raycastTarget = false;
    GameObject& deathBox = centredBox(w, &death.transform(), "Box", {0, 80}, {1000, 440});
    ui::label(w, &deathBox.transform(), "Title", DeathPanel::kTitle, {0.5f, 1.0f}, {0, -90}, {900, 120}, 88,
              {1.0f, 0.42f, 0.32f, 1.0f});
    Text& cause =
        ui::label(w, &deathBox.transform(), "Cause", DeathPanel::kUnknownCause, ui::kCenter, {0, 0}, {920, 70}, 40);
    cause.wrap = false;
    Button& deathHome = ui::button(w, &deathBox.transform(), "Button回城", "回城", {0.5f, 0.0f}, {0, 90},
                                   {300, ui::touchHeight(w, 110)}, ui::kButtonRed, 46);
    DeathPanel& deathController = canvas.canvas->addComponent<DeathPanel>();
    deathController.panel = &death;
    deathController.textCause = &cause;
    deathController.btHome = &deathHome;
    deathController.returnButton = canvas.returnButton;
    deathController.shownName = enemyShownName;
    death.setActive(false);

    // ---- the pause panel: above everything, and it takes every tap
    GameObject& paused = ui::fill(w, top, "PausePanel");
    ui::image(paused, kDim);
    GameObject& box = centredBox(w, &paused.transform(), "Box", {0, 0}, {1100, 700});
    ui::label(w, &box.transform(), "Title", "暂停", {0.5f, 1.0f}, {0, -70}, {600, 100}, 64, ui::kGold);
    const char* volumeNames[] = {"背景音乐", "战斗音效", "界面音效"};
    Slider* settings[] = {canvas.music, canvas.battle, canvas.ui};
    PauseController& pauser = canvas.canvas->addComponent<PauseController>();
    for (int i = 0; i < 3; ++i) {
        // Rows a finger's height apart on phones, where the sliders take taps 48 dp tall.
        const float y = ui::touchSized(w) ? 150.0f - 124.0f * float(i) : 140.0f - 110.0f * float(i);
        ui::label(w, &box.transform(), std::string("Label") + volumeNames[i], volumeNames[i], ui::kCenter, {-330, y},
                  {260, 64}, 40);
        pauser.sliders[i] =
            &ui::slider(w, &box.transform(), std::string("Slider") + volumeNames[i], ui::kCenter, {120, y}, {560, 44});
        pauser.settingsSliders[i] = settings[i];
    }
    pauser.btContinue = &ui::button(w, &box.transform(), "Button继续", "继续", {0.5f, 0.0f}, {-190, 100},
                                    {300, ui::touchHeight(w, 110)}, ui::kButtonGreen, 46);
    pauser.btHome = &ui::button(w, &box.transform(), "Button回城", "回城", {0.5f, 0.0f}, {190, 100},
                                {300, ui::touchHeight(w, 110)}, ui::kButtonRed, 46);
    pauser.pausePanel = &paused;
    pauser.pauseButton = &pause;
    pauser.returnButton = canvas.returnButton;
    pauser.battleHud = canvas.hudPanel;
    paused.setActive(false);
}

}  // namespace game
