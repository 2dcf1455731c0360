// The battle HUD's minimap in the framed box at the top right: the field's
// floor with its edge, the marks, the goal line under it, and the arrow on
// the screen's edge that points to an off-screen boss.
#include "content/Content.h"
#include "content/HomeCanvas.h"
#include "content/LootLook.h"
#include "content/Sprites.h"
#include "content/UiKit.h"
#include "flow/Button回城.h"
#include "flow/HudSeeThrough.h"
#include "flow/Minimap.h"

namespace game {

using engine::GameObject;
using namespace engine::ui;

void buildBattleMap(engine::World& w, HomeCanvas& canvas) {
    if (!canvas.mapBox) return;
    GameObject& box = *canvas.mapBox;
    // The floor is 96 x 98 units: the area keeps that shape, above the goal line.
    GameObject& area = ui::node(w, &box.transform(), "Field", {0.5f, 1.0f}, {0, -16}, {192, 196}, {0.5f, 1.0f});
    ui::image(area, {0.16f, 0.30f, 0.14f, 0.92f});
    // The field's edge: a light line round the floor.
    const glm::vec4 edge{0.92f, 0.86f, 0.62f, 0.95f};
    struct Side {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, size;
    };
    const Side sides[] = {{"EdgeBottom", {0, 0}, {1, 0}, {0.5f, 0.0f}, {0, 3}},
                          {"EdgeTop", {0, 1}, {1, 1}, {0.5f, 1.0f}, {0, 3}},
                          {"EdgeLeft", {0, 0}, {0, 1}, {0.0f, 0.5f}, {3, 0}},
                          {"EdgeRight", {1, 0}, {1, 1}, {1.0f, 0.5f}, {3, 0}}};
    for (const Side& s : sides) {
        GameObject& line = w.create(s.name, &area.transform());
        // Stretched along the side, 3 units thick, inside the floor's rectangle.
        rectOf(line).set(s.anchorMin, s.anchorMax, s.pivot, {0, 0}, s.size);
        ui::image(line, edge).raycastTarget = false;
    }
    Text& goal = ui::label(w, &box.transform(), "Goal", Minimap::GoalText(0, 0), {0.5f, 0.0f}, {0, 26}, {240, 40}, 30,
                           ui::kGold);
    goal.wrap = false;

    Minimap& map = box.addComponent<Minimap>();
    map.field = &area;
    map.goal = &goal;
    map.floorMin = kForestFloorMin;
    map.floorMax = kForestFloorMax;
    map.heroMark = sprites::mapMark(sprites::MapMark::Hero);
    map.enemyMark = sprites::mapMark(sprites::MapMark::Enemy);
    map.bossMark = sprites::mapMark(sprites::MapMark::Boss);
    for (int g = 1; g <= 5; ++g) {
        map.gradeMarks[static_cast<std::size_t>(g)] = sprites::mapMark(sprites::gradeMark(g));
        map.gradeColours[static_cast<std::size_t>(g)] = gradeColour(g);
    }

    if (canvas.hudPanel) {
        GameObject& arrow = ui::node(w, &canvas.hudPanel->transform(), "BossArrow", ui::kCenter, {0, 0}, {72, 72});
        Image& arrowImage = ui::image(arrow, map.bossColour);
        arrowImage.sprite = sprites::arrow();
        arrowImage.raycastTarget = false;
        map.bossArrow = &arrowImage;
        arrow.setActive(false);

        // The HUD's buttons and panels turn see-through over a drop.
        HudSeeThrough& seeThrough = canvas.hudPanel->addComponent<HudSeeThrough>();
        if (engine::Transform* stick = canvas.hudPanel->transform().find(kJoystickName))
            seeThrough.widgets.emplace_back(&stick->gameObject());
        for (GameObject* o : {canvas.actionPanel, canvas.playerInfo, canvas.mapBox})
            if (o) seeThrough.widgets.emplace_back(o);
        if (Button回城* back = canvas.returnButton.get()) seeThrough.widgets.emplace_back(&back->gameObject());
    }
}

}  // namespace game
