// The results card at the top of the home screen after a battle: a row of
// the battle's figures and a row of the items picked up by grade, in the
// grades' colours with their stars. Nothing on it takes a tap.
#include "content/HomeCanvas.h"
#include "content/LootLook.h"
#include "content/UiKit.h"
#include "flow/BattleResults.h"

namespace game {

using engine::GameObject;
using namespace engine::ui;

void buildResultsPanel(engine::World& w, HomeCanvas& canvas) {
    if (!canvas.canvas) return;
    // Over the title, between the portrait and the gold, clear of the shop's
    // rows. The phone layout's panels reach the top, so there it sits at the
    // top left, over the backpack panel's header, left of the shop.
    const bool touch = ui::touchSized(w);
    const glm::vec2 anchor = touch ? glm::vec2{0.0f, 1.0f} : glm::vec2{0.5f, 1.0f};
    GameObject& card = ui::node(w, &canvas.canvas->transform(), "ResultsPanel", anchor, {touch ? 20.0f : 0.0f, -8},
                                {1240, 196}, anchor);
    ui::panel(card).raycastTarget = false;
    BattleResults& results = canvas.canvas->addComponent<BattleResults>();
    results.panel = &card;

    ui::label(w, &card.transform(), "Title", "战斗结算", {0.0f, 1.0f}, {130, -48}, {220, 56}, 40, ui::kGold);
    engine::Ref<Text>* figures[] = {&results.textKills, &results.textExp, &results.textLevels, &results.textPotions};
    const char* names[] = {"Kills", "Exp", "Levels", "Potions"};
    for (int i = 0; i < 4; ++i) {
        Text& t =
            ui::label(w, &card.transform(), names[i], "", {0.0f, 1.0f}, {355 + 230.0f * float(i), -48}, {220, 56}, 36);
        t.wrap = false;
        *figures[i] = &t;
    }
    results.textKills->text = BattleResults::KillsText(0);
    results.textExp->text = BattleResults::ExpText(0);
    results.textLevels->text = BattleResults::LevelsText(0);
    results.textPotions->text = BattleResults::PotionsText(0);

    ui::label(w, &card.transform(), "PickupsCaption", "拾取", {0.0f, 1.0f}, {130, -112}, {220, 56}, 36);
    for (int g = 1; g <= 5; ++g) {
        Text& t = ui::label(w, &card.transform(), "Pickups" + std::to_string(g), BattleResults::PickupText(g, 0),
                            {0.0f, 1.0f}, {355 + 190.0f * float(g - 1), -112}, {180, 56}, 32, gradeColour(g));
        t.wrap = false;
        results.textPickups[static_cast<std::size_t>(g)] = &t;
    }
    Text& none = ui::label(w, &card.transform(), "NoPickups", BattleResults::kNoPickups, {0.0f, 1.0f}, {355, -112},
                           {300, 56}, 32, {0.8f, 0.8f, 0.8f, 1.0f});
    results.textNoPickups = &none;
    ui::label(w, &card.transform(), "Hint", "点击任意处关闭", {1.0f, 0.0f}, {-150, 26}, {280, 36}, 24,
              {0.8f, 0.8f, 0.8f, 1.0f});
    card.setActive(false);
}

}  // namespace game
