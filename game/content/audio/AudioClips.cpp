#include "content/audio/AudioClips.h"

#include "content/audio/Sounds.h"
#include "engine/World.h"

namespace game {

const std::vector<ClipRecipe>& clipRecipes() {
    // Lengths as the recipes make them (whole bars for the loops: 8 bars of
    // 4 beats at 80 BPM, 16 at 140 BPM).
    static const std::vector<ClipRecipe> recipes = {
        {"BgHome", 8 * 4 * (60.0 / 80.0), sounds::homeMusic},
        {"BgAttack", 16 * 4 * (60.0 / 140.0), sounds::battleMusic},
        {"Click", 0.07, sounds::click},
        {"Error", 0.42, sounds::error},
        {"装备穿戴", 0.65, sounds::equip},
        {"装备升级", 1.1, sounds::upgrade},
        {"装备重铸失败", 0.75, sounds::reforgeFailed},
        {"商品卖出", 0.6, sounds::sold},
        {"Chose", 1.0, sounds::chose},
        {"EnterError", 0.45, sounds::enterError},
        {"PlayerAttack", 0.34, sounds::swing},
        {"Player回血", 1.2, sounds::heal},
        {"Player升级", 1.7, sounds::levelUp},
        {"PlayerFootstep", 0.2, sounds::footstep},
        {"BlowHit", 0.18, sounds::blowHit},
        {"EnemyDeath", 0.7, sounds::enemyDeath},
        {"HeroHurt", 0.26, sounds::heroHurt},
        {"HeroDeath", 1.6, sounds::heroDeath},
        {"Pickup", 0.32, sounds::pickup},
    };
    return recipes;
}

std::vector<ClipPtr> AudioClips::all() const {
    return {home,  battle, click,   error,    equip,   upgrade,    reforgeFailed, sold,      chose, enterError,
            swing, heal,   levelUp, footstep, blowHit, enemyDeath, heroHurt,      heroDeath, pickup};
}

const AudioClips& audioClips() {
    static const AudioClips clips = [] {
        // Nothing is synthesised here: each clip renders its samples when a
        // backend that makes sound first asks for them (renderAudioClips
        // does it ahead of time where there are threads).
        std::vector<ClipPtr> made;
        for (const ClipRecipe& r : clipRecipes())
            made.push_back(std::make_shared<const engine::AudioClip>(r.name, synth::kRate, synth::samplesFor(r.seconds),
                                                                     r.render));
        AudioClips c;
        ClipPtr* slots[] = {&c.home,       &c.battle,        &c.click,     &c.error,    &c.equip,
                            &c.upgrade,    &c.reforgeFailed, &c.sold,      &c.chose,    &c.enterError,
                            &c.swing,      &c.heal,          &c.levelUp,   &c.footstep, &c.blowHit,
                            &c.enemyDeath, &c.heroHurt,      &c.heroDeath, &c.pickup};
        for (std::size_t i = 0; i < made.size(); ++i) *slots[i] = made[i];
        return c;
    }();
    return clips;
}

void renderAudioClips() {
    for (const ClipPtr& clip : audioClips().all()) clip->samples();
}

const AudioClips& registerAudioClips(engine::World& world) {
    const AudioClips& clips = audioClips();
    engine::Resources& res = world.resources();
    if (res.load<engine::AudioClip>(kAudioFolder, clips.home->name)) return clips;
    // Resources hold mutable pointers; these clips are shared by every world and stay read-only.
    for (const ClipPtr& clip : clips.all())
        res.add<engine::AudioClip>(kAudioFolder, clip->name, std::const_pointer_cast<engine::AudioClip>(clip));
    return clips;
}

}  // namespace game
