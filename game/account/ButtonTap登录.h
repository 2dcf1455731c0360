#pragma once
// The start screen's login button: runs the account service's own login
// flow, then starts the anti-addiction check for the account. Only that
// check's answer changes the controls; a failure of the account service's
// own kind is logged and shows the login controls again, any other failure
// changes nothing.

#include "account/TapLoginController.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/ui/Widgets.h"

namespace engine {
class World;
}

namespace game {

class ButtonTap登录 : public engine::Component {
public:
    // Authored with the scene.
    engine::Ref<TapLoginController> tapLoginController;
    // The button on this component's own object, found when the scene starts.
    engine::Ref<engine::ui::Button> btLogin;

    void Start() override;
    // The click handler: starts the explicit login routine.
    void OnButtonLogin();

private:
    static engine::Routine LoginRoutine(engine::World& world, engine::Ref<TapLoginController> controller);
};

}  // namespace game
