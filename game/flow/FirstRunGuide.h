#pragma once
// The first-run guide: three steps shown once over the home screen (drag the
// sword onto its slot, put potions on the bar, pick a level), each done by
// doing it, with a skip button. It never takes a tap meant for the game: only
// its skip button is a target. Seen or skipped, it is remembered in the
// preferences ("新手引导") and never shown again.
//
// It is offered only to a player at the keys: the front end turns it on
// (GuideSwitch) for an interactive run; tests, the bot, scripts and
// recordings run without it unless they ask for it.
//
// The component sits on a root object of the home scene (it goes when a
// battle loads); its banner lies on the home panels and hides with them.

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"

namespace game {

inline constexpr const char* kGuideSeenKey = "新手引导";

// Whether this run offers the guide at all. A world service: off until set.
class GuideSwitch : public engine::Service {
public:
    explicit GuideSwitch(engine::World&) {}
    bool offered = false;
};

class FirstRunGuide : public engine::Component {
public:
    static constexpr int kSteps = 3;

    engine::Ref<engine::GameObject> banner;  // authored: the strip that shows a step
    engine::Ref<engine::ui::Text> textStep;  // authored
    int step = 0;                            // 0..2 while shown; kSteps once done

    void Start() override;
    void Update() override;
    // Leaving home for a battle chosen on the adventure panel ends the last step.
    void OnDestroy() override;
    // Ends the guide now and remembers it.
    void Skip();

    // The text of a step, "第 1 步 / 共 3 步：…".
    static std::string StepText(int step);
    // Whether a step's action has been done (the sword worn, a potion on the bar, a level chosen).
    static bool StepDone(int step);

private:
    void finish();
    bool active_ = false;
};

}  // namespace game
