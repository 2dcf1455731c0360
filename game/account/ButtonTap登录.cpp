#include "account/ButtonTap登录.h"

#include "account/PlatformServices.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace game {
namespace {

constexpr std::size_t kMaxPlatformText = 160;

}  // namespace

void ButtonTap登录::Start() {
    btLogin = gameObject().getComponent<engine::ui::Button>();
    if (engine::ui::Button* b = btLogin.get()) b->onClick.addListener([this] { OnButtonLogin(); });
}

void ButtonTap登录::OnButtonLogin() {
    // The routine runs on the controller, whose object stays active while the
    // button's group may be hidden by an answer that comes meanwhile.
    TapLoginController* controller = tapLoginController.get();
    Component& owner = controller ? static_cast<Component&>(*controller) : *this;
    owner.startRoutine(LoginRoutine(world(), tapLoginController), "TapLogin");
}

engine::Routine ButtonTap登录::LoginRoutine(engine::World& world, engine::Ref<TapLoginController> controller) {
    PlatformServices& platform = world.service<PlatformServices>();
    AccountError failure;
    std::string problem;

    const PendingPtr<Answered> login = platform.account().login();
    while (!login->done()) co_await engine::NextFrame{};
    if (!login->ok()) {
        failure = login->error();
    } else {
        const PendingPtr<AccountProfile> profile = platform.account().fetchProfile();
        while (!profile->done()) co_await engine::NextFrame{};
        if (!profile->ok()) {
            failure = profile->error();
        } else if (const auto unionid = ReadUnionId(profile->value().toJson(), problem)) {
            Start防沉迷(world, *unionid);
            co_return;
        } else {
            failure = {AccountErrorKind::Other, problem};
        }
    }
    if (failure.kind == AccountErrorKind::Account) {
        world.log().error("TapLogin: " + engine::Log::sanitize(failure.message, kMaxPlatformText));
        if (TapLoginController* c = controller.get()) c->RefreshUI(true, false);
    } else {
        // Not the account service's own kind: the routine ends without a word on screen.
        world.log().debug("TapLogin: login ended: " + engine::Log::sanitize(failure.message, kMaxPlatformText));
    }
}

}  // namespace game
