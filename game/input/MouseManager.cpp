/*
 * Polls the joystick and the pointer once per frame and passes the result to event subscribers.
 * PlayerMove stores the stick reading and picks one branch: a deflected stick raises a direction
 * event, a resting one lets the pointer cast a ray into the world. The tag of the nearest collider
 * then decides the event. Start has to find the joystick first, since without it neither branch
 * runs.
 */
#include "input/MouseManager.h"

#include "Singleton.h"
#include "content/HomeCanvas.h"
#include "engine/Camera.h"
#include "engine/Pool.h"
#include "engine/World.h"
#include "engine/physics/Physics.h"
#include "flow/GameManager.h"
#include "input/ClickUI.h"

namespace game {

engine::Ref<MouseManager> MouseManager::Instance;

namespace {

// Without a GameManager the hero counts as alive, so input still goes through.
bool heroDead() {
    GameManager* gm = GameManager::Instance.get();
    return gm && gm->isDeath;
}

}  // namespace

void MouseManager::Awake() {
    if (!ClaimInstance(Instance, *this)) return;
    live_ = true;
}

void MouseManager::Start() {
    if (!live_) return;
    engine::GameObject* canvas = world().find(kCanvasName);
    engine::Transform* hud = canvas ? canvas->transform().find(kHudName) : nullptr;
    engine::Transform* stick = hud ? hud->find(kJoystickName) : nullptr;
    joystick = stick ? stick->gameObject().getComponent<engine::ui::Joystick>() : nullptr;
    if (!joystick)
        world().log().warning(std::string("MouseManager: no joystick at ") + kJoystickPath + "; input is off");
}

void MouseManager::Update() {
    if (!live_) return;
    PlayerMove();
}

void MouseManager::PlayerMove() {
    // Without the joystick the router handles no input at all.
    engine::ui::Joystick* stick = joystick.get();
    if (!stick) return;
    horizontal = stick->horizontal();
    vertical = stick->vertical();
    // Compared with exact zero: the slightest deflection on either axis skips the pointer for this
    // frame.
    if (horizontal != 0.0f || vertical != 0.0f) MoveForKeyboard();
    else MoveForMouse();
}

void MouseManager::MoveForKeyboard() {
    if (heroDead()) return;
    OnKeyboardClick.invoke(glm::vec3(horizontal, 0.0f, vertical));
}

void MouseManager::MoveForMouse() {
    if (heroDead()) return;
    engine::World& w = world();
    if (IsClickUI(w)) return;
    if (!w.input().pointerDown) return;
    const engine::Camera* camera = engine::Camera::main(w);
    if (!camera) return;
    ray = camera->screenPointToRay(w.input().pointer, w.input().screenSize);
    engine::RaycastHit nearest;
    // A miss leaves hit at the previous result, although ray already holds the new one.
    if (!w.service<engine::Physics>().raycast(ray, nearest)) return;
    hit.point = nearest.point;
    hit.collider = nearest.collider;
    engine::Collider* collider = nearest.collider;
    if (collider->compareTag("Ground")) {
        OnMouseClick.invoke(hit.point);
        鼠标点击(hit.point);
    }
    if (collider->compareTag("Enemy")) OnEnemyClick.invoke(&collider->gameObject());
    if (collider->compareTag("Item")) OnItemClick.invoke(&collider->gameObject());
}

void MouseManager::鼠标点击(glm::vec3 point) {
    if (!arrayGo) return;
    engine::Pool& pool = world().service<engine::Pool>();
    // glm::quat takes w first, so this is the identity rotation; a ground point at height 2 puts
    // the marker at 2.5.
    engine::GameObject& marker =
        pool.spawn(*arrayGo, point + glm::vec3(0.0f, 0.5f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    pool.release(marker, 1.0f);
}

}  // namespace game
