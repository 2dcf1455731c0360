#include "content/UiKit.h"

namespace game::ui {

using namespace engine::ui;

engine::GameObject& node(engine::World& w, engine::Transform* parent, const std::string& name, glm::vec2 anchor,
                         glm::vec2 pos, glm::vec2 size, glm::vec2 pivot) {
    engine::GameObject& o = w.create(name, parent);
    rectOf(o).set(anchor, anchor, pivot, pos, size);
    return o;
}

engine::GameObject& fill(engine::World& w, engine::Transform* parent, const std::string& name) {
    engine::GameObject& o = w.create(name, parent);
    rectOf(o).stretch();
    return o;
}

Image& image(engine::GameObject& o, glm::vec4 color) {
    Image& img = o.addComponent<Image>();
    img.color = color;
    return img;
}

Text& label(engine::World& w, engine::Transform* parent, const std::string& name, const std::string& text,
            glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, int fontSize, glm::vec4 color) {
    engine::GameObject& o = node(w, parent, name, anchor, pos, size);
    Text& t = o.addComponent<Text>(text, fontSize, color);
    t.raycastTarget = false;
    return t;
}

Button& button(engine::World& w, engine::Transform* parent, const std::string& name, const std::string& caption,
               glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec4 color, int fontSize) {
    engine::GameObject& o = node(w, parent, name, anchor, pos, size);
    Image& bg = image(o, color);
    Button& b = o.addComponent<Button>();
    b.targetGraphic = &bg;
    if (!caption.empty()) {
        engine::GameObject& t = fill(w, &o.transform(), "Text");
        Text& text = t.addComponent<Text>(caption, fontSize, kWhite);
        text.raycastTarget = false;
    }
    return b;
}

Slider& slider(engine::World& w, engine::Transform* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
               glm::vec2 size, glm::vec4 fillColor) {
    engine::GameObject& o = node(w, parent, name, anchor, pos, size);
    Image& bg = image(o, glm::vec4(0.05f, 0.05f, 0.05f, 0.9f));
    engine::GameObject& fillArea = fill(w, &o.transform(), "Fill Area");
    engine::GameObject& fillObj = fill(w, &fillArea.transform(), "Fill");
    Image& fillImg = image(fillObj, fillColor);
    fillImg.raycastTarget = false;
    engine::GameObject& handle = node(w, &o.transform(), "Handle", {0.0f, 0.5f}, {0, 0}, {size.y * 1.2f, size.y * 1.2f});
    image(handle, kWhite).raycastTarget = false;
    Slider& s = o.addComponent<Slider>();
    s.targetGraphic = &bg;
    s.fillRect = &rectOf(fillObj);
    s.handleRect = &rectOf(handle);
    s.updateVisuals();
    return s;
}

}  // namespace game::ui
