#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform& Graphic::rectTransform() const {
    if (RectTransform* r = rect_.get(); r && &r->gameObject() == &gameObject()) return *r;
    RectTransform& r = rectOf(gameObject());
    rect_ = Ref<RectTransform>(r);
    return r;
}

Canvas* Graphic::canvas() const { return rectTransform().canvas(); }

bool Graphic::visible() const {
    if (!isActiveAndEnabled()) return false;
    const Canvas* c = canvas();
    return c && c->visible();
}

glm::vec4 Graphic::drawColor() const {
    glm::vec4 c = color;
    c.w *= groupStateOf(gameObject()).alpha;
    return c;
}

void Image::setFillAmount(float v) {
    // A bar fed 0/0 gets NaN; show it empty rather than pass NaN to the renderer.
    fillAmount_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

std::vector<SlicePiece> slicePieces(glm::vec2 rectSize, glm::vec2 spriteSize, glm::vec4 border, float borderScale) {
    std::vector<SlicePiece> out;
    if (rectSize.x <= 0.0f || rectSize.y <= 0.0f || spriteSize.x <= 0.0f || spriteSize.y <= 0.0f) return out;
    // Borders in sprite pixels, never negative and never past the sprite's middle.
    const float l = std::clamp(border.x, 0.0f, spriteSize.x), r = std::clamp(border.z, 0.0f, spriteSize.x - l);
    const float b = std::clamp(border.y, 0.0f, spriteSize.y), t = std::clamp(border.w, 0.0f, spriteSize.y - b);
    const float scale = borderScale > 0.0f && std::isfinite(borderScale) ? borderScale : 1.0f;
    // The same borders in rectangle units, shrunk together when they do not fit.
    float kx = 1.0f, ky = 1.0f;
    if ((l + r) * scale > rectSize.x) kx = rectSize.x / ((l + r) * scale);
    if ((b + t) * scale > rectSize.y) ky = rectSize.y / ((b + t) * scale);
    const float xs[4] = {0.0f, l * scale * kx, rectSize.x - r * scale * kx, rectSize.x};
    const float ys[4] = {0.0f, b * scale * ky, rectSize.y - t * scale * ky, rectSize.y};
    const float us[4] = {0.0f, l / spriteSize.x, 1.0f - r / spriteSize.x, 1.0f};
    // v runs down the sprite: the bottom row of pieces shows the sprite's last rows.
    const float vs[4] = {1.0f, 1.0f - b / spriteSize.y, t / spriteSize.y, 0.0f};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            SlicePiece p;
            p.min = {xs[col], ys[row]};
            p.max = {xs[col + 1], ys[row + 1]};
            if (p.max.x - p.min.x <= 1e-6f || p.max.y - p.min.y <= 1e-6f) continue;
            p.uv0 = {us[col], vs[row + 1]};
            p.uv1 = {us[col + 1], vs[row]};
            out.push_back(p);
        }
    return out;
}

}  // namespace engine::ui
