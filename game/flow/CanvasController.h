#pragma once
// Keeps the one user-interface canvas, with every panel of both scenes,
// alive across scene loads. The first one is Instance(); later copies remove
// their object.

#include "engine/Component.h"

namespace game {

class CanvasController : public engine::Component {
public:
    // The live instance, or none.
    static engine::Ref<CanvasController> Instance;
    void Awake() override;
};

}  // namespace game
