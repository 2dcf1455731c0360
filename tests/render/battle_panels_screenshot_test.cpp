// The battle HUD's additions drawn by the real renderer in a real window at
// the phones' 20:9 (1200 x 540) and 2:1 (1080 x 540): the hit-point bar
// beside the level (and the red screen edge when low), a loot label and the
// pick-up line, the pause panel and the death panel, checked where the
// layout puts them. FOREST_SHOT_DIR keeps
// the PNGs there for a look. Needs a display (ctest runs under xvfb-run).
#ifdef FOREST_HAS_WINDOW
#include <gtest/gtest.h>

#include <string>

#include "PhoneShotFixture.h"
#include "content/HomeCanvas.h"
#include "content/LootContent.h"
#include "content/LootLook.h"
#include "data/DataManager.h"
#include "enemies/EnemyController.h"
#include "enemies/ItemWorld.h"
#include "engine/Camera.h"
#include "flow/GameManager.h"

namespace rendertest {
namespace {

class BattlePanelsShot : public PhoneShot {
protected:
    void SetUp() override {
        PhoneShot::SetUp();
        if (IsSkipped()) return;
        enter("1");
    }
    game::DataPlayer& hero() { return *game::DataManager::Instance->listDataPlayer.at(0); }
};

TEST_P(BattlePanelsShot, TheHitPointBarLootThePausePanelAndTheDeathPanel) {
    // ---- the bar: three fifths red, the rest the dark track; the screen edge clear
    hero().SetCurrentHp(hero().MaxHp() * 3 / 5);
    steps(2);
    const Shot healthy = draw("hp");
    const engine::ui::Rect bar = rect("Canvas/PlayerInfo/HpBar/HpFill");
    const glm::vec2 filled{bar.x + bar.width * 0.08f, bar.y + bar.height * 0.5f};
    const glm::vec2 empty{bar.x + bar.width * 0.92f, bar.y + bar.height * 0.5f};
    EXPECT_TRUE(reddish(healthy.at(filled))) << "filled part " << show(healthy.at(filled));
    EXPECT_LT(brightness(healthy.at(empty)), 120) << "empty part " << show(healthy.at(empty));
    const glm::vec2 edge{2.0f, float(healthy.h) * 0.5f};

    // ---- a boss's chest (grade 5) beside the hero: gold stars over it; walked into, a gold line at the top
    engine::GameObject& heroObject = *world->findWithTag("Player");
    const glm::vec3 chestAt = heroObject.transform().position() + glm::vec3(2.5f, 0.0f, 1.5f);
    engine::GameObject& chest = world->instantiate(*game::chestTemplate(*world), chestAt, glm::quat(1, 0, 0, 0));
    chest.getComponent<game::ItemWorld>()->SetData(0);
    steps(2);
    const Shot loot = draw("loot");
    const glm::vec3 labelAt =
        engine::Camera::main(*world)->worldToScreenPoint(chestAt + glm::vec3(0, 1.35f, 0), world->input().screenSize);
    auto golden = [](glm::ivec3 c) { return c.x > 180 && c.y > 140 && c.z < 120; };
    int gold = 0;
    for (int dy = -12; dy <= 12; dy += 2)
        for (int dx = -40; dx <= 40; dx += 2) gold += golden(loot.at({labelAt.x + dx, labelAt.y + dy})) ? 1 : 0;
    EXPECT_GT(gold, 6) << "the label's gold stars over the chest";
    chest.transform().setPosition(heroObject.transform().position());
    steps(3);
    const Shot picked = draw("pickup");
    const engine::ui::Rect lineRect = rect("Canvas/Game森林/PickupLine");
    gold = 0;
    for (float fx = 0.3f; fx < 0.7f; fx += 0.005f)
        gold += golden(picked.at({lineRect.x + lineRect.width * fx, lineRect.center().y})) ? 1 : 0;
    EXPECT_GT(gold, 4) << "the gold pick-up line";

    // ---- low: the screen's edge reddens
    hero().SetCurrentHp(hero().MaxHp() / 10);
    steps(2);
    const Shot low = draw("hp_low");
    EXPECT_GT(low.at(edge).x - low.at(edge).y, healthy.at(edge).x - healthy.at(edge).y + 40)
        << "edge " << show(healthy.at(edge)) << " -> " << show(low.at(edge));

    // ---- the pause panel: the field dims, continue is green and return red
    const glm::vec2 field{float(healthy.w) * 0.5f, float(healthy.h) * 0.08f};
    tap("Canvas/PlayerInfo/ButtonPause");
    ASSERT_TRUE(world->gameTimePaused());
    const Shot paused = draw("pause");
    const engine::ui::Rect goOn = rect("Canvas/PausePanel/Box/Button继续");
    const engine::ui::Rect home = rect("Canvas/PausePanel/Box/Button回城");
    const glm::vec2 goOnAt{goOn.x + goOn.width * 0.12f, goOn.y + goOn.height * 0.7f};
    const glm::vec2 homeAt{home.x + home.width * 0.12f, home.y + home.height * 0.7f};
    EXPECT_TRUE(greenish(paused.at(goOnAt), 100)) << "继续 " << show(paused.at(goOnAt));
    EXPECT_TRUE(reddish(paused.at(homeAt))) << "回城 " << show(paused.at(homeAt));
    const engine::ui::Rect slider = rect("Canvas/PausePanel/Box/Slider背景音乐");
    EXPECT_GT(slider.x, goOn.x - goOn.width) << "the sliders lie inside the panel";
    EXPECT_LT(slider.x + slider.width, float(paused.w));

    // ---- the death panel: a dim field, a red title, and the HUD's return button still bright
    tap("Canvas/PausePanel/Box/Button继续");
    hero().SetCurrentHp(hero().MaxHp());
    steps(2);
    const Shot alive = draw("alive");
    game::EnemyController* enemy = world->findWithTag("Enemy")->getComponent<game::EnemyController>();
    enemy->Record()->SetAttack(1000000);
    enemy->Damage计算(enemy->listDataEnemy, game::DataManager::Instance->listDataPlayer);
    steps(3);
    const Shot dead = draw("death");
    EXPECT_LT(brightness(dead.at(field)) * 10, brightness(alive.at(field)) * 7)
        << "field " << show(alive.at(field)) << " -> " << show(dead.at(field));
    const engine::ui::Rect title = rect("Canvas/Game森林/DeathPanel/Box/Title");
    int red = 0;
    for (float fx = 0.3f; fx < 0.7f; fx += 0.01f)
        for (float fy = 0.3f; fy < 0.7f; fy += 0.05f)
            red += reddish(dead.at({title.x + title.width * fx, title.y + title.height * fy})) ? 1 : 0;
    EXPECT_GT(red, 8) << "the title's strokes";
    const engine::ui::Rect back = rect(game::kReturnButtonPath);
    const glm::vec2 backAt{back.x + back.width * 0.12f, back.y + back.height * 0.7f};
    EXPECT_TRUE(reddish(dead.at(backAt))) << "the HUD's return button " << show(dead.at(backAt));
}

INSTANTIATE_TEST_SUITE_P(Phones, BattlePanelsShot, ::testing::ValuesIn(kPhones), phoneName);

}  // namespace
}  // namespace rendertest
#endif
