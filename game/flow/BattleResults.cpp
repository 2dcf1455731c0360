/*
 * Gets one battle's figures by noting the running counters on entering the battle scene and
 * subtracting them from the counters on arriving home. Update compares the active scene with the
 * remembered one, so each change is handled once, and in other frames it only looks for the
 * closing tap. Opening fills the texts and lays out the grades; closing only hides the panel, so
 * the last figures stay readable.
 */
#include "flow/BattleResults.h"

#include "enemies/BattleStats.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "flow/BattleTally.h"
#include "flow/Button回城.h"
#include "flow/LoadPanel.h"

namespace game {

std::string BattleResults::KillsText(std::int64_t kills) { return "击败 " + std::to_string(kills); }
std::string BattleResults::ExpText(std::int64_t exp) { return "经验 +" + std::to_string(exp); }
std::string BattleResults::LevelsText(std::int64_t levels) { return "升级 +" + std::to_string(levels); }
std::string BattleResults::PotionsText(std::int64_t potions) { return "药水 " + std::to_string(potions); }

// A grade of 0 gives no stars, just the space and the count.
std::string BattleResults::PickupText(int grade, std::int64_t count) {
    std::string stars;
    for (int i = 0; i < grade; ++i) stars += "★";
    return stars + " ×" + std::to_string(count);
}

// Both services hold totals over the run, so a result means one battle only as the difference
// between two calls.
BattleResults::Figures BattleResults::now() const {
    const BattleStats& stats = world().service<BattleStats>();
    const BattleTally& tally = world().service<BattleTally>();
    Figures f;
    f.kills = stats.kills;
    f.exp = stats.expGained;
    f.levels = stats.levelUps;
    f.potions = tally.potions;
    f.pickups = tally.pickupsByGrade;
    return f;
}

void BattleResults::Start() {
    // Read before open moves any of the texts, since open places each grade, grade 1 included,
    // relative to this point. Reading it later would let the row drift from one battle to the
    // next.
    if (engine::ui::Text* t = textPickups[1].get()) pickupsAt_ = engine::ui::rectOf(t->gameObject()).anchoredPosition();
}

bool BattleResults::isOpen() const {
    const engine::GameObject* p = panel.get();
    return p && p->activeSelf();
}

void BattleResults::Update() {
    const std::string& scene = world().activeScene();
    // The remembered scene starts empty, so the first frame counts as a change too.
    if (scene != scene_) {
        if (scene == LoadPanel::kBattleScene) {
            atStart_ = now();
            // Without this flag, reaching home from the start screen would open a panel of zeros.
            fought_ = true;
            close();
        } else if (scene == Button回城::kHomeScene && fought_) {
            const Figures end = now();
            // With 12 kills noted at the start and 20 now, the battle shows 8.
            Figures battle;
            battle.kills = end.kills - atStart_.kills;
            battle.exp = end.exp - atStart_.exp;
            battle.levels = end.levels - atStart_.levels;
            battle.potions = end.potions - atStart_.potions;
            for (std::size_t g = 0; g < battle.pickups.size(); ++g)
                battle.pickups[g] = end.pickups[g] - atStart_.pickups[g];
            fought_ = false;
            // Remembered here as well, because the return below skips the assignment at the end of
            // the block.
            scene_ = scene;
            open(battle);
            return;  // the tap that brought the player home does not close it
        }
        scene_ = scene;
    }
    if (!isOpen()) return;
    const engine::InputState& in = world().input();
    bool tapped = in.pointerDown;
    // Only a touch that has just begun counts, so a finger already resting on the screen does not
    // close the panel.
    for (const engine::Touch& t : in.touches) tapped = tapped || t.phase == engine::Touch::Phase::Began;
    if (tapped) close();
}

void BattleResults::open(const Figures& battle) {
    last_ = battle;
    if (engine::ui::Text* t = textKills.get()) t->text = KillsText(battle.kills);
    if (engine::ui::Text* t = textExp.get()) t->text = ExpText(battle.exp);
    if (engine::ui::Text* t = textLevels.get()) t->text = LevelsText(battle.levels);
    if (engine::ui::Text* t = textPotions.get()) t->text = PotionsText(battle.potions);
    bool any = false;
    // Offset of the next shown grade from the left edge of grade 1's box. Only grades with items
    // advance it, so a missing grade leaves no gap. With the default widths grade 1 takes 33 + 90
    // = 123, so a following grade 3, 189 wide, is centred 123 + 94.5 from that edge.
    float x = 0.0f;
    // Place 0, for items without a grade, takes no part in the row or in the choice of the
    // nothing-picked-up text.
    for (int g = 1; g <= 5; ++g) {
        const std::int64_t n = battle.pickups[static_cast<std::size_t>(g)];
        any = any || n > 0;
        if (engine::ui::Text* t = textPickups[static_cast<std::size_t>(g)].get()) {
            t->text = PickupText(g, n);
            t->gameObject().setActive(n > 0);
            if (n > 0) {
                // The texts are centred on their places: half of this one's width in, the other half on.
                const float width = starWidth * float(g) + countWidth;
                engine::ui::RectTransform& r = engine::ui::rectOf(t->gameObject());
                r.setAnchoredPosition(pickupsAt_ + glm::vec2(x + width * 0.5f - r.sizeDelta().x * 0.5f, 0.0f));
                x += width;
            }
        }
    }
    if (engine::ui::Text* t = textNoPickups.get()) t->gameObject().setActive(!any);
    if (engine::GameObject* p = panel.get()) p->setActive(true);
}

void BattleResults::close() {
    if (engine::GameObject* p = panel.get(); p && p->activeSelf()) p->setActive(false);
}

}  // namespace game
