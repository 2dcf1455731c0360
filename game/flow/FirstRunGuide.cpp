/*
 * Leads a new player through three steps by checking the game's state each frame instead of
 * listening for actions. Start decides once whether the guide runs; Update passes over finished
 * steps, and finish stores the seen mark after completion or a skip. The step only moves forward,
 * so undoing a finished one does not bring it back.
 */
#include "flow/FirstRunGuide.h"
#include "data/Catalogue.h"

#include "data/DataManager.h"
#include "flow/GameManager.h"
#include "inventory/SlotLists.h"

namespace game {

namespace {

// Equipment position of the sword.
constexpr std::size_t kSwordPosition = 0;

// A position past the end, an empty slot and a count below 1 all mean not held.
bool holds(const SlotList& list, std::size_t i, const char* type) {
    if (i >= list.size() || !list[i] || list[i]->Count() < 1) return false;
    return ItemOf(*list[i]).Type() == type;
}

}  // namespace

std::string FirstRunGuide::StepText(int step) {
    static const char* const kTexts[kSteps] = {
        "打开背包，把剑拖到装备栏的剑格里",
        "把背包里的药水拖到下面的药水栏",
        "打开冒险，选一关开始战斗",
    };
    if (step < 0 || step >= kSteps) return {};
    // Steps count from 0 in code and from 1 on screen. The total is written into the text, so it
    // has to change together with kSteps.
    return "第 " + std::to_string(step + 1) + " 步 / 共 3 步：" + kTexts[step];
}

bool FirstRunGuide::StepDone(int step) {
    const DataManager* dm = DataManager::Instance.get();
    // Without the data no step counts as done, and the guide waits.
    if (!dm) return false;
    switch (step) {
        case 0: return holds(dm->listDataEquip, kSwordPosition, "Sword");
        case 1:
            for (std::size_t i = 0; i < dm->listDataAction.size(); ++i)
                if (holds(dm->listDataAction, i, kPotionType)) return true;
            return false;
        case 2: {
            const GameManager* gm = GameManager::Instance.get();
            return gm && !gm->currentEnemyLevel.empty();
        }
        default: return true;
    }
}

void FirstRunGuide::Start() {
    const GuideSwitch* on = world().findService<GuideSwitch>();
    // A mark that was never stored reads as 0, which lets the guide run; finish stores 1.
    active_ = on && on->offered && world().prefs().getFloat(kGuideSeenKey, 0.0f) < 1.0f;
    if (engine::GameObject* b = banner.get()) b->setActive(active_);
}

void FirstRunGuide::Update() {
    if (!active_) return;
    // A step already done (an old save, or the player ahead of the guide) goes by at once.
    while (step < kSteps && StepDone(step)) ++step;
    if (step >= kSteps) {
        finish();
        return;
    }
    if (engine::ui::Text* t = textStep.get()) t->text = StepText(step);
}

void FirstRunGuide::OnDestroy() {
    // Choosing a level can take the scene away before another Update sees it, so the last step is
    // checked once more here; otherwise the guide would come back next time.
    if (active_ && step == kSteps - 1 && StepDone(step)) finish();
}

void FirstRunGuide::Skip() {
    if (!active_) return;
    finish();
}

void FirstRunGuide::finish() {
    // Cleared first, so a later Skip, Update or OnDestroy does nothing more.
    active_ = false;
    step = kSteps;
    // The banner may already be gone with the scene.
    if (engine::GameObject* b = banner.get(); b && !b->destroyed()) b->setActive(false);
    world().prefs().setFloat(kGuideSeenKey, 1.0f);
    world().prefs().save();
}

}  // namespace game
