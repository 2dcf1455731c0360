#pragma once
// The short results panel when the player comes home from a battle: kills,
// experience gained, levels gained, items picked up by grade and potions
// drunk in that battle. The first tap anywhere closes it; it takes no tap
// itself, so whatever is under the finger still gets it (it lies over the
// home screen's title, where there is nothing to tap), and the home screen
// works as before while it shows. It also closes when the player leaves home.
//
// Lifetime: on the persistent canvas's root, which is always shown, so it
// sees every trip out and back; its panel is hidden until a return.

#include <array>
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

namespace game {

class BattleResults : public engine::Component {
public:
    // One battle's figures.
    struct Figures {
        std::int64_t kills = 0;
        std::int64_t exp = 0;
        std::int64_t levels = 0;
        std::int64_t potions = 0;
        std::array<std::int64_t, 6> pickups{};  // by grade 1..5
    };

    // ---- authored
    engine::Ref<engine::GameObject> panel;  // hidden until a return
    engine::Ref<engine::ui::Text> textKills, textExp, textLevels, textPotions;
    std::array<engine::Ref<engine::ui::Text>, 6> textPickups;  // by grade 1..5: "★★ ×3"
    engine::Ref<engine::ui::Text> textNoPickups;               // "未拾取物品", shown when nothing was picked up
    // The grades picked up stand side by side from grade 1's place, each as
    // wide as its stars and its count (canvas units).
    float starWidth = 33.0f;
    float countWidth = 90.0f;

    void Start() override;
    void Update() override;

    bool isOpen() const;
    const Figures& last() const { return last_; }

    static std::string KillsText(std::int64_t kills);
    static std::string ExpText(std::int64_t exp);
    static std::string LevelsText(std::int64_t levels);
    static std::string PotionsText(std::int64_t potions);
    static std::string PickupText(int grade, std::int64_t count);
    static constexpr const char* kNoPickups = "未拾取物品";

private:
    Figures now() const;  // the run's counters as they stand
    void open(const Figures& battle);
    void close();

    std::string scene_;
    Figures atStart_;
    Figures last_;
    bool fought_ = false;        // a battle was entered since the last return
    glm::vec2 pickupsAt_{0.0f};  // grade 1's authored place
};

}  // namespace game
