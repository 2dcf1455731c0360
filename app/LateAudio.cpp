/*
 * Stands in for an audio device that arrives later. Until attach, calls go to waiting_, and loops_
 * remembers each looping clip with its volume; attach starts the loops still playing on the
 * device, and from then on calls go there.
 */
#include "LateAudio.h"

namespace app {

void LateAudioBackend::attach(std::unique_ptr<engine::AudioBackend> device) {
    // Only the first device is taken; a null or second one changes nothing.
    if (!device || device_) return;
    device_ = std::move(device);
    // Muting comes before the loops start, so a muted game stays silent.
    device_->setMuted(muted_);
    for (const auto& [id, voice] : loops_)
        if (waiting_.isPlaying(id)) device_->play(id, voice.clip, voice.volume, true);
    loops_.clear();
}

void LateAudioBackend::play(std::uint32_t sourceId, const std::shared_ptr<const engine::AudioClip>& clip, float volume,
                            bool loop) {
    if (device_) return device_->play(sourceId, clip, volume, loop);
    waiting_.play(sourceId, clip, volume, loop);
    if (loop && clip) loops_[sourceId] = {clip, volume};
    else loops_.erase(sourceId);
}

void LateAudioBackend::stop(std::uint32_t sourceId) {
    if (device_) return device_->stop(sourceId);
    waiting_.stop(sourceId);
    loops_.erase(sourceId);
}

void LateAudioBackend::setVolume(std::uint32_t sourceId, float volume) {
    if (device_) return device_->setVolume(sourceId, volume);
    waiting_.setVolume(sourceId, volume);
    if (auto it = loops_.find(sourceId); it != loops_.end()) it->second.volume = volume;
}

bool LateAudioBackend::isPlaying(std::uint32_t sourceId) const {
    return device_ ? device_->isPlaying(sourceId) : waiting_.isPlaying(sourceId);
}

void LateAudioBackend::update(float dt) {
    if (device_) device_->update(dt);
    else waiting_.update(dt);
}

void LateAudioBackend::setMuted(bool muted) {
    muted_ = muted;
    if (device_) device_->setMuted(muted);
}

}  // namespace app
