#pragma once
// A world running the real start scene, with its data directory, settings
// and preferences in a fresh temporary folder and the platform variables of
// the environment put aside for the test.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "account/AccountSettings.h"
#include "account/LocalPlatform.h"
#include "account/PlatformServices.h"
#include "content/Content.h"
#include "content/StartScene.h"
#include "engine/World.h"
#include "engine/ui/UI.h"

namespace accounttest {

inline std::filesystem::path freshDir(const std::string& tag) {
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("forest_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Sets (or unsets) environment variables for a scope and puts the old values back.
class EnvGuard {
public:
    void set(const char* name, const std::optional<std::string>& value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvGuard() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

inline const char* const kPlatformVariables[] = {game::kClientIdEnv, game::kClientTokenEnv, game::kServerUrlEnv,
                                                 game::kRegionEnv, game::kAccountOutcomeEnv};

class StartFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr const char* kLogin = "StartCanvas/LoginControls";
    static constexpr const char* kStart = "StartCanvas/StartControls";
    static constexpr const char* kReminder = "StartCanvas/隐私政策提示Panel";
    static constexpr const char* kEnter = "StartCanvas/StartControls/ButtonGame登录";
    static constexpr const char* kToggle = "StartCanvas/StartControls/Toggle隐私政策";
    static constexpr const char* kLoginButton = "StartCanvas/LoginControls/ButtonTap登录";

    void SetUp() override {
        for (const char* name : kPlatformVariables) env.set(name, std::nullopt);
        dir = freshDir("account");
        world = std::make_unique<engine::World>();
        world->setDataDirectory(dir.string());
        world->prefs().open((dir / "prefs.json").string(), &world->log());
        world->log().setMinLevel(engine::LogLevel::Debug);
        game::registerContent(*world);
    }
    void TearDown() override {
        world.reset();
        std::filesystem::remove_all(dir);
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
    void steps(int n) {
        for (int i = 0; i < n; ++i) world->step(kDt);
    }
    void run(float seconds) { steps(int(seconds / kDt + 0.5f)); }

    game::PlatformServices& platform() { return world->service<game::PlatformServices>(); }
    game::LocalPlatform& local() {
        game::LocalPlatform* l = platform().local();
        EXPECT_NE(l, nullptr);
        return *l;
    }

    // Finds hidden objects too.
    engine::GameObject* find(const std::string& path) { return world->findAny(path); }
    engine::GameObject& object(const std::string& path) {
        engine::GameObject* o = find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    T& component(const std::string& path) {
        T* c = object(path).getComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    bool shown(const std::string& path) { return object(path).activeInHierarchy(); }
    // Lines of the log at warning level or above.
    std::vector<std::string> problems() const {
        std::vector<std::string> out;
        for (const auto& l : world->log().lines())
            if (l.level >= engine::LogLevel::Warning) out.push_back(l.text);
        return out;
    }

    EnvGuard env;
    std::filesystem::path dir;
    std::unique_ptr<engine::World> world;
};

}  // namespace accounttest
