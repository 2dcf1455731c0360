#pragma once
// Who struck the hero down: the enemies' side of combat notes the blow that
// takes the hero's hit points to 0, and the death panel names its dealer.
// A world service, so every test gets a fresh one.

#include <string>

#include "engine/World.h"

namespace game {

struct HeroBlows : engine::Service {
    explicit HeroBlows(engine::World&) {}

    // The blow that took the hero's hit points from above 0 to 0.
    struct Blow {
        std::string attacker;  // the dealer's object name (its template: "GoblinStar2", "Boss")
        int star = 0;          // its grade; 0 for the boss
        int damage = 0;
    };

    bool known = false;  // a killing blow was noted since the last forget()
    Blow last;

    void killed(std::string attacker, int star, int damage) {
        known = true;
        last = Blow{std::move(attacker), star, damage};
    }
    void forget() { known = false; }
};

}  // namespace game
