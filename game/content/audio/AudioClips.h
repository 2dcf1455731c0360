#pragma once
// The game's sound clips, synthesised in code at start-up (no sample files).
//
// Ownership: one immutable set per process, made on first use and shared by
// every world (clips never change after synthesis); each world also lists them
// in its resources under "Audio" by the names below.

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

    // Every clip, in the order above.
    std::vector<ClipPtr> all() const;
};

// The process-wide set, synthesised on the first call.
const AudioClips& audioClips();

// Lists every clip in world.resources() under "Audio" (once per world) and returns the set.
const AudioClips& registerAudioClips(engine::World& world);

}  // namespace game
