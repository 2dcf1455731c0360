#pragma once
// A world running the real home scene, with its data directory and
// preferences in a fresh temporary folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/Content.h"
#include "data/DataManager.h"
#include "engine/World.h"
#include "engine/ui/UI.h"
#include "flow/GameManager.h"

namespace flowtest {

inline std::filesystem::path freshDir(const std::string& tag) {
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("forest_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

class HomeFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        dir = freshDir("flow");
        world = std::make_unique<engine::World>();
        world->setDataDirectory(dir.string());
        world->prefs().open((dir / "prefs.json").string(), &world->log());
        game::registerContent(*world);
        world->loadSceneNow(game::kHomeScene);
    }
    void TearDown() override {
        world.reset();
        std::filesystem::remove_all(dir);
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) world->step(kDt);
    }
    // Hidden objects too.
    engine::GameObject& object(const std::string& path) {
        engine::GameObject* o = world->findAny(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    T& component(const std::string& path) {
        T* c = object(path).getComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    void click(const std::string& path) { component<engine::ui::Button>(path).press(); }
    game::DataPlayer& hero() { return *game::DataManager::Instance->listDataPlayer.at(0); }
    bool played(const std::string& clip) const {
        for (const auto& p : world->audioPlays())
            if (p.clip == clip) return true;
        return false;
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::World> world;
};

}  // namespace flowtest
