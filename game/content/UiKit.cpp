/*
 * Builds canvas widgets in layers: an object is created under its parent and given a rectangle,
 * then it gets its graphics, and for a control the component that drives it. The button, toggle
 * and slider builders make their child graphics first and then hand pointers to them to the
 * control, so those children have to live as long as it does. References to the new components are
 * returned so that callers can adjust them or attach listeners. Screen shape is read only while
 * building, so sizes chosen for touch stay as they were if the window changes later.
 */
#include "content/UiKit.h"

#include <algorithm>

namespace game::ui {

using namespace engine::ui;

// 1920 x 1080 gives 1.78 and counts as desktop, 2400 x 1080 gives 2.22 and counts as a phone. A
// height of zero is ruled out before the division and falls back to desktop.
bool touchSized(const engine::World& w) {
    const glm::vec2 s = w.input().screenSize;
    return s.y > 0.0f && s.x / s.y >= 1.95f;
}

// A floor, not a fixed size: on a phone 70 becomes 122 while 140 stays 140.
float touchHeight(const engine::World& w, float desktop) { return touchSized(w) ? std::max(desktop, 122.0f) : desktop; }

engine::GameObject& screenCanvas(engine::World& w, const std::string& name) {
    engine::GameObject& root = w.create(name);
    Canvas& canvas = root.addComponent<Canvas>();
    canvas.referenceResolution = {1920.0f, 1080.0f};
    canvas.matchWidthOrHeight = 1.0f;
    rectOf(root);
    return root;
}

engine::GameObject& node(engine::World& w, engine::Transform* parent, const std::string& name, glm::vec2 anchor,
                         glm::vec2 pos, glm::vec2 size, glm::vec2 pivot) {
    engine::GameObject& o = w.create(name, parent);
    // Both anchor corners are the same point, so the size is absolute and does not stretch with
    // the parent.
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

Image& sliced(engine::GameObject& o, const sprites::Sliced& art, glm::vec4 color) {
    Image& img = o.addComponent<Image>();
    img.color = color;
    sprites::applySliced(img, art);
    return img;
}

Image& panel(engine::GameObject& o) { return sliced(o, sprites::panel()); }

Image& inset(engine::GameObject& o, float alpha) { return sliced(o, sprites::inset(), {1.0f, 1.0f, 1.0f, alpha}); }

Text& shadowed(Text& text) {
    text.shadowColor = kTextShadow;
    // About 1/16 of the glyph size: visible at 24 units, not a double image at 84.
    const float d = std::max(1.5f, static_cast<float>(text.fontSize) / 16.0f);
    // Negative y drops the shadow downwards. Size 24 gives (1.05, -1.5) and smaller text keeps
    // that offset; size 84 gives about (3.7, -5.25). It is worked out once, so set the font size
    // before calling.
    text.shadowOffset = {d * 0.7f, -d};
    return text;
}

Text& label(engine::World& w, engine::Transform* parent, const std::string& name, const std::string& text,
            glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, int fontSize, glm::vec4 color) {
    engine::GameObject& o = node(w, parent, name, anchor, pos, size);
    Text& t = o.addComponent<Text>(text, fontSize, color);
    t.raycastTarget = false;
    return shadowed(t);
}

Button& button(engine::World& w, engine::Transform* parent, const std::string& name, const std::string& caption,
               glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec4 color, int fontSize) {
    engine::GameObject& o = node(w, parent, name, anchor, pos, size);
    Image& bg = sliced(o, sprites::button(), color);
    Button& b = o.addComponent<Button>();
    b.targetGraphic = &bg;
    // With an empty caption there is no "Text" child at all, so code that looks for one must allow
    // for that.
    if (!caption.empty()) {
        engine::GameObject& t = fill(w, &o.transform(), "Text");
        Text& text = t.addComponent<Text>(caption, fontSize, kWhite);
        text.raycastTarget = false;
        shadowed(text);
    }
    return b;
}

Toggle& toggle(engine::World& w, engine::Transform* parent, const std::string& name, const std::string& caption,
               glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, int fontSize) {
    engine::GameObject& o = node(w, parent, name, anchor, pos, size);
    image(o, {0.0f, 0.0f, 0.0f, 0.01f});  // the whole row takes the tap
    // Leaves 4 units above and below in short rows: height 70 gives a 62 box, and from 72 up it
    // stays at 64.
    const float box = std::min(64.0f, size.y - 8.0f);
    engine::GameObject& back = node(w, &o.transform(), "Background", {0.0f, 0.5f}, {box * 0.5f + 12.0f, 0}, {box, box});
    Image& backImage = image(back, {0.92f, 0.92f, 0.88f, 1.0f});
    backImage.raycastTarget = false;
    engine::GameObject& mark = node(w, &back.transform(), "Checkmark", kCenter, {0, 0}, {box * 0.64f, box * 0.64f});
    Image& markImage = image(mark, {0.20f, 0.55f, 0.20f, 1.0f});
    markImage.raycastTarget = false;
    // A 12 margin, the box, then a 24 gap. In a row 420 wide with a 62 box the text starts at 98,
    // is 322 wide and is centred on 259, so it ends at the row's right edge.
    const float textX = box + 36.0f;
    Text& text = label(w, &o.transform(), "Label", caption, {0.0f, 0.5f}, {textX + (size.x - textX) * 0.5f, 0},
                       {size.x - textX, size.y}, fontSize);
    text.alignment = TextAnchor::MiddleLeft;
    Toggle& t = o.addComponent<Toggle>();
    t.targetGraphic = &backImage;
    t.graphic = &markImage;
    t.setIsOnWithoutNotify(false);
    return t;
}

Slider& slider(engine::World& w, engine::Transform* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
               glm::vec2 size, glm::vec4 fillColor) {
    engine::GameObject& o = node(w, parent, name, anchor, pos, size);
    Image& bg = sliced(o, sprites::pill(), glm::vec4(0.04f, 0.05f, 0.04f, 0.85f));
    // Half a track height of scale keeps the pill's round ends inside thin tracks.
    bg.borderScale = std::min(1.0f, size.y / 32.0f);
    if (touchSized(w) && size.y < 122.0f) {
        // A track 30 high gets 46 on each side, which makes 122.
        const float pad = (122.0f - size.y) * 0.5f;
        engine::GameObject& hit = fill(w, &o.transform(), "HitArea");
        rectOf(hit).stretch({-12.0f, -pad}, {12.0f, pad});
        image(hit, {0.0f, 0.0f, 0.0f, 0.0f});
    }
    engine::GameObject& fillArea = fill(w, &o.transform(), "Fill Area");
    rectOf(fillArea).stretch({4, 4}, {-4, -4});
    engine::GameObject& fillObj = fill(w, &fillArea.transform(), "Fill");
    Image& fillImg = sliced(fillObj, sprites::pill(), fillColor);
    // The fill area is inset by 4 at top and bottom, hence the 8: a track 24 high leaves 16 and a
    // scale of 0.5. Tracks must be higher than 8.
    fillImg.borderScale = std::min(1.0f, (size.y - 8.0f) / 32.0f);
    fillImg.raycastTarget = false;
    engine::GameObject& handle =
        node(w, &o.transform(), "Handle", {0.0f, 0.5f}, {0, 0}, {size.y * 1.2f, size.y * 1.2f});
    Image& knob = image(handle, kWhite);
    knob.sprite = sprites::disc();
    knob.preserveAspect = true;  // the handle's rectangle follows the track's height
    knob.raycastTarget = false;
    Slider& s = o.addComponent<Slider>();
    s.targetGraphic = &bg;
    s.fillRect = &rectOf(fillObj);
    s.handleRect = &rectOf(handle);
    // Comes after both rectangles are assigned, since the handle was only parked at the left end
    // when it was created.
    s.updateVisuals();
    return s;
}

}  // namespace game::ui
