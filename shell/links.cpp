/*
 * Finds one web address by its key. Nothing is cached: each call builds the path from the current
 * data folder, then reads and parses the file again, so an edit to it takes effect at the next
 * lookup.
 */
#include "shell/links.h"

#include <nlohmann/json.hpp>

#include "platform/data_file.h"
#include "platform/json_read.h"
#include "platform/log.h"
#include "shell/registerShell.h"

namespace game {

std::optional<std::string> linkAddress(std::string_view key) {
    const std::filesystem::path file = dataFolder() / "settings" / "links.json";
    std::string text, why;
    switch (rt::readDataFile(file, text, why)) {
        case rt::DataRead::Ok:
            break;
        case rt::DataRead::Missing:
            rt::log::contentError(file.string(), "", key,
                                  "the settings file cannot be read: no such file");
            return std::nullopt;
        case rt::DataRead::Failed:
            rt::log::contentError(file.string(), "", key,
                                  "the settings file cannot be read: " + why);
            return std::nullopt;
    }
    // The addresses sit in one flat object; anything nested deeper than this is no links file.
    constexpr int kMaxDepth = 16;
    std::string parseError;
    const std::optional<nlohmann::json> parsed =
        rt::parseJson(text, parseError, kMaxDepth, /*comments=*/true);
    // Two failures share this message. Text that does not parse adds the parser's reason in
    // brackets; valid JSON of another kind, such as an array, has no reason to add.
    if (!parsed || !parsed->is_object()) {
        rt::log::contentError(
            file.string(), "", key,
            "not a JSON object of addresses" + (parsed ? std::string() : " (" + parseError + ")"));
        return std::nullopt;
    }
    const nlohmann::json& links = *parsed;
    auto it = links.find(key);
    // A null, number or nested object counts as missing. An empty string passes and is returned as
    // it is.
    if (it == links.end() || !it->is_string()) {
        rt::log::contentError(file.string(), "", key, "no address under this key");
        return std::nullopt;
    }
    return it->get<std::string>();
}

}  // namespace game
