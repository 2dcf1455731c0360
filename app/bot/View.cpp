/*
 * Turns game objects into screen points where a tap will reach them, and picks live enemies and
 * drops out of the world. The three tap searches share one plan: walk a fixed table of candidate
 * points, discard those off screen, then ask the event system or a physics ray what a tap there
 * would meet, and return the first point that gives the wanted answer. The order of each table is
 * therefore an order of preference. Nothing is kept between calls, so an answer describes only the
 * moment it was asked for.
 */
#include "bot/View.h"

#include <limits>

#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/physics/Physics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "flow/GameManager.h"
#include "hero/PlayerController.h"

namespace app::bot {

namespace {

// The far edges are exclusive: on a screen 800 wide with a margin of 8, x passes from 8 up to but
// not including 792.
bool onScreen(const engine::World& world, glm::vec2 p, float margin) {
    const glm::vec2 size = world.input().screenSize;
    return p.x >= margin && p.y >= margin && p.x < size.x - margin && p.y < size.y - margin;
}

// A hit on a child counts as a hit on the object, since the topmost thing under a tap is often a
// nested part. A null hit belongs to nothing.
bool belongsTo(const engine::GameObject* hit, const engine::GameObject& object) {
    return hit && (hit == &object || hit->transform().isChildOf(object.transform()));
}

// The nearest collider the ray through a screen point meets, as the input router would see it.
engine::Collider* firstHit(engine::World& world, glm::vec2 p, glm::vec3* point = nullptr) {
    engine::Camera* cam = engine::Camera::main(world);
    if (!cam) return nullptr;
    engine::RaycastHit hit;
    if (!world.service<engine::Physics>().raycast(cam->screenPointToRay(p, world.input().screenSize), hit))
        return nullptr;
    if (point) *point = hit.point;
    return hit.collider;
}

}  // namespace

std::optional<glm::vec2> tapPointOf(engine::World& world, engine::GameObject& object) {
    if (object.destroyed() || !object.activeInHierarchy()) return std::nullopt;
    const engine::ui::Rect r = engine::ui::rectOf(object).screenRect();
    auto& events = world.service<engine::ui::EventSystem>();
    // The centre first, then points spreading out, for objects partly covered.
    static const float kAt[] = {0.5f, 0.35f, 0.65f, 0.2f, 0.8f};
    // The vertical share is the outer loop, so the whole middle row is tried before any other. For
    // a rectangle at x 100 and 200 wide, that row gives 200, 170, 230, 140 and 260.
    for (float fy : kAt)
        for (float fx : kAt) {
            const glm::vec2 p{r.x + r.width * fx, r.y + r.height * fy};
            if (!onScreen(world, p, 1.0f)) continue;
            if (belongsTo(events.objectAt(p), object)) return p;
        }
    return std::nullopt;
}

std::optional<glm::vec2> worldTapPointOf(engine::World& world, engine::GameObject& target) {
    engine::Camera* cam = engine::Camera::main(world);
    if (!cam || target.destroyed() || !target.activeInHierarchy()) return std::nullopt;
    glm::vec3 centre = target.transform().position();
    // Aiming at the middle of the collider's bounds matters because the transform's position may
    // sit at the edge of the shape, where a ray easily misses.
    if (auto* c = target.getComponent<engine::Collider>()) {
        const engine::Aabb b = c->bounds();
        centre = (b.min + b.max) * 0.5f;
    }
    auto& events = world.service<engine::ui::EventSystem>();
    // Offsets are in world units along the world axes and do not scale with the target, so a very
    // small target may only be met by the first.
    static const glm::vec3 kOffsets[] = {{0, 0, 0}, {0, 0.3f, 0}, {0, -0.2f, 0}, {0.2f, 0, 0}, {-0.2f, 0, 0}};
    for (const glm::vec3& o : kOffsets) {
        const glm::vec3 s = cam->worldToScreenPoint(centre + o, world.input().screenSize);
        // A depth of zero or less means the point is not in front of the camera, and its x and y
        // would mislead.
        if (s.z <= 0.0f) continue;
        const glm::vec2 p{s.x, s.y};
        if (!onScreen(world, p, 8.0f) || events.isPointerOverUI(p)) continue;
        engine::Collider* hit = firstHit(world, p);
        if (hit && belongsTo(&hit->gameObject(), target)) return p;
    }
    return std::nullopt;
}

std::optional<glm::vec2> groundTapToward(engine::World& world, glm::vec3 from, glm::vec3 to, float reach) {
    engine::Camera* cam = engine::Camera::main(world);
    if (!cam) return std::nullopt;
    glm::vec3 d = to - from;
    // Height is dropped so that the candidates lie level with `from`; a target straight above or
    // below leaves no direction to divide by and yields nothing.
    d.y = 0.0f;
    const float length = glm::length(d);
    if (length < 1e-3f) return std::nullopt;
    d /= length;
    auto& events = world.service<engine::ui::EventSystem>();
    static const float kShare[] = {1.0f, 0.75f, 0.5f, 0.3f};
    // Straight on first, then a little to either side, around whatever stands in the way.
    static const float kTurn[] = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f};
    for (float turn : kTurn) {
        const float c = engine::math::cos(turn), s = engine::math::sin(turn);
        // Rotates the unit direction about the vertical axis, in radians, so its length stays 1. A
        // turn of 0.5 takes (1, 0, 0) to about (0.88, 0, 0.48).
        const glm::vec3 dir{d.x * c - d.z * s, 0.0f, d.x * s + d.z * c};
        for (float share : kShare) {
            // Capping at the real distance keeps a straight tap from overshooting. With 10 units
            // to go and a reach of 6, the tries are at 6, 4.5, 3 and 1.8 units.
            const glm::vec3 w = from + dir * std::min(length, reach) * share;
            const glm::vec3 s = cam->worldToScreenPoint(w, world.input().screenSize);
            if (s.z <= 0.0f) continue;
            const glm::vec2 p{s.x, s.y};
            if (!onScreen(world, p, 8.0f) || events.isPointerOverUI(p)) continue;
            engine::Collider* hit = firstHit(world, p);
            if (hit && hit->compareTag("Ground")) return p;
        }
    }
    return std::nullopt;
}

