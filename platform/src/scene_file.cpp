// Scene files: parsing, validation and the template library.
#include "platform/scene_file.h"

#include <fstream>
#include <set>
#include <sstream>

#include "platform/component.h"
#include "platform/json_read.h"
#include "platform/log.h"
#include "platform/world.h"

namespace rt {

namespace {

// Objects keep their keys in the file's order: components are created in the order the file
// lists them, which every lifecycle rule relies on. Field values are handed to the codecs as
// plain JSON.
using json = nlohmann::ordered_json;

/// Thrown inside the compiler only; turned into one logged error by `compile`.
struct SceneError {
    std::string objectPath, field, message;
};

bool floatArray(const json& v, size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (auto& e : v)
        if (!detail::isFloat(e)) return false;
    return true;
}

Vec3 readVec(const json& v, const std::string& path, const char* field, Vec3 fallback,
             bool uniform) {
    if (uniform && detail::isFloat(v)) {
        float s = v.get<float>();
        return {s, s, s};
    }
    if (v.is_array() && (v.size() == 2 || v.size() == 3)) {
        for (auto& e : v)
            if (!detail::isFloat(e))
                throw SceneError{path, field, "expected numbers, got " + jsonExcerpt(v)};
        return {v[0].get<float>(), v[1].get<float>(),
                v.size() == 3 ? v[2].get<float>() : fallback.z};
    }
    throw SceneError{path, field,
                     std::string("expected ") + (uniform ? "a number or " : "") +
                         "[x, y] or [x, y, z], got " + jsonExcerpt(v)};
}

Vec2 readVec2(const json& v, const std::string& path, const char* field) {
    if (!floatArray(v, 2)) throw SceneError{path, field, "expected [x, y], got " + jsonExcerpt(v)};
    return {v[0].get<float>(), v[1].get<float>()};
}

struct Compiler {
    /// A reference that needs a component, with the object and field that make it.
    struct Need {
        std::string objectPath, field;
        ComponentNeed need;
    };
    size_t count = 0;
    std::vector<std::pair<std::string, std::string>> refs;  // (object path, field) per reference
    std::vector<std::string> refPaths;
    std::vector<Need> needs;

    void object(const json& j, Template::ObjectDesc& d, const std::string& parentPath,
                bool isRoot) {
        if (!j.is_object())
            throw SceneError{parentPath, "children", "expected an object, got " + jsonExcerpt(j)};
        auto nameIt = j.find("name");
        if (nameIt == j.end() || !nameIt->is_string() || nameIt->get<std::string>().empty())
            throw SceneError{parentPath.empty() ? "<root>" : parentPath + "/?", "name",
                             "every object needs a non-empty name"};
        d.name = nameIt->get<std::string>();
        if (d.name.find('/') != std::string::npos)
            throw SceneError{parentPath, "name", "an object name may not contain '/': " + d.name};
        // In a path these two mean the object itself and its parent, so an object of that name
        // could never be reached, and a reference meant for it would point elsewhere.
        if (d.name == "." || d.name == "..")
            throw SceneError{parentPath.empty() ? "<root>" : parentPath, "name",
                             "an object may not be named '" + d.name + "'"};
        d.path = isRoot ? d.name : parentPath + "/" + d.name;
        ++count;
        for (auto& [key, v] : j.items()) {
            if (key == "name") continue;
            if (key == "active") {
                if (!v.is_boolean()) throw SceneError{d.path, key, "expected true or false"};
                d.active = v.get<bool>();
            } else if (key == "pos") {
                d.position = readVec(v, d.path, "pos", {}, false);
            } else if (key == "rot") {
                d.euler = detail::isFloat(v) ? Vec3{0, 0, v.get<float>()}
                                             : readVec(v, d.path, "rot", {}, false);
            } else if (key == "scale") {
                d.scale = readVec(v, d.path, "scale", {1, 1, 1}, true);
            } else if (key == "rect") {
                rect(v, d);
            } else if (key == "components") {
                components(v, d);
            } else if (key == "children") {
                if (!v.is_array()) throw SceneError{d.path, key, "expected a list of objects"};
                d.children.resize(v.size());
                std::set<std::string> seen;
                for (size_t i = 0; i < v.size(); ++i) object(v[i], d.children[i], d.path, false);
            } else {
                throw SceneError{d.path, key, "unknown key"};
            }
        }
    }

