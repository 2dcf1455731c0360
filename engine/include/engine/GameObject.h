#pragma once
// An object of a scene: a name, a tag, an active flag, a transform and the
// components attached to it. The world owns every GameObject; the game holds
// Ref<GameObject> or Ref<SomeComponent>, which read as absent once destroyed.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class World;

class GameObject : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    // This object and every parent active; kept up to date by setActive and
    // re-parenting, so asking costs nothing (it is asked for every component
    // several times a frame).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Showing runs the Awake of components that have not had it yet;
    // hiding stops the timed routines of every component below.
    void setActive(bool active);
    bool destroyed() const { return destroyRequested_; }

    // ---- components
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = as<T>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = as<T>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects only with includeInactive.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // Calls fn(T&) for each component getComponentsInChildren would list, in
    // the same order, without building the list.
    template <class T, class Fn>
    void forEachComponentInChildren(const Fn& fn, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        visitInChildren<T>(fn, includeInactive);
    }
    template <class T>
    T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named operation on every component of this object that answers to it.
    bool sendMessage(std::string_view operation);

    // Called by Transform when this object's parent changes.
    void hierarchyChanged();

private:
    friend class World;
    void attach(std::unique_ptr<Component> component);
    // Recomputes activeInHierarchy_ from the parent's, and the children's if it changed.
    void refreshActive();
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        forEachComponentInChildren<T>([&](T& t) { out.push_back(&t); }, includeInactive);
    }
    // Below the check of this object's own place: children are tested by their own flag.
    template <class T, class Fn>
    void visitInChildren(const Fn& fn, bool includeInactive) const {
        for (const auto& c : components_)
            if (auto* t = as<T>(c.get()); t && !c->destroyed_) fn(*t);
        for (Transform* c : transform_.children())
            if (includeInactive || c->gameObject().activeSelf_) c->gameObject().visitInChildren<T>(fn, includeInactive);
    }

    // A component as T, or null. A final class needs only its exact type
    // compared, which is far cheaper than a cast that searches the hierarchy
    // (most lookups are of final components, several times a frame).
    // Other classes (Collider, handler interfaces) take a dynamic_cast, whose
    // answer depends only on the component's own type: the last few types
    // met are remembered with where T sits in them (slow in WebAssembly).
    template <class T>
    static T* as(Component* c) {
        if constexpr (std::is_final_v<T>) {
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        } else {
            struct Seen {
                const std::type_info* type = nullptr;
                std::ptrdiff_t offset = 0;
                bool is = false;
            };
            constexpr std::size_t kSeen = 8;
            thread_local Seen seen[kSeen];
            thread_local std::size_t next = 0;
            const std::type_info* type = &typeid(*c);
            char* const base = reinterpret_cast<char*>(c);
            for (const Seen& s : seen)
                if (s.type == type) return s.is ? reinterpret_cast<T*>(base + s.offset) : nullptr;
            T* t = dynamic_cast<T*>(c);
            seen[next] = {type, t ? reinterpret_cast<char*>(t) - base : 0, t != nullptr};
            next = (next + 1) % kSeen;
            return t;
        }
    }

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool persistent_ = false;  // survives scene loads
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
