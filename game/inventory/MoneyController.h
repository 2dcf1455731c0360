#pragma once
// The gold display. During play gold changes only through Refresh: sales add,
// the workshops subtract. Adding stops at the largest 32-bit value.

#include <string_view>

#include "engine/Component.h"
#include "engine/ui/Graphic.h"

namespace game {

class MoneyController : public engine::Component {
public:
    // The text on this display's own object, found when it starts.
    engine::Ref<engine::ui::Text> textMoney;

    // "Add" adds tempNum to the hero's gold, "Subtract" subtracts it; any
    // other type only redraws the figure.
    void Refresh(std::string_view type, int tempNum);
    void Start() override;

private:
    void show();
};

}  // namespace game
