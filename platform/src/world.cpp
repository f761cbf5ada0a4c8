// The world: lifecycle of objects and components, the frame loop, and template instantiation.
#include "platform/world.h"

#include <algorithm>
#include <cassert>
#include <typeindex>
#include <unordered_map>

#include "platform/log.h"
#include "platform/routine_scheduler.h"
#include "platform/scene_file.h"
#include "platform/store.h"

namespace rt {

template <class F>
void World::guarded(Component& c, const char* handler, F&& f) {
    try {
        f();
    } catch (const std::exception& ex) {
        log::error(std::string(handler) + " of " + c.typeInfo().name + " on '" + c.object().path() +
                   "' failed: " + ex.what());
    } catch (...) {
        log::error(std::string(handler) + " of " + c.typeInfo().name + " on '" + c.object().path() +
                   "' failed");
    }
}

World::World()
    : m_root(std::make_shared<Object>(*this, "")),
      m_templates(std::make_unique<TemplateLibrary>()),
      m_routines(std::make_unique<RoutineScheduler>(*this)) {
    m_root->m_activeInHierarchy = true;
}

World::~World() {
    m_tearingDown = true;
    m_routines.reset();
    for (auto& child : std::vector(m_root->m_children)) child->destroy();
    runDestroys();
    m_systems.clear();
}

Store& World::store() {
    if (!m_store) m_store = std::make_shared<MemoryStore>();
    return *m_store;
}

void World::setContentRoot(const std::filesystem::path& root) {
    m_templates->setRoot(root);
}

Object* World::createObject(std::string name, Object* parent) {
    if (!parent) parent = m_root.get();
    auto obj = std::make_shared<Object>(*this, std::move(name));
    obj->m_parent = parent;
    parent->m_children.push_back(obj);
    obj->m_activeInHierarchy = parent->m_activeInHierarchy;
    return obj.get();
}

namespace {
Object* findActive(const Object& o, std::string_view name) {
    for (auto& c : o.children()) {
        if (!c->activeInHierarchy()) continue;
        if (c->name() == name) return c.get();
        if (Object* hit = findActive(*c, name)) return hit;
    }
    return nullptr;
}
}  // namespace

Object* World::find(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) {
        Object* o = m_root->find(name);
        return (o && o->activeInHierarchy()) ? o : nullptr;
    }
    return findActive(*m_root, name);
}

void World::post(std::function<void()> work) {
    std::lock_guard lock(m_postMutex);
    m_posted.push_back(std::move(work));
}

// --- lifecycle -----------------------------------------------------------------------------------

void World::awakeAndEnable(Component& c) {
    Object& o = c.object();
    if (!o.m_activeInHierarchy || c.m_destroyPending) return;
    if (!c.m_awoken) {
        c.m_awoken = true;
        guarded(c, "creation handler", [&] { c.awake(); });
    }
    if (c.m_enabled && !c.m_enabledCalled && o.m_activeInHierarchy) {
        c.m_enabledCalled = true;
        guarded(c, "enable handler", [&] { c.onEnable(); });
        if (!c.m_started && !c.m_startQueued) {
            c.m_startQueued = true;
            m_startQueue.push_back(c.weak_from_this());
        }
    }
}

void World::activateTree(Object& top) {
    // First mark the whole subtree, so that handlers see every newly shown object as active.
    std::vector<Object*> shown;
    std::vector<Object*> stack{&top};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (!o->m_activeSelf || o->m_activeInHierarchy || o->m_freeing) continue;
        o->m_activeInHierarchy = true;
        shown.push_back(o);
        for (auto it = o->m_children.rbegin(); it != o->m_children.rend(); ++it)
            stack.push_back(it->get());
    }
    for (Object* o : shown) {
        auto comps = o->m_components;
        for (auto& c : comps) {
            awakeAndEnable(*c);
            refreshLists(*c);
        }
    }
}

