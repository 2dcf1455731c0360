// The home scene: the persistent managers (data, game, audio) and the canvas.
// Coming back home builds them again; the copies find the live ones and
// remove themselves.
#include "content/Content.h"
#include "content/HomeCanvas.h"
#include "content/audio/AudioContent.h"
#include "data/DataManager.h"
#include "engine/Camera.h"
#include "flow/GameManager.h"
#include "inventory/MoneyController.h"

namespace game {

void buildHomeScene(engine::World& w) {
    // The data manager comes first: it reads the saves before anything else wakes.
    w.create("DataManager").addComponent<DataManager>();
    HomeCanvas canvas = buildHomeCanvas(w);
    engine::GameObject& gmObject = w.create("GameManager");
    GameManager& gm = gmObject.addComponent<GameManager>();
    gm.moneyController = canvas.moneyText->getComponent<MoneyController>();
    gm.game通关Panel = canvas.clearedPanel;
    buildAudioManager(w, canvas.music, canvas.battle, canvas.ui);

    engine::GameObject& cam = w.create("Main Camera");
    cam.transform().setPosition({0.0f, 6.0f, -12.0f});
    cam.transform().setEulerAngles({20.0f, 0.0f, 0.0f});
    auto& camera = cam.addComponent<engine::Camera>();
    camera.clearColor = {0.16f, 0.22f, 0.14f, 1.0f};
}

}  // namespace game
