/*
 * Builds the scene object that holds the music and sound sources, and hands its manager the clips
 * and volume sliders. The shared clips are registered with the world first, so a source can take
 * its clip as it is made. The looping music source sits on the root object and the sound sources
 * on named children, and the manager component joins them last. The two clip getters at the end
 * register the clips themselves, so they do not need the manager to have been built.
 */
#include "content/audio/AudioContent.h"

#include "audio/AudioManager.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Widgets.h"

namespace game {

namespace {

engine::AudioSource& addSource(engine::World& world, engine::GameObject& parent, const char* name,
                               const ClipPtr& clip) {
    engine::GameObject& child = world.create(name, &parent.transform());
    auto& source = child.addComponent<engine::AudioSource>();
    source.clip = clip;
    return source;
}

}  // namespace

engine::GameObject& buildAudioManager(engine::World& world, engine::ui::Slider* music, engine::ui::Slider* battle,
                                      engine::ui::Slider* ui) {
    const AudioClips& clips = registerAudioClips(world);
    engine::GameObject& object = world.create("AudioManager");
    // The music source is left without a clip here; both loops go into the manager's own fields
    // below.
    auto& bg = object.addComponent<engine::AudioSource>();
    bg.loop = true;
    addSource(world, object, "PlayerAttack", clips.swing);
    addSource(world, object, "Player回血", clips.heal);
    addSource(world, object, "Player升级", clips.levelUp);
    addSource(world, object, "PlayerFootstep", clips.footstep);
    // Starts without a clip, unlike its siblings.
    addSource(world, object, "界面音效", nullptr);
    addSource(world, object, "BlowHit", clips.blowHit);
    addSource(world, object, "EnemyDeath", clips.enemyDeath);
    addSource(world, object, "HeroHurt", clips.heroHurt);
    addSource(world, object, "HeroDeath", clips.heroDeath);
    addSource(world, object, "Pickup", clips.pickup);

    // Added last: outside a scene build it wakes at once and looks for the children.
    auto& manager = object.addComponent<AudioManager>();
    manager.clipHome = clips.home;
    manager.clipAttack = clips.battle;
    manager.clipClick = clips.click;
    manager.clipError = clips.error;
    manager.clip装备穿戴 = clips.equip;
    manager.clip装备升级 = clips.upgrade;
    manager.clip装备重铸失败 = clips.reforgeFailed;
    manager.clip商品卖出 = clips.sold;
    manager.slider背景音乐 = music;
    manager.slider战斗音效 = battle;
    manager.slider界面音效 = ui;
    return object;
}

ClipPtr clipChose(engine::World& world) { return registerAudioClips(world).chose; }
ClipPtr clipError(engine::World& world) { return registerAudioClips(world).enterError; }

}  // namespace game
