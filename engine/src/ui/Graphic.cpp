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

}  // namespace engine::ui
