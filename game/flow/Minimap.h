#pragma once
// The battle HUD's minimap, in the framed box at the top right: the whole
// field's walkable floor with its edge, a mark for the hero, each living
// enemy, the boss and each drop (by grade: its colour and a shape of its
// own), and under it the goal line "击败 x/总数" (kills of this battle out of
// the enemies it began with). On the boss level an arrow at the screen's
// edge points towards the boss while it is off screen.
//
// A tap on the map walks the hero to the drop whose mark is under the finger,
// or else to that point of the field, as a tap on the drop or the ground
// would; so a drop hidden under the HUD's buttons can still be reached.
// While the hero is down the map takes no such command (input is stopped).
//
// Lifetime: on the map box of the persistent canvas, shown in battle only;
// its marks are children of the map area, made when first needed and reused.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace game {

class PlayerController;

class Minimap : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    using SpritePtr = std::shared_ptr<const engine::Sprite>;

    // ---- authored
    engine::Ref<engine::GameObject> field;     // the map area; its rectangle is the floor below
    engine::Ref<engine::ui::Text> goal;        // the goal line
    engine::Ref<engine::ui::Image> bossArrow;  // on the battle HUD; points up when not turned
    glm::vec2 floorMin{-48.0f, -50.0f};        // world x, z of the walkable floor's corners
    glm::vec2 floorMax{48.0f, 48.0f};
    SpritePtr heroMark, enemyMark, bossMark;
    std::array<SpritePtr, 6> gradeMarks;      // by grade 1..5 (0 unused)
    std::array<glm::vec4, 6> gradeColours{};  // by grade 1..5
    glm::vec4 heroColour{0.45f, 0.85f, 1.0f, 1.0f};
    glm::vec4 enemyColour{0.95f, 0.25f, 0.18f, 1.0f};
    glm::vec4 bossColour{0.75f, 0.30f, 1.0f, 1.0f};
    float heroSize = 26.0f;  // marks' sizes in canvas units
    float enemySize = 13.0f;
    float bossSize = 34.0f;
    float dropSize = 22.0f;
    float tapRadius = 22.0f;    // how near a drop's mark a tap must land, in canvas units
    float arrowMargin = 70.0f;  // the boss arrow's distance from the screen's edge, in canvas units

    void Update() override;
    void OnPointerClick(engine::ui::PointerEventData& data) override;

    // "击败 3/50".
    static std::string GoalText(std::int64_t kills, std::int64_t total);
    // A world point on the map, in the map area's local units from its lower-left corner
    // (the camera looks towards +z: north is up, +x to the right).
    glm::vec2 mapPoint(glm::vec3 world) const;
    // The world point (on the ground) of a map point; the inverse of mapPoint.
    glm::vec3 worldPoint(glm::vec2 map) const;
    // What the map shows now, for tests: marks shown, by kind.
    struct Shown {
        int enemies = 0;
        int bosses = 0;
        int drops = 0;
        bool hero = false;
        bool arrow = false;
    };
    const Shown& shown() const { return shown_; }

private:
    struct Mark {
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::ui::Image> image;
    };
    // The next mark of this frame, made when the pool has run out.
    void place(std::size_t& used, glm::vec2 at, float size, const SpritePtr& sprite, glm::vec4 colour);
    void pointArrow(const glm::vec3* boss);
    glm::vec2 fieldSize() const;

    // A mark to place this frame.
    struct Pending {
        glm::vec2 at;
        float size;
        const SpritePtr* sprite;
        glm::vec4 colour;
    };

    std::vector<Mark> marks_;
    std::vector<Pending> pending_;                             // kept to reuse its storage
    std::vector<engine::Ref<engine::GameObject>> dropsShown_;  // the drops behind the marks, for taps
    std::vector<glm::vec2> dropPoints_;
    engine::Ref<PlayerController> hero_;  // the battle's hero: a new one is a new battle
    std::int64_t killsAtStart_ = 0;
    Shown shown_;
};

}  // namespace game
