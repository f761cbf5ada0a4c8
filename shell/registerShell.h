// Registration of the shell's component types, reset of their statics, and the data folder that
// the shell's loaders read.
#pragma once

#include <filesystem>
#include <string_view>

namespace game {

/// Makes sure every shell component type is in the component registry.
void registerShellComponents();
/// Brings every shell static back to its program-start value.
void resetShellStatics();

/// The data folder of the world made last (rt::dataDir() until one is made).
const std::filesystem::path& dataFolder();
/// Sets the data folder that the shell's loaders read (empty: rt::dataDir()).
void setDataFolder(const std::filesystem::path& folder);
/// The file of the content package `name` ("item", "tip", "audio") in dataFolder().
std::filesystem::path packageFile(std::string_view name);

}  // namespace game
