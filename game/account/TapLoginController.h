#pragma once
// The start screen's login controller: sets the platform kit, the login
// module and the anti-addiction check up when it is created, resumes an
// existing login when the scene starts, and switches between the login
// controls and the start-game controls as the services answer.
//
// Its object must stay active: the start-up routine runs on it, and so does
// the login button's routine (the button's own group may be hidden meanwhile).

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace engine {
class World;
}

namespace game {

class TapLoginController : public engine::Component {
public:
    // Authored with the scene.
    engine::Ref<engine::GameObject> tapLoginGo;  // the login controls
    engine::Ref<engine::GameObject> gameStarGo;  // the start-game controls
    // The game's client ID at the platform, from the settings when the controller is created.
    std::string clientID;

    static constexpr const char* kInitErrorLog = "防沉迷初始化异常";

    void Awake() override;
    void Start() override;

    // Sets the anti-addiction service up with this game's identifier and the two handlers.
    void Init防沉迷();
    // Starts the routine that resumes an existing login.
    void LoginState();
    // Shows the login controls exactly when `login`, the start-game controls exactly when `gameStar`.
    void RefreshUI(bool login, bool gameStar);

private:
    engine::Routine LoginStateRoutine();
    void On防沉迷Message(int code);
    void On防沉迷Error();
};

// Starts the anti-addiction check for the user (platform login), logging the identifier made safe.
void Start防沉迷(engine::World& world, const std::string& unionid);

}  // namespace game