bool enemyAlive(const engine::GameObject& enemy) {
    if (enemy.destroyed() || !enemy.activeInHierarchy()) return false;
    // Trigger colliders are passed over, so one left enabled does not keep a dead enemy in the
    // list. An object with no solid collider counts as dead.
    for (engine::Collider* c : enemy.getComponents<engine::Collider>())
        if (!c->isTrigger && c->enabled()) return true;
    return false;
}

std::vector<engine::GameObject*> liveEnemies(engine::World& world) {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* e : world.findAllWithTag("Enemy"))
        if (enemyAlive(*e)) out.push_back(e);
    return out;
}

std::vector<engine::GameObject*> drops(engine::World& world) {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* e : world.findAllWithTag("Item"))
        if (!e->destroyed()) out.push_back(e);
    return out;
}

// The vectors are cleared, not replaced, so a caller that passes the same two each frame reuses
// their storage. The pointers are not owned.
void liveEnemiesAndDrops(engine::World& world, std::vector<engine::GameObject*>& enemies,
                         std::vector<engine::GameObject*>& loot) {
    enemies.clear();
    loot.clear();
    for (engine::GameObject* o : world.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        if (o->tag() == "Enemy") {
            if (enemyAlive(*o)) enemies.push_back(o);
        } else if (o->tag() == "Item") {
            loot.push_back(o);
        }
    }
}

game::PlayerController* heroController() {
    game::GameManager* gm = game::GameManager::Instance.get();
    return gm ? gm->playerController.get() : nullptr;
}

// Ties keep the earlier object. For an empty list the distance comes back as the largest float, so
// a "close enough" test on it fails without a null check.
engine::GameObject* nearest(const std::vector<engine::GameObject*>& objects, glm::vec3 from, float* distance) {
    engine::GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (engine::GameObject* o : objects) {
        const float d = glm::distance(o->transform().position(), from);
        if (d < bestDistance) {
            bestDistance = d;
            best = o;
        }
    }
    if (distance) *distance = bestDistance;
    return best;
}

}  // namespace app::bot
