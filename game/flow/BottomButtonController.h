#pragma once
// A tab of the home screen's bottom bar: opens and closes its panel, and
// while the panel shows its icon spins and its label turns green.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

namespace game {

class BottomButtonController : public engine::Component {
public:
    engine::Ref<engine::GameObject> targetPanel;  // authored; may be unset
    engine::Ref<engine::GameObject> imageTarget;  // child "Image", found at start
    engine::Ref<engine::ui::Text> textTarget;     // text of child "Text", found at start

    void OnButtonClick();
    void Start() override;
    void Update() override;
};

}  // namespace game
