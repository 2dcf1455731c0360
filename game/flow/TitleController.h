#pragma once
// Fades a title text in towards white.

#include "engine/Component.h"
#include "engine/ui/Graphic.h"

namespace game {

class TitleController : public engine::Component {
public:
    engine::Ref<engine::ui::Text> textTitle;  // the text on its own object, found at start

    void Start() override;
    void Update() override;
};

}  // namespace game
