#pragma once
// The persistent game singleton: the hero and its displays as they register,
// the death flag, the level chosen on the adventure panel, the shop's sale
// routine, and the D-key shortcut that deletes the preferences.
//
// Lifetime: made with the home scene; the first one becomes Instance() and
// survives every scene load until the application ends; later copies remove
// their object at once.

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace game {

class PlayerController;
class PlayerInfo;
class EquipAttribute;
class MoneyController;

class GameManager : public engine::Component {
public:
    // The live instance, or none.
    static engine::Ref<GameManager> Instance;

    engine::Ref<PlayerController> playerController;
    engine::Ref<PlayerInfo> playerInfo;
    engine::Ref<EquipAttribute> equipAttribute;
    engine::Ref<MoneyController> moneyController;  // authored with the scene
    bool isDeath = false;
    std::string currentEnemyLevel;                  // empty until the first choice
    engine::Ref<engine::GameObject> game通关Panel;  // authored with the scene

    // Store the reference, replacing any earlier one (callers pass themselves).
    void RegisterPlayer(engine::Ref<PlayerController> player) { playerController = player; }
    void RegisterPlayerInfo(engine::Ref<PlayerInfo> info) { playerInfo = info; }
    void RegisterEquipAttribute(engine::Ref<EquipAttribute> panel) { equipAttribute = panel; }

    // The sale routine: every 5 s one unit of a random shop slot sells for its value.
    engine::Routine Shop逻辑();

    void Awake() override;
    // The D key deletes every preference.
    void Update() override;
    // What the D key does: every preference deleted and the empty set written at once.
    void DeletePreferences();
};

}  // namespace game