    void rect(const json& v, Template::ObjectDesc& d) {
        d.hasRect = true;
        if (v.is_array()) {
            d.rect.sizeDelta = readVec2(v, d.path, "rect");
            return;
        }
        if (!v.is_object()) throw SceneError{d.path, "rect", "expected [w, h] or an object"};
        for (auto& [key, e] : v.items()) {
            std::string field = "rect." + key;
            if (key == "anchor") {
                if (e.is_string() && e.get<std::string>() == "stretch") {
                    d.rect.anchorMin = {0, 0};
                    d.rect.anchorMax = {1, 1};
                    d.rect.sizeDelta = {0, 0};
                } else if (floatArray(e, 2)) {
                    d.rect.anchorMin = d.rect.anchorMax = {e[0].get<float>(), e[1].get<float>()};
                } else if (floatArray(e, 4)) {
                    d.rect.anchorMin = {e[0].get<float>(), e[1].get<float>()};
                    d.rect.anchorMax = {e[2].get<float>(), e[3].get<float>()};
                } else {
                    throw SceneError{d.path, field,
                                     "expected \"stretch\", [x, y] or [minX, minY, maxX, maxY]"};
                }
            } else if (key == "pivot") {
                d.rect.pivot = readVec2(e, d.path, field.c_str());
            } else if (key == "size") {
                d.rect.sizeDelta = readVec2(e, d.path, field.c_str());
            } else {
                throw SceneError{d.path, field, "unknown key"};
            }
        }
    }

    void components(const json& v, Template::ObjectDesc& d) {
        if (!v.is_object())
            throw SceneError{d.path, "components", "expected a table of components"};
        for (auto& [typeName, fields] : v.items()) {
            const TypeInfo* type = Registry::global().find(typeName);
            if (!type) throw SceneError{d.path, "components." + typeName, "unknown component type"};
            if (!type->create)
                throw SceneError{d.path, "components." + typeName,
                                 "component type cannot be created"};
            if (!fields.is_object())
                throw SceneError{d.path, typeName,
                                 "expected a table of fields, got " + jsonExcerpt(fields)};
            Template::ComponentDesc cd;
            cd.type = type;
            for (auto& [fieldName, value] : fields.items()) {
                std::string where = typeName + "." + fieldName;
                if (fieldName == "enabled") {
                    if (!value.is_boolean())
                        throw SceneError{d.path, where, "expected true or false"};
                    cd.enabled = value.get<bool>();
                    continue;
                }
                const FieldInfo* f = type->field(fieldName);
                if (!f) throw SceneError{d.path, where, "unknown field"};
                nlohmann::json plain(value);
                std::string problem = f->check(plain);
                if (!problem.empty()) throw SceneError{d.path, where, problem};
                size_t before = refPaths.size();
                f->references(plain, refPaths);
                for (size_t i = before; i < refPaths.size(); ++i) refs.emplace_back(d.path, where);
                if (f->componentNeeds) {
                    std::vector<ComponentNeed> found;
                    f->componentNeeds(plain, found);
                    for (auto& n : found) needs.push_back({d.path, where, std::move(n)});
                }
                cd.fields.emplace_back(f, std::move(plain));
            }
            for (const FieldInfo& f : type->fields)
                if (f.required && (!fields.contains(f.name) || fields[f.name].is_null()))
                    throw SceneError{d.path, typeName + "." + f.name, "required field not set"};
            d.components.push_back(std::move(cd));
        }
    }
};

// Follows the structure of a scene file as far as it can be read, so that a file the reader
// stops in can be reported with the object (by the names read so far) and the field it stopped
// in, as "pos", "rect.size" or "Image.fillAmount".
struct FailureSpot {
    std::string objectPath = "-", field = "-";

    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(json::number_integer_t) { return true; }
    bool number_unsigned(json::number_unsigned_t) { return true; }
    bool number_float(json::number_float_t, const json::string_t&) { return true; }
    bool binary(json::binary_t&) { return true; }
    bool string(json::string_t& value) {
        if (!m_levels.empty() && m_levels.back().isObject && m_levels.back().key == "name")
            m_levels.back().name = value;
        return true;
    }
    bool start_object(std::size_t) {
        m_levels.push_back({true, {}, {}});
        return true;
    }
    bool key(json::string_t& key) {
        m_levels.back().key = key;
        return true;
    }
    bool end_object() {
        m_levels.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        m_levels.push_back({false, {}, {}});
        return true;
    }
    bool end_array() {
        m_levels.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        settle();
        return false;
    }

private:
    struct Level {
        bool isObject;
        std::string key;   // the key whose value is being read
        std::string name;  // the object's "name", once read
    };

