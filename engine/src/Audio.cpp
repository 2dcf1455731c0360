/*
 * Serves sound samples, tracks which sources are playing without producing sound, and passes a
 * source's requests on to the world's audio backend. A clip either gets its samples up front or
 * holds a recipe that runs when they are first asked for. Backend voices are keyed by the source's
 * slot, so play, stop and isPlaying for one source meet on the same entry. The silent backend
 * needs update() with the elapsed time, or one-shot voices never end.
 */
#include "engine/Audio.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

AudioClip::AudioClip(std::string clipName, int rate, std::vector<float> samples)
    : name(std::move(clipName)), sampleRate(rate), samples_(std::move(samples)), frames_(samples_.size()) {}

// An empty recipe counts as already rendered, so samples() never tries to call it.
AudioClip::AudioClip(std::string clipName, int rate, std::size_t frames, Recipe recipe)
    : name(std::move(clipName)), sampleRate(rate), rendered_(!recipe), recipe_(std::move(recipe)), frames_(frames) {}

const std::vector<float>& AudioClip::samples() const {
    if (!rendered()) {
        // Threads that arrive together wait here for a single run. If the recipe throws, the once
        // stays unspent and the next call tries again.
        std::call_once(once_, [this] {
            samples_ = recipe_();
            // Holds the recipe to the announced frame count: with 100 frames promised and 90 made,
            // ten zeros of silence follow.
            samples_.resize(frames_, 0.0f);
            rendered_.store(true, std::memory_order_release);
        });
    }
    return samples_;
}

void AudioClip::setSamples(std::vector<float> samples) {
    // Marks the once as spent, so a recipe never runs over the given samples.
    std::call_once(once_, [] {});
    samples_ = std::move(samples);
    frames_ = samples_.size();
    recipe_ = nullptr;
    rendered_.store(true, std::memory_order_release);
}

void NullAudioBackend::play(std::uint32_t sourceId, const std::shared_ptr<const AudioClip>& clip, float, bool loop) {
    // Keeps one voice at most per source: playing again restarts the countdown, and a null clip
    // just silences the source.
    stop(sourceId);
    if (clip) voices_.push_back({sourceId, clip->length(), loop});
}

void NullAudioBackend::stop(std::uint32_t sourceId) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == sourceId; }),
                  voices_.end());
}

void NullAudioBackend::setVolume(std::uint32_t, float) {}

bool NullAudioBackend::isPlaying(std::uint32_t sourceId) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == sourceId; });
}

void NullAudioBackend::update(float dt) {
    // Looping voices don't count down and stay until stopped. A one-shot of 0.05 s with steps of
    // 0.02 s goes on the third update.
    for (Voice& v : voices_)
        if (!v.loop) v.remaining -= dt;
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop && v.remaining <= 0.0f; }),
        voices_.end());
}

void AudioSource::setVolume(float v) {
    volume_ = std::clamp(v, 0.0f, 1.0f);
    world().audio().setVolume(slot(), volume_);
}

void AudioSource::play() {
    World& w = world();
    w.recordPlay({slot(), gameObject().name(), clip ? clip->name : std::string(), volume_, w.time().frame});
    w.audio().play(slot(), clip, volume_, loop);
}

void AudioSource::stop() { world().audio().stop(slot()); }

bool AudioSource::isPlaying() const { return world().audio().isPlaying(slot()); }

// Without this a looping voice would outlive its source.
void AudioSource::OnDestroy() { world().audio().stop(slot()); }

}  // namespace engine
