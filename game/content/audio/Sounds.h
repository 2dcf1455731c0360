#pragma once
// The recipes of the game's sounds. Each call synthesises one clip's samples
// (mono, synth::kRate); effects peak near -3 dBFS and start and end at rest,
// music loops are whole bars long and repeat without a seam.

#include "content/audio/Synth.h"

namespace game::sounds {

// ---- music loops
synth::Buffer homeMusic();    // calm C-major loop, 80 BPM, 8 bars (24 s)
synth::Buffer battleMusic();  // driving A-minor loop with drums, 140 BPM, 16 bars (27.4 s)

// ---- interface
synth::Buffer click();          // short soft tick
synth::Buffer error();          // low double buzz
synth::Buffer equip();          // metal clink
synth::Buffer upgrade();        // rising sparkle
synth::Buffer reforgeFailed();  // dull thud with falling pitch
synth::Buffer sold();           // coin
synth::Buffer chose();          // bright two-note confirmation (entering the game)
synth::Buffer enterError();     // soft falling two-tone refusal (entry gate)

// ---- hero
synth::Buffer swing();     // sword whoosh
synth::Buffer heal();      // rising chime
synth::Buffer levelUp();   // brass fanfare
synth::Buffer footstep();  // soft thump on earth

// ---- battle feedback
synth::Buffer blowHit();     // a blow landing: a short, dull smack
synth::Buffer enemyDeath();  // an enemy falling: a groan sinking into a thud
synth::Buffer heroHurt();    // the hero struck: a sharp, short grunt
synth::Buffer heroDeath();   // the hero down: a slow falling minor line over a low drum
synth::Buffer pickup();      // an item picked up: a bright rising pair of notes

}  // namespace game::sounds
