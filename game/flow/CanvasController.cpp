#include "flow/CanvasController.h"

#include "engine/World.h"

namespace game {

engine::Ref<CanvasController> CanvasController::Instance;

void CanvasController::Awake() {
    if (Instance && Instance.get() != this) {
        world().destroy(gameObject());
        return;
    }
    Instance = this;
    world().dontDestroyOnLoad(gameObject());
}

}  // namespace game
