#pragma once
// The settings panel's notices button: opens the licence notices of the
// libraries inside the game where the platform can show them (the browser
// build's page); elsewhere the button hides itself.

#include "engine/Component.h"

namespace game {

class Button许可 : public engine::Component {
public:
    // The file beside the page.
    static constexpr const char* kNotices = "notices.txt";

    void Start() override;
};

}  // namespace game
