// The component registry: component types by name, their scene fields and their actions
// (methods that scene data and other components call by name).
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/field_codec.h"

namespace rt {

class Component;
class Object;

namespace detail {
/// The per-frame handlers T overrides (defined with Component).
template <class T>
constexpr uint8_t frameHooksOf();
}  // namespace detail

/// The argument shapes that actions take.
enum class ArgShape {
    None,           // OnPutApple()
    String,         // OnGive(who)
    Int,            // a button passing a number
    Object,         // a button passing itself as the sender
    ScoreSpotItem,  // endAni(score, spotName, itemName)
};
std::string_view argShapeName(ArgShape shape);

/// Arguments of one call by name.
struct ActionArgs {
    ArgShape shape = ArgShape::None;
    std::string text;   // String: the string; ScoreSpotItem: the spot's name
    std::string text2;  // ScoreSpotItem: the item's name
    int number = 0;     // Int, ScoreSpotItem: the value or score
    Object* sender = nullptr;

    static ActionArgs none() { return {}; }
    static ActionArgs string(std::string s) {
        return {ArgShape::String, std::move(s), {}, 0, nullptr};
    }
    static ActionArgs integer(int v) { return {ArgShape::Int, {}, {}, v, nullptr}; }
    static ActionArgs object(Object* o) { return {ArgShape::Object, {}, {}, 0, o}; }
    static ActionArgs scoreSpotItem(int score, std::string spot, std::string item) {
        return {ArgShape::ScoreSpotItem, std::move(spot), std::move(item), score, nullptr};
    }
};

struct ActionInfo {
    std::string name;
    ArgShape shape;
    std::function<void(Component&, const ActionArgs&)> invoke;
};

/// One scene-settable field of a component type.
struct FieldInfo {
    std::string name;
    std::string kind;  // what the field expects, for error messages
    /// A scene that gives the component leaves no required field unset (refused at load).
    bool required = false;
    /// Empty when `value` has the right shape, else what is wrong with it.
    std::function<std::string(const nlohmann::json& value)> check;
    /// Object paths that `value` refers to (checked against the template at load time).
    std::function<void(const nlohmann::json& value, std::vector<std::string>& paths)> references;
    /// The references in `value` whose object must carry a component (empty for fields that
    /// hold none).
    std::function<void(const nlohmann::json& value, std::vector<ComponentNeed>& needs)>
        componentNeeds;
    /// Sets the field of `component` from `value`; references resolve through `ctx`.
    std::function<void(Component& component, const nlohmann::json& value, const FieldContext& ctx)>
        apply;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> create;  // empty for abstract types
    std::vector<FieldInfo> fields;
    std::map<std::string, ActionInfo, std::less<>> actions;
    const TypeInfo* base = nullptr;
    /// The per-frame handlers the type overrides (FrameHook bits).
    uint8_t frameHooks = 0xFF;
    /// Fields declared from now on (here and in derived types) are required unless declared
    /// with `optional`.
    bool fieldsRequired = false;

    const FieldInfo* field(std::string_view fieldName) const;
    const ActionInfo* action(std::string_view actionName) const;
};

/// Declares the fields and actions of component type T; passed to T::describe.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

    /// Makes every field declared after this call (in this type and the types derived from it)
    /// required: a scene that gives the component must set it, or the file is refused at load.
    TypeBuilder& requireFields() {
        m_info.fieldsRequired = true;
        return *this;
    }

    /// A scene field stored in `member`; required after `requireFields`.
    template <class F>
    TypeBuilder& field(std::string name, F T::*member) {
        return declare(std::move(name), member, m_info.fieldsRequired);
    }

    /// A scene field stored in `member` that a scene may leave unset, whatever `requireFields`.
    template <class F>
    TypeBuilder& optional(std::string name, F T::*member) {
        return declare(std::move(name), member, false);
    }

