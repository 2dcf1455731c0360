#include "engine/World.h"

#include <algorithm>

namespace engine {
namespace {
// Wait times are compared with a little slack so that 6 frames of 1/60 s
// count as 0.1 s despite rounding.
constexpr double kTimeSlack = 1e-7;
}  // namespace

World::World() : audio_(std::make_unique<NullAudioBackend>()) {
    audioPlays_.reserve(kAudioRecords);
    // Room for a battle's worth of timed calls and removals, so scheduling
    // them in the middle of a fight does not allocate.
    invokes_.reserve(256);
    dueScratch_.reserve(256);
    delayedDestroy_.reserve(256);
    pendingDestroy_.reserve(256);
    objectScratch_.reserve(256);
}

World::~World() {
    if (!shutDown_) {
        shutDown_ = true;
        // Tear down without quit notifications: a world dropped by a test.
        std::vector<GameObject*> roots = this->roots();
        for (GameObject* r : roots) destroyNow(*r);
    }
    routines_.clear();
    services_.clear();
}

// ---------------------------------------------------------------- objects

GameObject& World::create(std::string name, Transform* parent) {
    owned_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *owned_.back();
    order_.push_back(&o);
    if (parent) o.transform().setParent(parent, false);
    return o;
}

GameObject& World::instantiate(const Prefab& prefab, Transform* parent) {
    ++deferAwake_;  // the template's components wake once it is whole
    GameObject& o = create(prefab.name, parent);
    if (prefab.build) prefab.build(o);
    --deferAwake_;
    if (deferAwake_ == 0) flushAwakes();
    return o;
}

GameObject& World::instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
    ++deferAwake_;
    GameObject& o = create(prefab.name, parent);
    o.transform().setPosition(position);
    o.transform().setRotation(rotation);
    if (prefab.build) prefab.build(o);
    --deferAwake_;
    if (deferAwake_ == 0) flushAwakes();
    return o;
}

void World::destroy(GameObject& object, float delay) {
    if (delay > 0.0f) {
        delayedDestroy_.push_back({Ref<GameObject>(object), time_.time + delay});
        return;
    }
    if (object.destroyRequested_) return;
    object.destroyRequested_ = true;
    pendingDestroy_.push_back(Ref<GameObject>(object));
}

void World::destroy(Component& component) {
    if (component.destroyed_) return;
    component.destroyed_ = true;
    pendingComponentDestroy_.push_back(Ref<Component>(component));
}

void World::dontDestroyOnLoad(GameObject& object) {
    Transform* t = &object.transform();
    while (t->parent()) t = t->parent();
    t->gameObject().persistent_ = true;
}

GameObject* World::find(std::string_view nameOrPath) const { return findIn(nameOrPath, false); }

GameObject* World::findAny(std::string_view nameOrPath) const { return findIn(nameOrPath, true); }

GameObject* World::findIn(std::string_view nameOrPath, bool includeInactive) const {
    const auto shown = [&](const GameObject& o) { return includeInactive || o.activeInHierarchy(); };
    const std::size_t cut = nameOrPath.find('/');
    if (cut == std::string_view::npos) {
        for (GameObject* o : order_)
            if (!o->destroyRequested_ && o->name() == nameOrPath && shown(*o)) return o;
        return nullptr;
    }
    const std::string_view root = nameOrPath.substr(0, cut);
    for (GameObject* o : order_) {
        if (o->destroyRequested_ || o->transform().parent() || o->name() != root) continue;
        if (Transform* t = o->transform().find(nameOrPath.substr(cut + 1)))
            if (shown(t->gameObject())) return &t->gameObject();
    }
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (GameObject* o : order_)
        if (!o->destroyRequested_ && o->tag() == tag && o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : order_)
        if (!o->destroyRequested_ && o->tag() == tag && o->activeInHierarchy()) out.push_back(o);
    return out;
}

std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (GameObject* o : order_)
        if (!o->transform().parent()) out.push_back(o);
    return out;
}

// ---------------------------------------------------------------- lifecycle

