#include "render/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace render {

namespace {

// SDL_mixer, reached through `mix::`. On the desktop it is loaded when a
// device is first opened (on the audio thread), not with the executable: it
// brings two dozen libraries of decoders the game never uses (the game plays
// raw samples), whose loading every start used to wait for before main.
namespace mix {
#ifdef FOREST_MIXER_LIBRARY
// clang-format off
#define FOREST_MIX_FUNCTIONS(X) \
    X(OpenAudioDevice) X(QuerySpec) X(CloseAudio) X(AllocateChannels) X(QuickLoad_RAW) X(FreeChunk) \
    X(PlayChannelTimed) X(HaltChannel) X(Volume) X(Playing) X(GetChunk)
// clang-format on
#define FOREST_MIX_POINTER(name) decltype(&Mix_##name) name = nullptr;
struct Library {
    FOREST_MIX_FUNCTIONS(FOREST_MIX_POINTER)
    std::string error;  // why it could not be loaded; empty once loaded
};
#undef FOREST_MIX_POINTER

// Loaded once and kept for the process (SDL_mixer holds process-wide state).
const Library& library() {
    static const Library lib = [] {
        Library l;
        void* so = SDL_LoadObject(FOREST_MIXER_LIBRARY);
        if (!so) {
            l.error = std::string("SDL_mixer could not be loaded: ") + SDL_GetError();
            return l;
        }
#define FOREST_MIX_LOAD(name)                                                             \
    l.name = reinterpret_cast<decltype(&Mix_##name)>(SDL_LoadFunction(so, "Mix_" #name)); \
    if (!l.name && l.error.empty()) l.error = "SDL_mixer lacks Mix_" #name;
        FOREST_MIX_FUNCTIONS(FOREST_MIX_LOAD)
#undef FOREST_MIX_LOAD
        return l;
    }();
    return lib;
}
#undef FOREST_MIX_FUNCTIONS
// Empty when the mixer is there to be called.
const std::string& loadError() { return library().error; }
#define FOREST_MIX_CALL(name) library().name
#else
const std::string& loadError() {
    static const std::string none;
    return none;
}
#define FOREST_MIX_CALL(name) Mix_##name
#endif
int OpenAudioDevice(int rate, Uint16 format, int channels, int chunk) {
    return FOREST_MIX_CALL(OpenAudioDevice)(rate, format, channels, chunk, nullptr, 0);
}
int QuerySpec(int* rate, Uint16* format, int* channels) { return FOREST_MIX_CALL(QuerySpec)(rate, format, channels); }
void CloseAudio() { FOREST_MIX_CALL(CloseAudio)(); }
int AllocateChannels(int n) { return FOREST_MIX_CALL(AllocateChannels)(n); }
Mix_Chunk* QuickLoad_RAW(Uint8* mem, Uint32 len) { return FOREST_MIX_CALL(QuickLoad_RAW)(mem, len); }
void FreeChunk(Mix_Chunk* chunk) { FOREST_MIX_CALL(FreeChunk)(chunk); }
int PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    return FOREST_MIX_CALL(PlayChannelTimed)(channel, chunk, loops, -1);
}
int HaltChannel(int channel) { return FOREST_MIX_CALL(HaltChannel)(channel); }
int Volume(int channel, int volume) { return FOREST_MIX_CALL(Volume)(channel, volume); }
int Playing(int channel) { return FOREST_MIX_CALL(Playing)(channel); }
Mix_Chunk* GetChunk(int channel) { return FOREST_MIX_CALL(GetChunk)(channel); }
#undef FOREST_MIX_CALL
}  // namespace mix

// SDL_mixer is one mixer per process; a second backend would share its channels.
bool gDeviceHeld = false;

constexpr std::size_t kChunkSweepThreshold = 32;

int mixVolume(float volume) {
    if (!(volume > 0.0f)) return 0;  // also NaN
    return std::clamp(int(std::lround(volume * float(MIX_MAX_VOLUME))), 0, MIX_MAX_VOLUME);
}

// The clip as the device plays it: resampled to `rate` (linear), NaN as silence, within [-1, 1].
std::vector<float> deviceSamples(const engine::AudioClip& clip, int rate) {
    std::vector<float> out;
    const std::vector<float>& in = clip.samples();
    if (clip.sampleRate == rate || clip.sampleRate <= 0) {
        out = in;
    } else {
        const double step = double(clip.sampleRate) / double(rate);
        const std::size_t n = std::size_t(double(in.size()) / step);
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double pos = double(i) * step;
            const std::size_t a = std::size_t(pos);
            const std::size_t b = std::min(a + 1, in.size() - 1);
            const float t = float(pos - double(a));
            out[i] = in[a] + (in[b] - in[a]) * t;
        }
    }
    for (float& s : out) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    return out;
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::tryOpen(std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<SdlAudioBackend> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (gDeviceHeld) return fail("the audio device is already held by another backend");
    if (!mix::loadError().empty()) return fail(mix::loadError());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
    // No format changes allowed: the mixer then works in mono float and SDL
    // converts to whatever the hardware wants.
    if (mix::OpenAudioDevice(kSampleRate, AUDIO_F32SYS, 1, 1024) != 0) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    if (mix::QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_F32SYS || channels != 1) {
        mix::CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("the mixer did not accept mono float samples");
    }
    mix::AllocateChannels(0);
    gDeviceHeld = true;
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    backend->rate_ = rate;
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    mix::HaltChannel(-1);
    for (auto& [key, c] : chunks_) mix::FreeChunk(c->chunk);
    chunks_.clear();
    mix::CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gDeviceHeld = false;
}

Mix_Chunk* SdlAudioBackend::chunkFor(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second->chunk;
    if (chunks_.size() >= kChunkSweepThreshold) releaseUnusedChunks();
    auto c = std::make_unique<Chunk>();
    c->clip = clip;
    // The mixer only reads a chunk's samples, so a clip that needs no
    // conversion is played from its own (the music loops are megabytes each).
    const std::vector<float>& own = clip->samples();
    const bool playable = clip->sampleRate == rate_ && std::all_of(own.begin(), own.end(), [](float s) {
                              return std::isfinite(s) && s >= -1.0f && s <= 1.0f;
                          });
    if (!playable) c->samples = deviceSamples(*clip, rate_);
    const std::vector<float>& played = playable ? own : c->samples;
    if (played.empty()) return nullptr;
    c->chunk = mix::QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<float*>(played.data())),
                                  Uint32(played.size() * sizeof(float)));
    if (!c->chunk) return nullptr;
    Mix_Chunk* chunk = c->chunk;
    chunks_.emplace(clip.get(), std::move(c));
    return chunk;
}

