#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "content/audio/AudioContent.h"
#include "content/audio/Synth.h"
#include "engine/World.h"

namespace {

using game::ClipPtr;

std::atomic<int>& renders() {
    static std::atomic<int> count{0};
    return count;
}

struct ClipCase {
    ClipPtr game::AudioClips::*clip;
    const char* name;
    float minSeconds;
    float maxSeconds;
    bool music;
};

const ClipCase kClips[] = {
    {&game::AudioClips::home, "BgHome", 15.0f, 30.0f, true},
    {&game::AudioClips::battle, "BgAttack", 15.0f, 30.0f, true},
    {&game::AudioClips::click, "Click", 0.02f, 0.3f, false},
    {&game::AudioClips::error, "Error", 0.1f, 1.0f, false},
    {&game::AudioClips::equip, "装备穿戴", 0.1f, 1.5f, false},
    {&game::AudioClips::upgrade, "装备升级", 0.3f, 2.0f, false},
    {&game::AudioClips::reforgeFailed, "装备重铸失败", 0.2f, 1.5f, false},
    {&game::AudioClips::sold, "商品卖出", 0.1f, 1.5f, false},
    {&game::AudioClips::chose, "Chose", 0.2f, 2.0f, false},
    {&game::AudioClips::enterError, "EnterError", 0.1f, 1.0f, false},
    {&game::AudioClips::swing, "PlayerAttack", 0.1f, 0.8f, false},
    {&game::AudioClips::heal, "Player回血", 0.3f, 2.0f, false},
    {&game::AudioClips::levelUp, "Player升级", 0.5f, 2.5f, false},
    {&game::AudioClips::footstep, "PlayerFootstep", 0.05f, 0.4f, false},
    {&game::AudioClips::blowHit, "BlowHit", 0.05f, 0.4f, false},
    {&game::AudioClips::enemyDeath, "EnemyDeath", 0.2f, 1.5f, false},
    {&game::AudioClips::heroHurt, "HeroHurt", 0.1f, 0.6f, false},
    {&game::AudioClips::heroDeath, "HeroDeath", 0.5f, 2.5f, false},
    {&game::AudioClips::pickup, "Pickup", 0.1f, 0.8f, false},
};

TEST(SynthesisedClips, AreFiniteLoudEnoughNeverClipAndStartAndEndAtRest) {
    const game::AudioClips& clips = game::audioClips();
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.name);
        const ClipPtr& clip = clips.*c.clip;
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name, c.name);
        EXPECT_TRUE(clip->sampleRate == 44100 || clip->sampleRate == 22050);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);
        float peak = 0.0f;
        bool finite = true;
        for (float s : clip->samples()) {
            finite = finite && std::isfinite(s);
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_TRUE(finite);
        EXPECT_LT(peak, 1.0f);
        EXPECT_GT(peak, 0.35f) << "peaks near -3 dBFS, not far below";
        if (!c.music) {
            EXPECT_LT(std::abs(clip->samples().front()), 1e-3f) << "no click at the start";
            EXPECT_LT(std::abs(clip->samples().back()), 1e-3f) << "no click at the end";
        }
    }
}

// A loop seam is heard as a click when the step from the last sample to the
// first is larger than the steps the music takes around it.
TEST(SynthesisedClips, MusicLoopsJoinWithoutAStep) {
    const game::AudioClips& clips = game::audioClips();
    for (const ClipPtr& clip : {clips.home, clips.battle}) {
        SCOPED_TRACE(clip->name);
        const std::vector<float>& s = clip->samples();
        const std::size_t n = s.size();
        ASSERT_GT(n, 1000u);
        float around = 0.0f;
        for (std::size_t i = 1; i < 64; ++i) {
            around = std::max(around, std::abs(s[i] - s[i - 1]));
            around = std::max(around, std::abs(s[n - i] - s[n - i - 1]));
        }
        const float seam = std::abs(s.front() - s.back());
        EXPECT_LE(seam, 2.0f * around);
        EXPECT_LT(seam, 0.05f);
    }
}

