#pragma once
// Small helpers the scene authoring uses to lay out panels, labels, buttons
// and sliders on the canvas. Positions are in canvas units of the reference
// resolution (1920 x 1080), origin at the bottom-left of the parent.

#include <string>

#include <glm/glm.hpp>

#include "content/Sprites.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/UI.h"

namespace game::ui {

// Whether the canvas being built is for a phone-shaped screen (2:1 or wider):
// its controls are then laid out at 48 dp or more for fingers (121.5 of the
// canvas's 1080 units on a 6.5-inch 2400 x 1080 phone). Desktop shapes keep
// the compact layout the mouse is fine with. Read when a canvas is built.
bool touchSized(const engine::World& w);
// A control's height: `desktop` on desktop shapes, at least 48 dp on phones.
float touchHeight(const engine::World& w, float desktop);

// Anchors: points of the parent's rectangle, (0, 0) its bottom-left, (1, 1) its top-right.
inline const glm::vec2 kCenter{0.5f, 0.5f};
inline const glm::vec2 kTopLeft{0.0f, 1.0f};
inline const glm::vec2 kTopRight{1.0f, 1.0f};
inline const glm::vec2 kBottomLeft{0.0f, 0.0f};
inline const glm::vec2 kBottomRight{1.0f, 0.0f};

// Palette shared by every panel. Buttons are drawn with a shaded sprite
// that these colours tint: the top edge shows the colour, the bottom is darker.
inline const glm::vec4 kPanel{0.10f, 0.12f, 0.10f, 0.88f};
inline const glm::vec4 kPanelLight{0.22f, 0.26f, 0.20f, 0.95f};
inline const glm::vec4 kButton{0.58f, 0.42f, 0.24f, 1.0f};
inline const glm::vec4 kButtonHot{0.96f, 0.60f, 0.20f, 1.0f};
inline const glm::vec4 kButtonGreen{0.40f, 0.72f, 0.34f, 1.0f};
inline const glm::vec4 kButtonRed{0.86f, 0.28f, 0.20f, 1.0f};
// The soft shadow under every label, so light text reads over the 3D backdrop.
inline const glm::vec4 kTextShadow{0.0f, 0.0f, 0.0f, 0.6f};
inline const glm::vec4 kGold{1.0f, 0.84f, 0.30f, 1.0f};
inline const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// A root object with a screen-space canvas laid out at 1920 x 1080 that keeps
// its height on any screen (wide phones show more at the sides).
engine::GameObject& screenCanvas(engine::World& w, const std::string& name);
// A child with a rectangle placed at `pos` (its pivot at `pivot`) with `size`, anchored at `anchor` of the parent.
engine::GameObject& node(engine::World& w, engine::Transform* parent, const std::string& name, glm::vec2 anchor,
                         glm::vec2 pos, glm::vec2 size, glm::vec2 pivot = glm::vec2(0.5f));
// A node that fills its parent.
engine::GameObject& fill(engine::World& w, engine::Transform* parent, const std::string& name);
// A coloured (or sprite) image on a node.
engine::ui::Image& image(engine::GameObject& o, glm::vec4 color);
// A nine-patch image of one of the shared sliced sprites, tinted by `color`.
engine::ui::Image& sliced(engine::GameObject& o, const sprites::Sliced& art, glm::vec4 color = kWhite);
// The framed panel look (dark field in a gold frame) on a node.
engine::ui::Image& panel(engine::GameObject& o);
// A sunken field (slot or bar backgrounds), `alpha` times its own translucency.
engine::ui::Image& inset(engine::GameObject& o, float alpha = 1.0f);
// Gives a text the shared soft shadow.
engine::ui::Text& shadowed(engine::ui::Text& text);
// A label node (with the shared shadow).
engine::ui::Text& label(engine::World& w, engine::Transform* parent, const std::string& name, const std::string& text,
                        glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, int fontSize = 36, glm::vec4 color = kWhite);
// A button with a shaded background image tinted by `color` and a child "Text" caption.
engine::ui::Button& button(engine::World& w, engine::Transform* parent, const std::string& name,
                           const std::string& caption, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                           glm::vec4 color = kButton, int fontSize = 36);
// A toggle row: a check box at the left and its caption; the whole row takes the tap.
engine::ui::Toggle& toggle(engine::World& w, engine::Transform* parent, const std::string& name,
                           const std::string& caption, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                           int fontSize = 40);
// A horizontal slider 0..1 with a fill bar and a handle. On phones an unseen
// margin above and below the track takes the finger too, 48 dp in all.
engine::ui::Slider& slider(engine::World& w, engine::Transform* parent, const std::string& name, glm::vec2 anchor,
                           glm::vec2 pos, glm::vec2 size, glm::vec4 fillColor = kGold);

}  // namespace game::ui
