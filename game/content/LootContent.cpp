/*
 * Builds the chest and potion drops as prefabs and registers them in a world's resources. Meshes
 * are made once with each template and captured by its build function, so the drops built from it
 * share geometry. That function puts a model child, a trigger volume, an ItemWorld and a star
 * label on the drop. The label waits in Update until ItemWorld has its item, then fills itself in
 * once. Asking for either template registers both first, so callers need no set-up call.
 */
#include "content/LootContent.h"

#include <string>

#include "content/EnemyModels.h"
#include "content/LootLook.h"
#include "content/UiKit.h"
#include "enemies/ItemWorld.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"

namespace game {

namespace m = engine::meshes;
using engine::GameObject;
using engine::MeshPtr;
using engine::Prefab;
using glm::vec4;

namespace {

constexpr float kPickupRadius = 0.6f;  // world units: the trigger sphere round the drop

// The label over a drop: its grade's stars in the grade's colour, facing the
// camera. The drop knows its item only once it has started, so the label
// fills in then.
class LootLabel : public engine::Component {
public:
    engine::Ref<engine::ui::Text> text;

    void Update() override {
        if (done_) return;
        const ItemWorld* item = gameObject().getComponent<ItemWorld>();
        engine::ui::Text* t = text.get();
        // Leaves done_ unset while the item or the text is lacking, so the next frame tries again.
        // Once filled, the label is final: a later change of dataItem would not show.
        if (!item || !t || !item->dataItem) return;
        done_ = true;
        t->text = starText(item->dataItem->Star());
        t->color = gradeColour(item->dataItem->Star());
    }

private:
    bool done_ = false;
};

// A world-space label child (after the chest's grade markers, whose indices the roll uses).
void lootLabel(GameObject& o, float height) {
    engine::World& w = o.world();
    GameObject& label = w.create("Label", &o.transform());
    label.transform().setLocalPosition({0.0f, height, 0.0f});
    // Canvas units become hundredths of a world unit: the 220 by 60 rectangle below measures 2.2
    // by 0.6 beside an unscaled drop.
    label.transform().setLocalScale(glm::vec3(0.01f));
    auto& canvas = label.addComponent<engine::ui::Canvas>(engine::ui::RenderMode::WorldSpace);
    canvas.receivesEvents = false;  // taps go to the drop's collider, as before
    engine::ui::rectOf(label).setSizeDelta({220, 60});
    GameObject& glyphs = w.create("Text", &label.transform());
    engine::ui::rectOf(glyphs).stretch();
    auto& text = glyphs.addComponent<engine::ui::Text>("", 48);
    text.raycastTarget = false;
    text.wrap = false;
    ui::shadowed(text);
    // Sits on the drop itself, not on the label child, because Update looks for ItemWorld on its
    // own object.
    o.addComponent<LootLabel>().text = &text;
}

MeshPtr chestMesh() {
    const vec4 wood{0.55f, 0.34f, 0.16f, 1};
    const vec4 band{0.30f, 0.30f, 0.33f, 1};
    // The body fills y 0 to 0.42 and the lid 0.42 to 0.58. The bands reach 0.60 and are slightly
    // deeper than both, so they stand proud of the wood instead of sharing its faces.
    return m::share(
        m::merge({m::part(m::box({0.8f, 0.42f, 0.52f}, wood), m::place({0, 0.21f, 0})),
                  m::part(m::box({0.84f, 0.16f, 0.56f}, {0.62f, 0.40f, 0.19f, 1}), m::place({0, 0.50f, 0})),
                  m::part(m::box({0.06f, 0.60f, 0.58f}, band), m::place({-0.26f, 0.30f, 0})),
                  m::part(m::box({0.06f, 0.60f, 0.58f}, band), m::place({0.26f, 0.30f, 0})),
                  m::part(m::box({0.12f, 0.14f, 0.04f}, {0.95f, 0.80f, 0.30f, 1}), m::place({0, 0.40f, 0.28f}))},
                 "chest"));
}

// A grade marker: a gem floating over the lid in the grade's colour, one point per star.
MeshPtr markerMesh(int grade) {
    const vec4 c = enemymodels::gradeColor(grade);
    std::vector<m::Part> parts{m::part(m::sphere(0.13f, 3, 6, c), m::place({0, 0.0f, 0}))};
    for (int i = 0; i < grade; ++i) {
        // Centres the row of points over the gem: grade 1 gives x = 0, grade 2 gives -0.07 and
        // 0.07, grade 3 gives -0.14, 0 and 0.14.
        const float x = (float(i) - float(grade - 1) * 0.5f) * 0.14f;
        parts.push_back(m::part(m::cone(0.04f, 0.12f, 4, c), m::place({x, 0.18f, 0})));
    }
    return m::share(m::merge(parts, "chestMarker" + std::to_string(grade)));
}

MeshPtr bottleMesh() {
    const vec4 glass{0.85f, 0.12f, 0.16f, 1};
    return m::share(m::merge({m::part(m::sphere(0.20f, 3, 8, glass), m::place({0, 0.22f, 0})),
                              m::part(m::cylinder(0.07f, 0.16f, 6, {0.92f, 0.30f, 0.32f, 1}), m::place({0, 0.46f, 0})),
                              m::part(m::cylinder(0.08f, 0.06f, 6, {0.52f, 0.34f, 0.18f, 1}), m::place({0, 0.56f, 0}))},
                             "bottle"));
}

void pickupVolume(GameObject& o) {
    o.setTag("Item");
    auto& trigger = o.addComponent<engine::SphereCollider>();
    trigger.isTrigger = true;
    trigger.radius = kPickupRadius;
    // Raised so the sphere spans y -0.2 to 1.0; at ground level its reach is about 0.45, less than
    // the full radius.
    trigger.center = {0.0f, 0.4f, 0.0f};
}

std::shared_ptr<Prefab> makeChest() {
    MeshPtr chest = chestMesh();
    std::vector<MeshPtr> markers;
    for (int g = 1; g <= 5; ++g) markers.push_back(markerMesh(g));
    return std::make_shared<Prefab>(
        Prefab{kChestTemplate, [chest, markers](GameObject& o) {
                   engine::World& w = o.world();
                   GameObject& model = w.create("Model", &o.transform());  // child 0: never touched by the roll
                   model.addComponent<engine::MeshRenderer>(chest);
                   for (int g = 1; g <= 5; ++g) {
                       // Created straight after the model and in ascending order, so the marker
                       // for grade g is child g. Anything new must come after this loop, as the
                       // label does.
                       GameObject& marker = w.create("Grade" + std::to_string(g), &o.transform());
                       marker.transform().setLocalPosition({0.0f, 0.95f, 0.0f});
                       marker.addComponent<engine::MeshRenderer>(markers[static_cast<std::size_t>(g - 1)]);
                       marker.setActive(false);
                   }
                   pickupVolume(o);
                   o.addComponent<ItemWorld>().isChest = true;
                   // Higher than the bottle's label, to clear the grade marker floating at 0.95.
                   lootLabel(o, 1.35f);
               }});
}

std::shared_ptr<Prefab> makeBottle() {
    MeshPtr bottle = bottleMesh();
    return std::make_shared<Prefab>(Prefab{kBottleTemplate, [bottle](GameObject& o) {
                                               GameObject& model = o.world().create("Model", &o.transform());
                                               model.addComponent<engine::MeshRenderer>(bottle);
                                               pickupVolume(o);
                                               o.addComponent<ItemWorld>().isChest = false;
                                               lootLabel(o, 0.95f);
                                           }});
}

}  // namespace

void registerLootContent(engine::World& world) {
    engine::Resources& res = world.resources();
    // The chest stands for both templates here, so they must be registered together; repeated
    // calls stop at this line.
    if (res.load<Prefab>(kLootFolder, kChestTemplate)) return;
    res.add<Prefab>(kLootFolder, kChestTemplate, makeChest());
    res.add<Prefab>(kLootFolder, kBottleTemplate, makeBottle());
}

std::shared_ptr<Prefab> chestTemplate(engine::World& world) {
    registerLootContent(world);
    return world.resources().load<Prefab>(kLootFolder, kChestTemplate);
}

std::shared_ptr<Prefab> bottleTemplate(engine::World& world) {
    registerLootContent(world);
    return world.resources().load<Prefab>(kLootFolder, kBottleTemplate);
}

}  // namespace game
