#pragma once
// A level-1 battle with helpers for the HUD's additions: the minimap's marks,
// drops placed by hand, the live enemies and the sounds that played.

#include <algorithm>

#include "BattleFixture.h"
#include "audio/AudioManager.h"
#include "content/LootContent.h"
#include "content/LootLook.h"
#include "content/Sprites.h"
#include "enemies/EnemyController.h"
#include "enemies/ItemWorld.h"
#include "engine/Camera.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "hero/PlayerController.h"

namespace flowtest {

inline constexpr const char* kMap = "Canvas/RawImage";
inline constexpr const char* kField = "Canvas/RawImage/Field";

class BattleHudFixture : public BattleFixture {
protected:
    engine::GameObject& heroObject() { return *world->findWithTag("Player"); }
    game::PlayerController& heroController() { return *heroObject().getComponent<game::PlayerController>(); }

    // A chest of an enemy of this star at a point, once it has rolled its item.
    engine::GameObject& chestAt(glm::vec3 at, int enemyStar) {
        engine::GameObject& o = world->instantiate(*game::chestTemplate(*world), at, glm::quat(1, 0, 0, 0));
        o.getComponent<game::ItemWorld>()->SetData(enemyStar);
        steps(2);
        return o;
    }
    std::vector<game::EnemyController*> liveEnemies() {
        std::vector<game::EnemyController*> out;
        for (engine::GameObject* e : world->findAllWithTag("Enemy"))
            if (auto* c = e->getComponent<game::EnemyController>(); c && !c->isDeath) out.push_back(c);
        return out;
    }
    // The shown marks under the map area: (sprite, colour, position) of each.
    struct MarkSeen {
        std::shared_ptr<const engine::Sprite> sprite;
        glm::vec4 colour;
        glm::vec2 at;
    };
    std::vector<MarkSeen> marks() {
        std::vector<MarkSeen> out;
        for (engine::Transform* t : world->findAny(kField)->transform().children()) {
            if (!t->gameObject().activeSelf() || t->gameObject().name() != "Mark") continue;
            const auto* img = t->gameObject().getComponent<engine::ui::Image>();
            out.push_back({img->sprite, img->color, engine::ui::rectOf(t->gameObject()).anchoredPosition()});
        }
        return out;
    }
    std::size_t marksWith(const std::shared_ptr<const engine::Sprite>& sprite) {
        const auto all = marks();
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [&](const MarkSeen& m) { return m.sprite == sprite; }));
    }
    // The ground point under a screen point.
    glm::vec3 groundUnder(glm::vec2 screen) {
        const engine::Ray ray = engine::Camera::main(*world)->screenPointToRay(screen, world->input().screenSize);
        const float t = -ray.origin.y / ray.direction.y;
        return ray.origin + ray.direction * t;
    }
    engine::ui::Rect rect(const std::string& path) { return engine::ui::rectOf(*world->findAny(path)).screenRect(); }
    std::size_t plays(const std::string& source) const {
        std::size_t n = 0;
        for (const auto& p : world->audioPlays())
            if (p.sourceName == source) ++n;
        return n;
    }
};

}  // namespace flowtest