void World::componentAttached(Component& c) {
    c.slot_ = static_cast<std::uint32_t>(components_.size());
    components_.push_back({&c, 0, 0});
    if (deferAwake_ > 0) {
        pendingAwake_.push_back(Ref<Component>(c));
        return;
    }
    if (c.gameObject().activeInHierarchy()) awake(c);
}

void World::awake(Component& c) {
    if (c.awoken_ || c.destroyed_) return;
    c.awoken_ = true;
    c.Awake();
}

void World::flushAwakes() {
    // Awake may create more objects; they join the end of the queue.
    for (std::size_t i = 0; i < pendingAwake_.size(); ++i) {
        Component* c = pendingAwake_[i].get();
        if (c && c->gameObject().activeInHierarchy()) awake(*c);
    }
    pendingAwake_.clear();
}

namespace {
// Every component on and below the object (below hidden children too unless
// shownOnly); walks the hierarchy in place so showing and hiding allocate
// nothing. Index loops: an Awake may add components or children as it goes.
template <class Fn>
void forEachBelow(GameObject& object, bool shownOnly, const Fn& fn) {
    for (std::size_t i = 0; i < object.components().size(); ++i)
        if (Component& c = *object.components()[i]; !c.destroyed()) fn(c);
    for (std::size_t i = 0; i < object.transform().children().size(); ++i) {
        GameObject& child = object.transform().children()[i]->gameObject();
        if (!shownOnly || child.activeSelf()) forEachBelow(child, shownOnly, fn);
    }
}

bool isBelow(const GameObject& object, const GameObject& top) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (&t->gameObject() == &top) return true;
    return false;
}
}  // namespace

void World::activated(GameObject& object) {
    if (deferAwake_ > 0) {
        forEachBelow(object, true, [&](Component& c) {
            if (!c.awoken_) pendingAwake_.push_back(Ref<Component>(c));
        });
        return;
    }
    forEachBelow(object, true, [&](Component& c) {
        if (!c.awoken_) awake(c);
    });
}

void World::deactivated(GameObject& object) {
    // Hidden objects stop their routines, as a hidden loading screen ends its loop.
    for (auto& e : routines_) {
        if (e->stopped) continue;
        Component* owner = e->owner.get();
        if (owner && isBelow(owner->gameObject(), object)) e->stopped = true;
    }
}

void World::restart(GameObject& object) {
    // The frame loop starts them anew: their slots stop passing them by.
    forEachBelow(object, false, [this](Component& c) {
        c.started_ = false;
        if (c.slot_ < components_.size() && components_[c.slot_].component == &c)
            components_[c.slot_].skip &= static_cast<std::uint8_t>(~kSkipStart);
    });
}

void World::forget(const Component& c) {
    if (c.slot_ >= components_.size() || components_[c.slot_].component != &c) return;
    components_[c.slot_].component = nullptr;
    componentsNulled_ = true;
}

// ---------------------------------------------------------------- routines and delayed calls

void World::startRoutine(Component& owner, Routine routine, std::string name) {
    if (!routine.valid()) return;
    if (!owner.gameObject().activeInHierarchy()) {
        log_.warning("startRoutine: object \"" + owner.gameObject().name() + "\" is inactive; routine not started");
        return;
    }
    auto e = std::make_unique<RoutineEntry>();
    e->owner = Ref<Component>(owner);
    e->name = std::move(name);
    e->routine = std::move(routine);
    e->routine.resume();  // run now up to the first wait
    if (e->routine.done()) return;
    schedule(*e);
    routines_.push_back(std::move(e));
}

void World::schedule(RoutineEntry& e) {
    if (e.routine.wait() == Routine::Wait::Seconds) e.wakeTime = time_.time + e.routine.waitSeconds();
    else e.wakeTime = time_.time;
    e.wakeFrame = time_.frame + 1;
}

void World::stopRoutines(const Component& owner, std::string_view name, bool all) {
    for (auto& e : routines_)
        if (e->owner.get() == &owner && (all || e->name == name)) e->stopped = true;
}

