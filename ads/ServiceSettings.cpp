/*
 * Turns the data folder's JSON settings file into one ServiceSettings object that the whole
 * process shares. The first call to serviceSettings reads the file and keeps the result even if
 * reading failed, so a broken file is reported once and not at each use. resetServiceSettings
 * drops that copy, and the next call reads from whichever data folder is then set.
 */
#include "ads/ServiceSettings.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/data_file.h"
#include "platform/json_read.h"
#include "platform/log.h"
#include "shell/registerShell.h"

namespace game {

namespace {

// The settings are sections of texts: two levels deep, with room to spare.
constexpr int kMaxSettingsDepth = 16;

// A function-local static is built on first use, so no initialisation order between source files
// matters; null means nothing has been read yet.
std::unique_ptr<ServiceSettings>& cached() {
    static std::unique_ptr<ServiceSettings> settings;
    return settings;
}

}  // namespace

ServiceSettings ServiceSettings::read(const std::filesystem::path& file) {
    ServiceSettings s;
    const std::string name = file.string();
    std::string text, why;
    switch (rt::readDataFile(file, text, why)) {
        case rt::DataRead::Ok:
            break;
        case rt::DataRead::Missing:
            rt::log::contentError(name, "", "",
                                  "the service settings cannot be read: no such file");
            return s;
        case rt::DataRead::Failed:
            rt::log::contentError(name, "", "", "the service settings cannot be read: " + why);
            return s;
    }
    std::string parseError;
    const std::optional<nlohmann::json> parsed =
        rt::parseJson(text, parseError, kMaxSettingsDepth, /*comments=*/true);
    if (!parsed || !parsed->is_object()) {
        rt::log::contentError(name, "", "",
                              parsed ? "not a JSON object" : "not valid JSON: " + parseError);
        return s;
    }
    const nlohmann::json& json = *parsed;
    // Fills one text or logs why it cannot, so a bad entry costs only itself: without an
    // "analytics" section both analytics fields are logged and the four advertising ones can still
    // load.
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

// References handed out by serviceSettings dangle after this, so callers must fetch the settings
// again.
void resetServiceSettings() {
    cached().reset();
}

}  // namespace game
