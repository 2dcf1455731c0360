#pragma once
// The game's sound clips, synthesised in code (no sample files) when a
// backend that makes sound first plays them: headless runs never render them.
//
// Ownership: one immutable set per process, made on first use and shared by
// every world (a clip's samples never change once rendered); each world also
// lists them in its resources under "Audio" by the names below.

#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"

namespace engine {
class World;
}

namespace game {

using ClipPtr = std::shared_ptr<const engine::AudioClip>;

inline constexpr const char* kAudioFolder = "Audio";

struct AudioClips {
    ClipPtr home;           // "BgHome": home-screen music loop
    ClipPtr battle;         // "BgAttack": battle music loop
    ClipPtr click;          // "Click"
    ClipPtr error;          // "Error": refusal buzz
    ClipPtr equip;          // "装备穿戴": metal clink
    ClipPtr upgrade;        // "装备升级": rising sparkle
    ClipPtr reforgeFailed;  // "装备重铸失败": dull falling thud
    ClipPtr sold;           // "商品卖出": coin
    ClipPtr chose;          // "Chose": entering the game
    ClipPtr enterError;     // "EnterError": the entry gate's refusal
    ClipPtr swing;          // "PlayerAttack": sword whoosh
    ClipPtr heal;           // "Player回血": healing chime
    ClipPtr levelUp;        // "Player升级": fanfare
    ClipPtr footstep;       // "PlayerFootstep"
    ClipPtr blowHit;        // "BlowHit": a blow landing
    ClipPtr enemyDeath;     // "EnemyDeath"
    ClipPtr heroHurt;       // "HeroHurt"
    ClipPtr heroDeath;      // "HeroDeath"
    ClipPtr pickup;         // "Pickup": an item picked up

    // Every clip, in the order above.
    std::vector<ClipPtr> all() const;
};

// How a clip is made: its name, its length in seconds and the recipe that
// renders exactly that many samples (synth::samplesFor(seconds)).
struct ClipRecipe {
    const char* name;
    double seconds;
    std::vector<float> (*render)();
};
// Every clip's recipe, in the order of AudioClips.
const std::vector<ClipRecipe>& clipRecipes();

// The process-wide set, made on the first call; the samples are rendered later.
const AudioClips& audioClips();
// Renders every clip's samples now (the windowed game does it on a thread of
// its own, so the first play of each does not wait for it).
void renderAudioClips();

// Lists every clip in world.resources() under "Audio" (once per world) and returns the set.
const AudioClips& registerAudioClips(engine::World& world);

}  // namespace game
