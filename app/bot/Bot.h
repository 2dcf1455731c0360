#pragma once
// The autoplay bot: plays the whole game through the real input state, as a
// player's finger would. It logs in, ticks the consent and enters home; at
// home it equips the best items it has, fills the potion bar, stocks the shop
// with what it does not need, enhances and forges when it has gold, and picks
// the highest level it has reason to think it can clear; in battle it taps
// enemies, walks to drops, drinks from the potion bar when low, and returns
// home when it dies, when the battlefield is cleared, or when it has been out
// long enough to want to sort its loot.
//
// It reads game state to decide (the data manager's lists, enemies and items
// by tag, UI objects, the hero's record and controller) but acts only through
// gestures played by an InputDriver. It draws from a random source of its own,
// seeded from the run's seed, so a seed replays the same run frame for frame
// without changing the game's own draws.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "InputDriver.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/World.h"

namespace app::bot {

struct BotOptions {
    // Seconds of battle after which the bot heads home to sort its loot.
    double battleTime = 150.0;
    // Hit points, as a share of the maximum, below which it drinks a potion.
    float drinkBelow = 0.4f;
    // Seconds of home management before it sets out again, whatever is left to do.
    double homeTime = 40.0;
    // Kills without dying that show a level is mastered, when the field is not emptied.
    int winKills = 15;
    // After a death at a level, wins at the level below before it tries that level again.
    int winsBeforeRetry = 2;
    // Seconds without a kill after which a battle is given up as stuck.
    double noProgressTime = 45.0;
    // Seconds into a battle before an empty field counts as cleared (the enemies are still being placed).
    double clearedAfter = 2.0;
    // Seconds of walking to one tapped enemy or drop before it is given up as out of reach.
    double pursueTime = 12.0;
    // A drop is chosen over an enemy unless the enemy is nearer by more than this (world units).
    float dropPreference = 4.0f;
    // How far towards an off-screen target one ground tap aims (world units).
    float walkStep = 6.0f;
    // Largest sideways wobble added to a joystick push, per axis, to get round obstacles.
    float joystickWobble = 0.3f;
};

// What the bot has done, for the report and the tests.
struct BotStats {
    int battles = 0;  // battle scenes entered
    int kills = 0;    // enemies seen to die in battle
    int deaths = 0;
    int pickups = 0;                        // drops that vanished where the hero stood
    int potionsDrunk = 0;                   // taps on a potion of the potion bar
    int itemsEquipped = 0;                  // equip taps that changed the worn equipment
    int itemsStocked = 0;                   // items put into the shop
    int enhancements = 0;                   // levels gained in the enhance workshop
    int forgings = 0;                       // forging attempts paid for
    int forgeSuccesses = 0;                 // ... that raised the critical chance
    int returnsHome = 0;                    // taps on the return button
    std::vector<std::string> levelsPlayed;  // level text of each battle, in order
};

// What the bot remembers of each level: how its last battles there ended.
struct BotMemory {
    std::map<std::string, int> wins;        // battles won: the field emptied, or enough kills without dying
    std::map<std::string, int> deaths;      // battles lost
    std::map<std::string, int> sinceDeath;  // wins at the level below since the last death here
};

class Bot {
public:
    explicit Bot(std::uint64_t seed, BotOptions options = {});

    // Reads the state and sets this frame's input; call once before each World::step.
    void beforeFrame(engine::World& world);

    const BotStats& stats() const { return stats_; }
    BotMemory& memory() { return memory_; }
    const BotMemory& memory() const { return memory_; }
    // What the bot is busy with ("login", "home:equip", "battle:fight"...).
    const std::string& doing() const { return doing_; }
    // The "bot" section of the run report.
    nlohmann::json report(engine::World& world) const;

    // The level the bot would pick now, from its memory.
    std::string chooseLevel() const;

private:
    void observe(engine::World& world);
    void think(engine::World& world);
    void thinkStart(engine::World& world);
    void thinkHome(engine::World& world);
    void thinkBattle(engine::World& world);
    bool manageInventory(engine::World& world);
    void endBattle(engine::World& world, const char* why);
    // Counts the battle under way as won (once).
    void recordWin();

    // A planned step: the gesture to play, worked out when its turn comes
    // (after the steps before it have changed the screen); nothing abandons the plan.
    using Step = std::function<std::optional<Gesture>(engine::World&)>;

    bool drinkPotion(engine::World& world);
    // Opens exactly the home panels named (by tapping their tabs); true when it had to tap.
    bool showPanels(engine::World& world, const std::vector<std::string>& panels);
    // Gesture helpers: false when the object cannot be tapped now (hidden or covered).
    bool tapObject(engine::World& world, engine::GameObject* object, const char* doing);
    bool tapPath(engine::World& world, const std::string& path, const char* doing);
    void pause(double seconds, const char* doing);
    void push(Gesture g);
    void push(Step s) { queue_.push_back(std::move(s)); }

    BotOptions options_;
    engine::Random random_;
    InputDriver driver_;
    std::deque<Step> queue_;
    BotStats stats_;
    BotMemory memory_;
    std::string doing_ = "idle";

    // Battle bookkeeping.
    std::string scene_;
    std::string level_;
    double battleStart_ = 0.0;
    double lastKill_ = 0.0;  // or pick-up: the last sign of progress
    int battleKills_ = 0;
    bool won_ = false;
    bool deathSeen_ = false;
    bool leaving_ = false;
    std::vector<engine::Ref<engine::GameObject>> liveEnemies_;
    std::vector<engine::Ref<engine::GameObject>> items_;
    std::vector<engine::GameObject*> enemiesSeen_, dropsSeen_;  // this frame's look, storage kept
    engine::Ref<engine::GameObject> pursued_;                   // the enemy or drop the hero walks to, and since when
    double pursuedSince_ = 0.0;
    std::vector<engine::Ref<engine::GameObject>> ignored_;  // given up as out of reach, this battle
    // Home bookkeeping.
    double homeStart_ = 0.0;
    bool homeDone_ = false;
    // An equip tap waiting to show in the equipment list: its position and the record it replaced.
    int pendingEquip_ = -1;
    const void* pendingEquipWas_ = nullptr;
    int pendingStock_ = -1;               // a backpack position being put into the shop
    std::optional<int> enhanceLevelWas_;  // the level before the last enhance press
    int forgeCritWas_ = -1;
    int forgeGoldWas_ = -1;
    const void* workshopItem_ = nullptr;  // an item taken off to be carried to a workshop
    bool workshopEnhance_ = true;
    bool workshopBroken_ = false;  // the backpack and the workshops cannot be shown together
};

}  // namespace app::bot
