// What the bot sees of a battle field: the live enemies and the drops, in
// creation order, and the one walk that finds both agreeing with the two
// separate looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bot/View.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"

namespace {

using engine::GameObject;

TEST(BotView, OneWalkFindsTheLiveEnemiesAndTheDropsTheSeparateLooksFind) {
    engine::World world;
    struct Case {
        const char* name;
        const char* tag;
        bool body;    // a solid collider (an enemy's body; off once dead)
        bool hidden;  // the object or its parent is inactive
        bool destroyed;
    };
    const Case cases[] = {
        {"drop1", "Item", false, false, false},     {"enemy1", "Enemy", true, false, false},
        {"dead", "Enemy", false, false, false},     {"hiddenEnemy", "Enemy", true, true, false},
        {"hiddenDrop", "Item", false, true, false}, {"goneDrop", "Item", false, false, true},
        {"goneEnemy", "Enemy", true, false, true},  {"tree", "Untagged", true, false, false},
        {"enemy2", "Enemy", true, false, false},    {"drop2", "Item", false, false, false},
    };
    GameObject& hiddenParent = world.create("HiddenParent");
    hiddenParent.setActive(false);
    for (const Case& c : cases) {
        GameObject& o = world.create(c.name, c.hidden && c.tag[0] == 'I' ? &hiddenParent.transform() : nullptr);
        o.setTag(c.tag);
        if (c.body) o.addComponent<engine::SphereCollider>();
        if (c.hidden && c.tag[0] == 'E') o.setActive(false);
        if (c.destroyed) world.destroy(o);
    }
    auto names = [](const std::vector<GameObject*>& objects) {
        std::vector<std::string> out;
        for (const GameObject* o : objects) out.push_back(o->name());
        return out;
    };
    std::vector<GameObject*> enemies, loot;
    // Filled lists are emptied first.
    enemies.push_back(&hiddenParent);
    loot.push_back(&hiddenParent);
    app::bot::liveEnemiesAndDrops(world, enemies, loot);
    EXPECT_EQ(names(enemies), (std::vector<std::string>{"enemy1", "enemy2"}));
    EXPECT_EQ(names(loot), (std::vector<std::string>{"drop1", "drop2"}));
    EXPECT_EQ(enemies, app::bot::liveEnemies(world));
    EXPECT_EQ(loot, app::bot::drops(world));
}

}  // namespace