void World::runRoutines() {
    // Only routines that existed when the phase began; those started during
    // it wait for the next frame.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.stopped) continue;
        Component* owner = e.owner.get();
        if (!owner || owner->destroyed_) {
            e.stopped = true;
            continue;
        }
        if (time_.frame < e.wakeFrame || time_.time + kTimeSlack < e.wakeTime) continue;
        e.routine.resume();
        if (e.routine.done()) e.stopped = true;
        else schedule(e);
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const auto& e) { return e->stopped; }),
                    routines_.end());
}

void World::invoke(Component& owner, std::string name, float delay) {
    invokes_.push_back({Ref<Component>(owner), std::move(name), time_.time + std::max(0.0f, delay), invokeSeq_++});
}

void World::cancelInvoke(const Component& owner, std::string_view name) {
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [&](const InvokeEntry& e) {
                                      return e.owner.get() == &owner && (name.empty() || e.name == name);
                                  }),
                   invokes_.end());
}

bool World::isInvoking(const Component& owner, std::string_view name) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& e) {
        return e.owner.get() == &owner && (name.empty() || e.name == name);
    });
}

void World::runDelayed() {
    // Due calls in order of due time, then of scheduling.
    std::vector<InvokeEntry>& due = dueScratch_;
    due.clear();
    for (auto it = invokes_.begin(); it != invokes_.end();) {
        if (time_.time + kTimeSlack >= it->due) {
            due.push_back(std::move(*it));
            it = invokes_.erase(it);
        } else {
            ++it;
        }
    }
    // Sequence numbers are unique, so a plain sort gives the stable order
    // (and, unlike stable_sort, takes no buffer).
    std::sort(due.begin(), due.end(), [](const InvokeEntry& a, const InvokeEntry& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (InvokeEntry& e : due)
        if (Component* c = e.owner.get(); c && !c->destroyed_ && !c->callOperation(e.name))
            // A misspelt or unregistered name is a caller's bug: nothing ran, and the log says so.
            log_.error("World: a delayed call of \"" + Log::sanitize(e.name) + "\" on \"" +
                       Log::sanitize(c->gameObject().name()) +
                       "\" found no operation of that name; register it with registerOperation");
    due.clear();

    for (auto it = delayedDestroy_.begin(); it != delayedDestroy_.end();) {
        if (time_.time + kTimeSlack >= it->due) {
            if (GameObject* o = it->object.get()) destroy(*o);
            it = delayedDestroy_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---------------------------------------------------------------- the frame

std::uint32_t World::addSystem(Phase phase, int order, std::function<void(float)> fn, bool runsWhilePaused) {
    const std::uint32_t id = nextSystemId_++;
    auto entry = std::make_unique<SystemEntry>();
    entry->id = id;
    entry->phase = phase;
    entry->order = order;
    entry->fn = std::move(fn);
    entry->runsWhilePaused = runsWhilePaused;
    systems_.push_back(std::move(entry));
    systemsDirty_ = true;
    if (runningSystems_ == 0) tidySystems();
    return id;
}

void World::removeSystem(std::uint32_t id) {
    for (auto& s : systems_)
        if (s->id == id) s->alive = false;
    systemsDirty_ = true;
    if (runningSystems_ == 0) tidySystems();
}

void World::tidySystems() {
    if (!systemsDirty_) return;
    systemsDirty_ = false;
    systems_.erase(std::remove_if(systems_.begin(), systems_.end(), [](const auto& s) { return !s->alive; }),
                   systems_.end());
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->order < b->order; });
}

void World::runSystems(Phase phase, float dt) {
    // Systems added during the phase wait for the next one.
    ++runningSystems_;
    const std::size_t n = systems_.size();
    for (std::size_t i = 0; i < n; ++i) {
        SystemEntry& s = *systems_[i];
        if (!s.alive || s.phase != phase) continue;
        if (!framePaused_) s.fn(dt);
        else if (s.runsWhilePaused) s.fn(time_.unscaledDeltaTime);
    }
    --runningSystems_;
    if (runningSystems_ == 0) tidySystems();
}

void World::runStarts() {
    // Start may make components; they are reached in this same pass.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        ComponentSlot& slot = components_[i];
        if ((slot.skip & kSkipStart) || slot.inactiveAt == activationEpoch_) continue;
        Component* c = slot.component;
        if (!c) continue;
        if (!c->isActiveAndEnabled()) {
            slot.inactiveAt = activationEpoch_;
            continue;
        }
        if (!c->awoken_) continue;
        if (!c->started_) {
            c->started_ = true;
            c->Start();
        }
        // Start may have loaded a scene, and the list with it.
        if (i < components_.size() && components_[i].component == c) components_[i].skip |= kSkipStart;
    }
}

void World::runUpdates(bool late) {
    const std::uint8_t skipBit = late ? kSkipLateUpdate : kSkipUpdate;
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
        ComponentSlot& slot = components_[i];
        if ((slot.skip & skipBit) || slot.inactiveAt == activationEpoch_) continue;
        Component* c = slot.component;
        if (!c) continue;
        if (!c->isActiveAndEnabled()) {
            slot.inactiveAt = activationEpoch_;
            continue;
        }
        if (!c->started_ || (framePaused_ && !c->runsWhilePaused_)) continue;
        if (late) c->LateUpdate();
        else c->Update();
        // The default Update and LateUpdate mark themselves; such a component
        // is passed by from now on. The slot is checked first: a scene loaded
        // by the call has emptied the list and freed the component.
        if (i < components_.size() && components_[i].component == c && (late ? c->noLateUpdate_ : c->noUpdate_))
            components_[i].skip |= skipBit;
    }
}

void World::step(float dt) {
    if (shutDown_) return;
    time_.frame += 1;
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    // Paused for the whole frame or not at all, whatever the frame's code asks for.
    const bool paused = framePaused_ = gameTimePaused_;
    time_.deltaTime = paused ? 0.0f : dt;
    if (!paused) time_.time += dt;

    runStarts();
    runSystems(Phase::BeforeUpdate, dt);
    runUpdates(false);
    if (!paused) {
        runRoutines();
        runDelayed();
    }
    runSystems(Phase::AfterUpdate, dt);
    runUpdates(true);
    runSystems(Phase::EndOfFrame, dt);
    flushDestroys();
    audio_->update(dt);
    advanceLoads();
    if (!pendingScene_.empty()) {
        std::string next = std::move(pendingScene_);
        pendingScene_.clear();
        switchScene(next);
    }
    input_.endFrame();
}

// ---------------------------------------------------------------- destruction

void World::flushDestroys() {
    // Components first (they may be on objects that stay), then objects.
    // OnDestroy may ask for more destruction; loop until nothing is left.
    while (!pendingComponentDestroy_.empty() || !pendingDestroy_.empty()) {
        // Swapped with reused lists, so both keep their capacity.
        std::vector<Ref<Component>>& comps = componentScratch_;
        comps.clear();
        comps.swap(pendingComponentDestroy_);
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            if (c->awoken_) c->OnDestroy();
            GameObject& owner = c->gameObject();
            auto& list = owner.components_;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == c) {
                    forget(*c);
                    list.erase(it);
                    break;
                }
        }
        std::vector<Ref<GameObject>>& objects = objectScratch_;
        objects.clear();
        objects.swap(pendingDestroy_);
        for (auto& ref : objects)
            if (GameObject* o = ref.get()) destroyNow(*o);
        objects.clear();
        comps.clear();
    }
    if (!componentsNulled_) return;
    componentsNulled_ = false;
    std::size_t n = 0;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (!components_[i].component) continue;
        components_[i].component->slot_ = static_cast<std::uint32_t>(n);
        components_[n++] = components_[i];
    }
    components_.resize(n);
}

