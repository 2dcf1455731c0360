// The hero's death in battle: the screen dims, a panel says "你倒下了" and
// names the last blow's dealer, and 回城 returns and revives as the return
// button does; input stays stopped, and the dim keeps the HUD's own return
// button and potion bar reachable.
#include "BattleFixture.h"
#include "content/HomeCanvas.h"
#include "enemies/EnemyController.h"
#include "flow/DeathPanel.h"
#include "hero/PlayerController.h"

namespace flowtest {
namespace {

constexpr const char* kPanel = "Canvas/Game森林/DeathPanel";

class Death : public BattleFixture {
protected:
    // The first enemy lands a blow far past the hero's hit points, as its attack clip's event does.
    game::EnemyController& strike() {
        game::EnemyController* enemy = world->findWithTag("Enemy")->getComponent<game::EnemyController>();
        enemy->Record()->SetAttack(1000000);
        enemy->Damage计算(enemy->listDataEnemy, dm().listDataPlayer);
        return *enemy;
    }
    std::string cause() {
        return world->findAny(std::string(kPanel) + "/Box/Cause")->getComponent<engine::ui::Text>()->text;
    }
};

TEST_F(Death, ThePanelNamesTheLastBlowsDealer) {
    EXPECT_FALSE(shown(kPanel));
    const game::EnemyController& enemy = strike();
    steps(2);
    ASSERT_TRUE(gm().isDeath);
    ASSERT_TRUE(shown(kPanel));
    EXPECT_TRUE(shown(std::string(kPanel) + "/Box/Title"));
    // Level 1 fields star-1 enemies: "最后一击：<family> ★（伤害 N）".
    const std::string text = cause();
    EXPECT_EQ(text.rfind("最后一击：", 0), 0u) << text;
    EXPECT_NE(text.find(" ★（伤害 "), std::string::npos) << text;
    EXPECT_EQ(text.find("★★"), std::string::npos) << text;
    EXPECT_EQ(text.find(enemy.gameObject().name()), std::string::npos) << "a shown name, not the template's: " << text;
    EXPECT_FALSE(shown("Canvas/PlayerInfo/ButtonPause")) << "no pause over the death panel";
}

TEST_F(Death, AHeroAtZeroWithoutABlowFallsToItsWounds) {
    hero().SetCurrentHp(0);
    steps(2);
    ASSERT_TRUE(shown(kPanel));
    EXPECT_EQ(cause(), game::DeathPanel::kUnknownCause);
}

TEST_F(Death, InputStaysStoppedAndTheHudsReturnStillWorks) {
    strike();
    steps(2);
    // A tap on the open field reaches no UI and moves no one: the death flag stops it.
    engine::GameObject* heroObject = world->findWithTag("Player");
    const glm::vec3 at = heroObject->transform().position();
    const glm::vec2 field{world->input().screenSize.x * 0.8f, world->input().screenSize.y * 0.5f};
    EXPECT_FALSE(world->service<engine::ui::EventSystem>().isPointerOverUI(field)) << "the dim takes no taps";
    tapAt(field);
    steps(30);
    EXPECT_EQ(heroObject->transform().position(), at);
    // The potion bar and the HUD's return button lie above the dim.
    for (const char* path : {game::kReturnButtonPath, "Canvas/ActionPanel"}) {
        engine::GameObject* o = world->find(path);
        ASSERT_NE(o, nullptr) << path;
        engine::GameObject* hit =
            world->service<engine::ui::EventSystem>().objectAt(engine::ui::rectOf(*o).screenRect().center());
        EXPECT_TRUE(hit && (hit == o || hit->transform().isChildOf(o->transform()))) << path;
    }
    tap(game::kReturnButtonPath);
    steps(1);
    EXPECT_EQ(world->activeScene(), game::kHomeScene);
    EXPECT_EQ(hero().CurrentHp(), hero().MaxHp());
}

TEST_F(Death, ItsReturnRevivesAndTheNextBattleStartsWithoutIt) {
    strike();
    steps(2);
    tap(std::string(kPanel) + "/Box/Button回城");
    steps(1);
    EXPECT_EQ(world->activeScene(), game::kHomeScene);
    EXPECT_FALSE(gm().isDeath);
    EXPECT_EQ(hero().CurrentHp(), hero().MaxHp());
    EXPECT_FALSE(shown(game::kReturnButtonPath)) << "the return button hid itself, as its own tap does";

    // Out again; the adventure tab may still be open from the first trip, and
    // the loading text still reads ready from it until the show-fill is over.
    if (!shown("Canvas/BottomButtons/冒险Panel")) tap("Canvas/BottomButtons/TabBar/Tab冒险");
    auto script = testsupport::playScript(*world,
                                          "click Canvas/BottomButtons/冒险Panel/1\nwait 6\n"
                                          "waittext Canvas/LoadPanel/LoadText \"加载完成 请点击任意位置\" 60\n"
                                          "tap 10 10\nwaitscene Game森林 10\n",
                                          60 * 60, kDt);
    ASSERT_TRUE(script);
    for (const std::string& p : script->problems()) ADD_FAILURE() << p;
    ASSERT_EQ(world->activeScene(), game::kBattleScene);
    steps(1);
    EXPECT_FALSE(world->findAny(kPanel)->activeSelf());
    EXPECT_TRUE(shown("Canvas/PlayerInfo/ButtonPause"));
}

}  // namespace
}  // namespace flowtest
