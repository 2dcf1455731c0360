// Trigger entry: once per entry on both sides, again after leaving, in a
// fixed order, and safe when the answer destroys or switches off colliders.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/physics/Physics.h"

namespace {

using engine::BoxCollider;
using engine::Collider;
using engine::GameObject;
using engine::Physics;
using engine::SphereCollider;
using engine::World;

// Notes "Receiver<-Other" for every trigger entry its object hears of.
struct EntryProbe : engine::Component {
    std::vector<std::string>* log = nullptr;
    std::function<void(Collider&)> onEntry;
    void OnTriggerEnter(Collider& other) override {
        if (log) log->push_back(gameObject().name() + "<-" + other.gameObject().name());
        if (onEntry) onEntry(other);
    }
};

class Triggers : public ::testing::Test {
protected:
    GameObject& thing(const std::string& name, glm::vec3 at, bool trigger, bool sphereShape = true) {
        GameObject& o = world.create(name);
        o.transform().setPosition(at);
        if (sphereShape) {
            auto& c = o.addComponent<SphereCollider>();
            c.radius = 0.5f;
            c.isTrigger = trigger;
        } else {
            auto& c = o.addComponent<BoxCollider>();
            c.isTrigger = trigger;
        }
        o.addComponent<EntryProbe>().log = &log;
        return o;
    }
    std::vector<std::string> frame() {
        log.clear();
        world.step(1.0f / 60.0f);
        return log;
    }

