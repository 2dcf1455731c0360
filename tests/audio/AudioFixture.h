#pragma once
// Helpers for the audio tests: a temporary folder for the preferences, a
// backend that remembers what each source is sounding, and a "run" of the game
// (a world with the audio manager and its three sliders) that can be started
// again over the same preferences.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "audio/AudioManager.h"
#include "content/audio/AudioContent.h"
#include "engine/World.h"
#include "engine/ui/Widgets.h"
#include "support/Files.h"
#include "support/TestWorld.h"

namespace audio_test {

namespace fs = std::filesystem;

using testsupport::TempDir;

// Keeps, per source id, the clip it sounds now, its volume and how far it has
// played, the way a device would: a play replaces and rewinds, time advances it.
class ListeningBackend : public engine::AudioBackend {
public:
    struct Voice {
        std::string clip;
        float volume = 0.0f;
        bool loop = false;
        float position = 0.0f;  // seconds into the clip
        int plays = 0;
    };

    void play(std::uint32_t id, const std::shared_ptr<const engine::AudioClip>& clip, float volume,
              bool loop) override {
        Voice& v = voices[id];
        v.clip = clip ? clip->name : std::string();
        v.volume = volume;
        v.loop = loop;
        v.position = 0.0f;
        v.plays += 1;
    }
    void stop(std::uint32_t id) override { voices.erase(id); }
    void setVolume(std::uint32_t id, float volume) override {
        if (auto it = voices.find(id); it != voices.end()) it->second.volume = volume;
    }
    bool isPlaying(std::uint32_t id) const override { return voices.count(id) != 0; }
    void update(float dt) override {
        for (auto& [id, v] : voices) v.position += dt;
    }

    std::map<std::uint32_t, Voice> voices;
};

// One run of the game as far as sound goes.
struct SoundRun {
    std::unique_ptr<engine::World> world;
    ListeningBackend* backend = nullptr;
    engine::ui::Slider* music = nullptr;
    engine::ui::Slider* battle = nullptr;
    engine::ui::Slider* ui = nullptr;
    engine::GameObject* object = nullptr;

    game::AudioManager& manager() const { return *object->getComponent<game::AudioManager>(); }
    engine::AudioSource& source(const std::string& child) const {
        engine::GameObject& o = child.empty() ? *object : object->transform().find(child)->gameObject();
        return *o.getComponent<engine::AudioSource>();
    }
    const ListeningBackend::Voice* heard(const std::string& child) const {
        auto it = backend->voices.find(source(child).slot());
        return it == backend->voices.end() ? nullptr : &it->second;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->step(1.0f / 60.0f);
    }
};

// A fresh world over the preferences file in `dir`, with the manager and
// its sliders built as a scene would; the first frame has run.
inline SoundRun startRun(const fs::path& dir) {
    SoundRun r;
    r.world = std::make_unique<engine::World>();
    auto backend = std::make_unique<ListeningBackend>();
    r.backend = backend.get();
    r.world->setAudioBackend(std::move(backend));
    testsupport::prepareWorld(*r.world, dir, {.content = false});
    r.music = &r.world->create("Slider背景音乐").addComponent<engine::ui::Slider>();
    r.battle = &r.world->create("Slider战斗音效").addComponent<engine::ui::Slider>();
    r.ui = &r.world->create("Slider界面音效").addComponent<engine::ui::Slider>();
    r.object = &game::buildAudioManager(*r.world, r.music, r.battle, r.ui);
    r.step();
    return r;
}

// Every source by child name ("" is the music source on the manager itself).
inline const char* const kAllSources[] = {"",         "PlayerAttack", "Player回血", "Player升级", "PlayerFootstep",
                                          "界面音效", "BlowHit",      "EnemyDeath", "HeroHurt",   "HeroDeath",
                                          "Pickup"};
inline const char* const kHeroSources[] = {"PlayerAttack", "Player回血", "Player升级", "PlayerFootstep"};

}  // namespace audio_test
