#pragma once
// The world: owns every object, steps frames, runs routines and delayed
// calls, switches scenes, and holds the engine services of one run (time,
// random source, input, preferences, resources, log, audio).
//
// One frame, in this order (step()):
//   1. Start for components that have not started and are active;
//   2. systems of the phase BeforeUpdate (UI events, physics triggers, game
//      services delivering answers);
//   3. Update;
//   4. timed routines resume;
//   5. delayed calls and delayed destructions that are due;
//   6. systems of the phase AfterUpdate (pooled releases, navigation, animation);
//   7. LateUpdate;
//   8. systems of the phase EndOfFrame (game watchers, world-space UI facing the camera);
//   9. deferred destruction;
//  10. the audio backend advances its sources;
//  11. background loads advance, and a pending scene switch happens.
// Input edges are cleared after the frame. Nothing is destroyed while the
// hierarchy is walked: destruction is queued and runs in step 9. Inside a
// phase, systems run by the order in SystemOrder below, lowest first.
//
// Game time can be paused (setGameTimePaused): frames still step, starts,
// the UI's systems and deferred destruction still run and scenes still
// switch, but game time and deltaTime stand still, routines and delayed calls
// wait, systems added as game-time ones (physics, navigation, animation...)
// skip, and only components that run while paused get their updates. So
// everything timed by the game stops at once without any rule knowing.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Time.h"

namespace engine {

enum class Phase { BeforeUpdate, AfterUpdate, EndOfFrame };

// Where each system sits inside its phase (addSystem's order), in one table
// so the order can be read without a search. Lower runs first.
struct SystemOrder {
    // ---- Phase::BeforeUpdate
    // Pointer events first, so every Update of the frame sees this frame's taps.
    static constexpr int kUiEvents = -1000;
    // Trigger entries next, so other systems of the phase see this frame's contacts.
    static constexpr int kPhysics = -100;
    // Game services that hand answers to components, after the UI and triggers.
    static constexpr int kGameDelivery = 100;

    // ---- Phase::AfterUpdate
    // Pooled objects whose release fell due go back first, just after the
    // world's delayed destruction, so no agent or animator steps them again.
    static constexpr int kPool = -1000;
    // Agents move before animation, so animators read this frame's speeds.
    static constexpr int kNavigation = 0;
    // Animation last: its events see positions the frame has settled.
    static constexpr int kAnimation = 100;

    // ---- Phase::EndOfFrame
    // Game watchers that read the frame's outcome (levels, deaths) after LateUpdate.
    static constexpr int kGameWatch = 0;
    // World-space UI faces the camera last, once every mover has moved.
    static constexpr int kUiFaceCamera = 1000;
};

// A scene loading in the background. Progress rises over a few frames and
// holds at 0.9 while activation is not allowed; once allowed, the scene
// replaces the current one at the end of that frame and isDone turns true.
struct AsyncLoad {
    std::string scene;
    float progress = 0.0f;
    bool allowSceneActivation = true;
    bool isDone = false;
};

// A service is any engine subsystem that lives as long as the world (physics,
// navigation, UI events...). It is made on first use with World& and may hook
// into the frame phases through addSystem.
class Service {
public:
    virtual ~Service() = default;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- objects
    GameObject& create(std::string name, Transform* parent = nullptr);
    GameObject& instantiate(const Prefab& prefab, Transform* parent = nullptr);
    GameObject& instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);
    // Destroys at the end of this frame, or `delay` seconds of game time later.
    void destroy(GameObject& object, float delay = 0.0f);
    void destroy(Component& component);
    // Marks a root object (or the root of this object) to survive scene loads.
    void dontDestroyOnLoad(GameObject& object);