void World::destroyNow(GameObject& object) {
    // Children go first, so OnDestroy of a parent still sees nothing half-gone above it.
    // Each destroyed child leaves the list, so take the last one until none is left.
    while (!object.transform().children().empty()) destroyNow(object.transform().children().back()->gameObject());

    for (auto& c : object.components_) {
        c->destroyed_ = true;
        if (c->awoken_) c->OnDestroy();
    }
    for (auto& c : object.components_) forget(*c);
    object.transform().detach();
    order_.erase(std::remove(order_.begin(), order_.end(), &object), order_.end());
    for (auto it = owned_.begin(); it != owned_.end(); ++it)
        if (it->get() == &object) {
            owned_.erase(it);
            break;
        }
}

// ---------------------------------------------------------------- scenes

void World::registerScene(std::string name, std::function<void(World&)> builder) {
    scenes_[std::move(name)] = std::move(builder);
}

bool World::hasScene(std::string_view name) const { return scenes_.count(std::string(name)) != 0; }

void World::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        log_.error("loadScene: no scene named \"" + std::string(name) + "\" is registered");
        return;
    }
    pendingScene_ = std::string(name);
}

std::shared_ptr<AsyncLoad> World::loadSceneAsync(std::string_view name) {
    auto load = std::make_shared<AsyncLoad>();
    load->scene = std::string(name);
    if (!hasScene(name)) {
        log_.error("loadSceneAsync: no scene named \"" + std::string(name) + "\" is registered");
        load->isDone = true;
        return load;
    }
    loads_.push_back(load);
    loadFrames_.push_back(0);
    return load;
}

