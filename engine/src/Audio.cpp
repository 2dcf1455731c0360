#include "engine/Audio.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

void NullAudioBackend::play(std::uint32_t sourceId, const std::shared_ptr<const AudioClip>& clip, float, bool loop) {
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
    for (Voice& v : voices_)
        if (!v.loop) v.remaining -= dt;
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop && v.remaining <= 0.0f; }),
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

void AudioSource::OnDestroy() { world().audio().stop(slot()); }

}  // namespace engine