    // An active object by name, or by a path of names from a root ("Canvas/Game森林/Fixed Joystick").
    GameObject* find(std::string_view nameOrPath) const;
    // The same, hidden objects included (a script or a test telling a hidden
    // button from a missing one).
    GameObject* findAny(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    const std::vector<GameObject*>& objects() const { return order_; }
    std::vector<GameObject*> roots() const;
    template <class T>
    T* findComponent(bool includeInactive = false) const {
        for (GameObject* o : order_)
            if (!o->destroyed() && (includeInactive || o->activeInHierarchy()))
                if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }

    // ---- the frame loop
    void step(float dt);
    const Time& time() const { return time_; }
    float deltaTime() const { return time_.deltaTime; }
    InputState& input() { return input_; }
    const InputState& input() const { return input_; }

    // Hooks a function into a frame phase; lower order runs first. A system
    // that runs while paused gets the frame's unscaled time; others skip paused frames.
    std::uint32_t addSystem(Phase phase, int order, std::function<void(float dt)> fn, bool runsWhilePaused = false);
    void removeSystem(std::uint32_t id);

    template <class S>
    S& service() {
        auto it = services_.find(std::type_index(typeid(S)));
        if (it != services_.end()) return static_cast<S&>(*it->second);
        auto owned = std::make_unique<S>(*this);
        S& ref = *owned;
        services_.emplace(std::type_index(typeid(S)), std::move(owned));
        serviceOrder_.push_back(std::type_index(typeid(S)));
        return ref;
    }
    template <class S>
    S* findService() const {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    // ---- scenes
    void registerScene(std::string name, std::function<void(World&)> builder);
    bool hasScene(std::string_view name) const;
    // Replaces the current scene at the end of this frame.
    void loadScene(std::string_view name);
    std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
    const std::string& activeScene() const { return activeScene_; }
    // Builds a scene at once (the first scene of a run, and tests).
    void loadSceneNow(std::string_view name);
    // Frames a background load takes to reach 0.9.
    void setAsyncLoadFrames(int frames) { asyncLoadFrames_ = frames < 1 ? 1 : frames; }

    // ---- game time
    // Stops (true) or restarts game time from the next frame on; see the frame order above.
    void setGameTimePaused(bool paused) { gameTimePaused_ = paused; }
    bool gameTimePaused() const { return gameTimePaused_; }

    // ---- presentation
    // Whether frames are shown (a window or a page): false for headless runs,
    // where work whose only product is pixels (a bar turned to the camera, a
    // map mark, a fade) may be left out. Nothing the rules, the input or the
    // saves read may depend on it. True unless the runner says otherwise.
    void setDrawn(bool drawn) { drawn_ = drawn; }
    bool drawn() const { return drawn_; }

    // ---- application events
    // The application went to the background (true) or came back: OnApplicationPause.
    void pause(bool paused);
    // The window or page lost (false) or regained the input focus: OnApplicationFocus.
    void focus(bool focused);
    // Sends OnApplicationQuit to every component, then destroys every object.
    void quit();
    bool quitting() const { return quitting_; }

    // ---- services every run has
    // The persistent data directory (saves, preferences, settings); set by the runner.
    const std::string& dataDirectory() const { return dataDirectory_; }
    void setDataDirectory(std::string dir) { dataDirectory_ = std::move(dir); }
    Random& random() { return random_; }
    Prefs& prefs() { return prefs_; }
    Resources& resources() { return resources_; }
    Log& log() { return log_; }
    AudioBackend& audio() { return *audio_; }
    void setAudioBackend(std::unique_ptr<AudioBackend> backend);
    // Silences every source without touching their volumes (kept over a change of backend).
    void setAudioMuted(bool muted);
    bool audioMuted() const { return audioMuted_; }
    // What sources played, newest last (at least the last kAudioRecords / 2 plays).
    const std::vector<PlayRecord>& audioPlays() const { return audioPlays_; }
    void recordPlay(PlayRecord record);
    void clearAudioPlays() { audioPlays_.clear(); }
    static constexpr std::size_t kAudioRecords = 1024;

    // Counts changes of parent, so that what is worked out from the hierarchy
    // (the event system's root canvases) is worked out again only after one.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }

private:
    // ---- internals: the game reaches these through GameObject, Component and Pool
    friend class GameObject;
    friend class Component;
    friend class Pool;
    void componentAttached(Component& c);
    void noteHierarchyChange() { ++hierarchyVersion_; }
    // An object became active in the hierarchy or a component was enabled:
    // components the frame loop found inactive are looked at again.
    void noteActivation() { ++activationEpoch_; }
    void activated(GameObject& object);
    void deactivated(GameObject& object);
    // The components on and below the object start again at their next
    // frame (a pooled object coming back into use).
    void restart(GameObject& object);
    void startRoutine(Component& owner, Routine routine, std::string name);
    void stopRoutines(const Component& owner, std::string_view name, bool all);
    void invoke(Component& owner, std::string name, float delay);
    void cancelInvoke(const Component& owner, std::string_view name);
    bool isInvoking(const Component& owner, std::string_view name) const;

    std::uint64_t hierarchyVersion_ = 0;
    std::uint32_t activationEpoch_ = 1;
    struct RoutineEntry {
        Ref<Component> owner;
        std::string name;
        Routine routine;
        double wakeTime = 0.0;
        std::uint64_t wakeFrame = 0;
        bool stopped = false;
    };
    struct InvokeEntry {
        Ref<Component> owner;
        std::string name;
        double due;
        std::uint64_t seq;
    };
    struct DelayedDestroy {
        Ref<GameObject> object;
        double due;
    };
    struct SystemEntry {
        std::uint32_t id;
        Phase phase;
        int order;
        std::function<void(float)> fn;
        bool runsWhilePaused = false;
        bool alive = true;
    };

    void awake(Component& c);
    void flushAwakes();
    void schedule(RoutineEntry& e);
    void runStarts();
    void runUpdates(bool late);
    void runRoutines();
    void runDelayed();
    void runSystems(Phase phase, float dt);
    void tidySystems();
    void flushDestroys();
    void destroyNow(GameObject& object);
    // Takes a component out of components_ (its entry becomes null until the list is packed).
    void unlist(Component& c);
    void advanceLoads();
    void switchScene(const std::string& name);
    void buildScene(const std::string& name);
    void forEachComponent(const std::function<void(Component&)>& fn, bool activeOnly);
    GameObject* findIn(std::string_view nameOrPath, bool includeInactive) const;

    Time time_;
    std::string dataDirectory_;  // empty: none set, nothing is saved
    InputState input_;
    Random random_;
    Prefs prefs_;
    Resources resources_;
    Log log_;
    std::unique_ptr<AudioBackend> audio_;
    std::vector<PlayRecord> audioPlays_;  // capacity kept: recording allocates nothing

    std::vector<std::unique_ptr<GameObject>> owned_;
    std::vector<GameObject*> order_;  // creation order
    // A component and what the frame loop already knows of it, side by side so
    // that the loop passes the thousands that need nothing (started, with no
    // Update or LateUpdate of their own, or inactive since nothing was last
    // activated: hidden panels, parked pool objects) without reading them.
    struct ComponentSlot {
        Component* component;
        std::uint8_t skip;             // kSkip* bits
        std::uint32_t inactiveAt = 0;  // the activation epoch in which it was found inactive
    };
    static constexpr std::uint8_t kSkipStart = 1, kSkipUpdate = 2, kSkipLateUpdate = 4;
    void forget(const Component& c);         // its slot emptied, the list packed at the next flush
    std::vector<ComponentSlot> components_;  // creation order; nulls compacted after destruction
    bool componentsNulled_ = false;          // some slot of components_ is empty
    std::vector<Ref<GameObject>> pendingDestroy_;
    std::vector<Ref<GameObject>> objectScratch_;
    std::vector<Ref<Component>> componentScratch_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<Ref<Component>> pendingAwake_;
    int deferAwake_ = 0;

    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<InvokeEntry> invokes_;
    std::uint64_t invokeSeq_ = 0;

    // Entries stay put while a phase runs (a system may add or remove
    // systems); removal marks them dead and they are dropped between phases.
    std::vector<std::unique_ptr<SystemEntry>> systems_;
    std::uint32_t nextSystemId_ = 1;
    int runningSystems_ = 0;
    bool systemsDirty_ = false;
    std::vector<InvokeEntry> dueScratch_;  // reused so a frame allocates nothing
    std::unordered_map<std::type_index, std::unique_ptr<Service>> services_;
    std::vector<std::type_index> serviceOrder_;

    std::unordered_map<std::string, std::function<void(World&)>> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    std::vector<std::shared_ptr<AsyncLoad>> loads_;
    std::vector<int> loadFrames_;
    int asyncLoadFrames_ = 30;
    bool quitting_ = false;
    bool shutDown_ = false;
    bool gameTimePaused_ = false;
    bool drawn_ = true;
    bool framePaused_ = false;  // gameTimePaused_ as the frame under way began
    bool audioMuted_ = false;
};

}  // namespace engine
