// The home scene: the persistent managers (data, game, audio) and the canvas,
// in front of a sunny forest clearing with a tent, a campfire and the hero
// idling by it. Coming back home builds them again; the manager copies find
// the live ones and remove themselves.
#include <cmath>
#include <string>

#include "audio/AudioManager.h"
#include "content/Content.h"
#include "content/HeroModels.h"
#include "content/HomeCanvas.h"
#include "content/Look.h"
#include "content/LookProps.h"
#include "content/Rig.h"
#include "content/audio/AudioContent.h"
#include "data/DataManager.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/Resources.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "flow/GameManager.h"
#include "inventory/MoneyController.h"

namespace game {

using engine::GameObject;
using glm::vec3;

namespace {

// Equipment positions whose models the display hero holds: the sword and the shield.
constexpr std::size_t kSwordSlot = 0;
constexpr std::size_t kShieldSlot = 2;

GameObject& prop(engine::World& w, engine::Transform& parent, const char* name, engine::MeshPtr mesh, vec3 at,
                 float yaw = 0.0f, float scale = 1.0f) {
    GameObject& o = w.create(name, &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
    o.transform().setLocalScale(vec3(scale));
    o.addComponent<engine::MeshRenderer>(std::move(mesh));
    return o;
}

// Keeps the display hero dressed in the sword and shield of the equipment
// list, so what the player equips at home shows at once.
class HomeHeroDresser : public engine::Component {
public:
    engine::Ref<GameObject> weaponHolder;
    engine::Ref<GameObject> shieldHolder;

    void Update() override {
        dress(kSwordSlot, weaponHolder, worn_[0]);
        dress(kShieldSlot, shieldHolder, worn_[1]);
    }

private:
    void dress(std::size_t slot, const engine::Ref<GameObject>& holderRef, std::string& worn) {
        GameObject* holder = holderRef.get();
        const DataManager* dm = DataManager::Instance.get();
        if (!holder || !dm || slot >= dm->listDataEquip.size()) return;
        const auto& entry = dm->listDataEquip[slot];
        const std::string want =
            entry && entry->Count() > 0 && entry->DataItem() ? entry->DataItem()->Name() : std::string();
        if (want == worn) return;
        worn = want;
        for (engine::Transform* child : holder->transform().children()) world().destroy(child->gameObject());
        if (want.empty()) return;
        if (auto model = world().resources().load<engine::Prefab>("ItemsEquip", want))
            world().instantiate(*model, &holder->transform());
    }

    std::string worn_[2];
};

// A plain model of the hero, built from the battle hero's parts and their
// names (the animation rig finds them the same way), without any gameplay.
GameObject& buildDisplayHero(engine::World& w) {
    GameObject& hero = w.create("HomeHero");
    hero.transform().setPosition({0.0f, 0.0f, 0.0f});
    hero.transform().setEulerAngles({0.0f, 200.0f, 0.0f});  // facing the camera, turned a little to the fire
    GameObject& model = w.create("Model", &hero.transform());
    auto part = [&](const char* name, engine::MeshPtr mesh, vec3 at) -> GameObject& {
        GameObject& o = w.create(name, &model.transform());
        o.transform().setLocalPosition(at);
        o.addComponent<engine::MeshRenderer>(std::move(mesh));
        return o;
    };
    part("Body", heromodels::body(), {0, 0, 0});
    part("Head", heromodels::head(), {0, 1.62f, 0});
    GameObject& armL = part("ArmL", heromodels::arm(), {-0.37f, 1.36f, 0});
    GameObject& armR = part("ArmR", heromodels::arm(), {0.37f, 1.36f, 0});
    part("LegL", heromodels::leg(), {-0.14f, 0.68f, 0});
    part("LegR", heromodels::leg(), {0.14f, 0.68f, 0});
    GameObject& weapon = w.create("weaponTf", &armR.transform());
    weapon.transform().setLocalPosition({0, -0.52f, 0.04f});
    GameObject& shield = w.create("shieldTf", &armL.transform());
    shield.transform().setLocalPosition({-0.1f, -0.34f, 0.04f});
    look::addBlobShadow(hero, 0.55f);
    attachRig(hero);  // no state machine: it breathes and looks about
    auto& dresser = hero.addComponent<HomeHeroDresser>();
    dresser.weaponHolder = &weapon;
    dresser.shieldHolder = &shield;
    return hero;
}

// The flame's flicker: a quick, uneven sway of its height and width.
class Flicker : public engine::Component {
public:
    void Update() override {
        t_ += world().deltaTime();
        const float h = 1.0f + 0.12f * engine::math::sin(t_ * 13.0f) + 0.07f * engine::math::sin(t_ * 29.0f + 1.3f);
        const float r = 1.0f + 0.06f * engine::math::sin(t_ * 17.0f + 0.4f);
        transform().setLocalScale({r, h, r});
        transform().setLocalEulerAngles({0.0f, t_ * 40.0f, 0.0f});
    }

private:
    float t_ = 0.0f;
};

// The clearing: ground, tent, campfire and seats, a ring of trees, rocks, grass and flowers.
void buildClearing(engine::World& w) {
    GameObject& root = w.create("Backdrop");
    engine::Transform& t = root.transform();
    namespace m = engine::meshes;

    GameObject& ground = w.create("Meadow", &t);
    ground.addComponent<engine::MeshRenderer>(
        std::make_shared<const engine::Mesh>(m::plane({90, 90}, 30, {0.36f, 0.58f, 0.27f, 1.0f}, 0.07f, 5)));
    prop(w, t, "Clearing", look::clearing(4.2f), {0.6f, 0, 1.2f});

    GameObject& tent = prop(w, t, "Tent", look::tent(), {-3.1f, 0, 2.8f}, 28.0f);
    look::addBlobShadow(tent, 1.7f, 0.8f);
    GameObject& fire = prop(w, t, "Campfire", look::campfire(), {1.9f, 0, 0.7f});
    look::addBlobShadow(fire, 0.8f, 0.6f);
    GameObject& flame = w.create("Flame", &fire.transform());
    flame.addComponent<engine::MeshRenderer>(look::flame(), glm::vec4(1.0f, 1.0f, 1.0f, 0.88f));
    flame.addComponent<Flicker>();
    prop(w, t, "Seat", look::logSeat(), {3.0f, 0, 1.7f}, 62.0f);
    prop(w, t, "Seat", look::logSeat(), {1.5f, 0, 2.3f}, -12.0f);

    // Trees around the clearing: a loose ring behind and at the sides, none in front
    // (placed with engine::math, like everything in the world, so that every build lays them alike).
    for (int i = 0; i < 26; ++i) {
        const float a = glm::radians(-100.0f + 200.0f * float(i) / 25.0f + 7.0f * engine::math::sin(float(i) * 3.7f));
        const float r = 8.5f + 3.5f * float(i % 3) + 1.5f * engine::math::sin(float(i) * 1.9f);
        const vec3 at(engine::math::sin(a) * r + 0.5f, 0.0f, engine::math::cos(a) * r + 1.5f);
        const float scale = 0.9f + 0.25f * float((i * 5) % 4) / 3.0f;
        GameObject& tree = i % 3 == 1 ? prop(w, t, "Tree", look::roundTree(i), at, float(i) * 47.0f, scale)
                                      : prop(w, t, "Tree", look::pineTree(i), at, float(i) * 47.0f, scale);
        look::addBlobShadow(tree, 1.4f * scale, 0.7f);
    }
    // Two trees close at the sides frame the picture.
    prop(w, t, "Tree", look::pineTree(1), {-6.6f, 0, -0.8f}, 10.0f, 1.15f);
    prop(w, t, "Tree", look::roundTree(0), {7.4f, 0, 0.2f}, 80.0f, 1.1f);

    const vec3 rocks[] = {{3.9f, 0, -0.6f}, {-2.3f, 0, -1.4f}, {-4.9f, 0, 0.9f}, {5.1f, 0, 3.6f}, {-1.2f, 0, 5.4f}};
    for (int i = 0; i < 5; ++i)
        prop(w, t, "Rock", look::rock(i), rocks[i], 40.0f * float(i), 0.7f + 0.2f * float(i % 3));

    // Grass and flowers on a fixed scatter (the look never uses the game's random source).
    unsigned state = 12345u;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return float((state >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int i = 0; i < 70; ++i) {
        const float a = next() * 6.2831853f, r = 3.2f + next() * 9.0f;
        const vec3 at(engine::math::sin(a) * r + 0.6f, 0.0f, engine::math::cos(a) * r + 1.2f);
        if (at.z < -1.0f) continue;  // nothing tall right under the camera
        // One draw a statement: the order of a call's arguments is the compiler's choice.
        const float scale = i % 4 == 0 ? 0.9f + next() * 0.4f : 0.8f + next() * 0.6f;
        const float yaw = next() * 360.0f;
        if (i % 4 == 0) prop(w, t, "Flowers", look::flowers(i / 4), at, yaw, scale);
        else prop(w, t, "Grass", look::grassTuft(i), at, yaw, scale);
    }
}

}  // namespace

void buildHomeScene(engine::World& w) {
    // The data manager comes first: it reads the saves before anything else wakes.
    w.create("DataManager").addComponent<DataManager>();
    HomeCanvas canvas = buildHomeCanvas(w);
    engine::GameObject& gmObject = w.create("GameManager");
    GameManager& gm = gmObject.addComponent<GameManager>();
    gm.moneyController = canvas.moneyText->getComponent<MoneyController>();
    gm.game通关Panel = canvas.clearedPanel;
    // The first entry authors the music source playing the home music; later
    // entries build a copy that gives way to the live manager, whose return
    // to town plays it again.
    const bool firstEntry = !AudioManager::Instance.get();
    engine::GameObject& audio = buildAudioManager(w, canvas.music, canvas.battle, canvas.ui);
    if (AudioManager* manager = audio.getComponent<AudioManager>(); manager && firstEntry) {
        if (auto* music = audio.getComponent<engine::AudioSource>()) music->clip = manager->clipHome;
        manager->playMusicOnStart = true;
    }
    buildFirstRunGuide(w, canvas);

    look::applyForestLook(w);
    look::addSun(w);
    buildClearing(w);
    buildDisplayHero(w);

    // Framing the hero between the title and the tab bar, the tent behind on the left, the fire on the right.
    engine::GameObject& cam = w.create("Main Camera");
    cam.transform().setPosition({1.2f, 1.65f, -5.4f});
    cam.transform().lookAt({0.25f, 0.95f, 0.6f});
    auto& camera = cam.addComponent<engine::Camera>();
    camera.clearColor = {0.76f, 0.86f, 0.88f, 1.0f};
}

}  // namespace game
