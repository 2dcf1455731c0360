#pragma once
// Sound clips, sources that play them, and the backend that makes the sound.
// A source plays one clip at a time: play() restarts it from the beginning,
// cutting off whatever it was playing. The null backend makes no sound and
// records every play, so tests can read what was heard.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

// Mono 32-bit float samples. A clip without samples is silent (headless content).
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
    float length() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f; }
};

// The device side. Ids come from the sources; a backend keeps one voice per id.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(std::uint32_t sourceId, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) = 0;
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