    /// An action callable by name; the argument shape follows from the method's parameters.
    template <class M>
    TypeBuilder& action(std::string name, M T::*method) {
        ActionInfo a;
        a.name = name;
        bindAction(a, method);
        m_info.actions[std::move(name)] = std::move(a);
        return *this;
    }

private:
    template <class F>
    TypeBuilder& declare(std::string name, F T::*member, bool required) {
        using Codec = FieldCodec<F>;
        FieldInfo f;
        f.required = required;
        f.name = std::move(name);
        f.kind = Codec::kind();
        f.check = [](const nlohmann::json& v) { return Codec::check(v); };
        f.references = [](const nlohmann::json& v, std::vector<std::string>& out) {
            Codec::references(v, out);
        };
        f.apply = [member](Component& c, const nlohmann::json& v, const FieldContext& ctx) {
            Codec::read(v, static_cast<T&>(c).*member, ctx);
        };
        if constexpr (requires(const nlohmann::json& v, std::vector<ComponentNeed>& out) {
                          Codec::componentNeeds(v, out);
                      }) {
            f.componentNeeds = [](const nlohmann::json& v, std::vector<ComponentNeed>& out) {
                Codec::componentNeeds(v, out);
            };
        }
        m_info.fields.push_back(std::move(f));
        return *this;
    }

    static void bindAction(ActionInfo& a, void (T::*m)()) {
        a.shape = ArgShape::None;
        a.invoke = [m](Component& c, const ActionArgs&) { (static_cast<T&>(c).*m)(); };
    }
    static void bindAction(ActionInfo& a, void (T::*m)(std::string)) {
        a.shape = ArgShape::String;
        a.invoke = [m](Component& c, const ActionArgs& x) { (static_cast<T&>(c).*m)(x.text); };
    }
    static void bindAction(ActionInfo& a, void (T::*m)(int)) {
        a.shape = ArgShape::Int;
        a.invoke = [m](Component& c, const ActionArgs& x) { (static_cast<T&>(c).*m)(x.number); };
    }
    static void bindAction(ActionInfo& a, void (T::*m)(Object*)) {
        a.shape = ArgShape::Object;
        a.invoke = [m](Component& c, const ActionArgs& x) { (static_cast<T&>(c).*m)(x.sender); };
    }
    static void bindAction(ActionInfo& a, void (T::*m)(int, std::string, std::string)) {
        a.shape = ArgShape::ScoreSpotItem;
        a.invoke = [m](Component& c, const ActionArgs& x) {
            (static_cast<T&>(c).*m)(x.number, x.text, x.text2);
        };
    }
    TypeInfo& m_info;
};

/// Every component type the scene files can name, created by name.
class Registry {
public:
    static Registry& global();

    /// Registers T under T::typeName() (once; later calls answer the same description).
    /// A type may declare `static void describe(rt::TypeBuilder<T>&)` and `using Base = B;`.
    template <class T>
    const TypeInfo& ensure() {
        auto it = m_byType.find(typeid(T));
        if (it != m_byType.end()) return *it->second;
        auto info = std::make_unique<TypeInfo>();
        info->name = std::string(T::typeName());
        info->type = typeid(T);
        if constexpr (requires { typename T::Base; }) {
            const TypeInfo& base = ensure<typename T::Base>();
            info->base = &base;
            info->fields = base.fields;
            info->actions = base.actions;
            info->fieldsRequired = base.fieldsRequired;
        }
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info->create = [] { return std::make_shared<T>(); };
        info->frameHooks = detail::frameHooksOf<T>();
        if constexpr (requires(TypeBuilder<T> & b) { T::describe(b); }) {
            TypeBuilder<T> builder(*info);
            T::describe(builder);
        }
        return add(std::move(info));
    }

    const TypeInfo* find(std::string_view name) const;
    /// Creates a component by type name; nullptr for unknown or abstract types.
    std::shared_ptr<Component> create(std::string_view name) const;

private:
    const TypeInfo& add(std::unique_ptr<TypeInfo> info);
    std::unordered_map<std::type_index, TypeInfo*> m_byType;
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> m_byName;
    std::vector<std::unique_ptr<TypeInfo>> m_shadowed;  // same name as an earlier type
};

/// Calls the action `name` of `target` with `args`. A missing action or a wrong argument shape is
/// a logged content error naming `context` (who called); it ends only this call, and so does an
/// exception thrown by the action. Answers whether the action ran.
bool callAction(Component& target, std::string_view name, const ActionArgs& args,
                std::string_view context = {});

/// Whether `target`'s type publishes `name` (with any shape).
bool hasAction(const Component& target, std::string_view name);

}  // namespace rt
