/*
 * Each frame, Update collects the drops and, when the frame is drawn, the living enemies, the boss
 * and the hero as pending marks, then places them from a pool of reused objects. It also keeps the
 * drops' map points, which OnPointerClick searches to turn a tap into a walk to a drop or to a
 * spot on the floor. mapPoint and worldPoint convert between floor and map, and both depend on
 * fieldSize. The boss's position goes on to pointArrow, which works in screen pixels instead.
 */
#include "flow/Minimap.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "enemies/BattleStats.h"
#include "enemies/EnemyController.h"
#include "enemies/ItemWorld.h"
#include "engine/Camera.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "flow/GameManager.h"
#include "hero/PlayerController.h"

namespace game {

using engine::ui::rectOf;

std::string Minimap::GoalText(std::int64_t kills, std::int64_t total) {
    return "击败 " + std::to_string(kills) + "/" + std::to_string(total);
}

glm::vec2 Minimap::fieldSize() const {
    engine::GameObject* f = field.get();
    return f ? rectOf(*f).size() : glm::vec2(0.0f);
}

glm::vec2 Minimap::mapPoint(glm::vec3 world) const {
    const glm::vec2 span = floorMax - floorMin;
    const glm::vec2 t{(world.x - floorMin.x) / span.x, (world.z - floorMin.y) / span.y};
    // With the default corners, world x 0 and z -1 give 48/96 and 49/98, the middle of the map.
    // Points beyond the floor are held at the map's edge, so worldPoint cannot recover them.
    return glm::clamp(t, 0.0f, 1.0f) * fieldSize();
}

glm::vec3 Minimap::worldPoint(glm::vec2 map) const {
    const glm::vec2 size = fieldSize();
    // A missing or empty field would divide by zero below, so the world origin is returned
    // instead.
    if (size.x <= 0.0f || size.y <= 0.0f) return glm::vec3(0.0f);
    const glm::vec2 t = map / size;
    const glm::vec2 p = floorMin + t * (floorMax - floorMin);
    return {p.x, 0.0f, p.y};
}

void Minimap::place(std::size_t& used, glm::vec2 at, float size, const SpritePtr& sprite, glm::vec4 colour) {
    engine::GameObject* f = field.get();
    if (!f) return;
    // The pool grows by one mark only when this frame needs more than any frame before it.
    if (used == marks_.size()) {
        engine::GameObject& o = world().create("Mark", &f->transform());
        auto& image = o.addComponent<engine::ui::Image>();
        image.raycastTarget = false;  // the map itself takes the taps
        marks_.push_back({&o, &image});
    }
    // The slot is used up even if its object has since been destroyed; that mark is then left out
    // and the following ones are unaffected.
    Mark& m = marks_[used++];
    engine::GameObject* o = m.object.get();
    engine::ui::Image* image = m.image.get();
    if (!o || !image) return;
    // The position counts from the field's lower-left corner, as mapPoint's result does, with the
    // mark centred on it.
    rectOf(*o).set({0.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}, at, glm::vec2(size));
    image->sprite = sprite;
    image->color = colour;
    if (!o->activeSelf()) o->setActive(true);
}

void Minimap::Update() {
    GameManager* gm = GameManager::Instance.get();
    PlayerController* hero = gm ? gm->playerController.get() : nullptr;
    const BattleStats& stats = world().service<BattleStats>();
    // The kill count runs on across battles, so its value at a new hero's first frame becomes the
    // zero point. A frame without a hero leaves that zero point alone.
    if (hero && hero != hero_.get()) {
        hero_ = hero;
        killsAtStart_ = stats.kills;
    }

    shown_ = Shown{};
    pending_.clear();
    dropsShown_.clear();
    dropPoints_.clear();
    // What to show is gathered first and the marks placed after: making a
    // mark makes an object, which must not happen while the objects are walked.
    // Drops first, so the fighters' marks lie over them; one walk over the
    // objects for each kind, in their order (no list made per frame).
    const std::vector<engine::GameObject*>& objects = world().objects();
    for (engine::GameObject* o : objects) {
        if (o->tag() != "Item" || o->destroyed() || !o->activeInHierarchy()) continue;
        const ItemWorld* item = o->getComponent<ItemWorld>();
        if (!item || !item->dataItem) continue;
        // The clamp keeps the index inside the six-entry arrays and off the unused entry 0: a Star
        // of 0 is shown as grade 1.
        const auto grade = static_cast<std::size_t>(std::clamp(item->dataItem->Star(), 1, 5));
        const glm::vec2 at = mapPoint(o->transform().position());
        pending_.push_back({at, dropSize, &gradeMarks[grade], gradeColours[grade]});
        dropsShown_.emplace_back(o);
        // This list and dropPoints_ must grow together, because OnPointerClick reads both with one
        // index.
        dropPoints_.push_back(at);
        ++shown_.drops;
    }
    // The drops above are what a tap on the map reaches; the rest (the
    // fighters' marks, the goal line, the boss arrow) is only seen.
    if (!world().drawn()) return;
    std::int64_t alive = 0;
    const glm::vec3* bossAt = nullptr;
    glm::vec3 bossPosition{0.0f};
    for (engine::GameObject* o : objects) {
        if (o->tag() != "Enemy" || o->destroyed() || !o->activeInHierarchy()) continue;
        const EnemyController* enemy = o->getComponent<EnemyController>();
        if (!enemy || enemy->isDeath) continue;
        ++alive;
        const glm::vec3 p = o->transform().position();
        // A star of 0 is what marks an enemy as the boss.
        if (enemy->star == 0) {
            bossPosition = p;
            bossAt = &bossPosition;
            pending_.push_back({mapPoint(p), bossSize, &bossMark, bossColour});
            ++shown_.bosses;
        } else {
            pending_.push_back({mapPoint(p), enemySize, &enemyMark, enemyColour});
            ++shown_.enemies;
        }
    }
    if (hero) {
        pending_.push_back({mapPoint(hero->transform().position()), heroSize, &heroMark, heroColour});
        shown_.hero = true;
    }
    std::size_t used = 0;
    for (const Pending& m : pending_) place(used, m.at, m.size, *m.sprite, m.colour);
    // Marks left over from a busier frame are hidden, not destroyed, so a later frame can use them
    // again.
    for (std::size_t i = used; i < marks_.size(); ++i)
        if (engine::GameObject* o = marks_[i].object.get(); o && o->activeSelf()) o->setActive(false);

    if (engine::ui::Text* t = goal.get()) {
        const std::int64_t kills = stats.kills - killsAtStart_;
        // The total is rebuilt from the dead and the living: 3 kills with 47 alive reads 3/50, and
        // a kill moves one from the second number to the first, leaving the sum at 50.
        t->text = GoalText(kills, kills + alive);
    }
    pointArrow(bossAt);
}

void Minimap::pointArrow(const glm::vec3* boss) {
    engine::ui::Image* arrowImage = bossArrow.get();
    if (!arrowImage) return;
    engine::GameObject& arrowObject = arrowImage->gameObject();
    const engine::Camera* camera = engine::Camera::main(world());
    const glm::vec2 screen = world().input().screenSize;
    bool show = false;
    glm::vec2 at{0.0f};
    float turn = 0.0f;
    if (boss && camera && screen.x > 0.0f && screen.y > 0.0f) {
        // Aim at the boss's chest, not its feet.
        const glm::vec3 s = camera->worldToScreenPoint(*boss + glm::vec3(0.0f, 1.2f, 0.0f), screen);
        const bool onScreen = s.z > 0.0f && s.x >= 0.0f && s.x < screen.x && s.y >= 0.0f && s.y < screen.y;
        if (!onScreen) {
            const glm::vec2 centre = screen * 0.5f;
            glm::vec2 d = glm::vec2(s.x, s.y) - centre;
            if (s.z <= 0.0f) d = -d;  // behind the camera the projection is mirrored
            // A boss projected onto the very centre from behind gives no direction to point in, so
            // the arrow stays hidden.
            if (glm::length(d) > 1e-3f) {
                const engine::ui::Canvas* canvas = arrowImage->canvas();
                const float k = canvas ? canvas->scaleFactor() : 1.0f;
                // The scale factor turns the margin from canvas units into pixels. On a 1920 ×
                // 1080 screen at scale 1 the half extents are 890 and 470; the minimum of 1 keeps
                // them positive on a tiny screen.
                const glm::vec2 half = glm::max(centre - glm::vec2(arrowMargin * k), glm::vec2(1.0f));
                // Out along d until the first edge of the inset rectangle.
                const float t =
                    std::min(half.x / std::max(std::abs(d.x), 1e-3f), half.y / std::max(std::abs(d.y), 1e-3f));
                // With those extents and d = (1780, 470), t is min(0.5, 1) = 0.5, so the arrow
                // sits 890 right of the centre and 235 up, on the right-hand edge.
                at = centre + d * t;
                // For a boss straight to the right, d = (1, 0) gives atan2(-1, 0), a quarter turn
                // clockwise from up.
                turn = std::atan2(-d.x, d.y);  // from straight up, anticlockwise
                show = true;
            }
        }
    }
    shown_.arrow = show;
    if (arrowObject.activeSelf() != show) arrowObject.setActive(show);
    if (!show) return;
    rectOf(arrowObject).setScreenPosition(at);
    arrowObject.transform().setLocalRotation(glm::angleAxis(turn, glm::vec3(0.0f, 0.0f, 1.0f)));
}

void Minimap::OnPointerClick(engine::ui::PointerEventData& data) {
    GameManager* gm = GameManager::Instance.get();
    PlayerController* hero = gm ? gm->playerController.get() : nullptr;
    engine::GameObject* f = field.get();
    if (!hero || !f || gm->isDeath) return;
    const engine::ui::Rect r = rectOf(*f).screenRect();
    // A tap on the box but outside the map area does nothing.
    if (!r.contains(data.position) || r.width <= 0.0f) return;
    const glm::vec2 size = fieldSize();
    // Screen pixels become map units, the space of dropPoints_ and tapRadius: a tap 150 pixels
    // into a map 300 pixels and 200 units wide lands at 100.
    const glm::vec2 map = (data.position - r.min()) / r.size() * size;
    // The nearest drop whose mark is within reach of the finger.
    engine::GameObject* nearest = nullptr;
    // The reach shrinks to each closer drop found. At equal distance the later drop wins.
    float best = tapRadius;
    for (std::size_t i = 0; i < dropsShown_.size(); ++i) {
        engine::GameObject* o = dropsShown_[i].get();
        const float d = glm::length(dropPoints_[i] - map);
        // The list dates from the last Update, so a drop may have been picked up or removed since
        // then.
        if (o && !o->destroyed() && d <= best) {
            best = d;
            nearest = o;
        }
    }
    if (nearest) hero->MoveForItem(nearest);
    else hero->MoveForMouse(worldPoint(map));
}

}  // namespace game
