// How scene-file values become component fields. One codec per field type: it names what it
// expects, checks a value's shape at load time, lists the object paths a value refers to, and
// reads the value into the field when a template is instantiated.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "platform/json_read.h"
#include "platform/math.h"
#include "platform/object.h"

namespace rt {

class World;

/// The name of a template (a scene file under the content folder), resolved when it is used.
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
};

/// What a codec may use while reading a value into a field.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    /// The object at `path` within the instance being built ("." is its root); nullptr if none.
    virtual Object* resolve(std::string_view path) const = 0;
    /// Logs a content error about this field.
    virtual void error(std::string_view message) const = 0;
};

class Component;

/// A field's reference to an object that must carry a component of a given type, checked when a
/// scene file is loaded. Codecs of component references list them with
/// `static void componentNeeds(const nlohmann::json& value, std::vector<ComponentNeed>& out)`.
struct ComponentNeed {
    std::string path;           // as written in the field
    std::string_view typeName;  // the component type the object must carry
    /// Whether `c` is of that type (or derives from it).
    bool (*fits)(const Component& c);
};

template <class T>
struct FieldCodec;

namespace detail {
inline bool isNumber(const nlohmann::json& v) {
    return v.is_number();
}
/// A number that a float holds: beyond its range a value would become infinite.
template <class J>
bool isFloat(const J& v) {
    if (!v.is_number()) return false;
    if (!v.is_number_float()) return true;  // every 64-bit integer lies within a float's range
    const double d = v.template get<double>();
    return std::fabs(d) <= std::numeric_limits<float>::max();
}
/// An integer that an int holds: beyond its range a value would wrap.
template <class J>
bool isInt(const J& v) {
    if (v.is_number_unsigned())
        return v.template get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    if (!v.is_number_integer()) return false;
    const std::int64_t i = v.template get<std::int64_t>();
    return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
}
inline std::string expect(const nlohmann::json& v, bool ok, std::string_view kind) {
    return ok ? std::string() : "expected " + std::string(kind) + ", got " + jsonExcerpt(v);
}
inline bool isFloatArray(const nlohmann::json& v, size_t minN, size_t maxN) {
    if (!v.is_array() || v.size() < minN || v.size() > maxN) return false;
    for (auto& e : v)
        if (!isFloat(e)) return false;
    return true;
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static std::string kind() { return "bool"; }
    static std::string check(const nlohmann::json& v) {
        return detail::expect(v, v.is_boolean(), kind());
    }
    static void references(const nlohmann::json&, std::vector<std::string>&) {}
    static void read(const nlohmann::json& v, bool& out, const FieldContext&) {
        out = v.get<bool>();
    }
};

template <>
struct FieldCodec<int> {
    static std::string kind() { return "integer"; }
    static std::string check(const nlohmann::json& v) {
        if (v.is_number_integer() && !detail::isInt(v))
            return "integer " + v.dump() + " is out of range (" +
                   std::to_string(std::numeric_limits<int>::min()) + " .. " +
                   std::to_string(std::numeric_limits<int>::max()) + ")";
        return detail::expect(v, v.is_number_integer(), kind());
    }
    static void references(const nlohmann::json&, std::vector<std::string>&) {}
    static void read(const nlohmann::json& v, int& out, const FieldContext&) { out = v.get<int>(); }
};

template <>
struct FieldCodec<float> {
    static std::string kind() { return "number"; }
    static std::string check(const nlohmann::json& v) {
        if (v.is_number() && !detail::isFloat(v))
            return "number " + v.dump() + " is out of range for a float";
        return detail::expect(v, v.is_number(), kind());
    }
    static void references(const nlohmann::json&, std::vector<std::string>&) {}
    static void read(const nlohmann::json& v, float& out, const FieldContext&) {
        out = v.get<float>();
    }
};

template <>
struct FieldCodec<std::string> {
    static std::string kind() { return "string"; }
    static std::string check(const nlohmann::json& v) {
        return detail::expect(v, v.is_string(), kind());
    }
    static void references(const nlohmann::json&, std::vector<std::string>&) {}
    static void read(const nlohmann::json& v, std::string& out, const FieldContext&) {
        out = v.get<std::string>();
    }
};

template <>
struct FieldCodec<Vec2> {
    static std::string kind() { return "[x, y]"; }
    static std::string check(const nlohmann::json& v) {
        return detail::expect(v, detail::isFloatArray(v, 2, 2), kind());
    }
    static void references(const nlohmann::json&, std::vector<std::string>&) {}
    static void read(const nlohmann::json& v, Vec2& out, const FieldContext&) {
        out = {v[0].get<float>(), v[1].get<float>()};
    }
};

template <>
struct FieldCodec<Vec3> {
    static std::string kind() { return "[x, y] or [x, y, z]"; }
    static std::string check(const nlohmann::json& v) {
        return detail::expect(v, detail::isFloatArray(v, 2, 3), kind());
    }
    static void references(const nlohmann::json&, std::vector<std::string>&) {}
    static void read(const nlohmann::json& v, Vec3& out, const FieldContext&) {
        out = {v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : 0.0f};
    }
};

template <>
struct FieldCodec<Color> {
    static std::string kind() { return "\"#RRGGBB[AA]\" or [r, g, b(, a)] in 0 .. 1"; }
    static std::string check(const nlohmann::json& v) {
        bool ok =
            (v.is_string() && parseHexColor(v.get<std::string>())) || detail::isFloatArray(v, 3, 4);
        return detail::expect(v, ok, kind());
    }
    static void references(const nlohmann::json&, std::vector<std::string>&) {}
    static void read(const nlohmann::json& v, Color& out, const FieldContext&) {
        if (v.is_string()) {
            out = *parseHexColor(v.get<std::string>());
        } else {
            out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                   v.size() > 3 ? v[3].get<float>() : 1.0f};
        }
    }
};

