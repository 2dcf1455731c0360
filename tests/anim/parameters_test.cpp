// Animator parameters: kinds, defaults, per-animator values, and misuse that
// must warn once and change nothing.
#include "AnimFixture.h"

namespace animtest {
namespace {

// Builds a controller with a float, two bools of opposite default and a trigger, then checks what
// Animators created from it read back. Values are set by name or by id and read again, and the
// world's log shows whether a call was accepted quietly or warned about. Setting values needs no
// frame; stepping matters where a trigger must outlast frames or an Animator has no controller.
std::shared_ptr<AnimatorController> heroLike() {
    auto c = std::make_shared<AnimatorController>("Hero");
    c->addFloat("Speed", 0.5f);
    c->addBool("Death");
    c->addBool("Critical", true);
    c->addTrigger("Attack");
    c->addState("Idle", clip("Idle", 1.0f, true));
    return c;
}

using Params = AnimTest;

TEST_F(Params, DefaultsThenValuesByKind) {
    Animator& a = animated(heroLike());
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 0.5f);
    EXPECT_FALSE(a.getBool("Death"));
    EXPECT_TRUE(a.getBool("Critical"));
    EXPECT_FALSE(a.getBool("Attack"));  // a trigger reads as a bool: set or not

    // Each value is moved away from its default, so a write that did nothing would show.
    a.setFloat("Speed", 12.25f);
    a.setBool("Death", true);
    a.setBool("Critical", false);
    a.setTrigger("Attack");
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 12.25f);
    EXPECT_TRUE(a.getBool("Death"));
    EXPECT_FALSE(a.getBool("Critical"));
    EXPECT_TRUE(a.getBool("Attack"));
    a.resetTrigger("Attack");
    EXPECT_FALSE(a.getBool("Attack"));

    // No transition uses the trigger: it stays set over frames.
    a.setTrigger("Attack");
    step(3);
    EXPECT_TRUE(a.getBool("Attack"));
    // Correct use, including the reset and a trigger that nothing consumes, must log nothing.
    EXPECT_TRUE(world.log().lines().empty());
}

TEST_F(Params, EachAnimatorKeepsItsOwnValues) {
    // Both Animators share one controller, so the untouched defaults in B show that values live in
    // the Animator.
    auto c = heroLike();
    Animator& a = animated(c, "A");
    Animator& b = animated(c, "B");
    a.setFloat("Speed", 3.0f);
    a.setTrigger("Attack");
    EXPECT_FLOAT_EQ(b.getFloat("Speed"), 0.5f);
    EXPECT_FALSE(b.getBool("Attack"));
}

// Wrong names and wrong kinds: each warns once per name and leaves every value as it was.
TEST_F(Params, MisuseWarnsOncePerNameAndChangesNothing) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> misuse;
        const char* fragment;
    };
    // A mistaken write that got through would show in the checks below: 1.0 stored in Death would
    // make it read true. The last case is a read, which has to give 0 for an unknown name as well
    // as warn.
    const std::vector<Case> cases = {
        {"float on a bool", [](Animator& a) { a.setFloat("Death", 1.0f); }, "\"Death\" is a bool, not a float"},
        {"bool on a float", [](Animator& a) { a.setBool("Speed", true); }, "\"Speed\" is a float, not a bool"},
        {"trigger on a bool", [](Animator& a) { a.setTrigger("Critical"); }, "\"Critical\" is a bool, not a trigger"},
        {"bool on a trigger", [](Animator& a) { a.setBool("Attack", true); }, "\"Attack\" is a trigger, not a bool"},
        {"unknown name", [](Animator& a) { a.setFloat("Sped", 2.0f); }, "has no parameter \"Sped\""},
        {"unknown read", [](Animator& a) { EXPECT_FLOAT_EQ(a.getFloat("Sped"), 0.0f); }, "has no parameter \"Sped\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world per case starts with an empty log, so the counts belong to that case alone.
        World w;
        Animator& a = w.create("Hero").addComponent<Animator>(heroLike());
        for (int i = 0; i < 3; ++i) c.misuse(a);
        EXPECT_EQ(w.log().count(c.fragment), 1u);
        // The total is checked besides the matching count, so an extra warning with other wording
        // would fail too.
        EXPECT_EQ(w.log().lines().size(), 1u);
        EXPECT_FLOAT_EQ(a.getFloat("Speed"), 0.5f);
        EXPECT_FALSE(a.getBool("Death"));
        EXPECT_TRUE(a.getBool("Critical"));
        EXPECT_FALSE(a.getBool("Attack"));
    }
}

TEST_F(Params, ByIdChecksTheKindToo) {
    Animator& a = animated(heroLike());
    const int speed = a.parameterId("Speed");
    const int death = a.parameterId("Death");
    ASSERT_GE(speed, 0);
    ASSERT_GE(death, 0);
    // Unknown names give -1, which is why valid ids are checked to be 0 or more before use.
    EXPECT_EQ(a.parameterId("Nope"), -1);
    a.setFloat(speed, 4.0f);
    a.setFloat(death, 4.0f);  // a bool: ignored
    // The controller declares four parameters, so 99 matches none of them.
    a.setFloat(99, 4.0f);     // out of range: ignored
    EXPECT_FLOAT_EQ(a.getFloat(speed), 4.0f);
    EXPECT_FALSE(a.getBool("Death"));
}

TEST_F(Params, WithoutControllerEverythingIsInert) {
    Animator& a = world.create("Bare").addComponent<Animator>();
    // With no controller there is nowhere to keep the value, so the read gives 0 and not the 1
    // just set. State and pose names stay empty, even after stepping.
    a.setFloat("Speed", 1.0f);
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 0.0f);
    EXPECT_EQ(a.currentStateName(), "");
    step(2);
    EXPECT_EQ(a.pose().state, "");
}

}  // namespace
}  // namespace animtest
