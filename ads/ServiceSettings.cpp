#include "ads/ServiceSettings.h"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.h"
#include "shell/registerShell.h"

namespace game {

namespace {

std::unique_ptr<ServiceSettings>& cached() {
    static std::unique_ptr<ServiceSettings> settings;
    return settings;
}

}  // namespace

ServiceSettings ServiceSettings::read(const std::filesystem::path& file) {
    ServiceSettings s;
    const std::string name = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        rt::log::contentError(name, "", "", "the service settings cannot be read");
        return s;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false, true);
    if (json.is_discarded() || !json.is_object()) {
        rt::log::contentError(name, "", "", "not valid JSON");
        return s;
    }
    auto field = [&](const char* section, const char* key, std::string& out) {
        const std::string fieldName = std::string(section) + "." + key;
        auto sec = json.find(section);
        if (sec == json.end() || !sec->is_object()) {
            rt::log::contentError(name, section, fieldName, "missing");
            return;
        }
        auto v = sec->find(key);
        if (v == sec->end() || !v->is_string()) {
            rt::log::contentError(name, section, fieldName, "missing or not a text");
            return;
        }
        out = v->get<std::string>();
    };
    field("advertising", "appId", s.advertAppId);
    field("advertising", "appName", s.advertAppName);
    field("advertising", "rewardSlot", s.rewardSlot);
    field("advertising", "bannerSlot", s.bannerSlot);
    field("analytics", "appKey", s.analyticsKey);
    field("analytics", "channel", s.analyticsChannel);
    return s;
}

std::filesystem::path serviceSettingsFile() {
    return dataFolder() / "settings" / "services.json";
}

const ServiceSettings& serviceSettings() {
    if (!cached())
        cached() = std::make_unique<ServiceSettings>(ServiceSettings::read(serviceSettingsFile()));
    return *cached();
}

void resetServiceSettings() {
    cached().reset();
}

}  // namespace game
