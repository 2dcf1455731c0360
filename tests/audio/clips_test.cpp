#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/audio/AudioContent.h"
#include "content/audio/Synth.h"
#include "engine/World.h"

namespace {

using game::ClipPtr;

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
        for (float s : clip->samples) {
            finite = finite && std::isfinite(s);
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_TRUE(finite);
        EXPECT_LT(peak, 1.0f);
        EXPECT_GT(peak, 0.35f) << "peaks near -3 dBFS, not far below";
        if (!c.music) {
            EXPECT_LT(std::abs(clip->samples.front()), 1e-3f) << "no click at the start";
            EXPECT_LT(std::abs(clip->samples.back()), 1e-3f) << "no click at the end";
        }
    }
}

// A loop seam is heard as a click when the step from the last sample to the
// first is larger than the steps the music takes around it.
TEST(SynthesisedClips, MusicLoopsJoinWithoutAStep) {
    const game::AudioClips& clips = game::audioClips();
    for (const ClipPtr& clip : {clips.home, clips.battle}) {
        SCOPED_TRACE(clip->name);
        const std::vector<float>& s = clip->samples;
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
