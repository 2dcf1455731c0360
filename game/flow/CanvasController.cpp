/*
 * Claims the single instance first, and only a successful claimant is kept across scene loads.
 */
#include "flow/CanvasController.h"

#include "Singleton.h"
#include "engine/World.h"

namespace game {

engine::Ref<CanvasController> CanvasController::Instance;

void CanvasController::Awake() {
    if (!ClaimInstance(Instance, *this)) return;
    world().dontDestroyOnLoad(gameObject());
}

}  // namespace game
