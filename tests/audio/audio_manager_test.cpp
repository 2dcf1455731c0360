/*
 * Drives the audio manager in worlds without a sound device and checks both of its sides: the
 * volumes and preferences that its sliders change, and the clips that its play methods send to a
 * source. Most tests get their world from startRun, whose first frame has already run, so volumes
 * are restored before the test acts. What one run leaves to the next is the preferences file in
 * the fixture's folder. AudioManager::Instance is static, so tests with two runs close the first
 * in a scope of its own before they start the second.
 */
#include <algorithm>
#include <vector>

#include "AudioFixture.h"

using game::AudioManager;

namespace audio_test {
namespace {

class AudioManagerTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one starts without stored
    // preferences.
    TempDir dir{"audio"};
};

TEST_F(AudioManagerTest, FirstRunStartsEverythingAtHalfAndWritesNothing) {
    SoundRun run = startRun(dir.path());
    EXPECT_EQ(AudioManager::Instance.get(), &run.manager());
    for (engine::ui::Slider* s : {run.music, run.battle, run.ui}) EXPECT_FLOAT_EQ(s->value(), 0.5f);
    for (const char* child : kAllSources) EXPECT_FLOAT_EQ(run.source(child).volume(), 0.5f) << child;
    // The half is a default and not a stored choice: reading a missing key must not create it.
    EXPECT_EQ(run.world->prefs().size(), 0u);
    EXPECT_FALSE(fs::exists(dir.file("/prefs.json")));
}

// Each slider sets its own group of sources, stores its own key at once, and
// the next run starts from the stored value.
struct GroupCase {
    const char* name;
    // A pointer to member, because the parameters exist before any run does; the test applies it
    // to two different runs in turn.
    engine::ui::Slider* SoundRun::*slider;
    const char* key;
    // The children that must follow this slider. Sources not listed here are expected to stay at
    // 0.5.
    std::vector<std::string> sources;
    void (AudioManager::*play)();
    const char* playedSource;
};

// GoogleTest finds this by its name and argument type, and prints the group's name in failures
// instead of the raw bytes of the struct.
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class VolumeGroupTest : public AudioManagerTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(VolumeGroupTest, SliderSetsItsSourcesStoresItsKeyAndTheNextRunRestoresIt) {
    const GroupCase& c = GetParam();
    // Takes a std::string so that names are compared by their text and not by the address of the
    // literal.
    auto inGroup = [&](const std::string& s) {
        return std::find(c.sources.begin(), c.sources.end(), s) != c.sources.end();
    };
    {
        SoundRun run = startRun(dir.path());
        (run.*c.slider)->setValue(0.2f);
        // Walks all eleven sources, not just the group. For Music the manager's own source must
        // read 0.2 and the other ten 0.5, which catches a slider wired to too much as well as to
        // too little.
        for (const char* child : kAllSources)
            EXPECT_FLOAT_EQ(run.source(child).volume(), inGroup(child) ? 0.2f : 0.5f) << child;
        (run.manager().*c.play)();
        // The volume must also arrive at the backend with the play, not only stand in the source.
        ASSERT_NE(run.heard(c.playedSource), nullptr);
        EXPECT_FLOAT_EQ(run.heard(c.playedSource)->volume, 0.2f);
        // The fallback of -1 is no volume a slider can give, so a missing key cannot pass for a
        // stored one.
        EXPECT_FLOAT_EQ(run.world->prefs().getFloat(c.key, -1.0f), 0.2f);
        EXPECT_EQ(run.world->prefs().size(), 1u);
    }
    ASSERT_TRUE(fs::exists(dir.file("/prefs.json"))) << "the handler writes the preferences at once";
    SoundRun next = startRun(dir.path());
    EXPECT_FLOAT_EQ((next.*c.slider)->value(), 0.2f);
    for (const char* child : kAllSources)
        EXPECT_FLOAT_EQ(next.source(child).volume(), inGroup(child) ? 0.2f : 0.5f) << child;
    // The single key is the one loaded from the file. If restoring stored the defaults of the
    // other two sliders, there would be three.
    EXPECT_EQ(next.world->prefs().size(), 1u) << "restoring writes nothing back";
}

// The three groups hold 1, 9 and 1 sources and so cover kAllSources without overlap; a new source
// belongs in one of them and in that list. The first field becomes part of the test's name, where
// GoogleTest accepts only letters, digits and underscores, which is why it differs from the key.
INSTANTIATE_TEST_SUITE_P(
    Groups, VolumeGroupTest,
    ::testing::Values(GroupCase{"Music", &SoundRun::music, "背景音乐", {""}, &AudioManager::BgHome, ""},
                      GroupCase{"Battle",
                                &SoundRun::battle,
                                "战斗音效",
                                {"PlayerAttack", "Player回血", "Player升级", "PlayerFootstep", "BlowHit", "EnemyDeath",
                                 "HeroHurt", "HeroDeath", "Pickup"},
                                &AudioManager::PlayerAttack,
                                "PlayerAttack"},
                      GroupCase{
                          "Interface", &SoundRun::ui, "界面音效", {"界面音效"}, &AudioManager::ClickUI, "界面音效"}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST_F(AudioManagerTest, StoredVolumesOutsideTheRangeComeBackClampedBySliders) {
    {
        SoundRun first = startRun(dir.path());
        // Written straight to the preferences, since a slider would clamp the value before storing
        // it. That also goes round the handler that writes the file, hence the explicit save.
        first.world->prefs().setFloat("背景音乐", 3.0f);
        first.world->prefs().setFloat("界面音效", -1.0f);
        ASSERT_TRUE(first.world->prefs().save());
    }
    SoundRun run = startRun(dir.path());
    EXPECT_FLOAT_EQ(run.music->value(), 1.0f);
    // The source gets 1 and not the stored 3, so the volume it receives is the clamped one.
    EXPECT_FLOAT_EQ(run.source("").volume(), 1.0f);
    EXPECT_FLOAT_EQ(run.ui->value(), 0.0f);
    EXPECT_FLOAT_EQ(run.source("界面音效").volume(), 0.0f);
    // The battle key was never stored, so its group keeps the default beside two restored
    // neighbours.
    EXPECT_FLOAT_EQ(run.source("PlayerAttack").volume(), 0.5f);
}

TEST_F(AudioManagerTest, SecondInterfaceSoundInTheSameFrameReplacesTheFirst) {
    SoundRun run = startRun(dir.path());
    // No step between the two calls, so both fall into one frame and on one source.
    run.manager().Error();
    run.manager().ClickUI();
    const auto* voice = run.heard("界面音效");
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->clip, "Click");
    // Two plays on one voice: the second took the place of the first instead of sounding beside
    // it. The world's list below still holds both, in order.
    EXPECT_EQ(voice->plays, 2);
    const auto& plays = run.world->audioPlays();
    // Guards the index size() - 2, which would wrap round on a shorter list.
    ASSERT_GE(plays.size(), 2u);
    EXPECT_EQ(plays[plays.size() - 2].clip, "Error");
    EXPECT_EQ(plays.back().clip, "Click");
}

TEST_F(AudioManagerTest, MusicRestartsEvenWhenTheSameMusicPlays) {
    SoundRun run = startRun(dir.path());
    run.manager().BgHome();
    // 120 frames of 1/60 second make 2 seconds; the tolerance below takes up the rounding of that
    // many additions.
    run.step(120);
    ASSERT_NE(run.heard(""), nullptr);
    EXPECT_NEAR(run.heard("")->position, 2.0f, 0.05f);
    run.manager().BgHome();
    EXPECT_EQ(run.heard("")->clip, "BgHome");
    // Exactly two, so the manager started no music by itself in the first frame. It also means
    // that no stop came between the plays, because the backend's stop erases the voice along with
    // its count.
    EXPECT_EQ(run.heard("")->plays, 2);
    EXPECT_FLOAT_EQ(run.heard("")->position, 0.0f);
    EXPECT_TRUE(run.heard("")->loop);
    run.manager().BgAttack();
    EXPECT_EQ(run.heard("")->clip, "BgAttack");
    EXPECT_TRUE(run.heard("")->loop);
}

// Every play operation, by its method and by its name: which source sounds
// which clip. The hero sources keep their authored clips.
struct PlayCase {
    const char* op;
    void (AudioManager::*method)();
    const char* source;  // the source's object
    const char* clip;
};

// The music rows name the manager's own object, which the fixture's helpers address as "". Six
// operations share the interface source and are told apart by the clip alone; a new play method
// needs a row here to be covered.
const PlayCase kPlays[] = {
    {"BgHome", &AudioManager::BgHome, "AudioManager", "BgHome"},
    {"BgAttack", &AudioManager::BgAttack, "AudioManager", "BgAttack"},
    {"ClickUI", &AudioManager::ClickUI, "界面音效", "Click"},
    {"Error", &AudioManager::Error, "界面音效", "Error"},
    {"装备穿戴", &AudioManager::装备穿戴, "界面音效", "装备穿戴"},
    {"装备升级", &AudioManager::装备升级, "界面音效", "装备升级"},
    {"装备重铸失败", &AudioManager::装备重铸失败, "界面音效", "装备重铸失败"},
    {"商品卖出", &AudioManager::商品卖出, "界面音效", "商品卖出"},
    {"PlayerAttack", &AudioManager::PlayerAttack, "PlayerAttack", "PlayerAttack"},
    {"Player回血", &AudioManager::Player回血, "Player回血", "Player回血"},
    {"Player升级", &AudioManager::Player升级, "Player升级", "Player升级"},
    {"PlayerFootstep", &AudioManager::PlayerFootstep, "PlayerFootstep", "PlayerFootstep"},
    {"BlowHit", &AudioManager::BlowHit, "BlowHit", "BlowHit"},
    {"EnemyDeath", &AudioManager::EnemyDeath, "EnemyDeath", "EnemyDeath"},
    {"HeroHurt", &AudioManager::HeroHurt, "HeroHurt", "HeroHurt"},
    {"HeroDeath", &AudioManager::HeroDeath, "HeroDeath", "HeroDeath"},
    {"Pickup", &AudioManager::Pickup, "Pickup", "Pickup"},
};

TEST_F(AudioManagerTest, EachPlayOperationSoundsItsClipOnItsSource) {
    SoundRun run = startRun(dir.path());
    AudioManager& m = run.manager();
    for (const PlayCase& c : kPlays) {
        SCOPED_TRACE(c.op);
        // First pass by method pointer, second by name. Both must leave the same record, so a name
        // bound to the wrong method fails even if the method itself is right.
        for (int viaName = 0; viaName < 2; ++viaName) {
            // Taken anew in each pass because the list keeps growing over the whole table.
            const std::size_t before = run.world->audioPlays().size();
            if (viaName) ASSERT_TRUE(m.callOperation(c.op));
            else (m.*c.method)();
            ASSERT_EQ(run.world->audioPlays().size(), before + 1) << "exactly one source plays";
            EXPECT_EQ(run.world->audioPlays().back().sourceName, c.source);
            EXPECT_EQ(run.world->audioPlays().back().clip, c.clip);
        }
    }
    // The healing source has its own clip: a heal never sounds the level-up.
    EXPECT_EQ(run.source("Player回血").clip->name, "Player回血");
    EXPECT_EQ(run.source("Player升级").clip->name, "Player升级");
}

TEST_F(AudioManagerTest, CopyFromALaterSceneRemovesItselfAndTheFirstKeepsPlaying) {
    engine::World world;
    testsupport::prepareWorld(world, dir.path(), {.content = false});
    // Refilled by each scene that is built, so after the change it points to the new scene's
    // sliders and not to those of the first.
    std::vector<engine::ui::Slider*> sceneSliders;
    auto scene = [&](engine::World& w) {
        auto* music = &w.create("Slider背景音乐").addComponent<engine::ui::Slider>();
        auto* battle = &w.create("Slider战斗音效").addComponent<engine::ui::Slider>();
        auto* ui = &w.create("Slider界面音效").addComponent<engine::ui::Slider>();
        sceneSliders = {music, battle, ui};
        game::buildAudioManager(w, music, battle, ui);
    };
    // Both scenes share one builder, so the second load really creates a second manager with
    // sliders of its own.
    world.registerScene("GameHome", scene);
    world.registerScene("Game森林", scene);
    world.loadSceneNow("GameHome");
    world.step(1.0f / 60.0f);
    AudioManager* first = AudioManager::Instance.get();
    ASSERT_NE(first, nullptr);

    world.loadScene("Game森林");
    world.step(1.0f / 60.0f);
    world.step(1.0f / 60.0f);
    EXPECT_EQ(AudioManager::Instance.get(), first);
    // Counted by name, since the copy has the same one; objects already marked destroyed may still
    // be in the list and are left out.
    EXPECT_EQ(std::count_if(world.objects().begin(), world.objects().end(),
                            [](engine::GameObject* o) { return !o->destroyed() && o->name() == "AudioManager"; }),
              1);
    for (engine::ui::Slider* s : sceneSliders) {
        EXPECT_EQ(s->onValueChanged.listenerCount(), 0u) << "the copy attached nothing";
        // A new slider stands at 0, while a manager that restored it would have set 0.5, as the
        // first test shows.
        EXPECT_FLOAT_EQ(s->value(), 0.0f) << "the copy restored nothing";
    }
    // Emptied so that the count below is of this click alone. The click then proves that the first
    // manager's child sources outlived the scene they were built in.
    world.clearAudioPlays();
    first->ClickUI();
    ASSERT_EQ(world.audioPlays().size(), 1u);
    EXPECT_EQ(world.audioPlays().back().sourceName, "界面音效");
}

TEST_F(AudioManagerTest, DestroyedManagerReadsAsNoneAndLateSliderMovesDoNothing) {
    SoundRun run = startRun(dir.path());
    // Checked first, so that the zero further down means a listener was removed and not that there
    // never was one.
    ASSERT_EQ(run.music->onValueChanged.listenerCount(), 1u);
    run.world->destroy(*run.object);
    run.step();
    EXPECT_EQ(AudioManager::Instance.get(), nullptr);
    EXPECT_EQ(run.music->onValueChanged.listenerCount(), 0u);
    // The slider outlives the manager here. A handler still attached would store the 0.9, which
    // the empty preferences rule out.
    run.music->setValue(0.9f);
    EXPECT_EQ(run.world->prefs().size(), 0u);
}

TEST_F(AudioManagerTest, ManagerWithoutItsChildrenAndSlidersStaysSilentAndSaysWhy) {
    engine::World world;
    // Opened by hand because this world skips prepareWorld and startRun: the manager is a bare
    // component with no children and no sliders.
    world.prefs().open(dir.file("/prefs.json"), &world.log());
    auto& manager = world.create("AudioManager").addComponent<AudioManager>();
    world.step(1.0f / 60.0f);
    // The results are ignored; what counts is that each operation can be called without its source
    // and plays nothing.
    for (const PlayCase& c : kPlays) manager.callOperation(c.op);
    EXPECT_TRUE(world.audioPlays().empty());
    // The log must name the missing objects in quotes, so that a badly built scene can be traced
    // from its log.
    EXPECT_TRUE(world.log().contains("\"界面音效\""));
    EXPECT_TRUE(world.log().contains("\"战斗音效\""));
    EXPECT_EQ(world.prefs().size(), 0u);
}

}  // namespace
}  // namespace audio_test
