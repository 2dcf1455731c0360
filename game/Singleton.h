#pragma once
// The one-live-instance rule of the game's singleton components (data, game,
// canvas, inventory, audio managers; the battle's input router and camera).

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/World.h"

namespace game {

// Claims `instance` for `self` when no live copy holds it. A copy made while a
// live one exists (a later load of the scene that holds it) removes its own
// object and gets false: it must then do nothing else.
template <class T>
bool ClaimInstance(engine::Ref<T>& instance, T& self) {
    if (T* live = instance.get(); live && live != &self) {
        self.world().destroy(self.gameObject());
        return false;
    }
    instance = &self;
    return true;
}

}  // namespace game
