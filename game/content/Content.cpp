/*
 * Fills the world with the game's assets, then ties three scene names to their builder functions,
 * which are handed over here, not called; a run starts in kStartScene.
 */
#include "content/Content.h"

#include "content/EnemyContent.h"
#include "content/HeroContent.h"
#include "content/Icons.h"
#include "content/StartScene.h"
#include "content/audio/AudioClips.h"

namespace game {

void registerContent(engine::World& world) {
    registerAudioClips(world);
    registerItemIcons(world);
    registerHeroContent(world);
    registerEnemyContent(world);
    world.registerScene(kStartScene, buildStartScene);
    world.registerScene(kHomeScene, buildHomeScene);
    world.registerScene(kBattleScene, buildForestScene);
}

std::string defaultFirstScene() { return kStartScene; }

}  // namespace game