void World::deactivateTree(Object& top) {
    std::vector<Object*> hidden;
    std::vector<Object*> stack{&top};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (!o->m_activeInHierarchy) continue;
        o->m_activeInHierarchy = false;
        hidden.push_back(o);
        for (auto it = o->m_children.rbegin(); it != o->m_children.rend(); ++it)
            stack.push_back(it->get());
    }
    for (Object* o : hidden) {
        // An earlier disable handler may have moved it under a shown object again.
        if (o->m_activeInHierarchy) continue;
        auto comps = o->m_components;
        for (auto& c : comps) {
            // Shown again by a disable handler of its own: the rest stay enabled.
            if (o->m_activeInHierarchy) break;
            if (m_routines) m_routines->stopAll(*c);
            if (c->m_enabledCalled) {
                c->m_enabledCalled = false;
                guarded(*c, "disable handler", [&] { c->onDisable(); });
            }
            refreshLists(*c);
        }
        if (o->m_activeInHierarchy) continue;
        for (auto& s : m_systems) s->objectDeactivated(*o);
    }
}

void World::objectActivated(Object& object) {
    activateTree(object);
}
void World::objectDeactivated(Object& object) {
    deactivateTree(object);
}

void World::prepare(Component& c) {
    const TypeInfo& info = c.typeInfo();
    // A class that takes its registration from a registered base may override what the base
    // does not: all its hooks count.
    c.m_hooks = std::type_index(typeid(c)) == info.type ? info.frameHooks
                                                        : static_cast<uint8_t>(kAllFrameHooks);
}

void World::refreshLists(Component& c) {
    // Only between its enable and disable handlers: a component whose destroy is pending gets no
    // enable handler when its object is shown again, and so does not run either.
    const bool runs = c.m_enabledCalled && c.m_enabled && c.m_started && c.m_object &&
                      c.m_object->m_activeInHierarchy;
    if (c.m_hooks & kHookUpdate) m_updaters.set(c, runs, m_treeVersion);
    if (c.m_hooks & kHookFixedUpdate) m_fixedSteppers.set(c, runs, m_treeVersion);
}

void World::unlist(Component& c) {
    m_updaters.remove(c);
    m_fixedSteppers.remove(c);
    // A service's own list (the overlap areas) normally lets go when the component is disabled.
    if (c.m_lists)
        for (auto& s : m_systems) s->componentRemoved(c);
}

void World::objectMoved(Object& moved) {
    // Only a move of something listed can change the order of a list.
    std::vector<Object*> stack{&moved};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        for (auto& c : o->m_components) {
            if (c->m_lists) {
                ++m_treeVersion;
                return;
            }
        }
        for (auto& child : o->m_children) stack.push_back(child.get());
    }
}

void World::componentAttached(Component& c) {
    prepare(c);
    if (c.m_object->m_activeInHierarchy) awakeAndEnable(c);
    refreshLists(c);
}

void World::componentEnabledChanged(Component& c) {
    if (c.m_enabled) {
        awakeAndEnable(c);
    } else if (c.m_enabledCalled) {
        c.m_enabledCalled = false;
        guarded(c, "disable handler", [&] { c.onDisable(); });
    }
    refreshLists(c);
}

void World::scheduleDestroy(Object& object) {
    m_destroyObjects.push_back(object.sharedSelf());
}
void World::scheduleDestroy(Component& component) {
    m_destroyComponents.push_back(component.sharedSelf());
}

namespace {
void collectSubtree(Object& top, std::vector<Object*>& out) {
    std::vector<Object*> stack{&top};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        out.push_back(o);
        for (auto& c : o->children()) stack.push_back(c.get());
    }
}
}  // namespace

void World::freeObject(Object& top) {
    std::vector<Object*> all;
    collectSubtree(top, all);
    // Marked before any handler runs: the disable and destroy handlers can then neither show the
    // subtree again nor move its objects out, and a destroy() of a part of it (whose destroy
    // handler runs here) schedules nothing.
    for (Object* o : all) {
        o->m_freeing = true;
        o->m_destroyPending = true;
        for (auto& c : o->m_components) c->m_destroyPending = true;
    }
    if (top.m_activeInHierarchy) deactivateTree(top);
    for (Object* o : all) {
        for (auto& c : std::vector(o->m_components)) {
            if (m_routines) m_routines->stopAll(*c);
            if (c->m_awoken) guarded(*c, "destroy handler", [&] { c->onDestroy(); });
            unlist(*c);
        }
        for (auto& s : m_systems) s->objectDestroyed(*o);
    }
    // Objects that the handlers created in the subtree go with it; they were never shown.
    all.clear();
    collectSubtree(top, all);
    // Destroys scheduled earlier in this frame for parts of the subtree are done now; the entries
    // would otherwise outlive the subtree and run its handlers a second time.
    std::erase_if(m_destroyComponents, [&](const std::shared_ptr<Component>& c) {
        return std::find(all.begin(), all.end(), c->m_object) != all.end();
    });
    if (top.m_parent) top.m_parent->detachChildNow(&top);
    // A freed object has no parent: a pending destroy of it (or of a part of it) is then skipped.
    for (Object* o : all) o->m_parent = nullptr;
}

