// The world: the scene tree, the frame loop and the services hooked into it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/component.h"
#include "platform/component_list.h"
#include "platform/object.h"

namespace rt {

class Template;
class TemplateLibrary;
class RoutineScheduler;
class Store;

/// Frame clock. Durations are game time (scaled) unless named unscaled.
struct Time {
    static constexpr double kFixedStep = 0.02;  // seconds of game time per fixed step
    static constexpr int kMaxFixedStepsPerFrame = 10;

    float timeScale = 1;
    float deltaTime = 0;          // scaled; kFixedStep inside a fixed step
    float unscaledDeltaTime = 0;  // real frame time
    double time = 0;              // game time since the world started
    double unscaledTime = 0;
    uint64_t frame = 0;  // number of the frame being run (first frame is 1)
    bool inFixedStep = false;
};

/// The points of the frame at which services run, in frame order.
enum class Phase {
    Input,       // after posted work: pointer and key events are dispatched
    Tweens,      // after routines
    Overlap,     // after tweens: 2D enter and exit events
    EndOfFrame,  // before deferred destroys
};

/// A service hooked into the frame loop (tweens, input, overlap, audio, ...).
class System {
public:
    virtual ~System() = default;
    virtual void tick(Phase phase) {}
    /// An object is about to be freed (called for each object of a destroyed subtree).
    virtual void objectDestroyed(Object& object) {}
    /// An object left the active hierarchy (called for the object whose activity changed).
    virtual void objectDeactivated(Object& object) {}
    /// A component that is still in one of the service's ordered lists is about to be freed.
    virtual void componentRemoved(Component& component) {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- scene ---------------------------------------------------------------------------------
    /// The hidden root that holds the scene's top-level objects.
    Object& root() { return *m_root; }
    /// A new active object under `parent` (nullptr: the top of the scene).
    Object* createObject(std::string name, Object* parent = nullptr);
    /// A fresh copy of `tmpl` as the last child of `parent`; creation and enable handlers of its
    /// active components run inside the call. nullptr if the template could not be built.
    Object* instantiate(const Template& tmpl, Object* parent = nullptr);
    /// First active object with this name anywhere in the scene (a '/' makes it a path from the
    /// top).
    Object* find(std::string_view name) const;
    /// First active, enabled component of type T anywhere in the scene.
    template <class T>
    T* findComponent() const {
        std::vector<T*> all;
        m_root->getComponentsInChildren<T>(all);
        for (T* c : all)
            if (c->enabled()) return c;
        return nullptr;
    }
    TemplateLibrary& templates() { return *m_templates; }
    void setContentRoot(const std::filesystem::path& root);

    // --- frame loop --------------------------------------------------------------------------
    /// Runs one frame that took `realSeconds` of real time.
    void step(double realSeconds);
    const Time& time() const { return m_time; }
    float deltaTime() const { return m_time.deltaTime; }
    float timeScale() const { return m_time.timeScale; }
    void setTimeScale(float scale) { m_time.timeScale = scale < 0 ? 0 : scale; }
    /// Hands work to the main thread; safe from any thread. Runs at the top of the next frame.
    void post(std::function<void()> work);
    /// The application lost (true) or regained (false) the foreground; components hear at once.
    void sendApplicationPause(bool paused);

    // --- services ------------------------------------------------------------------------------
    template <class S>
    S& addSystem(std::unique_ptr<S> system) {
        S& ref = *system;
        m_systemsByType[typeid(S)] = system.get();
        m_systems.push_back(std::move(system));
        return ref;
    }
    template <class S>
    S* findSystem() const {
        auto it = m_systemsByType.find(typeid(S));
        return it == m_systemsByType.end() ? nullptr : static_cast<S*>(it->second);
    }
    /// The service of type S; it must have been added.
    template <class S>
    S& system() const {
        S* s = findSystem<S>();
        assert(s && "system not installed in this world");
        return *s;
    }
    RoutineScheduler& routines() { return *m_routines; }
    /// The persistent key-value store (an in-memory one until the program sets its own).
    Store& store();
    void setStore(std::shared_ptr<Store> store) { m_store = std::move(store); }

    // --- used by objects and components --------------------------------------------------------
    void scheduleDestroy(Object& object);
    void scheduleDestroy(Component& component);
    void objectActivated(Object& object);
    void objectDeactivated(Object& object);
    void componentAttached(Component& component);
    void componentEnabledChanged(Component& component);
    /// `object` was moved in the tree (a new parent or a new place among its siblings).
    void objectMoved(Object& object);
    /// Counts the moves in the tree that may have changed the order of listed components.
    uint64_t treeVersion() const { return m_treeVersion; }
    /// Runs a component's handler and logs what it throws, so no exception leaves the frame.
    template <class F>
    void guarded(Component& c, const char* handler, F&& f);

private:
    void runPosted();
    void runFixedSteps();
    void runStarts();
    void runUpdates();
    void runDestroys();
    void tickSystems(Phase phase);
    void freeObject(Object& object);
    void activateTree(Object& object);
    void deactivateTree(Object& object);
    void awakeAndEnable(Component& c);
    /// Learns which frame hooks a new component's type overrides.
    void prepare(Component& c);
    /// Puts `c` into, or takes it out of, the lists of what runs each frame, as its state says.
    void refreshLists(Component& c);
    /// Takes `c`, which is about to be freed, out of every list.
    void unlist(Component& c);
    /// Runs `handler` on the listed components, in tree order, that are still active and enabled
    /// when their turn comes.
    template <class F>
    void runPass(ComponentList& list, const char* what, F&& handler);
    void collectComponents(Object& o, std::vector<Component*>& out) const;

    std::shared_ptr<Object> m_root;
    Time m_time;
    double m_fixedAccumulator = 0;
    std::unique_ptr<TemplateLibrary> m_templates;
    std::unique_ptr<RoutineScheduler> m_routines;
    std::shared_ptr<Store> m_store;
    std::vector<std::unique_ptr<System>> m_systems;
    std::unordered_map<std::type_index, System*> m_systemsByType;
    std::vector<std::weak_ptr<Component>> m_startQueue;
    std::vector<std::shared_ptr<Object>> m_destroyObjects;
    std::vector<std::shared_ptr<Component>> m_destroyComponents;
    std::vector<Component*> m_scratch;
    // What runs each frame: started, enabled components on shown objects whose type has the
    // hook, in tree order. Kept as components and objects change, so that a frame costs what
    // runs, not what the scene holds.
    ComponentList m_updaters{ComponentList::kUpdates};
    ComponentList m_fixedSteppers{ComponentList::kFixedSteps};
    uint64_t m_treeVersion = 0;
    std::mutex m_postMutex;
    std::vector<std::function<void()>> m_posted;
    bool m_tearingDown = false;
};

}  // namespace rt
