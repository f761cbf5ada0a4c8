#include "shell/links.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.h"
#include "shell/registerShell.h"

namespace game {

std::optional<std::string> linkAddress(std::string_view key) {
    const std::filesystem::path file = dataFolder() / "settings" / "links.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        rt::log::contentError(file.string(), "", key, "the settings file cannot be read");
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json links =
        nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false,
                              /*ignore_comments=*/true);
    if (!links.is_object()) {
        rt::log::contentError(file.string(), "", key, "not a JSON object of addresses");
        return std::nullopt;
    }
    auto it = links.find(key);
    if (it == links.end() || !it->is_string()) {
        rt::log::contentError(file.string(), "", key, "no address under this key");
        return std::nullopt;
    }
    return it->get<std::string>();
}

}  // namespace game
