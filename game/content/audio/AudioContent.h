#pragma once
// The authored audio-manager object and the start screen's two clips.
//
// buildAudioManager makes the object "AudioManager" with the music source
// (looping) and its five children "PlayerAttack", "Player回血", "Player升级",
// "PlayerFootstep" and "界面音效", each with a source; the four hero sources
// carry their own clips. The manager gets its clips and the three volume
// sliders (any of which may be null). The object removes itself when a live
// manager already exists, as every copy brought by a later scene load does.

#include "content/audio/AudioClips.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace engine::ui {
class Slider;
}

namespace game {

// Builds the audio manager's object as a root of the current scene.
engine::GameObject& buildAudioManager(engine::World& world, engine::ui::Slider* music, engine::ui::Slider* battle,
                                      engine::ui::Slider* ui);

// The enter button's clips (played through its own source).
ClipPtr clipChose(engine::World& world);
ClipPtr clipError(engine::World& world);

}  // namespace game
