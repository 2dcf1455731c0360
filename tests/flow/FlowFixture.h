#pragma once
// A world running the real home scene, with its data directory and
// preferences in a fresh temporary folder.

#include <gtest/gtest.h>

#include <string>

#include "content/Content.h"
#include "data/DataManager.h"
#include "engine/World.h"
#include "engine/ui/UI.h"
#include "flow/GameManager.h"
#include "support/TestWorld.h"

namespace flowtest {

class HomeFixture : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        openWorld("flow");
        world->loadSceneNow(game::kHomeScene);
    }

    void click(const std::string& path) { component<engine::ui::Button>(path).press(); }
    game::DataPlayer& hero() { return *game::DataManager::Instance->listDataPlayer.at(0); }
    bool played(const std::string& clip) const {
        for (const auto& p : world->audioPlays())
            if (p.clip == clip) return true;
        return false;
    }
};

}  // namespace flowtest
