// The object pool: a released effect is parked, not freed, and comes back
// placed, shown and started again; what it holds is kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Pool.h"
#include "engine/World.h"

namespace {

using engine::GameObject;
using engine::Pool;
using engine::Prefab;
using engine::World;

// Counts its Awake and Start calls, and drifts like a floating number.
struct Spark : engine::Component {
    int awakes = 0, starts = 0;
    void Awake() override { ++awakes; }
    void Start() override { ++starts; }
    // Each frame lifts the spark by one unit, so a used spark no longer sits where its template
    // put it and a missing reset of its place shows up in the position checks.
    void Update() override { transform().setLocalPosition(transform().localPosition() + glm::vec3(0, 1, 0)); }
};

// Members are built in the order they are declared, so world has to stand before pool, which is a
// reference to a service asked of that world.
class PoolTest : public ::testing::Test {
protected:
    // The scene builds nothing. It is registered by name so that a test can load it again and see
    // what happens to the shelf when the scene is replaced.
    void SetUp() override {
        world.registerScene("A", [](World&) {});
        world.loadSceneNow("A");
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    World world;
    Pool& pool = world.service<Pool>();
    // The builder sets a scale of 0.5, unlike the default, so that a respawn after someone changed
    // the scale can be told from one that puts the template's value back.
    const Prefab spark{"Spark", [](GameObject& o) {
                           o.transform().setLocalScale(glm::vec3(0.5f));
                           o.addComponent<Spark>();
                       }};
    const float dt = 1.0f / 60.0f;
};

TEST_F(PoolTest, AReleasedObjectIsParkedThenComesBackPlacedShownAndStartedAgain) {
    GameObject& anchor = world.create("Anchor");
    anchor.transform().setPosition({10, 0, 0});
    GameObject& first = pool.spawn(spark, {1, 2, 3}, glm::quat(1, 0, 0, 0), &anchor.transform());
    auto* s = first.getComponent<Spark>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(first.transform().parent(), &anchor.transform());
    EXPECT_EQ(first.transform().position(), glm::vec3(1, 2, 3));
    // Half a second is 30 frames at this dt. After 29 the object must still be shown, and two more
    // steps take it past the due time with a frame to spare for rounding.
    pool.release(first, 0.5f);
    steps(29);
    EXPECT_TRUE(first.activeInHierarchy()) << "still shown before its time";
    EXPECT_EQ(pool.idle(spark), 0u);
    steps(2);
    EXPECT_FALSE(first.activeInHierarchy());
    EXPECT_FALSE(first.destroyed());
    EXPECT_EQ(pool.idle(spark), 1u);
    EXPECT_EQ(anchor.transform().childCount(), 0u) << "parked away from the anchor, so it does not go with it";

    // The same object comes back, where it is asked for, at the template's scale.
    first.transform().setLocalScale(glm::vec3(3.0f));
    GameObject& again = pool.spawn(spark, {4, 5, 6}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(again.activeInHierarchy());
    EXPECT_EQ(again.transform().parent(), nullptr);
    EXPECT_EQ(again.transform().position(), glm::vec3(4, 5, 6));
    EXPECT_EQ(again.transform().localScale(), glm::vec3(0.5f));
    EXPECT_EQ(pool.idle(spark), 0u);
    // Spawning alone does not call Start, so the count is still 1 here. The next step calls it and
    // makes it 2, while awakes stays at 1 because the object was not built anew.
    EXPECT_EQ(s->starts, 1);
    steps(1);
    EXPECT_EQ(s->awakes, 1) << "built once";
    EXPECT_EQ(s->starts, 2) << "its first frame begins again";
}

// Only a Start: once started, the frame no longer looks at it, until the pool brings it back.
struct Mark : engine::Component {
    int starts = 0;
    void Start() override { ++starts; }
};

TEST_F(PoolTest, AComponentWithoutUpdateStartsAgainEachTimeItComesBack) {
    const Prefab marked{"Marked", [](GameObject& o) { o.addComponent<Mark>(); }};
    GameObject& first = pool.spawn(marked, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    Mark* m = first.getComponent<Mark>();
    ASSERT_NE(m, nullptr);
    // Each round sees one more Start, 1 then 2 then 3, and ends with the object spawned again but
    // not yet stepped. That last spawn accounts for the fourth Start after the loop.
    for (int use = 1; use <= 3; ++use) {
        steps(3);
        EXPECT_EQ(m->starts, use);
        pool.release(first, 0.0f);
        steps(2);
        ASSERT_EQ(pool.idle(marked), 1u);
        EXPECT_EQ(&pool.spawn(marked, {1, 0, 0}, glm::quat(1, 0, 0, 0)), &first);
    }
    steps(1);
    EXPECT_EQ(m->starts, 4);
}

TEST_F(PoolTest, ALocalSpawnTakesTheTemplatesOwnPlaceUnderTheParent) {
    GameObject& holder = world.create("Holder");
    holder.transform().setPosition({0, 0, 7});
    GameObject& o = pool.spawn(spark, &holder.transform());
    // Three steps raise the local y from 0 to 3. If the respawn kept that place, back would stand
    // at (0, 3, 7) in the world and not at the holder's (0, 0, 7).
    steps(3);  // the spark drifts up
    pool.release(o);
    GameObject& back = pool.spawn(spark, &holder.transform());
    ASSERT_EQ(&back, &o);
    EXPECT_EQ(back.transform().localPosition(), glm::vec3(0));
    EXPECT_EQ(back.transform().position(), glm::vec3(0, 0, 7));
}

TEST_F(PoolTest, AnObjectNotFromThePoolIsDestroyedOnRelease) {
    // Made from the same prefab but by the world, so the pool has no shelf entry to return it to.
    // The 0.1 s delay is 6 frames: alive after 5, gone after 7, and the idle count stays 0.
    GameObject& plain = world.instantiate(spark);
    // Once the object is destroyed, plain must not be used. The Ref can still be asked, and it
    // tests false from then on.
    const engine::Ref<GameObject> ref(plain);
    pool.release(plain, 0.1f);
    steps(5);
    EXPECT_TRUE(ref);
    steps(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(pool.idle(spark), 0u);
}

TEST_F(PoolTest, AReleaseMeantForAnEarlierUseLeavesTheNextUseAlone) {
    GameObject& o = pool.spawn(spark, nullptr);
    pool.release(o, 1.0f);
    pool.release(o);  // parked at once, before the timed release is due
    GameObject& reused = pool.spawn(spark, nullptr);
    ASSERT_EQ(&reused, &o);
    // The timed release was due after 60 frames. Since reused is the very same object as o, its
    // address cannot tell the two uses apart, so the pending release has to be tied to one use.
    steps(70);  // past the first use's due time
    EXPECT_TRUE(reused.activeInHierarchy());
}

TEST_F(PoolTest, ParkedObjectsGoWithTheirSceneAndPrewarmFillsTheShelf) {
    pool.prewarm(spark, 3);
    EXPECT_EQ(pool.idle(spark), 3u);
    std::vector<GameObject*> out;
    for (int i = 0; i < 3; ++i) out.push_back(&pool.spawn(spark, nullptr));
    EXPECT_EQ(pool.idle(spark), 0u);
    for (GameObject* o : out) {
        ASSERT_NE(o->getComponent<Spark>(), nullptr);
        EXPECT_EQ(o->getComponent<Spark>()->awakes, 1) << "built and woken once";
        pool.release(*o);
    }
    EXPECT_EQ(pool.idle(spark), 3u);

    // Loading the scene again, even under the same name, takes the parked sparks with it. The
    // pointers in out are not touched after this.
    world.loadSceneNow("A");
    EXPECT_EQ(pool.idle(spark), 0u) << "the new scene starts with an empty shelf";
    GameObject& fresh = pool.spawn(spark, nullptr);
    EXPECT_TRUE(fresh.activeInHierarchy());
    EXPECT_EQ(fresh.getComponent<Spark>()->awakes, 1);
}

}  // namespace
