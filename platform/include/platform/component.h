// Behaviour components: attached to objects, configured from scene files, driven by the frame loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/handle.h"
#include "platform/routine.h"

namespace rt {

class Object;
class World;
struct TypeInfo;

/// Declares a component type's registered name; put it in the public part of the class.
#define RT_COMPONENT(TypeName)                              \
    static constexpr std::string_view typeName() {          \
        return #TypeName;                                   \
    }                                                       \
    const ::rt::TypeInfo& typeInfo() const override {       \
        return ::rt::Registry::global().ensure<TypeName>(); \
    }

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    /// The registered description of this component's type (name, fields, actions).
    virtual const TypeInfo& typeInfo() const = 0;

    Object& object() const { return *m_object; }
    World& world() const;
    /// The component's own switch; a disabled component gets no updates.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    /// Enabled and on an object that is active with all its ancestors.
    bool isActiveAndEnabled() const;
    /// Removes the component at the end of the frame.
    void destroy();
    /// destroy() was called on it (or on its object) and the frame has not ended yet.
    bool destroyPending() const { return m_destroyPending; }

    /// Starts a timed routine hosted by this component; it runs at once up to its first wait.
    /// Answers its id, or 0 when the object is inactive (the routine is not started).
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    std::shared_ptr<Component> sharedSelf() { return shared_from_this(); }

protected:
    friend class World;
    friend class Object;

    /// Creation: once, when the object is first active.
    virtual void awake() {}
    virtual void onEnable() {}
    /// First frame: once, before the first update.
    virtual void start() {}
    virtual void update() {}
    /// Runs on every fixed step of 0.02 s of game time.
    virtual void fixedUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    /// The application lost (true) or regained (false) the foreground.
    virtual void onApplicationPause(bool paused) {}

private:
    Object* m_object = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_enabledCalled = false;  // onEnable ran without a matching onDisable
    bool m_startQueued = false;
    bool m_started = false;
    bool m_destroyPending = false;
};

}  // namespace rt

#include "platform/registry.h"
