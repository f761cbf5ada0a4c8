// Components, the registry of component types and calls by name.
#include "platform/component.h"

#include "platform/log.h"
#include "platform/object.h"
#include "platform/routine_scheduler.h"
#include "platform/world.h"

namespace rt {

// Gives components their link to the world and lets content refer to component types and actions
// by name. A component reaches its world through the object it belongs to, and passes enabling,
// destruction and routines on to it. The registry owns one TypeInfo per added type and finds it by
// name; callAction looks up an action there through the target's type and checks the argument
// shape before invoking it.
World& Component::world() const {
    return m_object->world();
}

// The world is told only of real changes, and after the flag is set, so it sees the new state.
// Without an object the flag is merely stored.
void Component::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (m_object) m_object->world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && m_object && m_object->activeInHierarchy();
}

void Component::destroy() {
    if (m_destroyPending || !m_object) return;
    // Set before scheduling, so that repeated calls, even from within scheduleDestroy, queue the
    // component once.
    m_destroyPending = true;
    m_object->world().scheduleDestroy(*this);
}

RoutineId Component::startRoutine(Routine routine) {
    // Only the object's state counts here, not m_enabled: a disabled component on an active object
    // can still start routines. The 0 returned otherwise means that none was started.
    if (!m_object->activeInHierarchy()) {
        log::error("cannot start a routine on inactive object '" + m_object->path() + "'");
        return 0;
    }
    return world().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) {
    world().routines().stop(id);
}
void Component::stopAllRoutines() {
    world().routines().stopAll(*this);
}

// --- registry ------------------------------------------------------------------------------------

std::string_view argShapeName(ArgShape shape) {
    switch (shape) {
        case ArgShape::None:
            return "()";
        case ArgShape::String:
            return "(string)";
        case ArgShape::Int:
            return "(int)";
        case ArgShape::Object:
            return "(object)";
        case ArgShape::ScoreSpotItem:
            return "(int, string, string)";
    }
    return "?";
}

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
    for (auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const ActionInfo* TypeInfo::action(std::string_view actionName) const {
    auto it = actions.find(actionName);
    return it == actions.end() ? nullptr : &it->second;
}

Registry& Registry::global() {
    // Built on first use, so types can be registered even while other globals are being
    // initialised.
    static Registry registry;
    return registry;
}

const TypeInfo& Registry::add(std::unique_ptr<TypeInfo> info) {
    TypeInfo* raw = info.get();
    m_byType[info->type] = raw;
    std::string name = info->name;
    // try_emplace leaves `info` untouched when the name is taken, which is why it can still be
    // moved into m_shadowed below. Either way the registry owns it, so the raw pointer in m_byType
    // stays valid.
    auto [it, inserted] = m_byName.try_emplace(name, std::move(info));
    if (!inserted) {
        // Scene files keep naming the first type; the newcomer is still found by its C++ type.
        log::error("two component types are registered as '" + name + "'");
        m_shadowed.push_back(std::move(info));
    }
    return *raw;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second.get();
}

// Returns null for an unknown name and also for a known type that has no create function.
std::shared_ptr<Component> Registry::create(std::string_view name) const {
    const TypeInfo* t = find(name);
    return (t && t->create) ? t->create() : nullptr;
}

bool hasAction(const Component& target, std::string_view name) {
    return target.typeInfo().action(name) != nullptr;
}

// Returns true only if the action ran to its end. An unknown name, a wrong argument shape or a
// std::exception from the action is logged and gives false.
bool callAction(Component& target, std::string_view name, const ActionArgs& args,
                std::string_view context) {
    const TypeInfo& type = target.typeInfo();
    const ActionInfo* action = type.action(name);
    // Taken before the call, so the failure message names where the target was, whatever the
    // action did to it.
    std::string where = target.object().path();
    if (!action) {
        log::contentError(context, where, type.name,
                          "no action '" + std::string(name) + "' on " + type.name);
        return false;
    }
    // The shape must match exactly, as nothing is converted: an Int action called with a String
    // logs "takes (int), called with (string)" and is not invoked.
    if (action->shape != args.shape) {
        log::contentError(context, where, type.name,
                          "action '" + std::string(name) + "' takes " +
                              std::string(argShapeName(action->shape)) + ", called with " +
                              std::string(argShapeName(args.shape)));
        return false;
    }
    try {
        action->invoke(target, args);
    } catch (const std::exception& ex) {
        log::error("action '" + std::string(name) + "' of " + type.name + " on '" + where +
                   "' failed: " + ex.what());
        return false;
    }
    return true;
}

}  // namespace rt
