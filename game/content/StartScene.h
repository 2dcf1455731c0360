#pragma once
// The start scene "GameStart", the first scene of a run: the title, the
// platform login, and the way into the home scene through the enter button
// and the privacy-policy toggle. Its canvas "StartCanvas" goes with the
// scene when the home scene loads (the home scene's canvas is "Canvas").
//
//   StartCanvas/Title                          the fading title
//   StartCanvas/TapLogin                       TapLoginController (always active)
//   StartCanvas/LoginControls/ButtonTap登录     the login controls (tapLoginGo)
//   StartCanvas/StartControls/ButtonGame登录    the start-game controls (gameStarGo),
//   StartCanvas/StartControls/Toggle隐私政策      with the privacy-policy toggle
//   StartCanvas/隐私政策提示Panel                 the reminder, hidden

#include "engine/World.h"

namespace game {

inline constexpr const char* kStartScene = "GameStart";
inline constexpr const char* kStartCanvas = "StartCanvas";

void buildStartScene(engine::World& world);

}  // namespace game
