// Behaviour components: attached to objects, configured from scene files, driven by the frame loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/handle.h"
#include "platform/routine.h"

namespace rt {

class Object;
class World;
class ComponentList;
struct TypeInfo;

/// The per-frame handlers a component type overrides, so that the world lists only the components
/// that have work to do each frame.
enum FrameHook : uint8_t {
    kHookUpdate = 1,
    kHookFixedUpdate = 2,
    kAllFrameHooks = kHookUpdate | kHookFixedUpdate,
};

namespace detail {
/// The frame hooks that T overrides; a hook that cannot be told (an override T hides) counts as
/// overridden.
template <class T>
constexpr uint8_t frameHooksOf();
}  // namespace detail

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
    /// Its enable handler has run and its disable handler has not run since. While its object is
    /// being hidden, this stays true until the component's own disable handler runs.
    bool enableHandled() const { return m_enabledCalled; }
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
    friend class ComponentList;
    template <class T>
    friend constexpr uint8_t detail::frameHooksOf();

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
    uint8_t m_hooks = kAllFrameHooks;  // frame hooks its type overrides; all until it is attached
    uint8_t m_lists = 0;               // the ordered lists (of the world and its services) it is in
};

namespace detail {
template <class T>
constexpr uint8_t frameHooksOf() {
    // &T::update names Component's own (empty) handler unless T or a base between overrides it;
    // an override that is not public cannot be named here and counts as one.
    uint8_t hooks = 0;
    if constexpr (requires { &T::update; }) {
        if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>)
            hooks |= kHookUpdate;
    } else {
        hooks |= kHookUpdate;
    }
    if constexpr (requires { &T::fixedUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>)
            hooks |= kHookFixedUpdate;
    } else {
        hooks |= kHookFixedUpdate;
    }
    return hooks;
}
}  // namespace detail

}  // namespace rt

#include "platform/registry.h"
