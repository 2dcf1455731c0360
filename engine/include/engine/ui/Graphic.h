#pragma once
// Drawable widgets. A Graphic has a colour and a raycast-target flag (whether
// the pointer can hit it); Image adds a sprite and a fill; Text a UTF-8
// string with a font size and an alignment. The renderer reads these fields
// directly; geometry comes from the object's RectTransform.

#include <glm/glm.hpp>
#include <memory>
#include <string>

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

enum class ImageType { Simple, Filled };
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

    // The shown fraction, always within 0..1 (a NaN reads as 0); drawn only for ImageType::Filled.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float v);

private:
    float fillAmount_ = 1.0f;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold };

class Text : public Graphic {
public:
    Text() = default;
    explicit Text(std::string s, int size = 28, glm::vec4 c = glm::vec4(1.0f)) : text(std::move(s)), fontSize(size) { color = c; }

    std::string text;   // UTF-8
    int fontSize = 28;  // canvas units (pixels at scale 1)
    TextAnchor alignment = TextAnchor::MiddleCenter;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    bool wrap = true;  // wrap at the rectangle's width; otherwise overflow
};

}  // namespace engine::ui
