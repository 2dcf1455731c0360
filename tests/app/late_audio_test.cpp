// The stand-in backend of the windowed game while the sound device opens:
// the music started meanwhile must reach the device when it attaches (a
// player would otherwise start in silence), with the volume it had then;
// what stopped, or was a one-shot, must not.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LateAudio.h"

namespace {

// Writes down what reaches it.
class Device final : public engine::AudioBackend {
public:
    struct Voice {
        std::string clip;
        float volume;
        bool loop;
    };
    std::map<std::uint32_t, Voice>* voices;
    bool* muted;
    Device(std::map<std::uint32_t, Voice>* v, bool* m) : voices(v), muted(m) {}
    void play(std::uint32_t id, const std::shared_ptr<const engine::AudioClip>& clip, float volume,
              bool loop) override {
        (*voices)[id] = {clip ? clip->name : "", volume, loop};
    }
    void stop(std::uint32_t id) override { voices->erase(id); }
    void setVolume(std::uint32_t id, float volume) override {
        if (auto it = voices->find(id); it != voices->end()) it->second.volume = volume;
    }
    bool isPlaying(std::uint32_t id) const override { return voices->count(id) > 0; }
    void setMuted(bool m) override { *muted = m; }
};

std::shared_ptr<const engine::AudioClip> clip(const char* name, float seconds) {
    return std::make_shared<const engine::AudioClip>(name, 100, std::vector<float>(std::size_t(seconds * 100), 0.0f));
}

TEST(LateAudio, TheMusicStartedBeforeTheDeviceOpenedPlaysOnItWithItsVolume) {
    app::LateAudioBackend late;
    const auto music = clip("BgHome", 2.0f), battle = clip("BgAttack", 2.0f), click = clip("Click", 1.0f);
    late.play(1, music, 0.8f, true);
    late.setVolume(1, 0.5f);
    late.play(2, click, 1.0f, false);  // a one-shot, still sounding when the device comes
    late.play(3, battle, 1.0f, true);
    late.stop(3);  // stopped before: stays silent
    late.play(4, battle, 1.0f, true);
    late.play(4, click, 1.0f, false);  // the same source, now a one-shot
    late.setMuted(true);
    late.update(0.5f);
    EXPECT_TRUE(late.isPlaying(1));
    EXPECT_TRUE(late.isPlaying(2));
    EXPECT_FALSE(late.isPlaying(3));

    std::map<std::uint32_t, Device::Voice> voices;
    bool muted = false;
    late.attach(std::make_unique<Device>(&voices, &muted));
    ASSERT_TRUE(late.attached());
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[1].clip, "BgHome");
    EXPECT_FLOAT_EQ(voices[1].volume, 0.5f);
    EXPECT_TRUE(voices[1].loop);
    EXPECT_TRUE(muted) << "muted while waiting: muted on the device";

    // From now on everything goes to the device.
    late.play(5, click, 0.3f, false);
    late.setVolume(1, 0.2f);
    late.stop(1);
    late.setMuted(false);
    EXPECT_EQ(voices.count(1), 0u);
    EXPECT_FLOAT_EQ(voices[5].volume, 0.3f);
    EXPECT_FALSE(muted);
    EXPECT_TRUE(late.isPlaying(5));
    EXPECT_FALSE(late.isPlaying(2)) << "the one-shot of the wait was not played late";
}

}  // namespace
