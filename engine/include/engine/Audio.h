#pragma once
// Sound clips, sources that play them, and the backend that makes the sound.
// A source plays one clip at a time: play() restarts it from the beginning,
// cutting off whatever it was playing. The null backend makes no sound and
// records every play, so tests can read what was heard.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

// Mono 32-bit float samples, given at once or rendered by a recipe on the
// first call of samples(). A clip with a recipe knows its length from the
// start, so a backend that only times its voices (the null backend, headless
// runs, tests) never pays for the rendering; a backend that makes sound asks
// for the samples when it first plays the clip. Rendering happens once per
// clip, whichever thread asks first (the others wait). A clip without
// samples is silent.
class AudioClip {
public:
    using Recipe = std::function<std::vector<float>()>;

    AudioClip() = default;
    AudioClip(std::string clipName, int rate, std::vector<float> samples);
    // `frames` samples, rendered by `recipe` when first asked for; a recipe
    // that gives another count is cut or padded with silence to `frames`.
    AudioClip(std::string clipName, int rate, std::size_t frames, Recipe recipe);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    std::string name;
    int sampleRate = 44100;

    // The samples, rendered now if the clip has a recipe that has not run yet.
    const std::vector<float>& samples() const;
    // Replaces the samples (and drops a recipe that has not run).
    void setSamples(std::vector<float> samples);
    // The number of samples, known without rendering.
    std::size_t frames() const { return frames_; }
    // True once the samples exist (given, or rendered).
    bool rendered() const { return rendered_.load(std::memory_order_acquire); }
    float length() const { return sampleRate > 0 ? float(frames_) / float(sampleRate) : 0.0f; }

private:
    mutable std::once_flag once_;
    mutable std::vector<float> samples_;
    mutable std::atomic<bool> rendered_{true};
    Recipe recipe_;
    std::size_t frames_ = 0;
};

// The device side. Ids come from the sources; a backend keeps one voice per id.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(std::uint32_t sourceId, const std::shared_ptr<const AudioClip>& clip, float volume,
                      bool loop) = 0;
    virtual void stop(std::uint32_t sourceId) = 0;
    virtual void setVolume(std::uint32_t sourceId, float volume) = 0;
    virtual bool isPlaying(std::uint32_t sourceId) const = 0;
    // Called once a frame with the frame time, for backends that track time themselves.
    virtual void update(float /*dt*/) {}
    // Silences the output (true) or gives every voice its volume back; voices play on meanwhile.
    virtual void setMuted(bool /*muted*/) {}
};

struct PlayRecord {
    std::uint32_t sourceId;
    std::string sourceName;  // the name of the source's object
    std::string clip;
    float volume;
    std::uint64_t frame;
};

class NullAudioBackend : public AudioBackend {
public:
    void play(std::uint32_t sourceId, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
    void stop(std::uint32_t sourceId) override;
    void setVolume(std::uint32_t sourceId, float volume) override;
    bool isPlaying(std::uint32_t sourceId) const override;
    void update(float dt) override;

private:
    struct Voice {
        std::uint32_t id;
        float remaining;
        bool loop;
    };
    std::vector<Voice> voices_;
};

class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;

    float volume() const { return volume_; }
    void setVolume(float v);
    // Starts `clip` from its beginning, cutting off what was playing.
    void play();
    void stop();
    bool isPlaying() const;
    void OnDestroy() override;

private:
    float volume_ = 1.0f;
};

}  // namespace engine
