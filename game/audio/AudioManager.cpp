/*
 * Plays the game's sounds through sources looked up once on waking, and keeps three volumes in
 * step with sliders and preferences. Awake claims the single instance, finds the sources and
 * registers the play operations by name; Start then restores the volumes and only afterwards
 * listens to the sliders. From there a slider change runs through its handler to the sources and
 * straight into the preferences. Sources and sliders are held as handles and checked at each use,
 * so an absent one just skips its sound or setting.
 */
#include "audio/AudioManager.h"

#include <algorithm>
#include <string>

#include "Singleton.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Widgets.h"

namespace game {

namespace {

// Start reads under these keys and the slider handlers write under them. Changing one abandons the
// value stored under the old key, and that volume starts again at kDefaultVolume.
constexpr const char* kMusicKey = "背景音乐";
constexpr const char* kBattleKey = "战斗音效";
constexpr const char* kUiKey = "界面音效";
constexpr float kDefaultVolume = 0.5f;

}  // namespace

engine::Ref<AudioManager> AudioManager::Instance;

// Gives null both when the child is absent and when it has no sound source. Callers store the
// result either way; the required flag only decides whether a warning is logged.
engine::AudioSource* AudioManager::sourceOnChild(const char* name, bool required) {
    engine::Transform* child = transform().find(name);
    engine::AudioSource* source = child ? child->gameObject().getComponent<engine::AudioSource>() : nullptr;
    if (!source && required)
        world().log().warning(std::string("AudioManager: no sound source on the child \"") + name +
                              "\"; its sounds stay silent");
    return source;
}

void AudioManager::Awake() {
    // A later copy leaves here, before any lookup or registration, so its source handles stay
    // empty and no operation leads to it.
    if (!ClaimInstance(Instance, *this)) return;
    audioBg = gameObject().getComponent<engine::AudioSource>();
    if (!audioBg) world().log().warning("AudioManager: no sound source on its own object; the music stays silent");
    audioPlayerAttack = sourceOnChild("PlayerAttack");
    audioPlayer回血 = sourceOnChild("Player回血");
    audioPlayer升级 = sourceOnChild("Player升级");
    audioPlayerFootstep = sourceOnChild("PlayerFootstep");
    // The same text as kUiKey, but here it names a child object, not a preference. Renaming one
    // does not call for renaming the other.
    audioUI = sourceOnChild("界面音效");
    audioBlowHit = sourceOnChild("BlowHit", false);
    audioEnemyDeath = sourceOnChild("EnemyDeath", false);
    audioHeroHurt = sourceOnChild("HeroHurt", false);
    audioHeroDeath = sourceOnChild("HeroDeath", false);
    audioPickup = sourceOnChild("Pickup", false);
    world().dontDestroyOnLoad(gameObject());

    // Animation events and delayed calls reach the sounds by name.
    registerOperation("BgHome", [this] { BgHome(); });
    registerOperation("BgAttack", [this] { BgAttack(); });
    registerOperation("ClickUI", [this] { ClickUI(); });
    registerOperation("Error", [this] { Error(); });
    registerOperation("装备穿戴", [this] { 装备穿戴(); });
    registerOperation("装备升级", [this] { 装备升级(); });
    registerOperation("装备重铸失败", [this] { 装备重铸失败(); });
    registerOperation("商品卖出", [this] { 商品卖出(); });
    registerOperation("PlayerAttack", [this] { PlayerAttack(); });
    registerOperation("Player回血", [this] { Player回血(); });
    registerOperation("Player升级", [this] { Player升级(); });
    registerOperation("PlayerFootstep", [this] { PlayerFootstep(); });
    registerOperation("BlowHit", [this] { BlowHit(); });
    registerOperation("EnemyDeath", [this] { EnemyDeath(); });
    registerOperation("HeroHurt", [this] { HeroHurt(); });
    registerOperation("HeroDeath", [this] { HeroDeath(); });
    registerOperation("Pickup", [this] { Pickup(); });
}

// Returns the volume to apply and moves the slider to it. With nothing stored and a slider that
// accepts 0.5, both end up at 0.5.
float AudioManager::restore(const engine::Ref<engine::ui::Slider>& slider, const char* key) {
    engine::Prefs& prefs = world().prefs();
    // Asks for the key itself, not for a non-zero value, so a player who stored 0 stays muted
    // instead of getting the default back.
    const float stored = prefs.hasKey(key) ? prefs.getFloat(key) : kDefaultVolume;
    engine::ui::Slider* s = slider.get();
    if (!s) {
        world().log().warning(std::string("AudioManager: no slider for \"") + key + "\"; its volume cannot be changed");
        // No slider limits the number here, so it is cut to the volume range: a stored 1.4 gives
        // 1.0 and -0.2 gives 0.0.
        return std::clamp(stored, 0.0f, 1.0f);
    }
    s->setValue(stored);
    return s->value();  // the slider's range and clamping have the last word
}

void AudioManager::Start() {
    // A copy that removed itself on waking may still be asked to start in the frame it goes.
    if (Instance.get() != this) return;
    const float music = restore(slider背景音乐, kMusicKey);
    const float battle = restore(slider战斗音效, kBattleKey);
    const float ui = restore(slider界面音效, kUiKey);

    if (auto* s = audioBg.get()) s->setVolume(music);
    if (auto* s = audioUI.get()) s->setVolume(ui);
    setBattleVolume(battle);
    // At the restored volume, so the first beat is never too loud.
    if (auto* s = audioBg.get(); playMusicOnStart && s && s->clip && !s->isPlaying()) s->play();

    // Attached only now, so restoring the values above wrote nothing back.
    listen(slider背景音乐, &AudioManager::OnSlider背景音乐, musicListener_);
    listen(slider战斗音效, &AudioManager::OnSlider战斗音效, battleListener_);
    listen(slider界面音效, &AudioManager::OnSlider界面音效, uiListener_);
}

// One routine serves all three sliders because the handler comes in as a member pointer. Without a
// slider the id keeps its 0, which forget reads as nothing to remove.
void AudioManager::listen(const engine::Ref<engine::ui::Slider>& slider, void (AudioManager::*handler)(float),
                          engine::ui::Event<float>::Id& id) {
    engine::ui::Slider* s = slider.get();
    if (!s) return;
    // The slider may outlive the manager; the handle makes a late event do nothing.
    engine::Ref<AudioManager> self(this);
    id = s->onValueChanged.addListener([self, handler](float value) {
        if (AudioManager* m = self.get()) (m->*handler)(value);
    });
}

// Removes the listener only if the slider still exists and an id was given out. Zeroing the id
// makes a second call do nothing.
void AudioManager::forget(const engine::Ref<engine::ui::Slider>& slider, engine::ui::Event<float>::Id& id) {
    if (engine::ui::Slider* s = slider.get(); s && id) s->onValueChanged.removeListener(id);
    id = 0;
}

// For a copy that never got past the check in Start the three ids are still 0, so nothing is
// removed from the sliders.
void AudioManager::OnDestroy() {
    forget(slider背景音乐, musicListener_);
    forget(slider战斗音效, battleListener_);
    forget(slider界面音效, uiListener_);
}

// ---------------------------------------------------------------- playing

void AudioManager::playClip(const engine::Ref<engine::AudioSource>& source, const Clip& clip) {
    if (engine::AudioSource* s = source.get()) {
        // The clip has to be in place before play. Sounds on one source replace each other: Error
        // right after ClickUI leaves audioUI holding clipError.
        s->clip = clip;
        s->play();
    }
}

// Leaves the source's clip alone, unlike playClip, so the sound depends on the clip the source
// already carries.
void AudioManager::playOwn(const engine::Ref<engine::AudioSource>& source) {
    if (engine::AudioSource* s = source.get()) s->play();
}

void AudioManager::BgHome() { playClip(audioBg, clipHome); }
void AudioManager::BgAttack() { playClip(audioBg, clipAttack); }
void AudioManager::ClickUI() { playClip(audioUI, clipClick); }
void AudioManager::Error() { playClip(audioUI, clipError); }
void AudioManager::装备穿戴() { playClip(audioUI, clip装备穿戴); }
void AudioManager::装备升级() { playClip(audioUI, clip装备升级); }
void AudioManager::装备重铸失败() { playClip(audioUI, clip装备重铸失败); }
void AudioManager::商品卖出() { playClip(audioUI, clip商品卖出); }
void AudioManager::PlayerAttack() { playOwn(audioPlayerAttack); }
void AudioManager::Player回血() { playOwn(audioPlayer回血); }
void AudioManager::Player升级() { playOwn(audioPlayer升级); }
void AudioManager::PlayerFootstep() { playOwn(audioPlayerFootstep); }
void AudioManager::BlowHit() { playOwn(audioBlowHit); }
void AudioManager::EnemyDeath() { playOwn(audioEnemyDeath); }
void AudioManager::HeroHurt() { playOwn(audioHeroHurt); }
void AudioManager::HeroDeath() { playOwn(audioHeroDeath); }
void AudioManager::Pickup() { playOwn(audioPickup); }

// ---------------------------------------------------------------- volumes

void AudioManager::setBattleVolume(float value) {
    // The list holds pointers to the handles, so none is copied. A new battle source must be added
    // here too, or it will ignore both the restored volume and the slider.
    for (const auto* source : {&audioPlayerAttack, &audioPlayer回血, &audioPlayer升级, &audioPlayerFootstep,
                               &audioBlowHit, &audioEnemyDeath, &audioHeroHurt, &audioHeroDeath, &audioPickup})
        if (engine::AudioSource* s = source->get()) s->setVolume(value);
}

void AudioManager::storeVolume(const char* key, float value) {
    engine::Prefs& prefs = world().prefs();
    prefs.setFloat(key, value);
    prefs.save();
}

void AudioManager::OnSlider背景音乐(float value) {
    // The value is stored even when the source is gone, so the player's choice still counts the
    // next time Start restores it.
    if (auto* s = audioBg.get()) s->setVolume(value);
    storeVolume(kMusicKey, value);
}

void AudioManager::OnSlider战斗音效(float value) {
    setBattleVolume(value);
    storeVolume(kBattleKey, value);
}

void AudioManager::OnSlider界面音效(float value) {
    if (auto* s = audioUI.get()) s->setVolume(value);
    storeVolume(kUiKey, value);
}

}  // namespace game
