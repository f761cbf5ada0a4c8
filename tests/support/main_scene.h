// The real game as the tests start it: the main scene of the build's data folder on a store the
// test chooses, an in-memory one unless it says otherwise.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/bootstrap.h"
#include "platform/store.h"
#include "platform/world.h"

namespace testing_support {

/// The data folder that the build fills from content/.
inline const std::filesystem::path kBuildData = std::filesystem::path(GAME_BINARY_DIR) / "data";

/// The real main scene of the build's data folder on `store` (a fresh in-memory store when
/// null); null, and the reason in `error`, when it does not load.
inline std::unique_ptr<rt::World> mainScene(std::string* error,
                                            std::shared_ptr<rt::Store> store = nullptr) {
    game::GameOptions options;
    options.dataDir = kBuildData;
    options.store = store ? std::move(store) : std::make_shared<rt::MemoryStore>();
    return game::makeWorld(options, error);
}

}  // namespace testing_support
