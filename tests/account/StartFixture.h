#pragma once
// A world running the real start scene, with its data directory, settings
// and preferences in a fresh temporary folder and the platform variables of
// the environment put aside for the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "account/AccountSettings.h"
#include "account/LocalPlatform.h"
#include "account/PlatformServices.h"
#include "content/Content.h"
#include "content/StartScene.h"
#include "engine/World.h"
#include "engine/ui/UI.h"
#include "support/Env.h"
#include "support/TestWorld.h"

namespace accounttest {

inline const char* const kPlatformVariables[] = {game::kClientIdEnv, game::kClientTokenEnv, game::kServerUrlEnv,
                                                 game::kRegionEnv, game::kAccountOutcomeEnv};

class StartFixture : public testsupport::GameWorldTest {
protected:
    static constexpr const char* kLogin = "StartCanvas/LoginControls";
    static constexpr const char* kStart = "StartCanvas/StartControls";
    static constexpr const char* kReminder = "StartCanvas/隐私政策提示Panel";
    static constexpr const char* kEnter = "StartCanvas/StartControls/ButtonGame登录";
    static constexpr const char* kToggle = "StartCanvas/StartControls/Toggle隐私政策";
    static constexpr const char* kLoginButton = "StartCanvas/LoginControls/ButtonTap登录";

    void SetUp() override {
        for (const char* name : kPlatformVariables) env.set(name, std::nullopt);
        openWorld("account", {.logLevel = engine::LogLevel::Debug});
    }

    void writeSettings(const std::string& json) {
        std::ofstream(dir / "settings.json", std::ios::binary | std::ios::trunc) << json;
    }
    // Builds the start scene (its Awake configures the platform) without stepping.
    void loadStart() { world->loadSceneNow(game::kStartScene); }
    // Builds the start scene with these outcome words in settings.json and runs the given seconds.
    void startWith(const std::string& outcome, float seconds = 1.0f) {
        writeSettings(R"({"accountOutcome": ")" + outcome + R"("})");
        loadStart();
        run(seconds);
    }

    game::PlatformServices& platform() { return world->service<game::PlatformServices>(); }
    game::LocalPlatform& local() {
        game::LocalPlatform* l = platform().local();
        EXPECT_NE(l, nullptr);
        return *l;
    }

    // Finds hidden objects too.
    engine::GameObject* find(const std::string& path) { return world->findAny(path); }
    bool shown(const std::string& path) { return object(path).activeInHierarchy(); }
    // Lines of the log at warning level or above.
    std::vector<std::string> problems() const {
        std::vector<std::string> out;
        for (const auto& l : world->log().lines())
            if (l.level >= engine::LogLevel::Warning) out.push_back(l.text);
        return out;
    }

    testsupport::EnvGuard env;
};

}  // namespace accounttest
