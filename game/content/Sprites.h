#pragma once
// The UI art, drawn procedurally once per process and shared: framed panels
// and bevelled buttons as nine-patch sprites, the home tabs' pictograms, the
// joystick's ring and knob, the hero's portrait and a coin (the item icons
// and slot silhouettes are the inventory's, in Icons.h). Every sprite is
// immutable once made.

#include <memory>

#include <glm/glm.hpp>

#include "engine/Sprite.h"

namespace engine::ui {
class Image;
}

namespace game::sprites {

// A sprite meant to be drawn sliced, with its fixed borders in pixels (left, bottom, right, top).
struct Sliced {
    std::shared_ptr<const engine::Sprite> sprite;
    glm::vec4 border{0.0f};
};

// A dark, slightly translucent panel in a gold frame; drawn untinted.
const Sliced& panel();
// A bevelled, light grey button with a dark rim: the image colour tints it.
const Sliced& button();
// A sunken field (slots, bar tracks); near black, translucent.
const Sliced& inset();
// A gold plate for captions; drawn untinted.
const Sliced& plate();
// A fully rounded white bar (slider tracks and fills, tinted).
const Sliced& pill();

// The home screen's tab pictograms.
enum class TabIcon { Bag, Coin, Hammer, Anvil, Swords, Gear };
std::shared_ptr<const engine::Sprite> tabIcon(TabIcon icon);

// A white disc with a soft edge, and a white ring: the joystick's knob and area.
std::shared_ptr<const engine::Sprite> disc();
std::shared_ptr<const engine::Sprite> ring();
// White, see-through in the middle and opaque towards the edges: stretched
// over the screen and tinted, it colours the screen's edge (the low-health warning).
std::shared_ptr<const engine::Sprite> edgeGlow();
// The hero's face in a round frame, for the home screen's head image.
std::shared_ptr<const engine::Sprite> portrait();
// A gold cash coin with a square hole, for the gold display.
std::shared_ptr<const engine::Sprite> coin();

// The minimap's marks: white with a dark rim, so the image colour tints the
// fill and the rim keeps them apart from the map and from each other. Each
// kind has its own shape, so colour is never the only cue: the hero a ring
// round a disc, an enemy a small disc, the boss a crowned disc, and drops a
// shape per grade (1 square, 2 diamond, 3 triangle, 4 hexagon, 5 star).
enum class MapMark { Hero, Enemy, Boss, Grade1, Grade2, Grade3, Grade4, Grade5 };
std::shared_ptr<const engine::Sprite> mapMark(MapMark mark);
// The drop mark of a grade 1..5 (clamped).
MapMark gradeMark(int grade);
// A white arrow head pointing up (the top of the image), with a dark rim.
std::shared_ptr<const engine::Sprite> arrow();

// Gives an image a sliced sprite (its type, sprite and borders).
void applySliced(engine::ui::Image& image, const Sliced& sliced, float borderScale = 1.0f);

}  // namespace game::sprites