// Each clip states its length before it is rendered (the null backend times
// its voices by it); a recipe that made another count would be cut or padded.
TEST(SynthesisedClips, EachRecipeMakesTheLengthItsClipStates) {
    const auto& recipes = game::clipRecipes();
    const std::vector<ClipPtr> all = game::audioClips().all();
    ASSERT_EQ(recipes.size(), all.size());
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        SCOPED_TRACE(recipes[i].name);
        EXPECT_EQ(all[i]->name, recipes[i].name);
        EXPECT_EQ(recipes[i].render().size(), all[i]->frames());
    }
}

// Headless runs and tests play through the null backend, which needs the
// lengths only: the music is never synthesised for them.
TEST(SynthesisedClips, PlayingThroughTheNullBackendRendersNothing) {
    renders() = 0;
    std::vector<float> (*calls)() = [] {
        ++renders();
        return std::vector<float>(100, 0.25f);
    };
    auto clip = std::make_shared<const engine::AudioClip>("Lazy", 100, 100, calls);
    engine::NullAudioBackend backend;
    backend.play(1, clip, 1.0f, false);
    EXPECT_TRUE(backend.isPlaying(1));
    backend.update(0.5f);
    EXPECT_TRUE(backend.isPlaying(1)) << "one second long, known without its samples";
    backend.update(0.6f);
    EXPECT_FALSE(backend.isPlaying(1));
    EXPECT_FALSE(clip->rendered());
    EXPECT_EQ(renders(), 0);
}

// The windowed game renders the clips on a thread while the first play may
// ask for one on the main thread: the recipe runs once, both see its samples.
TEST(SynthesisedClips, ARecipeRunsOnceWhenTwoThreadsAskAtOnce) {
    renders() = 0;
    std::vector<float> (*slow)() = [] {
        ++renders();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::vector<float>{0.5f, 0.5f};  // short of the stated length: padded with silence
    };
    auto clip = std::make_shared<const engine::AudioClip>("Lazy", 100, 4, slow);
    const std::vector<float>* seen = nullptr;
    std::thread other([&] { seen = &clip->samples(); });
    const std::vector<float>& here = clip->samples();
    other.join();
    EXPECT_EQ(renders(), 1);
    EXPECT_EQ(seen, &here);
    EXPECT_EQ(here, (std::vector<float>{0.5f, 0.5f, 0.0f, 0.0f}));
    EXPECT_TRUE(clip->rendered());
}

TEST(SynthesisedClips, AreListedOnceInEachWorldsResources) {
    for (int run = 0; run < 2; ++run) {
        engine::World world;
        const game::AudioClips& clips = game::registerAudioClips(world);
        game::registerAudioClips(world);
        const std::vector<std::string> names = world.resources().names(game::kAudioFolder);
        EXPECT_EQ(names.size(), std::size(kClips));
        for (const ClipCase& c : kClips) {
            auto found = world.resources().load<engine::AudioClip>(game::kAudioFolder, c.name);
            EXPECT_EQ(found.get(), (clips.*c.clip).get()) << c.name;
        }
        EXPECT_EQ(game::clipChose(world).get(), clips.chose.get());
        EXPECT_EQ(game::clipError(world).get(), clips.enterError.get());
    }
}

// The toolkit's fast exponential and table sine stand in for the library
// functions in every voice; a wrong coefficient would detune or bend all sounds.
TEST(SynthToolkit, FastExpAndTableSineTrackTheLibrary) {
    for (double x = -60.0; x <= 5.0; x += 0.0137) {
        const double want = std::exp(x);
        EXPECT_NEAR(game::synth::fastExp(x), want, want * 1e-5) << x;
    }
    EXPECT_EQ(game::synth::fastExp(-1000.0), 0.0);
    for (double p = -3.0; p <= 3.0; p += 0.000731)
        EXPECT_NEAR(game::synth::sine(p), std::sin(2.0 * game::synth::kPi * p), 1e-5) << p;
}

}  // namespace
