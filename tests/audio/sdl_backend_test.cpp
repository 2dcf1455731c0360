// The device backend, opened on SDL's dummy driver (no sound card needed, no
// files written), and its silent fallback.
#ifdef FOREST_HAS_WINDOW

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "AudioFixture.h"
#include "render/SdlAudioBackend.h"

namespace {

using render::SdlAudioBackend;

// The count is cut to whole samples: 0.02 s at 22050 Hz gives 441. The phase moves 0.05 radians
// per sample whatever the rate, and the 0.5 amplitude keeps the tone well within [-1, 1].
std::shared_ptr<const engine::AudioClip> tone(const char* name, float seconds, int rate) {
    std::vector<float> samples(std::size_t(seconds * float(rate)));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(float(i) * 0.05f);
    return std::make_shared<engine::AudioClip>(name, rate, std::move(samples));
}

// Waits (a bounded while) for the mixer thread to finish a short clip.
bool finishes(const SdlAudioBackend& backend, std::uint32_t id) {
    // Up to 400 polls of 5 ms, so it gives up after about two seconds instead of hanging on a clip
    // that never ends.
    for (int i = 0; i < 400 && backend.isPlaying(id); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Asked again because the loop also ends on its limit; a clip still playing then gives false.
    return !backend.isPlaying(id);
}

// SDL picks its driver from the environment when audio starts, so the variable has to be set
// before a test calls tryOpen(). It is cleared afterwards so that no later test inherits the dummy
// driver.
class SdlAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override { ::unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(SdlAudioBackendTest, PlaysRestartsLoopsAndStopsPerSource) {
    std::string why;
    auto backend = SdlAudioBackend::tryOpen(&why);
    // GTEST_SKIP returns from the test body, so the lines below may dereference the backend
    // freely.
    if (!backend) GTEST_SKIP() << "SDL has no dummy audio driver here: " << why;
    EXPECT_EQ(backend->sampleRate(), SdlAudioBackend::kSampleRate);

    const auto music = game::audioClips().home;
    const auto blip = tone("blip", 0.02f, 22050);  // resampled to the device rate
    backend->play(1, music, 0.5f, true);
    backend->play(2, blip, 1.0f, false);
    EXPECT_TRUE(backend->isPlaying(1));
    EXPECT_EQ(backend->channelCount(), 2);
    EXPECT_TRUE(finishes(*backend, 2)) << "a short clip ends by itself";
    EXPECT_TRUE(backend->isPlaying(1)) << "a looping clip goes on";

    // Source 2 has finished by now, so the first call reuses an idle channel and the second comes
    // right behind it. The count stays at 2 because channels go by source id, not by play.
    backend->play(2, blip, 0.3f, false);  // the same source again: same channel
    backend->play(2, blip, 0.3f, false);
    EXPECT_EQ(backend->channelCount(), 2);
    backend->setVolume(1, 0.1f);
    backend->setVolume(7, 0.1f);  // a source that never played: nothing to do
    backend->stop(1);
    EXPECT_FALSE(backend->isPlaying(1));

    // A clip with no samples is silence: the source stops instead of playing.
    backend->play(3, std::make_shared<engine::AudioClip>(), 1.0f, false);
    backend->play(4, nullptr, 1.0f, false);
    EXPECT_FALSE(backend->isPlaying(3));
    EXPECT_FALSE(backend->isPlaying(4));
}

// A clip at the device's rate with playable samples is mixed from its own
// (no copy of the music loops); any other is converted: resampled, NaN as
// silence, held within [-1, 1].
TEST_F(SdlAudioBackendTest, OnlyClipsThatNeedConvertingAreCopied) {
    auto backend = SdlAudioBackend::tryOpen();
    if (!backend) GTEST_SKIP() << "SDL has no dummy audio driver here";
    const int rate = SdlAudioBackend::kSampleRate;
    // A single odd sample among 1000 valid ones decides whether the whole clip is copied.
    auto withSample = [&](const char* name, float odd) {
        std::vector<float> samples(1000, 0.25f);
        samples[500] = odd;
        return std::make_shared<const engine::AudioClip>(name, rate, std::move(samples));
    };
    // The expected copies are counted in device samples: -1.0 is still in range and costs none,
    // NaN or 1.5 costs all 1000, and the 441 samples at 22050 Hz double to 882.
    const struct {
        std::shared_ptr<const engine::AudioClip> clip;
        std::size_t copied;
    } cases[] = {
        {game::audioClips().home, 0},
        {withSample("edge", -1.0f), 0},
        {withSample("nan", std::nanf("")), 1000},
        {withSample("loud", 1.5f), 1000},
        {tone("slow", 0.02f, 22050), std::size_t(0.02f * 22050) * 2},
    };
    std::uint32_t id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip->name);
        // The counter runs on across cases, so each one is judged by its difference; a fresh id
        // keeps the sources apart.
        const std::size_t before = backend->copiedSamples();
        backend->play(++id, c.clip, 1.0f, false);
        EXPECT_TRUE(backend->isPlaying(id));
        EXPECT_EQ(backend->copiedSamples() - before, c.copied);
    }
}

TEST_F(SdlAudioBackendTest, DeviceIsHeldByOneBackendAtATime) {
    auto first = SdlAudioBackend::tryOpen();
    if (!first) GTEST_SKIP() << "SDL has no dummy audio driver here";
    std::string why;
    EXPECT_EQ(SdlAudioBackend::tryOpen(&why), nullptr);
    EXPECT_FALSE(why.empty());
    // The first backend must be destroyed before the next tryOpen(), as it holds the device until
    // then.
    first.reset();
    EXPECT_NE(SdlAudioBackend::tryOpen(), nullptr) << "released with the first backend";
}

TEST_F(SdlAudioBackendTest, GameSoundsPlayThroughTheDeviceAndStopWithTheWorld) {
    auto backend = SdlAudioBackend::tryOpen();
    if (!backend) GTEST_SKIP() << "SDL has no dummy audio driver here";
    // The backend is moved into the world below, so this plain pointer is good only while that
    // world lives, inside the inner block.
    SdlAudioBackend* device = backend.get();
    audio_test::TempDir dir{"audio"};
    {
        engine::World world;
        world.setAudioBackend(std::move(backend));
        world.prefs().open(dir.file("/prefs.json"));
        game::buildAudioManager(world, nullptr, nullptr, nullptr);
        world.step(1.0f / 60.0f);
        game::AudioManager* m = game::AudioManager::Instance.get();
        ASSERT_NE(m, nullptr);
        m->BgHome();
        m->PlayerAttack();
        m->Error();
        m->ClickUI();
        world.step(1.0f / 60.0f);
        EXPECT_TRUE(m->audioBg->isPlaying());
        EXPECT_TRUE(m->audioUI->isPlaying());
        // Four sounds were asked for but three channels exist, since sounds played by the same
        // source share its channel.
        EXPECT_EQ(device->channelCount(), 3);
        EXPECT_EQ(world.prefs().size(), 0u);
    }
}

// Stands outside the fixture because it needs a driver name SDL cannot find, not the dummy one.
TEST(SdlAudioFallback, WithoutADeviceTheGameRunsSilentAndSaysSoOnce) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    engine::Log log;
    auto backend = render::openAudioBackend(log);
    ::unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(backend, nullptr);
    EXPECT_NE(dynamic_cast<engine::NullAudioBackend*>(backend.get()), nullptr);
    EXPECT_EQ(log.count("runs silent"), 1u);
    // The silent backend still takes every call.
    backend->play(1, game::audioClips().click, 0.5f, false);
    backend->setVolume(1, 0.2f);
    // No update() has run, so the clip cannot have ended by time; stop() alone silences it.
    backend->stop(1);
    EXPECT_FALSE(backend->isPlaying(1));
}

}  // namespace

#endif  // FOREST_HAS_WINDOW
