#pragma once
// The privacy policy the start screen's 《隐私政策》 opens: the policy's text
// in a window of lines that a drag (finger or mouse) or the two page buttons
// scroll, and a close button. Reading it ticks nothing: consent stays the
// separate tap on the toggle.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace game {

// The policy, one entry a line as shown (already broken to the panel's width).
const std::vector<std::string>& PrivacyPolicyLines();

class PolicyPanel : public engine::Component, public engine::ui::IBeginDragHandler, public engine::ui::IDragHandler {
public:
    engine::Ref<engine::ui::Text> text;      // authored: the window of lines
    engine::Ref<engine::ui::Text> position;  // authored: "第 3-14 行 / 共 40 行"
    int visibleLines = 12;                   // authored
    float lineHeight = 50.0f;                // authored: screen pixels a line moves per this much drag, at scale 1
    int first = 0;                           // the first line shown

    void Awake() override;
    // Scrolls by a number of lines (positive: further down the text), held within the text.
    void Scroll(int lines);
    // Opens at the top.
    void Open();
    int LastFirst() const;

    void OnBeginDrag(engine::ui::PointerEventData& data) override;
    void OnDrag(engine::ui::PointerEventData& data) override;

private:
    void redraw();
    float dragRest_ = 0.0f;  // drag not yet turned into whole lines, in lines
};

}  // namespace game
