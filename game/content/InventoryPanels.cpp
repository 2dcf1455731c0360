// The inventory on the canvas: backpack, equipment, shop and potion-bar grids and the item panel.
#include "content/HomeCanvas.h"

namespace game {

void buildInventoryPanels(engine::World& /*world*/, HomeCanvas& /*canvas*/) {}

}  // namespace game
