// The adventure panel's additions: "已通关" on each level won, "推荐" on the
// level that suits the hero now, and the line that says why, fed with the
// enemy table's hardest numbers per grade.
#include <algorithm>
#include <string>

#include "content/EnemyTable.h"
#include "content/HomeCanvas.h"
#include "content/UiKit.h"
#include "engine/ui/UI.h"
#include "flow/LevelAdvice.h"

namespace game {

using engine::GameObject;
using namespace engine::ui;

namespace {

void fillThreats(LevelAdvisor& advisor) {
    advisor.grades.assign(5, GradeThreat{0, 0, 1000.0f, 0});
    for (const EnemyTuning& row : EnemyTable()) {
        if (row.star == 0) {
            advisor.boss = {row.maxHp, row.attack, row.defence, row.attackSpeed, row.criticalChance};
            continue;
        }
        if (row.star < 1 || row.star > 5) continue;
        GradeThreat& g = advisor.grades[std::size_t(row.star - 1)];
        g.attack = std::max(g.attack, row.attack);
        g.defence = std::max(g.defence, row.defence);
        g.attackInterval = std::min(g.attackInterval, row.attackSpeed);
        g.criticalChance = std::max(g.criticalChance, row.criticalChance);
    }
}

// A small tag over a corner of a level button; it takes no taps.
GameObject& tag(engine::World& w, Button& button, const char* name, const char* text, glm::vec2 anchor, glm::vec2 at,
                glm::vec4 colour) {
    GameObject& o = ui::node(w, &button.transform(), name, anchor, at, {120, 44});
    ui::image(o, colour).raycastTarget = false;
    Text& t = ui::label(w, &o.transform(), "Text", text, ui::kCenter, {0, 0}, {120, 44}, 28);
    t.raycastTarget = false;
    o.setActive(false);
    return o;
}

}  // namespace

void buildAdventureMarks(engine::World& w, GameObject& panel, const std::vector<Button*>& levels, Button& boss) {
    LevelAdvisor& advisor = panel.addComponent<LevelAdvisor>();
    fillThreats(advisor);
    auto mark = [&](Button& b, const std::string& level) {
        GameObject& won = tag(w, b, "Won", "已通关", {0.5f, 0.0f}, {0, 4}, {0.10f, 0.30f, 0.10f, 0.9f});
        GameObject& advised = tag(w, b, "Advised", "推荐", {1.0f, 1.0f}, {-40, -4}, {0.85f, 0.25f, 0.15f, 0.95f});
        advisor.marks.push_back({level, &won, &advised});
    };
    for (Button* b : levels)
        if (b) mark(*b, b->gameObject().name());
    mark(boss, "100");
    Text& advice = ui::label(w, &panel.transform(), "TextAdvice", "", {0.5f, 0.0f}, {0, 50}, {1400, 50}, 32, ui::kGold);
    advice.raycastTarget = false;
    advisor.textAdvice = &advice;
}

}  // namespace game
