#pragma once
// Worlds for tests of the game: the data directory and the preferences file
// in a temporary folder, the log in memory only (its lines are what the tests
// read), and the game's content registered unless a test builds its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/Content.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "support/Files.h"

namespace testsupport {

struct WorldSetup {
    // Register every asset and scene of the game; off for tests that build their own objects.
    bool content = true;
    // The least level the log keeps, set before the content is registered.
    engine::LogLevel logLevel = engine::LogLevel::Info;
};

// Points the world's data directory at `dir` and its preferences at "prefs.json" in it, then registers the content.
inline void prepareWorld(engine::World& world, const std::filesystem::path& dir, const WorldSetup& setup = {}) {
    world.setDataDirectory(dir.string());
    world.prefs().open((dir / "prefs.json").string(), &world.log());
    world.log().setMinLevel(setup.logLevel);
    if (setup.content) game::registerContent(world);
}

// A new world prepared over `dir`.
inline std::unique_ptr<engine::World> gameWorld(const std::filesystem::path& dir, const WorldSetup& setup = {}) {
    auto world = std::make_unique<engine::World>();
    prepareWorld(*world, dir, setup);
    return world;
}

// A fixture over a game world in a fresh temporary folder; the folder goes
// once the world is gone (the world's last saves land in it first).
class GameWorldTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    // Opens the world over a fresh folder named after `tag`; a fixture's SetUp calls it first.
    void openWorld(const std::string& tag, const WorldSetup& setup = {}) {
        dir = freshDir(tag);
        world = gameWorld(dir, setup);
    }
    void TearDown() override {
        world.reset();
        std::filesystem::remove_all(dir);
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) world->step(kDt);
    }
    void run(float seconds) { steps(static_cast<int>(seconds / kDt + 0.5f)); }

    // An object by path, hidden ones too; a failure when there is none.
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
    // Every live object of this name that shows (an effect parked for reuse is hidden, not gone).
    std::vector<engine::GameObject*> named(const std::string& name) const {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* o : world->objects())
            if (!o->destroyed() && o->activeInHierarchy() && o->name() == name) out.push_back(o);
        return out;
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::World> world;
};

}  // namespace testsupport
