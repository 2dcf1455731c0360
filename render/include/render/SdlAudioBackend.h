#pragma once
// The audio backend that makes sound: SDL_mixer on the default device, opened
// as 44.1 kHz mono 32-bit float so the game's float clips play without a
// format conversion of ours (SDL converts to the hardware behind the mixer).
// One mixer channel per source id; playing a source restarts its channel.
//
// Ownership: the backend owns the mixer and, for every clip it has played
// (kept while the clip is alive or still sounding), what the mixer reads:
// the clip's own samples when they are at the device's rate and already
// playable (finite, within [-1, 1]), else a converted copy. Only one
// backend may hold the device at a time; SDL_mixer is process-wide.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Audio.h"

struct Mix_Chunk;

namespace engine {
class Log;
}

namespace render {

class SdlAudioBackend final : public engine::AudioBackend {
public:
    // Opens the audio device; nullptr, with SDL's reason in `error`, if it cannot.
    static std::unique_ptr<SdlAudioBackend> tryOpen(std::string* error = nullptr);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void play(std::uint32_t sourceId, const std::shared_ptr<const engine::AudioClip>& clip, float volume,
              bool loop) override;
    void stop(std::uint32_t sourceId) override;
    void setVolume(std::uint32_t sourceId, float volume) override;
    bool isPlaying(std::uint32_t sourceId) const override;
    void setMuted(bool muted) override;

    // Sample rate the device was opened with (Hz).
    int sampleRate() const { return rate_; }
    // Mixer channels allocated so far (one per source that has played and not stopped, at most).
    int channelCount() const { return int(channelVolume_.size()); }
    // Clips held for the mixer.
    std::size_t cachedClips() const { return chunks_.size(); }
    // Samples held in converted copies (clips that play from their own hold none).
    std::size_t copiedSamples() const {
        std::size_t n = 0;
        for (const auto& [key, c] : chunks_) n += c->samples.size();
        return n;
    }

    static constexpr int kSampleRate = 44100;

private:
    struct Chunk {
        std::shared_ptr<const engine::AudioClip> clip;  // keeps the key alive
        std::vector<float> samples;                     // the converted copy, if the clip's own would not do
        Mix_Chunk* chunk = nullptr;
    };

    SdlAudioBackend() = default;
    Mix_Chunk* chunkFor(const std::shared_ptr<const engine::AudioClip>& clip);
    int channelFor(std::uint32_t sourceId);
    void releaseUnusedChunks();

    int rate_ = kSampleRate;
    std::unordered_map<const engine::AudioClip*, std::unique_ptr<Chunk>> chunks_;
    std::unordered_map<std::uint32_t, int> channels_;  // source id -> mixer channel
    std::vector<int> freeChannels_;
    std::vector<float> channelVolume_;
    bool muted_ = false;  // channels at 0 while set; channelVolume_ keeps what they go back to
};

// The backend a windowed run uses: the SDL device, or the silent null backend
// (with one log line saying why) when no device can be opened.
std::unique_ptr<engine::AudioBackend> openAudioBackend(engine::Log& log);

// The same without the log, for a thread of its own once the window's SDL is
// up (opening a device can take a tenth of a second, more when there is none):
// the backend, or the null one, and the line to log.
struct AudioOpened {
    std::unique_ptr<engine::AudioBackend> backend;
    bool device = false;  // false: the null backend, and `line` is a warning
    std::string line;
};
AudioOpened openAudioDevice();

}  // namespace render
