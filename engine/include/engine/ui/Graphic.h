#pragma once
// Drawable widgets. A Graphic has a colour and a raycast-target flag (whether
// the pointer can hit it); Image adds a sprite and a fill; Text a UTF-8
// string with a font size and an alignment. The renderer reads these fields
// directly; geometry comes from the object's RectTransform.

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Sprite.h"

namespace engine::ui {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    glm::vec4 color{1.0f};  // RGBA 0..1
    bool raycastTarget = true;

    // The object's RectTransform (added if missing).
    RectTransform& rectTransform() const;
    // The root canvas above, or nullptr.
    Canvas* canvas() const;
    // Drawn this frame: active and enabled, under an active, enabled canvas.
    bool visible() const;
    // Colour multiplied by the alpha of the canvas groups above.
    glm::vec4 drawColor() const;

private:
    mutable Ref<RectTransform> rect_;
};

// Sliced draws the sprite as a nine-patch: the corners keep their size, the
// edges stretch along one axis and the middle along both, so one small
// rounded, framed sprite serves panels and buttons of every size.
enum class ImageType { Simple, Filled, Sliced };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    Image() = default;
    explicit Image(std::shared_ptr<const Sprite> s, glm::vec4 c = glm::vec4(1.0f)) : sprite(std::move(s)) { color = c; }

    std::shared_ptr<const Sprite> sprite;  // none: a plain coloured quad
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the
    // bottom, 1 from the top. Radial360: 0 starts at the bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    // Sliced: the sprite's fixed borders in sprite pixels (left, bottom, right, top).
    glm::vec4 border{0.0f};
    // Sliced: canvas units per border pixel (0.5 draws a 2x sprite at half size).
    float borderScale = 1.0f;

    // The shown fraction, always within 0..1 (a NaN reads as 0); drawn only for ImageType::Filled.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float v);

private:
    float fillAmount_ = 1.0f;
};

// One of the nine pieces of a sliced image: where it goes, as a rectangle
// of the image's own rectangle (origin at its lower-left corner, y up), and
// which part of the sprite it shows (fractions 0..1, origin top-left, v down).
struct SlicePiece {
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec2 uv0{0.0f}, uv1{0.0f};
};
// The nine pieces of a sprite of spriteSize pixels drawn sliced over a
// rectangle of rectSize units; pieces of no area are left out. Borders
// wider than the rectangle shrink in proportion so opposite ones just meet.
std::vector<SlicePiece> slicePieces(glm::vec2 rectSize, glm::vec2 spriteSize, glm::vec4 border, float borderScale);

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FontStyle { Normal, Bold };

class Text : public Graphic {
public:
    Text() = default;
    explicit Text(std::string s, int size = 28, glm::vec4 c = glm::vec4(1.0f)) : text(std::move(s)), fontSize(size) {
        color = c;
    }

    std::string text;   // UTF-8
    int fontSize = 28;  // canvas units (pixels at scale 1)
    TextAnchor alignment = TextAnchor::MiddleCenter;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    bool wrap = true;  // wrap at the rectangle's width; otherwise overflow
    // A copy drawn first, shadowOffset units away (x right, y up), in this
    // colour times the text's alpha; alpha 0 draws none. Lifts light text off busy backgrounds.
    glm::vec4 shadowColor{0.0f};
    glm::vec2 shadowOffset{2.0f, -2.0f};
};

}  // namespace engine::ui
