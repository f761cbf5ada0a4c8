// Scene files: JSON descriptions of object trees (the main scene and every template), compiled
// once and instantiated any number of times.
//
// An object:   { "name": "itemMount", "active": false,
//                "pos": [x, y(, z)], "rot": z | [x, y, z], "scale": s | [x, y(, z)],
//                "rect": { "anchor": "stretch" | [minX, minY, maxX, maxY] | [x, y],
//                          "pivot": [x, y], "size": [w, h] },
//                "components": { "TypeName": { "field": value, ... }, ... },
//                "children": [ ... ] }
// Object references are paths from the template's root ("." is the root itself); component
// references name the object that carries the component. A component's field list may hold
// "enabled": false to start it switched off. "rect": [w, h] is short for a centred rectangle.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/field_codec.h"
#include "platform/object.h"

namespace rt {

struct TypeInfo;
struct FieldInfo;
class World;

/// A compiled, validated object tree.
class Template {
public:
    struct ComponentDesc {
        const TypeInfo* type = nullptr;
        std::vector<std::pair<const FieldInfo*, nlohmann::json>> fields;
        bool enabled = true;
    };
    struct ObjectDesc {
        std::string name;
        std::string path;  // from the template's root, for error messages
        bool active = true;
        Vec3 position, euler, scale{1, 1, 1};
        bool hasRect = false;
        RectLayout rect;
        std::vector<ComponentDesc> components;
        std::vector<ObjectDesc> children;
    };

    const std::string& name() const { return m_name; }
    const std::string& file() const { return m_file; }
    const ObjectDesc& root() const { return m_root; }
    size_t objectCount() const { return m_objectCount; }

private:
    friend class TemplateLibrary;
    std::string m_name, m_file;
    ObjectDesc m_root;
    size_t m_objectCount = 0;
};

/// Finds templates by name under a content folder: the name "levels/level2" is the file
/// "<root>/levels/level2.json". Compiled templates are kept for the whole run.
class TemplateLibrary {
public:
    explicit TemplateLibrary(std::filesystem::path root = {});
    void setRoot(std::filesystem::path root);
    const std::filesystem::path& root() const { return m_root; }

    /// The template of that name, loading it on first use; nullptr (logged) if it is missing or
    /// bad.
    std::shared_ptr<const Template> get(std::string_view name);
    /// Compiles scene-file text. `file` names it in error messages. nullptr (logged) if bad;
    /// `errorOut`, when given, receives the first error line.
    std::shared_ptr<const Template> compile(std::string_view text, std::string file,
                                            std::string name, std::string* errorOut = nullptr);
    std::shared_ptr<const Template> loadFile(const std::filesystem::path& path,
                                             std::string* errorOut = nullptr);
    /// Registers a compiled template under a name (content packages hand theirs over this way).
    void add(std::string name, std::shared_ptr<const Template> tmpl);
    bool has(std::string_view name) const;

private:
    std::filesystem::path m_root;
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> m_cache;
};

/// Resolves a template reference through the world's library; nullptr (logged) when missing.
std::shared_ptr<const Template> resolve(World& world, const TemplateRef& ref);

}  // namespace rt
