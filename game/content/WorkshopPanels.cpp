// The enhance and forge workshops on the canvas.
#include "content/HomeCanvas.h"

namespace game {

void buildWorkshopPanels(engine::World& /*world*/, HomeCanvas& /*canvas*/) {}

}  // namespace game
