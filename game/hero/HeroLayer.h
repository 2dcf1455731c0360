#pragma once
// The physics layer of the hero's body. The hero's box is the only collider
// on it, so the enemies' sight check asks for this layer alone and the other
// enemies around them are turned away before any shape test. Every other
// query asks for all layers and still meets the hero.

namespace game {

inline constexpr int kHeroLayer = 1;

}  // namespace game
