/*
 * Decides which start-screen controls show, from what the account and anti-addiction services
 * answer. Awake sets the services up and registers the handlers; Start then runs a routine that
 * checks for a token, fetches the profile and hands its unionid to the anti-addiction check. That
 * check answers later through the handlers, which switch the controls with RefreshUI.
 */
#include "account/TapLoginController.h"

#include "account/PlatformServices.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace game {
namespace {

// Platform texts in the log: control characters escaped, at most this long.
constexpr std::size_t kMaxPlatformText = 160;

}  // namespace

// Both the resumed login and the login button end here. Nothing is returned: the result arrives at
// the handlers given to init, so Init防沉迷 must have run first.
void Start防沉迷(engine::World& world, const std::string& unionid) {
    world.log().info("TapLogin: anti-addiction check for unionid \"" + engine::Log::sanitize(unionid, 64) + "\"");
    world.service<PlatformServices>().antiAddiction().startup(true, unionid);
}

void TapLoginController::Awake() {
    PlatformServices& platform = world().service<PlatformServices>();
    const AccountSettings& settings = platform.settings();
    // Must be set before Init防沉迷, which uses it as the game identifier.
    clientID = settings.clientId;
    platform.account().initKit(PlatformConfig{clientID, settings.clientToken, settings.serverUrl, settings.region});
    platform.account().initLogin(clientID);
    Init防沉迷();
}

void TapLoginController::Start() { LoginState(); }

void TapLoginController::Init防沉迷() {
    AntiAddictionConfig config;
    config.gameIdentifier = clientID;
    config.useTimeLimit = true;
    config.usePaymentLimit = true;
    config.showSwitchAccount = false;
    // The handlers may outlive this controller (the service lives with the world).
    const engine::Ref<TapLoginController> self(this);
    world().service<PlatformServices>().antiAddiction().init(
        config,
        [self](int code, const std::string&) {
            if (TapLoginController* c = self.get()) c->On防沉迷Message(code);
        },
        [self](const std::string&) {
            if (TapLoginController* c = self.get()) c->On防沉迷Error();
        });
}

// 500 enters the game and shows the start controls; 1000 and 9002 bring the login controls back.
// Another code leaves the screen as it is.
void TapLoginController::On防沉迷Message(int code) {
    if (code == kAntiAddictionPass) {
        world().service<PlatformServices>().antiAddiction().enterGame();
        RefreshUI(false, true);
    } else if (code == kAntiAddictionLoggedOut || code == kAntiAddictionRefused) {
        RefreshUI(true, false);
    }
}

void TapLoginController::On防沉迷Error() {
    world().log().error(kInitErrorLog);
    RefreshUI(true, false);
}

void TapLoginController::LoginState() { startRoutine(LoginStateRoutine(), "LoginState"); }

engine::Routine TapLoginController::LoginStateRoutine() {
    PlatformServices& platform = world().service<PlatformServices>();
    std::string problem;

    const PendingPtr<Answered> token = platform.account().currentAccessToken();
    while (!token->done()) co_await engine::NextFrame{};
    if (!token->ok()) {
        problem = token->error().message;
    } else {
        // The start controls appear as soon as a token exists, before the profile is known; a
        // failure further down switches back to the login controls.
        RefreshUI(false, true);
        const PendingPtr<AccountProfile> profile = platform.account().fetchProfile();
        while (!profile->done()) co_await engine::NextFrame{};
        if (!profile->ok()) {
            problem = profile->error().message;
        } else if (const auto unionid = ReadUnionId(profile->value().toJson(), problem)) {
            // Returning here skips the shared failure ending below, which logs the problem and
            // shows the login controls.
            Start防沉迷(world(), *unionid);
            co_return;
        }
    }
    world().log().error("TapLogin: " + engine::Log::sanitize(problem, kMaxPlatformText));
    RefreshUI(true, false);
}

void TapLoginController::RefreshUI(bool login, bool gameStar) {
    // Each reference is tested on its own, so a missing object does not keep the other from
    // switching.
    if (engine::GameObject* o = tapLoginGo.get()) o->setActive(login);
    if (engine::GameObject* o = gameStarGo.get()) o->setActive(gameStar);
}

}  // namespace game