template <>
struct FieldCodec<TemplateRef> {
    static std::string kind() { return "template name"; }
    static std::string check(const nlohmann::json& v) {
        return detail::expect(v, v.is_string() || v.is_null(), kind());
    }
    static void references(const nlohmann::json&, std::vector<std::string>&) {}
    static void read(const nlohmann::json& v, TemplateRef& out, const FieldContext&) {
        out.name = v.is_null() ? std::string() : v.get<std::string>();
    }
};

/// A reference to an object of the same template, written as its path from the template's root.
template <>
struct FieldCodec<Ref<Object>> {
    static std::string kind() { return "object path"; }
    static std::string check(const nlohmann::json& v) {
        return detail::expect(v, v.is_string() || v.is_null(), kind());
    }
    static void references(const nlohmann::json& v, std::vector<std::string>& out) {
        if (v.is_string()) out.push_back(v.get<std::string>());
    }
    static void read(const nlohmann::json& v, Ref<Object>& out, const FieldContext& ctx) {
        out = v.is_string() ? ctx.resolve(v.get<std::string>()) : nullptr;
    }
};

/// A reference to a component, written as the path of the object that carries it.
template <class C>
struct FieldCodec<Ref<C>> {
    static std::string kind() { return "path of an object with " + std::string(C::typeName()); }
    static std::string check(const nlohmann::json& v) {
        return detail::expect(v, v.is_string() || v.is_null(), kind());
    }
    static void references(const nlohmann::json& v, std::vector<std::string>& out) {
        if (v.is_string()) out.push_back(v.get<std::string>());
    }
    static void componentNeeds(const nlohmann::json& v, std::vector<ComponentNeed>& out) {
        if (v.is_string())
            out.push_back({v.get<std::string>(), C::typeName(), [](const Component& c) {
                               return dynamic_cast<const C*>(&c) != nullptr;
                           }});
    }
    static void read(const nlohmann::json& v, Ref<C>& out, const FieldContext& ctx) {
        out = nullptr;
        if (!v.is_string()) return;
        Object* o = ctx.resolve(v.get<std::string>());
        C* c = o ? o->getComponent<C>() : nullptr;
        if (o && !c)
            ctx.error("object '" + v.get<std::string>() + "' has no " + std::string(C::typeName()));
        out = c;
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string kind() { return "list of " + FieldCodec<T>::kind(); }
    static std::string check(const nlohmann::json& v) {
        if (!v.is_array()) return "expected " + kind() + ", got " + jsonExcerpt(v);
        for (size_t i = 0; i < v.size(); ++i) {
            std::string e = FieldCodec<T>::check(v[i]);
            if (!e.empty()) return "item " + std::to_string(i) + ": " + e;
        }
        return {};
    }
    static void references(const nlohmann::json& v, std::vector<std::string>& out) {
        for (auto& e : v) FieldCodec<T>::references(e, out);
    }
    static void componentNeeds(const nlohmann::json& v, std::vector<ComponentNeed>& out) {
        if constexpr (requires { FieldCodec<T>::componentNeeds(v, out); })
            for (auto& e : v) FieldCodec<T>::componentNeeds(e, out);
    }
    static void read(const nlohmann::json& v, std::vector<T>& out, const FieldContext& ctx) {
        out.clear();
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) FieldCodec<T>::read(v[i], out[i], ctx);
    }
};

template <class T>
struct FieldCodec<std::map<std::string, T, std::less<>>> {
    static std::string kind() { return "table of " + FieldCodec<T>::kind(); }
    static std::string check(const nlohmann::json& v) {
        if (!v.is_object()) return "expected " + kind() + ", got " + jsonExcerpt(v);
        for (auto& [k, e] : v.items()) {
            std::string err = FieldCodec<T>::check(e);
            if (!err.empty()) return "entry '" + k + "': " + err;
        }
        return {};
    }
    static void references(const nlohmann::json& v, std::vector<std::string>& out) {
        for (auto& [k, e] : v.items()) FieldCodec<T>::references(e, out);
    }
    static void componentNeeds(const nlohmann::json& v, std::vector<ComponentNeed>& out) {
        if constexpr (requires { FieldCodec<T>::componentNeeds(v, out); })
            for (auto& [k, e] : v.items()) FieldCodec<T>::componentNeeds(e, out);
    }
    static void read(const nlohmann::json& v, std::map<std::string, T, std::less<>>& out,
                     const FieldContext& ctx) {
        out.clear();
        for (auto& [k, e] : v.items()) FieldCodec<T>::read(e, out[k], ctx);
    }
};

}  // namespace rt