void World::runDestroys() {
    // Destroy handlers may destroy more; keep going until nothing is pending.
    for (int round = 0; round < 100 && (!m_destroyComponents.empty() || !m_destroyObjects.empty());
         ++round) {
        auto comps = std::exchange(m_destroyComponents, {});
        for (auto& c : comps) {
            if (c->m_enabledCalled) {
                c->m_enabledCalled = false;
                guarded(*c, "disable handler", [&] { c->onDisable(); });
            }
            if (m_routines) m_routines->stopAll(*c);
            if (c->m_awoken) guarded(*c, "destroy handler", [&] { c->onDestroy(); });
            // The object is still shown, so the destroy handler could start routines here.
            if (m_routines) m_routines->stopAll(*c);
            unlist(*c);
            c->m_object->removeComponentNow(c.get());
        }
        auto objs = std::exchange(m_destroyObjects, {});
        for (auto& o : objs)
            if (o->m_parent) freeObject(*o);
        // `objs` and `comps` release the last owners here.
    }
}

// --- frame loop ----------------------------------------------------------------------------------

void World::runPosted() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(m_postMutex);
        work.swap(m_posted);
    }
    for (auto& w : work) {
        try {
            w();
        } catch (const std::exception& ex) {
            log::error(std::string("posted work failed: ") + ex.what());
        } catch (...) {
            log::error("posted work failed");
        }
    }
}

void World::collectComponents(Object& o, std::vector<Component*>& out) const {
    for (auto& c : o.m_components)
        if (c->m_enabled && c->m_started) out.push_back(c.get());
    for (auto& child : o.m_children)
        if (child->m_activeInHierarchy) collectComponents(*child, out);
}

template <class F>
void World::runPass(ComponentList& list, const char* what, F&& handler) {
    // A copy: handlers may show, hide, enable and disable others, which changes the list. Those
    // hidden or disabled meanwhile are skipped; those shown or enabled wait for the next pass.
    m_scratch = list.ordered(m_treeVersion);
    auto pass = std::move(m_scratch);
    for (Component* c : pass)
        if (c->m_enabledCalled && c->isActiveAndEnabled()) guarded(*c, what, [&] { handler(*c); });
    m_scratch = std::move(pass);
}

void World::runFixedSteps() {
    m_fixedAccumulator += m_time.deltaTime;
    int steps = 0;
    while (m_fixedAccumulator + 1e-7 >= Time::kFixedStep && steps < Time::kMaxFixedStepsPerFrame) {
        m_fixedAccumulator -= Time::kFixedStep;
        ++steps;
        float frameDelta = m_time.deltaTime;
        m_time.inFixedStep = true;
        m_time.deltaTime = static_cast<float>(Time::kFixedStep);
        runPass(m_fixedSteppers, "fixed step", [](Component& c) { c.fixedUpdate(); });
        m_time.inFixedStep = false;
        m_time.deltaTime = frameDelta;
    }
    if (steps == Time::kMaxFixedStepsPerFrame && m_fixedAccumulator > Time::kFixedStep)
        m_fixedAccumulator = 0;  // a long stall drops the steps it could not catch up with
}

void World::runStarts() {
    for (int round = 0; round < 100 && !m_startQueue.empty(); ++round) {
        auto queue = std::exchange(m_startQueue, {});
        for (auto& weak : queue) {
            auto c = weak.lock();
            if (!c) continue;
            c->m_startQueued = false;
            if (c->m_started || c->m_destroyPending) continue;
            if (!c->isActiveAndEnabled()) continue;  // queued again when enabled
            c->m_started = true;
            refreshLists(*c);
            guarded(*c, "first-frame handler", [&] { c->start(); });
        }
    }
}

void World::runUpdates() {
    runPass(m_updaters, "update", [](Component& c) { c.update(); });
}

