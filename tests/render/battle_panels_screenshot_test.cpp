// The battle HUD's additions drawn by the real renderer in a real window at
// the phones' 20:9 (1200 x 540) and 2:1 (1080 x 540): the hit-point bar
// beside the level (and the red screen edge when low), a loot label and the
// pick-up line, the pause panel and the death panel, checked where the
// layout puts them. FOREST_SHOT_DIR keeps
// the PNGs there for a look. Needs a display (ctest runs under xvfb-run).
#ifdef FOREST_HAS_WINDOW
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "InputScript.h"
#include "content/Content.h"
#include "content/HomeCanvas.h"
#include "content/LootContent.h"
#include "content/LootLook.h"
#include "data/DataManager.h"
#include "enemies/EnemyController.h"
#include "enemies/ItemWorld.h"
#include "engine/Camera.h"
#include "engine/World.h"
#include "engine/ui/UI.h"
#include "flow/GameManager.h"
#include "render/Frontend.h"
#include "support/Scripts.h"
#include "support/TestWorld.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Size {
    const char* name;
    int width, height;
};

struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    // x from the left, y from the bottom, as screen points.
    glm::ivec3 at(glm::vec2 p) const {
        const int x = std::clamp(int(p.x), 0, w - 1), y = std::clamp(int(p.y), 0, h - 1);
        const std::size_t i = (static_cast<std::size_t>(h - 1 - y) * w + x) * 4;  // rows as the renderer reads them back
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

std::string show(glm::ivec3 c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + ")"; }
int brightness(glm::ivec3 c) { return c.x + c.y + c.z; }
bool reddish(glm::ivec3 c) { return c.x > 120 && c.x > c.y + 50 && c.x > c.z + 50; }
bool greenish(glm::ivec3 c) { return c.y > 100 && c.y > c.x + 25 && c.y > c.z + 25; }

class BattlePanelsShot : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        render::FrontendSettings s;
        s.title = "battle panels";
        s.width = GetParam().width;
        s.height = GetParam().height;
        s.resizable = false;
        s.vsync = false;
        frontend = std::make_unique<render::Frontend>(s);
        if (!frontend->ok()) GTEST_SKIP() << "no GL 3.3 context: " << frontend->error();
        dir = testsupport::freshDir(std::string("battle_panels_") + GetParam().name);
        world = testsupport::gameWorld(dir);
        world->input().screenSize = glm::vec2(frontend->drawableSize());
        world->loadSceneNow(game::kHomeScene);
        steps(2);
        ASSERT_TRUE(testsupport::playScript(*world, app::battleScript("1"), 60 * 60, kDt));
        ASSERT_EQ(world->activeScene(), game::kBattleScene);
        steps(60);
    }
    void TearDown() override {
        if (world) world->quit();
        world.reset();
        frontend.reset();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) world->step(kDt);
    }
    // Draws the world and reads it back; with FOREST_SHOT_DIR set, keeps it as <size>_<name>.png there.
    Shot draw(const std::string& name) {
        const glm::ivec2 size = frontend->drawableSize();
        frontend->makeCurrent();
        frontend->renderer().render(*world, size);
        Shot s{size.x, size.y, frontend->renderer().readPixels(size)};
        if (const char* keep = std::getenv("FOREST_SHOT_DIR")) {
            std::filesystem::create_directories(keep);
            frontend->saveScreenshot(*world, std::string(keep) + "/" + GetParam().name + "_" + name + ".png");
        }
        return s;
    }
    engine::ui::Rect rect(const std::string& path) {
        engine::GameObject* o = world->findAny(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? engine::ui::rectOf(*o).screenRect() : engine::ui::Rect{};
    }
    void tap(const std::string& path) {
        world->input().press(rect(path).center());
        steps(1);
        world->input().release();
        steps(1);
    }
    game::DataPlayer& hero() { return *game::DataManager::Instance->listDataPlayer.at(0); }

    std::unique_ptr<render::Frontend> frontend;
    std::filesystem::path dir;
    std::unique_ptr<engine::World> world;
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
    const glm::vec3 labelAt = engine::Camera::main(*world)->worldToScreenPoint(chestAt + glm::vec3(0, 1.35f, 0),
                                                                               world->input().screenSize);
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
    for (float fx = 0.3f; fx < 0.7f; fx += 0.005f) gold += golden(picked.at({lineRect.x + lineRect.width * fx, lineRect.center().y})) ? 1 : 0;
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
    EXPECT_TRUE(greenish(paused.at(goOnAt))) << "继续 " << show(paused.at(goOnAt));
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

INSTANTIATE_TEST_SUITE_P(Phones, BattlePanelsShot,
                         ::testing::Values(Size{"phone_20_9", 1200, 540}, Size{"phone_2_1", 1080, 540}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
#endif
