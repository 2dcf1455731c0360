/*
 * Plays the game unattended by making the gestures a player would. Each frame, beforeFrame has
 * observe bring the counters and the memory of wins and deaths up to date, then works through a
 * queue of gestures; when that is empty, think plans new ones for the active scene. driver_
 * carries out one gesture at a time, over several frames if need be. A change of scene or a
 * timed-out gesture drops the rest of the plan. The remembered wins and deaths decide in
 * chooseLevel which level is entered next.
 */
#include "bot/Bot.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "bot/View.h"
#include "content/Content.h"
#include "content/HomeCanvas.h"
#include "content/StartScene.h"
#include "data/DataManager.h"
#include "enemies/EnemyController.h"
#include "engine/ui/UI.h"
#include "flow/BottomButtonController.h"
#include "flow/GameManager.h"
#include "flow/LoadPanel.h"
#include "flow/RunStats.h"
#include "hero/PlayerController.h"

namespace app::bot {

namespace {

// Levels in the order the bot climbs them: the adventure panel's buttons, then the boss.
constexpr std::size_t kLevelCount = std::size(game::kLevelButtons) + 1;
// The last slot is the boss, after the buttons' levels. The entries are compared as C strings, so
// the characters at kBossLevel.data() must end in a zero.
constexpr std::array<const char*, kLevelCount> kLevels = [] {
    std::array<const char*, kLevelCount> levels{};
    for (std::size_t i = 0; i + 1 < kLevelCount; ++i) levels[i] = game::kLevelButtons[i];
    levels[kLevelCount - 1] = game::kBossLevel.data();
    return levels;
}();

// Seconds the bot takes to look at the screen again when nothing needs a finger.
constexpr double kGlance = 0.25;

// An unknown name gives kLevelCount, one past the last index; recordWin's range check covers that
// case.
std::size_t levelIndex(const std::string& level) {
    for (std::size_t i = 0; i < kLevelCount; ++i)
        if (level == kLevels[i]) return i;
    return kLevelCount;
}

}  // namespace

// The seed is altered first, so the bot's source does not start from the same number Runner gives
// the world's.
Bot::Bot(std::uint64_t seed, BotOptions options) : options_(options), random_(seed ^ 0x9e3779b97f4a7c15ull) {}

// Wraps a ready gesture as a step that ignores the world. Steps run only when their turn comes, so
// one that needs the screen as it is then can look at it late, and return nothing to call off the
// plan.
void Bot::push(Gesture g) {
    queue_.push_back([g = std::move(g)](engine::World&) -> std::optional<Gesture> { return g; });
}

void Bot::pause(double seconds, const char* doing) {
    doing_ = doing;
    push(Gesture::wait(seconds));
}

// False means nothing was queued, and callers go on to their next choice. The tap point is worked
// out now, not when the tap is carried out, so a target that moves in between can be missed.
bool Bot::tapObject(engine::World& world, engine::GameObject* object, const char* doing) {
    if (!object) return false;
    std::optional<glm::vec2> p = tapPointOf(world, *object);
    if (!p) return false;
    doing_ = doing;
    push(Gesture::tap(*p));
    return true;
}

bool Bot::tapPath(engine::World& world, const std::string& path, const char* doing) {
    return tapObject(world, world.find(path), doing);
}

// observe comes first so that a change of scene empties the queue before another step is taken
// from it. The loop lets gestures that end at once be followed by the next in the same frame; the
// limit of 16 rounds keeps a run of them from holding up the frame.
void Bot::beforeFrame(engine::World& world) {
    observe(world);
    for (int guard = 0; guard < 16; ++guard) {
        if (driver_.busy()) {
            const InputDriver::Outcome o = driver_.step(world);
            if (o == InputDriver::Outcome::Running) return;
            if (o == InputDriver::Outcome::TimedOut) queue_.clear();  // the screen did not do what the plan expected
            continue;
        }
        // Planning waits until the queue is empty, so a plan is played through unless something
        // clears it. Only a change of activity is logged, not each repeated wait.
        if (queue_.empty()) {
            const std::string was = doing_;
            think(world);
            if (doing_ != was) world.log().debug("bot: " + doing_);
        }
        // think may return without queuing anything, and front() on an empty queue is undefined
        // behaviour.
        if (queue_.empty()) pause(kGlance, "idle");
        Step step = std::move(queue_.front());
        queue_.pop_front();
        std::optional<Gesture> g = step(world);
        // A step without a gesture found its plan no longer possible; the steps behind it depended
        // on it and go too.
        if (!g) {
            queue_.clear();
            continue;
        }
        // An outcome other than these two means the gesture ended already, and the next round
        // takes the following step.
        const InputDriver::Outcome o = driver_.begin(world, std::move(*g));
        if (o == InputDriver::Outcome::Running) return;
        if (o == InputDriver::Outcome::TimedOut) queue_.clear();
    }
}

// ---- watching the game -------------------------------------------------------

void Bot::observe(engine::World& world) {
    // Works by comparing this frame with what was kept from the last one, so it has to run each
    // frame, before any planning.
    const std::string& scene = world.activeScene();
    const double now = world.time().time;
    game::GameManager* gm = game::GameManager::Instance.get();
    if (scene != scene_) {
        if (scene_ == game::kBattleScene && scene == game::kHomeScene) {
            ++stats_.returnsHome;
            // A battle that ended alive with enough kills counts as won even if the field was not emptied.
            if (!deathSeen_ && battleKills_ >= options_.winKills) recordWin();
        }
        // Set only after the test above, which needs the scene just left. The lists are cleared
        // with it, or the objects that went away with the old scene would be counted as kills and
        // pickups.
        scene_ = scene;
        liveEnemies_.clear();
        items_.clear();
        ignored_.clear();
        pursued_.reset();
        queue_.clear();  // plans were made for the old screen
        if (scene == game::kBattleScene) {
            ++stats_.battles;
            // Without a GameManager the level stays empty; the battle is still counted, but its
            // wins and deaths are not remembered.
            level_ = gm ? gm->currentEnemyLevel : std::string();
            stats_.levelsPlayed.push_back(level_);
            // lastKill_ starts at the battle's start, so noProgressTime also runs out in a battle
            // where nothing is ever killed.
            battleStart_ = lastKill_ = now;
            battleKills_ = 0;
            won_ = false;
            deathSeen_ = false;
            leaving_ = false;
        } else if (scene == game::kHomeScene) {
            homeStart_ = now;
            homeDone_ = false;
        }
    }
    if (scene != game::kBattleScene) return;

    // An enemy tracked last frame that is gone or dead now is a kill: with five tracked and two of
    // them gone, both counters rise by 2. This must come before the list is rebuilt below, which
    // also keeps one enemy from being counted again each frame.
    for (const auto& ref : liveEnemies_) {
        engine::GameObject* e = ref.get();
        if (!e || !enemyAlive(*e)) {
            ++stats_.kills;
            ++battleKills_;
            lastKill_ = now;
        }
    }
    // Drops have no time limit: one that vanishes was walked into.
    for (const auto& ref : items_)
        if (!ref.get()) {
            ++stats_.pickups;
            // A pickup counts as progress too and puts off the no-progress exit.
            lastKill_ = now;
        }
    // The pointers found here are used for this frame only. What is kept until the next are
    // references whose get() turns null once the object is gone, which the loops above rely on.
    liveEnemiesAndDrops(world, enemiesSeen_, dropsSeen_);
    liveEnemies_.clear();
    for (engine::GameObject* e : enemiesSeen_) liveEnemies_.emplace_back(e);
    items_.clear();
    for (engine::GameObject* d : dropsSeen_) items_.emplace_back(d);

    // isDeath can stay set for many frames; deathSeen_ makes it one death per battle. Setting
    // sinceDeath to 0 is what makes chooseLevel hold this level back.
    if (gm && gm->isDeath && !deathSeen_) {
        deathSeen_ = true;
        ++stats_.deaths;
        if (!level_.empty()) {
            ++memory_.deaths[level_];
            memory_.sinceDeath[level_] = 0;
        }
    }
}

// Several places can report the same victory, such as the cleared panel and then the return home;
// won_ lets only the first count.
void Bot::recordWin() {
    if (won_ || level_.empty()) return;
    won_ = true;
    ++memory_.wins[level_];
    const std::size_t i = levelIndex(level_);
    // A win here counts towards retrying the next level up. The boss has no next level and an
    // unknown one has no index; both fail this test.
    if (i + 1 < kLevelCount) ++memory_.sinceDeath[kLevels[i + 1]];
}

// Climbs from the first level and stops at the first one that is not open yet or is held back, so
// no level is skipped. With levels 0 and 1 won, a death on level 2, one win on level 1 since and
// winsBeforeRetry at 2, the pick is level 1; one more win there makes it level 2.
std::string Bot::chooseLevel() const {
    std::size_t pick = 0;
    for (std::size_t i = 1; i < kLevelCount; ++i) {
        // Looks up without inserting: operator[] would add a missing key and does not work on a
        // const map.
        auto count = [](const std::map<std::string, int>& m, const char* k) {
            auto it = m.find(k);
            return it == m.end() ? 0 : it->second;
        };
        if (count(memory_.wins, kLevels[i - 1]) == 0) break;
        // After a death here, win twice more below before trying again.
        if (count(memory_.deaths, kLevels[i]) > 0 && count(memory_.sinceDeath, kLevels[i]) < options_.winsBeforeRetry)
            break;
        pick = i;
    }
    return kLevels[pick];
}

// ---- deciding -------------------------------------------------------------------

void Bot::think(engine::World& world) {
    // A pause (the window lost the focus) is closed as a player back at the game would.
    if (tapPath(world, "Canvas/PausePanel/Box/Button继续", "resume")) return push(Gesture::wait(0.2));
    const std::string& scene = world.activeScene();
    if (scene == game::kStartScene) return thinkStart(world);
    if (scene == game::kHomeScene) return thinkHome(world);
    if (scene == game::kBattleScene) return thinkBattle(world);
    pause(kGlance, "wait");
}

// Queues one action per call and looks again afterwards, since each tap may change which controls
// are there.
void Bot::thinkStart(engine::World& world) {
    const std::string start = std::string(game::kStartCanvas) + "/StartControls/";
    if (engine::GameObject* t = world.find(start + "Toggle隐私政策")) {
        auto* toggle = t->getComponent<engine::ui::Toggle>();
        if (toggle && !toggle->isOn()) {
            // Returns even if the toggle could not be tapped, so the enter button is not tried
            // without consent; beforeFrame then fills the empty queue with a short wait.
            if (tapObject(world, t, "start:consent")) push(Gesture::wait(0.3));
            return;
        }
        if (tapPath(world, start + "ButtonGame登录", "start:enter")) {
            push(Gesture::wait(0.5));
            return;
        }
    }
    if (tapPath(world, std::string(game::kStartCanvas) + "/LoginControls/ButtonTap登录", "start:login")) {
        push(Gesture::wait(1.0));
        return;
    }
    pause(kGlance, "start:wait");
}

// Queues at most one tap per call and returns true for it; the caller comes back until it gets
// false. With B open and A wanted, the first call taps B's tab, the next A's. False also comes
// back when the bar is missing or a tab cannot be tapped, so it does not prove that the panels are
// showing.
bool Bot::showPanels(engine::World& world, const std::vector<std::string>& panels) {
    engine::GameObject* bar = world.find("Canvas/BottomButtons/TabBar");
    if (!bar) return false;
    // Close what is not wanted first, so no panel lies over one that is.
    for (int pass = 0; pass < 2; ++pass)
        for (engine::Transform* child : bar->transform().children()) {
            auto* tab = child->gameObject().getComponent<game::BottomButtonController>();
            engine::GameObject* panel = tab ? tab->targetPanel.get() : nullptr;
            if (!panel) continue;
            const bool wanted = std::find(panels.begin(), panels.end(), panel->name()) != panels.end();
            const bool open = panel->activeInHierarchy();
            if (pass == 0 && open && !wanted && tapObject(world, &child->gameObject(), "home:tabs")) return true;
            if (pass == 1 && !open && wanted && tapObject(world, &child->gameObject(), "home:tabs")) return true;
        }
    return false;
}

void Bot::thinkHome(engine::World& world) {
    // The load panel is handled before anything else on the home screen: while it is there, the
    // bot either taps the middle of the screen, once the text says ready, or waits.
    if (world.find(game::kLoadPanelPath)) {
        engine::GameObject* text = world.find(game::kLoadTextPath);
        auto* t = text ? text->getComponent<engine::ui::Text>() : nullptr;
        if (t && t->text == game::kLoadReadyText) {
            doing_ = "home:enter battle";
            push(Gesture::tap(world.input().screenSize * 0.5f));
            push(Gesture::wait(0.3));
        } else {
            pause(kGlance, "home:loading");
        }
        return;
    }
    if (tapPath(world, "Canvas/通关Panel/Close", "home:cleared")) return;
    if (!world.find("Canvas/BottomButtons")) return pause(kGlance, "home:wait");

    if (!homeDone_) {
        // Inventory work goes on while manageInventory returns true and homeTime has not run out.
        // homeDone_ then keeps it from starting again until observe sees the next arrival home.
        if (world.time().time - homeStart_ < options_.homeTime && manageInventory(world)) return;
        homeDone_ = true;
    }
    const std::string level = chooseLevel();
    // The adventure panel is brought up before the level's button is looked for; this may take
    // several rounds of thinking.
    if (showPanels(world, {game::kAdventurePanelName})) return push(Gesture::wait(0.15));
    if (tapPath(world, game::LevelButtonPath(level), "home:choose level")) {
        push(Gesture::wait(0.5));
        return;
    }
    pause(kGlance, "home:wait");
}

// leaving_ is set only when the return button could be tapped. Otherwise the bot waits, and the
// next round of thinking comes here again as long as the reason holds.
void Bot::endBattle(engine::World& world, const char* why) {
    if (tapPath(world, game::kReturnButtonPath, why)) {
        leaving_ = true;
        push(Gesture::wait(0.5));
    } else {
        pause(kGlance, why);
    }
}

// The checks run from reasons to leave, through healing, to choosing a target; the first that
// applies queues its gestures and returns.
void Bot::thinkBattle(engine::World& world) {
    game::GameManager* gm = game::GameManager::Instance.get();
    game::PlayerController* hero = heroController();
    game::DataManager* dm = game::DataManager::Instance.get();
    const double now = world.time().time;
    const double elapsed = now - battleStart_;
    // Tested before the managers are looked at, so a battle that never becomes ready is left as
    // well. Unlike battleTime below, this limit does not wait for a fight to end.
    if (now - lastKill_ > options_.noProgressTime) return endBattle(world, "battle:no progress");
    if (!gm || !hero || !dm || !dm->Hero()) return pause(kGlance, "battle:wait");

    // The boss is down: close the cleared panel, then go home.
    if (engine::GameObject* cleared = gm->game通关Panel.get(); cleared && cleared->activeInHierarchy()) {
        // A win is not recorded once the hero has died in this battle. If the panel's Close cannot
        // be tapped, the checks below still run.
        if (!deathSeen_) recordWin();
        leaving_ = true;
        if (tapObject(world,
                      cleared->transform().find("Close") ? &cleared->transform().find("Close")->gameObject() : nullptr,
                      "battle:cleared"))
            return;
    }
    if (gm->isDeath) return endBattle(world, "battle:dead");

    const std::vector<engine::GameObject*> enemies = liveEnemies(world);
    const std::vector<engine::GameObject*> loot = drops(world);
    // An empty field counts as cleared only after clearedAfter seconds, and as a win only with at
    // least one kill and no death.
    if (elapsed > options_.clearedAfter && enemies.empty() && loot.empty()) {
        if (!deathSeen_ && battleKills_ > 0) recordWin();
        return endBattle(world, "battle:cleared");
    }
    // In a fight now: auto attack is on and its target is still alive. The time limit and the full
    // backpack both wait until this is over.
    const bool engaged =
        hero->isAutoAttack && hero->targetEnemyFOrAuto.get() && enemyAlive(*hero->targetEnemyFOrAuto.get());
    if (!engaged && elapsed > options_.battleTime) return endBattle(world, "battle:home with loot");

    // The drinking limit is rounded down: with MaxHp 101 and drinkBelow 0.5 it is int(50.5) = 50,
    // so 49 hit points call for a potion and 50 do not. When drinkPotion returns false, the fight
    // goes on.
    const game::DataPlayer& record = *dm->Hero();
    // (No retreat when out of potions: hit points come back only by potion,
    // level-up or a death, so going home alive would not help.)
    if (record.CurrentHp() < int(float(record.MaxHp()) * options_.drinkBelow) && drinkPotion(world)) return;
    // A full backpack loses what it picks up: home to sell, once per battle and only after a fair fight.
    int free = 0;
    // A slot is free when its entry exists and has a count of 0; null entries are not counted.
    for (const auto& s : dm->listDataKnapsack) free += s && s->Count() == 0 ? 1 : 0;
    if (!engaged && free == 0 && !loot.empty() && battleKills_ >= options_.winKills)
        return endBattle(world, "battle:backpack full");

    if (engaged) return pause(kGlance, "battle:fight");
    // Walking to a tapped enemy or drop; one it cannot reach in a while is given up.
    engine::GameObject* pursued = hero->targetItem.get() ? hero->targetItem.get() : hero->targetEnemyForMouse.get();
    if (pursued) {
        // The clock restarts when the target changes, so each chase gets the full pursueTime.
        if (pursued_.get() != pursued) {
            pursued_ = pursued;
            pursuedSince_ = now;
        }
        if (now - pursuedSince_ < options_.pursueTime) return pause(kGlance, "battle:fight");
        // The target given up stays ignored until the scene changes. The code goes on from here to
        // choose another at once.
        ignored_.emplace_back(pursued);
    }
    // Takes the list by value, so filtering leaves the caller's enemies and loot as they were.
    auto reachable = [this](std::vector<engine::GameObject*> list) {
        std::erase_if(list, [this](engine::GameObject* o) {
            return std::any_of(ignored_.begin(), ignored_.end(), [o](const auto& r) { return r.get() == o; });
        });
        return list;
    };

    const glm::vec3 at = hero->transform().position();
    // Each distance is used only if something was found. With dropPreference 5 and an enemy at 3,
    // a drop at 7 is chosen (7 < 8), while one at 9 loses to the enemy.
    float enemyDistance = 0.0f, dropDistance = 0.0f;
    engine::GameObject* enemy = nearest(reachable(enemies), at, &enemyDistance);
    engine::GameObject* drop = nearest(reachable(loot), at, &dropDistance);
    // Drops first while no enemy is much nearer: they are what the fights are for.
    engine::GameObject* target =
        drop && (!enemy || dropDistance < enemyDistance + options_.dropPreference) ? drop : enemy;
    if (!target) return pause(kGlance, "battle:search");
    const bool isDrop = target == drop;
    // The first of three ways to get there: tap the target itself, then the ground in its
    // direction, and only then the joystick.
    if (std::optional<glm::vec2> p = worldTapPointOf(world, *target)) {
        doing_ = isDrop ? "battle:pick up" : "battle:attack";
        push(Gesture::tap(*p));
        push(Gesture::wait(0.3));
        return;
    }
    // Off screen or behind something: walk towards it.
    if (std::optional<glm::vec2> p = groundTapToward(world, at, target->transform().position(), options_.walkStep)) {
        doing_ = isDrop ? "battle:walk to drop" : "battle:walk to enemy";
        push(Gesture::tap(*p));
        push(Gesture::wait(0.6));
        return;
    }
    if (engine::GameObject* stick = world.find(game::kJoystickPath)) {
        const engine::ui::Rect r = engine::ui::rectOf(*stick).screenRect();
        // The ground plane is x and z; they become the stick's x and y, and height is left out.
        glm::vec3 d = target->transform().position() - at;
        glm::vec2 dir{d.x, d.z};
        // Standing on the target gives a length near zero, which normalising would divide by; the
        // wobble alone then sets the direction.
        if (glm::length(dir) > 1e-3f) dir = glm::normalize(dir);
        // A little sideways wobble gets the hero round what it is stuck on.
        // (one draw a statement: the order of a call's arguments is the compiler's choice)
        const float wobbleZ = random_.floatInclusive(-options_.joystickWobble, options_.joystickWobble);
        // Swapping these two draws would change how a given seed plays.
        const float wobbleX = random_.floatInclusive(-options_.joystickWobble, options_.joystickWobble);
        dir += glm::vec2(wobbleX, wobbleZ);
        doing_ = "battle:joystick";
        // Half the shorter side keeps the reach inside the stick's rectangle if it is not square.
        // The wobble was added after normalising, so dir can be longer than 1.
        push(Gesture::joystick(r.center(), std::min(r.width, r.height) * 0.5f, dir, 0.6));
        return;
    }
    pause(kGlance, "battle:stuck");
}

// ---- the report -------------------------------------------------------------------

nlohmann::json Bot::report(engine::World& world) const {
    // Sales come from the game's own RunStats, while the other counts are the bot's observations.
    const game::RunStats& run = world.service<game::RunStats>();
    // Made an object from the start, so a run without wins reports {} and not null.
    nlohmann::json wins = nlohmann::json::object();
    for (const auto& [level, n] : memory_.wins) wins[level] = n;
    return {{"battles", stats_.battles},
            {"levelsPlayed", stats_.levelsPlayed},
            {"kills", stats_.kills},
            {"deaths", stats_.deaths},
            {"pickups", stats_.pickups},
            {"potionsDrunk", stats_.potionsDrunk},
            {"itemsEquipped", stats_.itemsEquipped},
            {"itemsStocked", stats_.itemsStocked},
            {"sales", run.sales},
            {"enhancements", stats_.enhancements},
            {"forgings", stats_.forgings},
            {"forgeSuccesses", stats_.forgeSuccesses},
            {"returnsHome", stats_.returnsHome},
            {"wins", wins},
            {"nextLevel", chooseLevel()},
            {"doing", doing_}};
}

}  // namespace app::bot
