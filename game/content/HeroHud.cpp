// The hero's displays on the canvas: level and experience in battle, attributes at home.
#include "content/HomeCanvas.h"

namespace game {

void buildHeroHud(engine::World& /*world*/, HomeCanvas& /*canvas*/) {}

}  // namespace game
