#include "engine/GameObject.h"

#include "engine/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Components go first to last, written out: a vector's own destructor
    // takes them in an order of the standard library's choosing (libc++ from
    // the back), and the order decides which slots the next objects reuse.
    for (auto& c : components_) c.reset();
}

void GameObject::refreshActive() {
    const Transform* parent = transform_.parent();
    const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // the children agree with it already
    activeInHierarchy_ = now;
    if (now) world_.noteActivation();
    for (Transform* c : transform_.children()) c->gameObject().refreshActive();
}

void GameObject::setActive(bool active) {
    if (active == activeSelf_) return;
    const bool wasVisible = activeInHierarchy();
    activeSelf_ = active;
    refreshActive();
    const bool visible = activeInHierarchy();
    if (!wasVisible && visible) world_.activated(*this);
    if (wasVisible && !visible) world_.deactivated(*this);
}

void GameObject::attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component& c = *component;
    components_.push_back(std::move(component));
    world_.componentAttached(c);
}

bool GameObject::sendMessage(std::string_view operation) {
    bool any = false;
    Ref<GameObject> self(this);
    // Index loop: an operation may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->destroyed_ && c->answers(operation)) any = c->callOperation(operation) || any;
        if (!self) break;  // the operation tore the scene down at once (quit, immediate scene load)
    }
    return any;
}

void GameObject::hierarchyChanged() {
    // A change of parent can show or hide the object; the world treats that
    // like a change of the active flag.
    world_.noteHierarchyChange();
    refreshActive();
    if (activeInHierarchy()) world_.activated(*this);
    else world_.deactivated(*this);
}

}  // namespace engine
