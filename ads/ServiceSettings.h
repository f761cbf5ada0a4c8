// The accounts of the advertising and analytics services, read from the data folder's
// settings/services.json so that no id or key is written into the code.
#pragma once

#include <filesystem>
#include <string>

namespace game {

struct ServiceSettings {
    std::string advertAppId;       // "advertising.appId"
    std::string advertAppName;     // "advertising.appName"
    std::string rewardSlot;        // "advertising.rewardSlot": the rewarded-video slot id
    std::string bannerSlot;        // "advertising.bannerSlot": the banner slot id
    std::string analyticsKey;      // "analytics.appKey": 24 lowercase hexadecimal characters
    std::string analyticsChannel;  // "analytics.channel"

    /// Reads `file`. A missing or unreadable file, bad JSON or a missing or non-text field is a
    /// content error naming the file and the field; that value stays empty, and the service it
    /// belongs to then refuses to start.
    static ServiceSettings read(const std::filesystem::path& file);
};

/// The settings file of the data folder.
std::filesystem::path serviceSettingsFile();
/// The settings of the current data folder, read on first use.
const ServiceSettings& serviceSettings();
/// Forgets what was read (a new world may use another data folder).
void resetServiceSettings();

}  // namespace game
