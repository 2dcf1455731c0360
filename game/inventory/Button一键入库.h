#pragma once
// The shop's one-click stocking button: fills every empty shop position, in
// ascending order, with the backpack's items taken front first.

#include "engine/Component.h"
#include "engine/ui/Widgets.h"

namespace game {

class Button一键入库 : public engine::Component {
public:
    engine::Ref<engine::ui::Button> bt一键入库;  // the button on this object

    // Finds the button and binds the click.
    void Start() override;
    // Moves backpack stacks into the empty shop positions; plays the put-on sound.
    void OnButton一键入库();
};

}  // namespace game
