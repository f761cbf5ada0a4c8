// Web addresses the game opens, kept as settings in the data folder's settings/links.json:
//
//   {"privacyPolicy": "https://...", "storeReview": "https://..."}
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

/// The address stored under `key`; nothing (a logged content error naming the file and the key)
/// when the file or the key is missing or the value is not a string.
std::optional<std::string> linkAddress(std::string_view key);

}  // namespace game
