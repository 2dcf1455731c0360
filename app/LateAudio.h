#pragma once
// An audio backend that stands in while the sound device is being opened (on
// a thread, so the first frames need not wait for it): until the device is
// attached it keeps time like the silent backend and remembers every looping
// voice (the music); attach() starts those voices on the device with their
// volumes and forwards everything from then on. One-shot sounds that fell in
// the wait are not played late.

#include <cstdint>
#include <map>
#include <memory>

#include "engine/Audio.h"

namespace app {

class LateAudioBackend final : public engine::AudioBackend {
public:
    // Hands the looping voices over to `device` and forwards to it from now on.
    void attach(std::unique_ptr<engine::AudioBackend> device);
    bool attached() const { return device_ != nullptr; }

    void play(std::uint32_t sourceId, const std::shared_ptr<const engine::AudioClip>& clip, float volume,
              bool loop) override;
    void stop(std::uint32_t sourceId) override;
    void setVolume(std::uint32_t sourceId, float volume) override;
    bool isPlaying(std::uint32_t sourceId) const override;
    void update(float dt) override;
    void setMuted(bool muted) override;

private:
    struct Loop {
        std::shared_ptr<const engine::AudioClip> clip;
        float volume;
    };
    std::unique_ptr<engine::AudioBackend> device_;
    engine::NullAudioBackend waiting_;  // the time of the voices until then
    std::map<std::uint32_t, Loop> loops_;
    bool muted_ = false;
};

}  // namespace app