    void settle() {
        // Scene objects are the top object and the objects in the "children" lists below it.
        if (m_levels.empty() || !m_levels[0].isObject) return;
        size_t last = 0;
        std::string path = m_levels[0].name.empty() ? "?" : m_levels[0].name;
        for (size_t i = 0; i + 2 < m_levels.size() && i == last; i += 2) {
            if (m_levels[i].key != "children" || m_levels[i + 1].isObject ||
                !m_levels[i + 2].isObject)
                break;
            last = i + 2;
            path += "/" + (m_levels[last].name.empty() ? "?" : m_levels[last].name);
        }
        objectPath = path;
        const std::string& key = m_levels[last].key;
        if (key.empty()) return;
        field = key;
        // Fields of components are named by type, fields of the rectangle by "rect.".
        auto keyAt = [&](size_t i) {
            return i < m_levels.size() && m_levels[i].isObject ? m_levels[i].key : std::string();
        };
        if (key == "components" && !keyAt(last + 1).empty())
            field = keyAt(last + 1) + (keyAt(last + 2).empty() ? "" : "." + keyAt(last + 2));
        else if (key == "rect" && !keyAt(last + 1).empty())
            field = "rect." + keyAt(last + 1);
    }

    std::vector<Level> m_levels;
};

const Template::ObjectDesc* findDesc(const Template::ObjectDesc& root, std::string_view path) {
    const Template::ObjectDesc* cur = &root;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const Template::ObjectDesc* next = nullptr;
        for (auto& c : cur->children)
            if (c.name == part) {
                next = &c;
                break;
            }
        cur = next;
    }
    return cur;
}

// Whether a component of `type` is a `need.typeName`: by the registered bases, else (for a type
// that derives from another without declaring it) by asking a component made for the purpose.
bool carries(const Template::ObjectDesc& d, const ComponentNeed& need) {
    for (auto& cd : d.components)
        for (const TypeInfo* t = cd.type; t; t = t->base)
            if (t->name == need.typeName) return true;
    for (auto& cd : d.components) {
        std::shared_ptr<Component> probe = cd.type->create();
        if (probe && need.fits(*probe)) return true;
    }
    return false;
}

}  // namespace

TemplateLibrary::TemplateLibrary(std::filesystem::path root) : m_root(std::move(root)) {}

void TemplateLibrary::setRoot(std::filesystem::path root) {
    m_root = std::move(root);
}

