// Making the game's world: runtime services, stored settings, component types and the main scene.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/advert_standin.h"
#include "shell/registerShell.h"

namespace rt {
class AudioDevice;
class Store;
class World;
}  // namespace rt

namespace game {

/// What a new game world is made from.
struct GameOptions {
    /// The data folder: scenes/, the content packages, texts/, fonts/, sprites/; it becomes
    /// rt::dataDir() for the whole run. Empty: the default data folder.
    std::filesystem::path dataDir;
    /// The settings store; empty: a file store in the per-user data folder.
    std::shared_ptr<rt::Store> store;
    /// Seed of the game's random numbers and of tween shakes.
    uint64_t seed = 5489u;
    /// Makes the audio device; empty: the silent mixer.
    std::function<std::unique_ptr<rt::AudioDevice>()> audioDevice;
    /// The scene to instantiate, by template name under <dataDir>/scenes.
    std::string mainScene = "main";
    /// A scene file to instantiate instead of `mainScene` (any path).
    std::filesystem::path sceneFile;
    /// The local stand-in for the advertising service: its delays and scripted outcomes.
    rt::AdvertStandIn::Options adverts;
    rt::AdvertStandIn::Script advertScript;
    /// Runs once the runtime services are installed and before the scene is built (the window
    /// backend opens here, so that clips decoded by the scene play through its mixer). Answers
    /// false, with `error` set and already logged, to stop.
    std::function<bool(rt::World&, std::string& error)> beforeScene;
};

/// A world running the main scene, or nullptr with `error` set (and logged once) when the main
/// scene is missing or bad or `beforeScene` refused (the executable then exits non-zero).
std::unique_ptr<rt::World> makeWorld(const GameOptions& options, std::string* error);

}  // namespace game
