#pragma once
// The one component that plays the game's sounds: music, the hero's four
// sounds and the interface sounds, each on its own source, with three volumes
// (music, battle, interface) that the player sets with sliders and that are
// kept in the preferences "背景音乐", "战斗音效" and "界面音效".
//
// Lifetime: made with the first scene that contains it; the first one becomes
// Instance and survives every scene load until the world ends; a later copy
// removes its object when it wakes and does nothing else. Instance reads as
// none once the manager is destroyed.

#include <memory>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Event.h"

namespace engine::ui {
class Slider;
}

namespace game {

class AudioManager : public engine::Component {
public:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    // The live audio manager, or none.
    static engine::Ref<AudioManager> Instance;

    // ---- sources, found when the manager wakes
    engine::Ref<engine::AudioSource> audioBg;              // on the manager's own object
    engine::Ref<engine::AudioSource> audioPlayerAttack;    // child "PlayerAttack"
    engine::Ref<engine::AudioSource> audioPlayer回血;      // child "Player回血"
    engine::Ref<engine::AudioSource> audioPlayer升级;      // child "Player升级"
    engine::Ref<engine::AudioSource> audioPlayerFootstep;  // child "PlayerFootstep"
    engine::Ref<engine::AudioSource> audioUI;              // child "界面音效"
    // The battle's feedback, each on a source of its own so none cuts off
    // another or the hero's four; they follow the battle volume. Optional:
    // a manager without these children stays silent for them.
    engine::Ref<engine::AudioSource> audioBlowHit;     // child "BlowHit"
    engine::Ref<engine::AudioSource> audioEnemyDeath;  // child "EnemyDeath"
    engine::Ref<engine::AudioSource> audioHeroHurt;    // child "HeroHurt"
    engine::Ref<engine::AudioSource> audioHeroDeath;   // child "HeroDeath"
    engine::Ref<engine::AudioSource> audioPickup;      // child "Pickup"

    // ---- authored clips for the music and interface sources
    Clip clipHome;
    Clip clipAttack;
    Clip clipClick;
    Clip clipError;
    Clip clip装备穿戴;
    Clip clip装备升级;
    Clip clip装备重铸失败;
    Clip clip商品卖出;

    // Authored by the home scene at the first entry: the music source comes
    // with the home clip and the manager plays it when it starts, so the home
    // music sounds from the start, not only after a return to town.
    bool playMusicOnStart = false;

    // ---- authored volume sliders (values 0..1 are the volumes)
    engine::Ref<engine::ui::Slider> slider背景音乐;
    engine::Ref<engine::ui::Slider> slider界面音效;
    engine::Ref<engine::ui::Slider> slider战斗音效;

    void Awake() override;
    // Restores the sliders from the preferences, sets the volumes, then listens to the sliders.
    void Start() override;
    void OnDestroy() override;

    // ---- play operations: each restarts its source from the beginning
    void BgHome();          // music source gets the home music
    void BgAttack();        // music source gets the battle music
    void ClickUI();         // interface source: click
    void Error();           // interface source: refusal
    void 装备穿戴();        // interface source: equipment put on
    void 装备升级();        // interface source: equipment upgraded
    void 装备重铸失败();    // interface source: reforging failed
    void 商品卖出();        // interface source: goods sold
    void PlayerAttack();    // the hero's swing source, with its own clip
    void Player回血();      // the healing source, with its own clip
    void Player升级();      // the level-up source, with its own clip
    void PlayerFootstep();  // the footstep source, with its own clip
    void BlowHit();         // a blow of the hero's lands on an enemy
    void EnemyDeath();      // an enemy falls
    void HeroHurt();        // an enemy's blow lands on the hero
    void HeroDeath();       // the hero goes down
    void Pickup();          // a drop goes into the backpack

    // ---- slider handlers: set the volume, store the preference, write it now
    void OnSlider背景音乐(float value);
    void OnSlider战斗音效(float value);
    void OnSlider界面音效(float value);

private:
    engine::AudioSource* sourceOnChild(const char* name, bool required = true);
    void playClip(const engine::Ref<engine::AudioSource>& source, const Clip& clip);
    void playOwn(const engine::Ref<engine::AudioSource>& source);
    void setBattleVolume(float value);
    void storeVolume(const char* key, float value);
    float restore(const engine::Ref<engine::ui::Slider>& slider, const char* key);
    void listen(const engine::Ref<engine::ui::Slider>& slider, void (AudioManager::*handler)(float),
                engine::ui::Event<float>::Id& id);
    void forget(const engine::Ref<engine::ui::Slider>& slider, engine::ui::Event<float>::Id& id);

    // Listener ids on the sliders, removed again when the manager goes.
    engine::ui::Event<float>::Id musicListener_ = 0;
    engine::ui::Event<float>::Id battleListener_ = 0;
    engine::ui::Event<float>::Id uiListener_ = 0;
};

}  // namespace game
