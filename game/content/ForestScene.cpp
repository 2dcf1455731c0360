// The forest battlefield.
#include "content/Content.h"
#include "engine/Camera.h"

namespace game {

void buildForestScene(engine::World& w) {
    engine::GameObject& cam = w.create("Main Camera");
    cam.transform().setPosition({0.0f, 10.0f, -10.0f});
    cam.transform().setEulerAngles({45.0f, 0.0f, 0.0f});
    cam.addComponent<engine::Camera>();
    engine::GameObject& ground = w.create("Ground");
    ground.setTag("Ground");
}

}  // namespace game
