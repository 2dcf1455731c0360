/*
 * Writes a bot run out as one JSON object a line by comparing each frame with the one before. The
 * members hold the last seen hero level, bot counters and scene name; afterFrame writes a line
 * when one of the logged values has moved, then stores the new value. A battle lives in battle_
 * from the frame its scene appears, is marked ended when the scene changes, and is written by
 * closeBattle on the next call. finish writes what is still open and closes the stream, so it has
 * to be the last call.
 */
#include "BalanceLog.h"
#include "data/Catalogue.h"

#include <cmath>

#include "bot/Bot.h"
#include "content/Content.h"
#include "data/DataManager.h"
#include "enemies/BattleStats.h"
#include "flow/GameManager.h"
#include "flow/RunStats.h"

namespace app {
namespace {

// Callers dereference DataItem() right after this test, so it has to reject a null slot, a count
// below one and a slot without an item.
bool filled(const std::shared_ptr<game::DataSlot>& s) { return s && s->Count() >= 1 && s->DataItem(); }

nlohmann::json itemJson(const game::DataItem& item) {
    return {{"name", item.Name()},           {"star", item.Star()},           {"level", item.Level()},
            {"crit", item.CriticalChance()}, {"attribute", item.Attribute()}, {"value", item.Value()}};
}

// Equipment of a list (potions and empty slots left out), in list order.
nlohmann::json equipmentOf(const game::SlotList& list) {
    // Starts as an explicit array because a default json value is null: a hero wearing nothing is
    // logged as [] and not as null.
    nlohmann::json out = nlohmann::json::array();
    for (const auto& s : list)
        if (filled(s) && s->DataItem()->Type() != game::kPotionType) out.push_back(itemJson(*s->DataItem()));
    return out;
}

// Counts units, not slots: potion slots holding 3 and 2 give 5.
int potionsOnBar(const game::DataManager& dm) {
    int n = 0;
    for (const auto& s : dm.listDataAction)
        if (filled(s) && s->DataItem()->Type() == game::kPotionType) n += s->Count();
    return n;
}

// Game seconds to the millisecond: the frame times' float sums carry digits that mean nothing.
double seconds(double t) { return std::round(t * 1000.0) / 1000.0; }

// Looks the level up with find since the bot is const; a level without an entry counts as 0 wins.
int winsAt(const bot::Bot& bot, const std::string& level) {
    const auto& wins = bot.memory().wins;
    const auto it = wins.find(level);
    return it == wins.end() ? 0 : it->second;
}

}  // namespace

BalanceLog::BalanceLog(const std::string& path, std::uint64_t seed) : out_(path, std::ios::binary | std::ios::trunc) {
    write({{"t", 0.0}, {"ev", "start"}, {"seed", seed}});
}

// dump() without an indent stays on one line and escapes line breaks inside strings, which keeps
// the file at one object a line.
void BalanceLog::write(const nlohmann::json& line) { out_ << line.dump() << '\n'; }

bool BalanceLog::sample(engine::World& world, const bot::Bot& bot, double t) {
    const game::DataManager* dm = game::DataManager::Instance.get();
    const game::DataPlayer* hero = dm ? dm->Hero() : nullptr;
    // Returning false leaves nextSample_ where it is in afterFrame, so the sample is tried again
    // on the next frame.
    if (!hero) return false;
    const game::RunStats* run = world.findService<game::RunStats>();
    const game::BattleStats* battles = world.findService<game::BattleStats>();
    write({{"t", seconds(t)},
           {"ev", "sample"},
           {"heroLevel", hero->Level()},
           {"exp", hero->CurrentExp()},
           {"gold", hero->Money()},
           {"goldEarned", run ? run->goldEarned : 0},
           {"goldSpent", run ? run->goldSpent : 0},
           {"sales", run ? run->sales : 0},
           {"kills", battles ? battles->kills : 0},
           {"battles", bot.stats().battles},
           {"equip", equipmentOf(dm->listDataEquip)}});
    return true;
}

void BalanceLog::afterFrame(engine::World& world, const bot::Bot& bot) {
    const double t = world.time().unscaledTime;
    const game::DataManager* dm = game::DataManager::Instance.get();
    const game::DataPlayer* hero = dm ? dm->Hero() : nullptr;
    const game::BattleStats* stats = world.findService<game::BattleStats>();
    const std::int64_t kills = stats ? stats->kills : 0;
    const std::int64_t deaths = stats ? stats->heroDeaths : 0;

    // heroLevel_ starts at -1, so the first level seen is only stored: -1 to 1 writes nothing, 1
    // to 2 writes a line.
    if (hero && hero->Level() != heroLevel_) {
        if (heroLevel_ >= 0) write({{"t", seconds(t)}, {"ev", "level"}, {"heroLevel", hero->Level()}});
        heroLevel_ = hero->Level();
    }
    // The first sample as soon as there is a hero (the data manager comes with the first scene).
    if (t + 1e-9 >= nextSample_ && sample(world, bot, t)) nextSample_ += kSampleEvery;

    // The workshops, as the bot counts its presses (it sees what a press did a moment later).
    const bot::BotStats& b = bot.stats();
    if (dm && b.forgings != forgings_) {
        // An attempt succeeded if the success counter moved along with the attempt counter:
        // attempts 4 to 5 with successes still at 2 gives ok false.
        const bool ok = b.forgeSuccesses != forgeSuccesses_;
        nlohmann::json line = {{"t", seconds(t)}, {"ev", "forge"}, {"ok", ok}};
        // The item is read after the attempt, so star and crit are the resulting values. With the
        // slot empty the line goes out without item fields.
        if (!dm->listData打造.empty() && filled(dm->listData打造[0])) {
            const game::DataItem& item = *dm->listData打造[0]->DataItem();
            line.update({{"item", item.Name()}, {"star", item.Star()}, {"crit", item.CriticalChance()}});
        }
        write(line);
    }
    // Stored outside the if, so attempts counted while there is no data manager are not reported
    // later as new ones.
    forgings_ = b.forgings;
    forgeSuccesses_ = b.forgeSuccesses;
    if (dm && b.enhancements != enhancements_) {
        // Levels gained within one frame share a line: a counter going from 7 to 10 gives gained
        // 3.
        nlohmann::json line = {{"t", seconds(t)}, {"ev", "enhance"}, {"gained", b.enhancements - enhancements_}};
        if (!dm->listData强化.empty() && filled(dm->listData强化[0])) {
            const game::DataItem& item = *dm->listData强化[0]->DataItem();
            line.update({{"item", item.Name()}, {"star", item.Star()}, {"level", item.Level()}});
        }
        write(line);
    }
    enhancements_ = b.enhancements;

    // Battles: from the battle scene's first frame to the bot's verdict a frame after it left.
    const std::string& scene = world.activeScene();
    // Must come before the scene check below. A battle marked ended there waits one call, which
    // gives the bot its frame to count the win, and battle_ is free again before a new battle can
    // be stored in it.
    if (battle_ && battle_->ended) closeBattle(world, bot, nullptr);
    if (scene != scene_) {
        // scene_ still holds the previous frame's scene here, so this is the frame in which the
        // battle scene was left.
        if (battle_ && scene_ == game::kBattleScene) {
            battle_->ended = true;
            battle_->end = t;
        }
        if (scene == game::kBattleScene) {
            const game::GameManager* gm = game::GameManager::Instance.get();
            Battle next;
            next.level = gm ? gm->currentEnemyLevel : std::string();
            next.start = t;
            // Kills, deaths and wins are running totals; closeBattle compares them with these
            // starting values to get the battle's own share.
            next.kills = kills;
            next.deaths = deaths;
            next.wins = winsAt(bot, next.level);
            next.heroLevel = hero ? hero->Level() : 0;
            next.lastPotions = dm ? potionsOnBar(*dm) : 0;
            battle_ = next;
        }
        scene_ = scene;
    }
    if (battle_ && !battle_->ended && dm) {
        const int potions = potionsOnBar(*dm);
        // Only a drop counts as use. From 5 to 3 adds 2; a rise from 3 to 4 adds nothing but moves
        // the baseline, so a later drop to 3 adds 1.
        if (potions < battle_->lastPotions) battle_->potionsUsed += battle_->lastPotions - potions;
        battle_->lastPotions = potions;
    }
}

// Needs battle_ to be set. A non-null unfinished is written as the outcome as it is; with null the
// outcome is worked out from the counters.
void BalanceLog::closeBattle(engine::World& world, const bot::Bot& bot, const char* unfinished) {
    const Battle& b = *battle_;
    const game::DataManager* dm = game::DataManager::Instance.get();
    const game::DataPlayer* hero = dm ? dm->Hero() : nullptr;
    const game::BattleStats* stats = world.findService<game::BattleStats>();
    const std::int64_t kills = stats ? stats->kills : 0;
    const std::int64_t deaths = stats ? stats->heroDeaths : 0;
    // Death is tested before the win, so a battle in which both counters rose is logged as died.
    const char* outcome = unfinished                      ? unfinished
                          : deaths > b.deaths             ? "died"
                          : winsAt(bot, b.level) > b.wins ? "won"
                                                          : "left";
    write({{"t", seconds(b.ended ? b.end : world.time().unscaledTime)},
           {"ev", "battle"},
           {"level", b.level},
           {"start", seconds(b.start)},
           {"outcome", outcome},
           {"kills", kills - b.kills},
           {"potions", b.potionsUsed},
           {"heroLevelStart", b.heroLevel},
           {"heroLevelEnd", hero ? hero->Level() : 0}});
    // b refers into battle_, so the reset has to follow the last use of b.
    battle_.reset();
}

bool BalanceLog::finish(engine::World& world, const bot::Bot& bot) {
    // A battle whose scene has already been left still gets its real outcome; only one being
    // fought is called unfinished.
    if (battle_) closeBattle(world, bot, battle_->ended ? nullptr : "unfinished");
    const double t = world.time().unscaledTime;
    sample(world, bot, t);
    nlohmann::json end = {{"t", seconds(t)}, {"ev", "end"}};
    if (const game::DataManager* dm = game::DataManager::Instance.get()) {
        end["equip"] = equipmentOf(dm->listDataEquip);
        end["bag"] = equipmentOf(dm->listDataKnapsack);
    }
    write(end);
    out_.close();  // a full disk shows only when the last bytes go out
    // The stream's error state is sticky, so this also reports a failed open or an earlier failed
    // write.
    return !out_.fail();
}

}  // namespace app
