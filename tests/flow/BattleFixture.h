#pragma once
// The real game carried into a level-1 battle the way a player taps through
// the home screen, at a phone's 1200 x 540, with taps through the input state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputScript.h"
#include "content/Content.h"
#include "data/DataManager.h"
#include "engine/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UI.h"
#include "flow/GameManager.h"
#include "support/Scripts.h"
#include "support/TestWorld.h"

namespace flowtest {

class BattleFixture : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        openWorld("battle_flow");
        world->input().screenSize = {1200.0f, 540.0f};
        world->loadSceneNow(game::kHomeScene);
        steps(2);
        ASSERT_TRUE(testsupport::playScript(*world, app::battleScript("1"), 60 * 60, kDt));
        ASSERT_EQ(world->activeScene(), game::kBattleScene);
        steps(30);
    }

    // A finger's tap at a screen point: down for a frame, then up.
    void tapAt(glm::vec2 at) {
        world->input().press(at);
        steps(1);
        world->input().release();
        steps(1);
    }
    void tap(const std::string& path) {
        engine::GameObject* o = world->find(path);
        ASSERT_NE(o, nullptr) << path << " is not shown";
        const glm::vec2 at = engine::ui::rectOf(*o).screenRect().center();
        ASSERT_EQ(world->service<engine::ui::EventSystem>().objectAt(at), o) << path << " is covered";
        tapAt(at);
    }
    bool shown(const std::string& path) const { return world->find(path) != nullptr; }

    game::DataManager& dm() { return *game::DataManager::Instance; }
    game::DataPlayer& hero() { return *dm().listDataPlayer.at(0); }
    game::GameManager& gm() { return *game::GameManager::Instance; }

    std::vector<glm::vec3> enemyPositions() const {
        std::vector<glm::vec3> out;
        for (engine::GameObject* e : world->findAllWithTag("Enemy")) out.push_back(e->transform().position());
        return out;
    }
};

}  // namespace flowtest