    World world;
    Physics& physics = world.service<Physics>();
    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

TEST_F(Triggers, EntryIsReportedOnceToBothSidesAndAgainAfterLeaving) {
    GameObject& hero = thing("Hero", {0, 0, 0}, false, false);  // a unit box walking into a drop
    thing("Chest", {3, 0, 0}, true);
    EXPECT_EQ(frame(), Lines{});
    hero.transform().setPosition({1.9f, 0, 0});  // box face at 2.4, chest from 2.5: not yet
    EXPECT_EQ(frame(), Lines{});
    hero.transform().setPosition({2.0f, 0, 0});  // face at 2.5: touching counts
    EXPECT_EQ(frame(), (Lines{"Chest<-Hero", "Hero<-Chest"}));
    hero.transform().setPosition({2.6f, 0, 0});  // standing in it
    EXPECT_EQ(frame(), Lines{});
    EXPECT_EQ(frame(), Lines{});
    hero.transform().setPosition({-5, 0, 0});  // out
    EXPECT_EQ(frame(), Lines{});
    hero.transform().setPosition({3, 0, 0});  // and in again
    EXPECT_EQ(frame(), (Lines{"Chest<-Hero", "Hero<-Chest"}));
    EXPECT_EQ(physics.stats().triggerEntries, 2u);
}

TEST_F(Triggers, SimultaneousEntriesComeInCreationOrder) {
    thing("Bottle", {0.6f, 0, 0}, true);  // 1.2 apart: the two drops do not meet
    thing("Chest", {-0.6f, 0, 0}, true);
    thing("Hero", {20, 0, 0}, false);
    thing("Enemy", {0, 0.5f, 0}, false);
    EXPECT_EQ(frame(), (Lines{"Bottle<-Enemy", "Enemy<-Bottle", "Chest<-Enemy", "Enemy<-Chest"}));
    world.find("Hero")->transform().setPosition({0, -0.5f, 0});
    EXPECT_EQ(frame(), (Lines{"Bottle<-Hero", "Hero<-Bottle", "Chest<-Hero", "Hero<-Chest"}));
}

TEST_F(Triggers, TwoTriggersMakeOneEntryAndAnObjectNeverEntersItself) {
    // Two drops on the same spot: each hears of the other once, not twice.
    thing("DropA", {0, 0, 0}, true);
    thing("DropB", {0.2f, 0, 0}, true);
    // A trigger and a solid collider on one object do not meet.
    GameObject& hero = thing("Hero", {10, 0, 0}, false);
    auto& reach = hero.addComponent<SphereCollider>();
    reach.isTrigger = true;
    reach.radius = 2.0f;
    EXPECT_EQ(frame(), (Lines{"DropA<-DropB", "DropB<-DropA"}));
    EXPECT_EQ(frame(), Lines{});
}

TEST_F(Triggers, SwitchedOffTriggersReportNothingAndEnterAgainWhenSwitchedOn) {
    GameObject& chest = thing("Chest", {0, 0, 0}, true);
    thing("Hero", {0.5f, 0, 0}, false);
    auto* trigger = chest.getComponent<Collider>();
    trigger->setEnabled(false);
    EXPECT_EQ(frame(), Lines{});
    trigger->setEnabled(true);
    EXPECT_EQ(frame(), (Lines{"Chest<-Hero", "Hero<-Chest"}));
    chest.setActive(false);
    EXPECT_EQ(frame(), Lines{});
    chest.setActive(true);
    EXPECT_EQ(frame(), (Lines{"Chest<-Hero", "Hero<-Chest"}));
}

TEST_F(Triggers, AnswerThatDestroysTheDropOrSwitchesOffTheOtherIsSafe) {
    // The pick-up: the drop removes itself when the hero walks in.
    GameObject& chest = thing("Chest", {0, 0, 0}, true);
    GameObject& bottle = thing("Bottle", {0.1f, 0, 0}, true);
    for (GameObject* drop : {&chest, &bottle})
        drop->getComponent<EntryProbe>()->onEntry = [drop](Collider& other) {
            if (other.compareTag("Player")) drop->world().destroy(*drop);
        };
    GameObject& hero = thing("Hero", {5, 0, 0}, false);
    hero.setTag("Player");
    // The hero's answer switches the hero's own collider off, as death does.
    hero.getComponent<EntryProbe>()->onEntry = [&hero](Collider&) {
        hero.getComponent<SphereCollider>()->setEnabled(false);
    };
    EXPECT_EQ(frame(), (Lines{"Chest<-Bottle", "Bottle<-Chest"}));  // drops meeting drops do nothing here
    hero.transform().setPosition({0, 0, 0});
    // Both entries were found before any answer ran, so both are told.
    EXPECT_EQ(frame(), (Lines{"Chest<-Hero", "Hero<-Chest", "Bottle<-Hero", "Hero<-Bottle"}));
    EXPECT_EQ(world.find("Chest"), nullptr);
    EXPECT_EQ(world.find("Bottle"), nullptr);
    hero.getComponent<SphereCollider>()->setEnabled(true);
    EXPECT_EQ(frame(), Lines{});
}

TEST_F(Triggers, StandingInADropWhileOthersVanishIsNoNewEntry) {
    // Many older objects go away; the tables are packed, and the hero who
    // stays in the chest does not enter it again.
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 200; ++i) {
        GameObject& o = world.create("Rock");
        o.transform().setPosition({float(i), 50, 0});
        o.addComponent<BoxCollider>();
        crowd.push_back(&o);
    }
    thing("Chest", {0, 0, 0}, true);
    thing("Hero", {0.5f, 0, 0}, false);
    EXPECT_EQ(frame(), (Lines{"Chest<-Hero", "Hero<-Chest"}));
    for (GameObject* o : crowd) world.destroy(*o);
    EXPECT_EQ(frame(), Lines{});
    EXPECT_EQ(frame(), Lines{});
    world.find("Hero")->transform().setPosition({9, 0, 0});
    EXPECT_EQ(frame(), Lines{});
    world.find("Hero")->transform().setPosition({0, 0, 0});
    EXPECT_EQ(frame(), (Lines{"Chest<-Hero", "Hero<-Chest"}));
}

TEST_F(Triggers, EveryAwakeComponentOfTheObjectHears) {
    GameObject& chest = thing("Chest", {0, 0, 0}, true);
    auto& second = chest.addComponent<EntryProbe>();
    std::vector<std::string> secondLog;
    second.log = &secondLog;
    second.setEnabled(false);  // switched-off behaviours hear too, so they can switch themselves on
    thing("Hero", {0.5f, 0, 0}, false);
    EXPECT_EQ(frame(), (Lines{"Chest<-Hero", "Hero<-Chest"}));
    EXPECT_EQ(secondLog, Lines{"Chest<-Hero"});
}

}  // namespace
