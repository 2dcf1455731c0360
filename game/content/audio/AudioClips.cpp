#include "content/audio/AudioClips.h"

#include <future>

#include "content/audio/Sounds.h"
#include "engine/Platform.h"
#include "engine/World.h"

namespace game {

namespace {

ClipPtr makeClip(std::string name, synth::Buffer samples) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = synth::kRate;
    clip->samples = std::move(samples);
    return clip;
}

}  // namespace

std::vector<ClipPtr> AudioClips::all() const {
    return {home, battle, click, error, equip, upgrade, reforgeFailed, sold, chose, enterError, swing, heal, levelUp, footstep};
}

const AudioClips& audioClips() {
    static const AudioClips clips = [] {
        // The two music loops are most of the work; they render on their own
        // threads while this one makes the effects (pure functions, no shared
        // state). Without threads they render here, when first asked for.
        constexpr auto policy = engine::kHasThreads ? std::launch::async : std::launch::deferred;
        auto home = std::async(policy, sounds::homeMusic);
        auto battle = std::async(policy, sounds::battleMusic);
        AudioClips c;
        c.click = makeClip("Click", sounds::click());
        c.error = makeClip("Error", sounds::error());
        c.equip = makeClip("装备穿戴", sounds::equip());
        c.upgrade = makeClip("装备升级", sounds::upgrade());
        c.reforgeFailed = makeClip("装备重铸失败", sounds::reforgeFailed());
        c.sold = makeClip("商品卖出", sounds::sold());
        c.chose = makeClip("Chose", sounds::chose());
        c.enterError = makeClip("EnterError", sounds::enterError());
        c.swing = makeClip("PlayerAttack", sounds::swing());
        c.heal = makeClip("Player回血", sounds::heal());
        c.levelUp = makeClip("Player升级", sounds::levelUp());
        c.footstep = makeClip("PlayerFootstep", sounds::footstep());
        c.home = makeClip("BgHome", home.get());
        c.battle = makeClip("BgAttack", battle.get());
        return c;
    }();
    return clips;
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