void World::advanceLoads() {
    for (std::size_t i = 0; i < loads_.size();) {
        AsyncLoad& l = *loads_[i];
        if (loadFrames_[i] < asyncLoadFrames_) ++loadFrames_[i];
        l.progress = 0.9f * float(loadFrames_[i]) / float(asyncLoadFrames_);
        if (loadFrames_[i] >= asyncLoadFrames_ && l.allowSceneActivation) {
            pendingScene_ = l.scene;
            l.progress = 1.0f;
            l.isDone = true;
            loads_.erase(loads_.begin() + static_cast<std::ptrdiff_t>(i));
            loadFrames_.erase(loadFrames_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

void World::switchScene(const std::string& name) {
    std::vector<GameObject*> doomed;
    for (GameObject* r : roots())
        if (!r->persistent_) doomed.push_back(r);
    for (GameObject* r : doomed) destroyNow(*r);
    // Destruction requested from OnDestroy of the old scene.
    flushDestroys();
    buildScene(name);
    // Copies that removed themselves while waking (duplicate singletons) go
    // now, before any of them could start.
    flushDestroys();
}

void World::buildScene(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) return;
    activeScene_ = name;
    ++deferAwake_;  // the scene wakes once every object in it exists
    it->second(*this);
    --deferAwake_;
    if (deferAwake_ == 0) flushAwakes();
}

void World::loadSceneNow(std::string_view name) {
    if (!hasScene(name)) {
        log_.error("loadSceneNow: no scene named \"" + std::string(name) + "\" is registered");
        return;
    }
    switchScene(std::string(name));
}

// ---------------------------------------------------------------- application events

void World::forEachComponent(const std::function<void(Component&)>& fn, bool activeOnly) {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i].component;
        if (!c || !c->awoken_ || c->destroyed_) continue;
        if (activeOnly && !c->isActiveAndEnabled()) continue;
        fn(*c);
    }
}

void World::pause(bool paused) {
    forEachComponent([&](Component& c) { c.OnApplicationPause(paused); }, true);
}

void World::focus(bool focused) {
    forEachComponent([&](Component& c) { c.OnApplicationFocus(focused); }, true);
}

void World::quit() {
    if (quitting_) return;
    quitting_ = true;
    forEachComponent([](Component& c) { c.OnApplicationQuit(); }, true);
    flushDestroys();
    shutDown_ = true;
    std::vector<GameObject*> all = roots();
    for (GameObject* r : all) destroyNow(*r);
    routines_.clear();
    invokes_.clear();
}

// ---------------------------------------------------------------- audio

void World::setAudioBackend(std::unique_ptr<AudioBackend> backend) {
    audio_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    audio_->setMuted(audioMuted_);
}

void World::setAudioMuted(bool muted) {
    audioMuted_ = muted;
    audio_->setMuted(muted);
}

void World::recordPlay(PlayRecord record) {
    // Full: drop the older half at once, so the list moves rarely and never grows.
    if (audioPlays_.size() >= kAudioRecords)
        audioPlays_.erase(audioPlays_.begin(), audioPlays_.begin() + static_cast<std::ptrdiff_t>(kAudioRecords / 2));
    audioPlays_.push_back(std::move(record));
}

}  // namespace engine
