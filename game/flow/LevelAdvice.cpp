/*
 * A fight is reduced to two numbers, the hero's blows per enemy and the damage taken meanwhile,
 * and a level suits when both stay under their limits. The recommendation tries the boss first and
 * then the regular levels, and LevelAdvisor turns it into marks and a line of text every frame.
 * Separately, BattleWinWatch counts living enemies in a battle and, once they are gone, records
 * the level in the preferences, where LevelAdvisor reads it back.
 */
#include "flow/LevelAdvice.h"

#include <algorithm>
#include <cmath>

#include "data/DataManager.h"
#include "enemies/EnemyController.h"
#include "flow/GameManager.h"

namespace game {

namespace {

constexpr const char* kRegularLevels[] = {"1", "10", "20", "30", "40", "50", "60", "70", "80", "90"};

// Expected damage of one blow: max(attack - defence, 1), doubled on a critical.
double blow(long long attack, long long defence, int criticalChance) {
    // Attack 50 against defence 30 with a 25 per cent critical chance gives 20 × 1.25 = 25. The
    // minimum of 1 also keeps the divisor in outlook above zero.
    const double base = static_cast<double>(std::max(attack - defence, 1LL));
    return base * (1.0 + std::clamp(criticalChance, 0, 100) / 100.0);
}

FightOutlook outlook(const DataPlayer& hero, long long enemyHp, long long enemyAttack, long long enemyDefence,
                     double enemyInterval, int enemyCritical, int attackers, int maxBlows) {
    FightOutlook out;
    const double perBlow = blow(hero.CurrentAttack(), enemyDefence, hero.CriticalChance());
    // Rounded up because a fight ends on a whole blow: at 25 per blow, 100 HP takes 4 blows and
    // 101 HP takes 5.
    out.blowsToFell = static_cast<long long>(std::ceil(static_cast<double>(std::max(enemyHp, 1LL)) / perBlow));
    out.secondsToFell = static_cast<double>(out.blowsToFell) * std::max(hero.AttackSpeed(), 0.1);
    // The lower limit of 0.1 s keeps a zero interval from dividing by zero.
    const double enemyDps = blow(enemyAttack, hero.CurrentDefence(), enemyCritical) / std::max(enemyInterval, 0.1);
    out.damageTaken = attackers * enemyDps * out.secondsToFell;
    // The blow limit is inclusive, but damage equal to the hero's full HP already fails, since the
    // hero would fall.
    out.suits = out.blowsToFell <= maxBlows && out.damageTaken < static_cast<double>(hero.MaxHp());
    return out;
}

}  // namespace

FightOutlook OutlookAt(const DataPlayer& hero, int level, const std::vector<GradeThreat>& grades) {
    if (grades.empty()) return {};
    // Levels 1 and 10 field grade 1, 20 and 30 grade 2, and so on.
    const std::size_t grade =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(level, 1) / 20), grades.size() - 1);
    // Level 50 gives 50 / 20 = 2, the third entry (grade 3); a shorter list uses its last entry
    // for the higher levels.
    const GradeThreat& g = grades[grade];
    // From level 80 up a fixed 20 per cent replaces the grade's own critical chance.
    const int critical = level >= 80 ? 20 : g.criticalChance;
    return outlook(hero, ScaleEnemyHp(level), ScaleEnemyStat(g.attack, level), ScaleEnemyStat(g.defence, level),
                   g.attackInterval, critical, kAdviceAttackers, kAdviceMaxBlows);
}

FightOutlook OutlookAgainstBoss(const DataPlayer& hero, const BossThreat& boss) {
    return outlook(hero, boss.maxHp, boss.attack, boss.defence, boss.attackInterval, boss.criticalChance,
                   kAdviceBossAttackers, kAdviceBossMaxBlows);
}

std::string RecommendedLevel(const DataPlayer& hero, const std::vector<GradeThreat>& grades, const BossThreat& boss) {
    if (OutlookAgainstBoss(hero, boss).suits) return "100";
    // The list rises and the loop does not stop at a failure, so the last suitable level wins even
    // if a lower one did not suit.
    std::string best = "1";
    for (const char* level : kRegularLevels)
        if (OutlookAt(hero, std::stoi(level), grades).suits) best = level;
    return best;
}

std::string LevelWonKey(const std::string& level) { return "已通关:" + level; }

bool IsLevelWon(engine::World& world, const std::string& level) {
    // A level without an entry reads as 0 and so counts as not won.
    return world.prefs().getFloat(LevelWonKey(level), 0.0f) >= 1.0f;
}

void MarkLevelWon(engine::World& world, const std::string& level) {
    // A level already won returns here, so winning it again does not write the preferences to
    // storage.
    if (level.empty() || IsLevelWon(world, level)) return;
    world.prefs().setFloat(LevelWonKey(level), 1.0f);
    world.prefs().save();
}

// ---------------------------------------------------------------- the panel's marks

std::string LevelAdvisor::Recommended() const {
    const DataManager* dm = DataManager::Instance.get();
    const DataPlayer* hero = dm ? dm->Hero() : nullptr;
    return hero ? RecommendedLevel(*hero, grades, boss) : std::string("1");
}

void LevelAdvisor::Update() {
    const std::string advised = Recommended();
    for (Marks& m : marks) {
        if (engine::GameObject* o = m.won.get()) o->setActive(IsLevelWon(world(), m.level));
        if (engine::GameObject* o = m.advised.get()) o->setActive(m.level == advised);
    }
    engine::ui::Text* t = textAdvice.get();
    const DataManager* dm = DataManager::Instance.get();
    const DataPlayer* hero = dm ? dm->Hero() : nullptr;
    if (!t || !hero) return;
    if (advised == "100") {
        const FightOutlook o = OutlookAgainstBoss(*hero, boss);
        t->text = "推荐挑战首领：约 " + std::to_string(o.blowsToFell) + " 击可击败首领，你撑得住它的进攻";
        return;
    }
    const FightOutlook o = OutlookAt(*hero, std::stoi(advised), grades);
    // "1" is also the answer when no level suits, so the outlook is worked out again to tell a
    // real recommendation from this fallback.
    if (!o.suits) {
        t->text = "推荐第 1 关：先在这里升级、收集装备，再去强化";
        return;
    }
    t->text =
        "推荐第 " + advised + " 关：约 " + std::to_string(o.blowsToFell) + " 击打倒一个敌人，能扛住三个敌人一起进攻";
}

// ---------------------------------------------------------------- the battle's outcome

void BattleWinWatch::Update() {
    if (done_) return;
    sinceLook_ += world().deltaTime();
    if (sinceLook_ < kLookEvery) return;
    sinceLook_ = 0.0f;
    int alive = 0;
    for (engine::GameObject* o : world().findAllWithTag("Enemy"))
        if (const EnemyController* e = o->getComponent<EnemyController>(); e && !e->isDeath) ++alive;
    if (alive > 0) {
        // Until an enemy has been seen alive, a count of zero means nothing; without this flag a
        // scene whose enemies are not there yet would count as won.
        sawEnemy_ = true;
        return;
    }
    if (!sawEnemy_) return;
    done_ = true;
    if (GameManager* gm = GameManager::Instance.get()) MarkLevelWon(world(), gm->currentEnemyLevel);
}

}  // namespace game
