#pragma once
// The line under a workshop's slot that says what the next click gives,
// before the player pays: for the enhance workshop the next level and the
// attribute it adds ("+1 → 攻击力 +5"), for the forge the chance, the cost and
// the critical chance a success gives. It reads the slot every frame and
// shows nothing for an empty slot; unlike the price line it does not hide
// for a second after a click.

#include <string>

#include "data/Records.h"
#include "engine/Component.h"
#include "engine/ui/Graphic.h"

namespace game {

// What the next enhancement gives the item, or why there is none.
std::string EnhancePreview(const DataItem& item);
// What one forging attempt costs and gives the item, or why there is none.
std::string ForgePreview(const DataItem& item);

class WorkshopPreview : public engine::Component {
public:
    enum class Kind { Enhance, Forge };
    Kind kind = Kind::Enhance;           // authored
    engine::Ref<engine::ui::Text> text;  // authored

    void Update() override;
};

}  // namespace game