void World::tickSystems(Phase phase) {
    for (auto& s : m_systems) {
        try {
            s->tick(phase);
        } catch (const std::exception& ex) {
            log::error(std::string("frame service failed: ") + ex.what());
        } catch (...) {
            log::error("frame service failed");
        }
    }
}

void World::step(double realSeconds) {
    ++m_time.frame;
    m_time.unscaledDeltaTime = static_cast<float>(realSeconds);
    m_time.unscaledTime += realSeconds;
    runPosted();
    tickSystems(Phase::Input);
    // Time scale changes made by posted work or input apply to this frame already. The clock
    // sums in double, so that long waits measured on it end on the right frame.
    const double scaled = realSeconds * m_time.timeScale;
    m_time.deltaTime = static_cast<float>(scaled);
    m_time.time += scaled;
    runFixedSteps();
    runStarts();
    runUpdates();
    if (m_time.timeScale > 0) m_routines->tick(scaled, m_time.frame);
    tickSystems(Phase::Tweens);
    tickSystems(Phase::Overlap);
    tickSystems(Phase::EndOfFrame);
    runDestroys();
}

void World::sendApplicationPause(bool paused) {
    // Rare enough (the app going to the background) for a walk of the whole tree.
    m_scratch.clear();
    collectComponents(*m_root, m_scratch);
    auto list = std::move(m_scratch);
    for (Component* c : list)
        if (c->isActiveAndEnabled())
            guarded(*c, "pause handler", [&] { c->onApplicationPause(paused); });
    m_scratch = std::move(list);
}

// --- templates -----------------------------------------------------------------------------------

namespace {
struct BuildContext final : FieldContext {
    const Template* tmpl = nullptr;
    Object* root = nullptr;
    std::string objectPath;
    std::string fieldName;
    Object* resolve(std::string_view path) const override {
        if (path == "." || path.empty()) return root;
        return root->find(path);
    }
    void error(std::string_view message) const override {
        log::contentError(tmpl->file(), objectPath, fieldName, message);
    }
};

struct Built {
    Object* object;
    const Template::ObjectDesc* desc;
};
}  // namespace

Object* World::instantiate(const Template& tmpl, Object* parent) {
    if (!parent) parent = m_root.get();
    // Phase 1: every object and component, detached and inactive, without handlers.
    std::vector<Built> built;
    built.reserve(tmpl.objectCount());
    std::vector<std::shared_ptr<Object>> owners;
    std::function<std::shared_ptr<Object>(const Template::ObjectDesc&, Object*)> make =
        [&](const Template::ObjectDesc& d, Object* p) {
            auto o = std::make_shared<Object>(*this, d.name);
            o->m_parent = p;
            o->m_activeSelf = d.active;
            o->m_hasRect = d.hasRect;
            o->m_rect = d.rect;
            o->m_position = d.position;
            o->m_euler = d.euler;
            o->m_scale = d.scale;
            for (auto& cd : d.components) {
                auto c = cd.type->create();
                c->m_object = o.get();
                c->m_enabled = cd.enabled;
                c->m_hooks = cd.type->frameHooks;
                o->m_components.push_back(std::move(c));
            }
            built.push_back({o.get(), &d});
            for (auto& cd : d.children) o->m_children.push_back(make(cd, o.get()));
            return o;
        };
    std::shared_ptr<Object> top = make(tmpl.root(), parent);

    // Phase 2: fields, with references resolved against the finished tree.
    BuildContext ctx;
    ctx.tmpl = &tmpl;
    ctx.root = top.get();
    for (auto& b : built) {
        for (size_t i = 0; i < b.desc->components.size(); ++i) {
            const auto& cd = b.desc->components[i];
            Component& c = *b.object->m_components[i];
            for (auto& [field, value] : cd.fields) {
                ctx.objectPath = b.desc->path;
                ctx.fieldName = cd.type->name + "." + field->name;
                try {
                    field->apply(c, value, ctx);
                } catch (const std::exception& ex) {
                    ctx.error(ex.what());
                }
            }
        }
    }

    // Phase 3: into the scene; creation and enable handlers of what is shown run now.
    parent->m_children.push_back(top);
    top->markTransformDirty();
    if (parent->m_activeInHierarchy) activateTree(*top);
    return top.get();
}

}  // namespace rt