void SdlAudioBackend::releaseUnusedChunks() {
    // A clip only this cache still holds can never be asked for again; free it
    // unless a channel is still sounding it.
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        bool sounding = false;
        for (const auto& [id, ch] : channels_)
            if (mix::Playing(ch) && mix::GetChunk(ch) == it->second->chunk) sounding = true;
        if (it->second->clip.use_count() == 1 && !sounding) {
            mix::FreeChunk(it->second->chunk);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
}

int SdlAudioBackend::channelFor(std::uint32_t sourceId) {
    if (auto it = channels_.find(sourceId); it != channels_.end()) return it->second;
    int ch;
    if (!freeChannels_.empty()) {
        ch = freeChannels_.back();
        freeChannels_.pop_back();
    } else {
        ch = int(channelVolume_.size());
        channelVolume_.push_back(1.0f);
        mix::AllocateChannels(ch + 1);
    }
    channels_.emplace(sourceId, ch);
    return ch;
}

void SdlAudioBackend::play(std::uint32_t sourceId, const std::shared_ptr<const engine::AudioClip>& clip, float volume,
                           bool loop) {
    if (!clip) {
        stop(sourceId);
        return;
    }
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) {
        stop(sourceId);  // a clip without samples is silence
        return;
    }
    const int ch = channelFor(sourceId);
    channelVolume_[std::size_t(ch)] = volume;
    mix::Volume(ch, muted_ ? 0 : mixVolume(volume));
    // On a given channel the mixer halts what was playing and starts over.
    mix::PlayChannel(ch, chunk, loop ? -1 : 0);
}

void SdlAudioBackend::stop(std::uint32_t sourceId) {
    auto it = channels_.find(sourceId);
    if (it == channels_.end()) return;
    mix::HaltChannel(it->second);
    freeChannels_.push_back(it->second);
    channels_.erase(it);
}

void SdlAudioBackend::setVolume(std::uint32_t sourceId, float volume) {
    // A source that has not played yet has no channel; its volume travels with its first play.
    auto it = channels_.find(sourceId);
    if (it == channels_.end()) return;
    channelVolume_[std::size_t(it->second)] = volume;
    mix::Volume(it->second, muted_ ? 0 : mixVolume(volume));
}

void SdlAudioBackend::setMuted(bool muted) {
    muted_ = muted;
    for (std::size_t ch = 0; ch < channelVolume_.size(); ++ch)
        mix::Volume(int(ch), muted ? 0 : mixVolume(channelVolume_[ch]));
}

bool SdlAudioBackend::isPlaying(std::uint32_t sourceId) const {
    auto it = channels_.find(sourceId);
    return it != channels_.end() && mix::Playing(it->second) != 0;
}

AudioOpened openAudioDevice() {
    AudioOpened opened;
    std::string why;
    if (auto backend = SdlAudioBackend::tryOpen(&why)) {
        opened.line = "Audio: device open, " + std::to_string(backend->sampleRate()) + " Hz mono";
        opened.backend = std::move(backend);
        opened.device = true;
        return opened;
    }
    opened.line =
        "Audio: no sound device could be opened (" + engine::Log::sanitize(why, 160) + "); the game runs silent";
    opened.backend = std::make_unique<engine::NullAudioBackend>();
    return opened;
}

std::unique_ptr<engine::AudioBackend> openAudioBackend(engine::Log& log) {
    AudioOpened opened = openAudioDevice();
    if (opened.device) log.info(opened.line);
    else log.warning(opened.line);
    return std::move(opened.backend);
}

}  // namespace render