std::shared_ptr<const Template> TemplateLibrary::compile(std::string_view text, std::string file,
                                                         std::string name, std::string* errorOut) {
    auto fail = [&](const std::string& objectPath, const std::string& field,
                    const std::string& msg) {
        // Names, keys and values come from the file and may be of any length: each part of the
        // line is cut, so that one bad file cannot flood the log. The message may quote excerpts
        // of its own, so it gets more room.
        const std::string where = log::excerpt(objectPath), what = log::excerpt(field),
                          why = log::excerpt(msg, 300);
        log::contentError(file, where, what, why);
        if (errorOut)
            *errorOut = "content error: " + file + ": " + where + ": " + what + ": " + why;
        return nullptr;
    };
    std::string parseError;
    std::optional<json> parsed =
        parseOrderedJson(text, parseError, kMaxSceneJsonDepth, /*comments=*/true);
    if (!parsed) {
        // A number beyond a double (1e999) or one JSON has no word for (NaN) stops the reader
        // there: the object and field it stopped in are named as for any other bad value.
        FailureSpot spot;
        json::sax_parse(text.begin(), text.end(), &spot, json::input_format_t::json,
                        /*strict=*/true, /*ignore_comments=*/true);
        return fail(spot.objectPath, spot.field, "not valid JSON: " + parseError);
    }
    const json& j = *parsed;
    auto t = std::make_shared<Template>();
    t->m_name = std::move(name);
    t->m_file = file;
    Compiler c;
    try {
        c.object(j, t->m_root, "", true);
        for (size_t i = 0; i < c.refPaths.size(); ++i)
            if (!findDesc(t->m_root, c.refPaths[i]))
                throw SceneError{c.refs[i].first, c.refs[i].second,
                                 "no object at path '" + c.refPaths[i] + "' in this file"};
        for (const auto& n : c.needs) {
            const Template::ObjectDesc* target = findDesc(t->m_root, n.need.path);
            if (!target)
                throw SceneError{n.objectPath, n.field,
                                 "no object at path '" + n.need.path + "' in this file"};
            if (!carries(*target, n.need))
                throw SceneError{
                    n.objectPath, n.field,
                    "object '" + n.need.path + "' has no " + std::string(n.need.typeName)};
        }
    } catch (const SceneError& e) {
        return fail(e.objectPath, e.field, e.message);
    } catch (const std::exception& e) {
        return fail("-", "-", e.what());
    }
    t->m_objectCount = c.count;
    return t;
}

std::shared_ptr<const Template> TemplateLibrary::loadFile(const std::filesystem::path& path,
                                                          std::string* errorOut) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::string msg = "cannot read the file";
        log::contentError(path.string(), "-", "-", msg);
        if (errorOut) *errorOut = "content error: " + path.string() + ": " + msg;
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return compile(ss.str(), path.string(), path.stem().string(), errorOut);
}

std::shared_ptr<const Template> TemplateLibrary::get(std::string_view name) {
    auto it = m_cache.find(name);
    if (it != m_cache.end()) return it->second;
    std::filesystem::path rel(std::string(name) + ".json");
    bool safe = !name.empty() && rel.is_relative();
    for (auto& part : rel)
        if (part == "..") safe = false;
    std::shared_ptr<const Template> t;
    if (!safe) {
        log::contentError(std::string(name), "-", "-", "not a valid template name");
    } else {
        std::filesystem::path file = m_root / rel;
        if (!std::filesystem::exists(file))
            log::contentError(file.string(), "-", "-",
                              "no template named '" + std::string(name) + "'");
        else
            t = loadFile(file);
    }
    m_cache.emplace(std::string(name), t);  // failures are remembered too, and logged once
    return t;
}

void TemplateLibrary::add(std::string name, std::shared_ptr<const Template> tmpl) {
    m_cache[std::move(name)] = std::move(tmpl);
}

bool TemplateLibrary::has(std::string_view name) const {
    auto it = m_cache.find(name);
    return it != m_cache.end() && it->second;
}

std::shared_ptr<const Template> resolve(World& world, const TemplateRef& ref) {
    if (ref.empty()) return nullptr;
    return world.templates().get(ref.name);
}

}  // namespace rt
