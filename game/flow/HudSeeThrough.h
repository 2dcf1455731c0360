#pragma once
// A drop that lies under one of the battle HUD's buttons or panels stays in
// sight: while a drop (or its label just above it) is under such a widget on
// screen, the widget fades to a see-through alpha, and comes back when the
// drop is gone or the camera has moved on. Only the look changes: the widget
// still takes its taps. (The minimap shows every drop too, and a tap on its
// mark walks the hero there.)
//
// Lifetime: on the battle HUD of the persistent canvas, shown in battle only.

#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace game {

class HudSeeThrough : public engine::Component {
public:
    // ---- authored: the widgets that fade; each gets a canvas group
    std::vector<engine::Ref<engine::GameObject>> widgets;
    float seeThrough = 0.4f;    // alpha over a drop
    float labelHeight = 1.35f;  // world units above a drop where its label sits

    void Start() override;
    void Update() override;

    // Whether the widget is faded now (for tests).
    bool faded(const engine::GameObject& widget) const;

private:
    std::vector<glm::vec2> points_;  // the drops' screen points this frame, kept to reuse its storage
};

}  // namespace game
