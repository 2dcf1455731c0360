// The login controller and the login button on the real start scene, driven
// by every outcome of the offline account layer.
#include <gtest/gtest.h>

#include <algorithm>

#include "StartFixture.h"
#include "account/ButtonTap登录.h"
#include "account/TapLoginController.h"

namespace {

using accounttest::StartFixture;

// Runs the start scene against the offline platform and judges a login by the control groups
// shown, the error lines in the log, and what the platform recorded. Settings have to be written
// before the scene is built, because building it configures the platform.
class Login : public StartFixture {
protected:
    // Compares whole lines, so "login" does not match the "login.init ..." entry.
    bool journalHas(const std::string& line) {
        const auto& j = local().journal();
        return std::find(j.begin(), j.end(), line) != j.end();
    }
    // Warnings are left out; only lines at error level count.
    std::size_t errorsContaining(const std::string& fragment) {
        std::size_t n = 0;
        for (const auto& l : world->log().lines())
            if (l.level == engine::LogLevel::Error && l.text.find(fragment) != std::string::npos) ++n;
        return n;
    }
    std::size_t errors() { return errorsContaining(""); }
    // Which control groups show, the one error line expected (or none for ""), and the enter-game calls.
    void expectEnd(bool login, bool start, const char* error, int enterGame) {
        EXPECT_EQ(shown(kLogin), login);
        EXPECT_EQ(shown(kStart), start);
        if (*error) {
            // The two counts together mean that the expected line is there and is the only error.
            EXPECT_EQ(errors(), 1u);
            EXPECT_EQ(errorsContaining(error), 1u);
        } else {
            EXPECT_EQ(errors(), 0u);
        }
        // Counts calls to the platform service, not scene changes: a successful start makes one
        // call and still stays on the start scene.
        EXPECT_EQ(local().enterGameCalls(), enterGame);
    }
};

TEST_F(Login, CreationSetsTheServicesUpInOrderBeforeAnyAnswer) {
    writeSettings(R"({"clientId": "abcdefghij01234567", "serverUrl": "https://forest.example.cn"})");
    // No frame is stepped after this, so what follows is the state left by creation alone.
    loadStart();
    auto& controller = component<game::TapLoginController>("StartCanvas/TapLogin");
    EXPECT_EQ(controller.clientID, "abcdefghij01234567");
    // Comparing the whole list checks the order of the three set-up calls and that nothing else
    // was recorded by then.
    EXPECT_EQ(local().journal(),
              (std::vector<std::string>{"kit.init", "login.init abcdefghij01234567",
                                        "antiAddiction.init abcdefghij01234567 time=1 pay=1 switch=0"}));
    EXPECT_EQ(local().kitConfig().clientId, "abcdefghij01234567");
    EXPECT_EQ(local().kitConfig().serverUrl, "https://forest.example.cn");
    EXPECT_EQ(local().kitConfig().region, "cn");
    // Both groups start hidden; nothing has answered yet.
    EXPECT_FALSE(shown(kLogin));
    EXPECT_FALSE(shown(kStart));
}

TEST_F(Login, AnswersArriveBetweenFramesNeverInsideTheCall) {
    loadStart();
    // Even with no delay the answer has to wait for the next step, so callers can attach their
    // handlers first.
    local().answerDelay = 0.0f;
    const auto token = platform().account().currentAccessToken();
    EXPECT_FALSE(token->done());
    steps(1);
    EXPECT_TRUE(token->ok());

    local().answerDelay = 0.5f;
    const auto profile = platform().account().fetchProfile();
    // The answer is due at 0.5 s: still open after 0.45 s, and there after 0.55 s.
    run(0.45f);
    EXPECT_FALSE(profile->done());
    run(0.1f);
    ASSERT_TRUE(profile->ok());
    EXPECT_EQ(profile->value().unionid, "local-unionid-0001");
}

// What the start-up login ends in for each outcome, and the log line it leaves.
TEST_F(Login, EveryOutcomeAtStartEndsInItsControls) {
    struct Case {
        const char* outcome;
        bool login, start;
        const char* error;  // a log line at error level, or "" for none
        int enterGame;
    };
    // Codes 1000 and 9002 bring back the login controls without an error line, while the other
    // rows ending there each leave one. Only the first row gets as far as the enter-game call.
    const Case cases[] = {
        {"", false, true, "", 1},
        {"notoken", true, false, "TapLogin: no account is logged in", 0},
        {"profilefail", true, false, "TapLogin: the profile request was refused", 0},
        {"nounionid", true, false, "TapLogin: the profile has no \"unionid\"", 0},
        {"code1000", true, false, "", 0},
        {"code9002", true, false, "", 0},
        {"code42", false, true, "", 0},  // an unknown code changes nothing: the token already showed the start
        {"initerror", true, false, "防沉迷初始化异常", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        // Replaces the world for each case, since the error and enter-game checks compare totals.
        // The first TearDown matches the SetUp gtest ran before the body, and gtest's own TearDown
        // closes the last case.
        TearDown();
        SetUp();
        startWith(c.outcome);
        expectEnd(c.login, c.start, c.error, c.enterGame);
        EXPECT_EQ(world->activeScene(), game::kStartScene) << "no outcome enters the game by itself";
    }
}

TEST_F(Login, TokenShowsTheStartAtOnceAndALaterRefusalTakesItAway) {
    // Running for zero seconds leaves the start-up answers still to come, so the delay set next
    // applies to them.
    startWith("code9002", 0.0f);
    local().answerDelay = 0.3f;
    // The token answer comes first: start-game controls, before the anti-addiction answer.
    int frames = 0;
    // The frame limit turns a missing answer into a failed assertion below instead of an endless
    // loop.
    while (!shown(kStart) && frames < 120) {
        steps(1);
        ++frames;
    }
    ASSERT_TRUE(shown(kStart));
    EXPECT_FALSE(shown(kLogin));
    EXPECT_FALSE(journalHas("antiAddiction.startup tapLogin=1"));
    // Each answer takes 0.3 s after the one before, so the profile and the anti-addiction answer
    // still need about 0.6 s, and one second covers both.
    run(1.0f);
    EXPECT_TRUE(journalHas("antiAddiction.startup tapLogin=1"));
    EXPECT_EQ(local().lastUser(), "local-unionid-0001");
    EXPECT_TRUE(shown(kLogin));
    EXPECT_FALSE(shown(kStart));
}

// The login button: arrange both groups shown, so every change is visible.
TEST_F(Login, ExplicitLoginOutcomes) {
    struct Case {
        const char* outcome;
        bool login, start;
        const char* error;
        int enterGame;
    };
    // Every row includes notoken, so the start-up login fails first and any later result comes
    // from the button. A row ending with both groups shown means the handler touched neither.
    const Case cases[] = {
        {"notoken", false, true, "", 1},
        {"notoken,code1000", true, false, "", 0},
        {"notoken,loginfail", true, false, "TapLogin: the player cancelled the login", 0},
        {"notoken,loginother", true, true, "", 0},  // another kind of failure: nothing changes
        {"notoken,nounionid", true, true, "", 0},   // a missing key is not the service's kind either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        TearDown();
        SetUp();
        startWith(c.outcome);
        ASSERT_TRUE(shown(kLogin)) << "no current token: the login controls";
        // Confirms that the missing token is the only error so far, before the log is cleared for
        // the button's own lines.
        ASSERT_EQ(errors(), errorsContaining("no account is logged in"));
        world->log().clear();

        component<game::TapLoginController>("StartCanvas/TapLogin").RefreshUI(true, true);
        auto& button = component<engine::ui::Button>(kLoginButton);
        // Pressing the button also tests that the scene wires it to the login, which calling the
        // handler would not.
        button.press();
        run(1.0f);
        EXPECT_TRUE(journalHas("login"));
        expectEnd(c.login, c.start, c.error, c.enterGame);
    }
}

TEST_F(Login, LoggedInAfterAnExplicitLoginTheNextStartResumesIt) {
    startWith("notoken");
    component<engine::ui::Button>(kLoginButton).press();
    run(1.0f);
    ASSERT_TRUE(shown(kStart));
    EXPECT_TRUE(local().loggedIn());
    // The scene again (same service): the current token is there now.
    world->log().clear();
    // The world and its platform service stay the same, so the account from the button login
    // carries over although the settings file still says notoken.
    world->loadSceneNow(game::kStartScene);
    run(1.0f);
    EXPECT_TRUE(shown(kStart));
    EXPECT_FALSE(shown(kLogin));
    // No error means the "no account is logged in" line did not come back on the second start.
    EXPECT_EQ(errors(), 0u);
}

TEST_F(Login, TheTokenNeverReachesTheLogOrTheScreen) {
    const std::string token = "Q7fK2mZp9LxR4tVb8NcW1yHs6DgJ3uEa5oTiXkYq";
    // Covers a plain login and several ways of failing, since each path writes different log lines
    // and texts.
    for (const char* outcome : {"", "notoken,loginfail", "initerror", "nounionid", "code1000"}) {
        SCOPED_TRACE(outcome);
        TearDown();
        SetUp();
        writeSettings(R"({"clientToken": ")" + token + R"(", "accountOutcome": ")" + outcome + R"("})");
        loadStart();
        run(1.0f);
        // Calls the handler directly, so the login runs even in cases where the start-up left its
        // button hidden.
        component<game::ButtonTap登录>(kLoginButton).OnButtonLogin();
        run(1.0f);
        // Shows that the token was really in use; otherwise the searches below would pass with
        // nothing to find.
        EXPECT_EQ(local().kitConfig().clientToken, token) << "the kit gets it";
        for (const auto& l : world->log().lines()) EXPECT_EQ(l.text.find(token), std::string::npos) << l.text;
        for (const std::string& j : local().journal()) EXPECT_EQ(j.find(token), std::string::npos) << j;
        for (engine::GameObject* o : world->objects())
            for (auto* t : o->getComponents<engine::ui::Text>())
                EXPECT_EQ(t->text.find(token), std::string::npos) << o->name();
    }
}

TEST_F(Login, AUnionIdFromThePlatformIsLoggedEscapedAndCutButPassedWhole) {
    loadStart();
    // Holds a line break, an escape character and 514 characters in all, to test both escaping and
    // shortening.
    const std::string id = "evil\nline\x1b[31m" + std::string(500, 'x');
    // Set after the scene is built but before any frame runs, in time for the start-up profile
    // request.
    local().profile.unionid = id;
    run(1.0f);
    EXPECT_EQ(local().lastUser(), id) << "the service gets the identifier as it is";
    bool logged = false;
    for (const auto& l : world->log().lines()) {
        EXPECT_EQ(l.text.find('\n'), std::string::npos);
        EXPECT_EQ(l.text.find('\x1b'), std::string::npos);
        // Looks for the escapes written out as text: the line break must appear as a backslash
        // followed by x0a.
        if (l.text.find("unionid \"evil\\x0aline\\x1b[31m") != std::string::npos) {
            logged = true;
            // The whole identifier alone would be longer than this, so a shorter line proves it
            // was cut.
            EXPECT_LT(l.text.size(), 200u);
        }
    }
    // Without this the test would also pass if the identifier were never logged.
    EXPECT_TRUE(logged);
}

TEST_F(Login, HandlersOutlivingTheControllerDoNothing) {
    startWith("code1000", 0.0f);
    // With 0.5 s for each answer, the anti-addiction answer is due at 1.5 s, after the scene
    // change requested at 1.2 s.
    local().answerDelay = 0.5f;
    run(1.2f);  // token (0.5 s) and profile (1.0 s) answered, the anti-addiction answer on its way
    ASSERT_TRUE(shown(kStart));
    world->loadScene(game::kHomeScene);
    run(1.0f);
    EXPECT_EQ(world->activeScene(), game::kHomeScene);
    // Nothing left waiting shows that the late answer was delivered while the controller was gone,
    // and not merely still pending.
    EXPECT_EQ(platform().answers().waiting(), 0u);
    EXPECT_EQ(find("StartCanvas"), nullptr);
    EXPECT_EQ(errors(), 0u);
}

}  // namespace
