/*
 * Builds a ready world from the options: data folder, systems, store, component types, cleared
 * statics, an optional hook and finally the scene. The order matters, since paths derive from the
 * data folder and the scene's components need their types registered and their statics clean. The
 * data folder is shared by the whole process, so each makeWorld() call redirects it for everyone.
 * A failure is logged, copied to the caller's string if given, and answered with nullptr.
 */
#include "shell/bootstrap.h"

#include "framework/registerFramework.h"
#include "levels/levels.h"
#include "platform/audio.h"
#include "platform/content.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/overlap.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/scene_file.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/Load.h"
#include "shell/TimeMgr.h"
#include "shell/choiceMenu.h"
#include "shell/init.h"
#include "shell/loadab.h"
#include "shell/logo.h"
#include "shell/plotManager.h"
#include "shell/setting.h"
#include "shell/soundManager.h"

namespace game {

namespace {

std::filesystem::path& dataFolderSlot() {
    // Initialised on first use, so dataFolder() answers the platform's folder even before a world
    // is made.
    static std::filesystem::path folder = rt::dataDir();
    return folder;
}

}  // namespace

const std::filesystem::path& dataFolder() {
    return dataFolderSlot();
}

std::filesystem::path packageFile(std::string_view name) {
    return dataFolder() / (std::string(name) + std::string(rt::kPackageExtension));
}

void registerShellComponents() {
    auto& registry = rt::Registry::global();
    registry.ensure<init>();
    registry.ensure<Load>();
    registry.ensure<logo>();
    registry.ensure<TimeMgr>();
    registry.ensure<choiceMenu>();
    registry.ensure<plotManager>();
    registry.ensure<soundManager>();
    registry.ensure<setting>();
    registry.ensure<loadab>();
}

// Statics outlive a world: without this, the destroyed flag left by an earlier TimeMgr would make
// its Instance() answer nullptr in the next one.
void resetShellStatics() {
    init::resetStatics();
    TimeMgr::resetStatics();
    plotManager::resetStatics();
    soundManager::resetStatics();
    setting::resetStatics();
}

std::unique_ptr<rt::World> makeWorld(const GameOptions& options, std::string* error) {
    dataFolderSlot() = options.dataDir.empty() ? rt::dataDir() : options.dataDir;

    auto world = std::make_unique<rt::World>();
    world->addSystem(std::make_unique<rt::TweenService>(*world));
    world->addSystem(std::make_unique<rt::Input>(*world));
    world->addSystem(std::make_unique<rt::Overlap>(*world));
    std::unique_ptr<rt::AudioDevice> device = options.audioDevice ? options.audioDevice() : nullptr;
    // Covers both a missing factory and one that returns nothing, so the audio system is handed a
    // device either way.
    if (!device) device = std::make_unique<rt::HeadlessAudioDevice>();
    world->addSystem(std::make_unique<rt::AudioSystem>(*world, std::move(device)));

    rt::random().seed(options.seed);
    // The shake generator is separate from the global one and needs the same seed for repeatable
    // runs.
    world->system<rt::TweenService>().shakeRandom().seed(options.seed);

    world->setStore(options.store ? options.store : std::make_shared<rt::FileStore>());
    world->setContentRoot(dataFolder() / "scenes");

    rt::registerPlatformComponents();
    rt::registerAudioTypes();
    registerShellComponents();
    registerFrameworkComponents();
    registerLevels();
    resetShellStatics();
    resetFrameworkStatics();

    std::string failure;
    // The hook sees systems, store and types in place but no scene yet; answering false abandons
    // the world.
    if (options.beforeScene && !options.beforeScene(*world, failure)) {
        rt::log::error(failure);
        if (error) *error = failure;
        return nullptr;
    }
    // An explicit scene file wins; otherwise a mainScene of "main" gives scenes/main.json in the
    // data folder.
    const std::filesystem::path file =
        !options.sceneFile.empty() ? options.sceneFile
                                   : dataFolder() / "scenes" / (options.mainScene + ".json");
    std::shared_ptr<const rt::Template> scene;
    if (!std::filesystem::exists(file)) {
        failure =
            (options.sceneFile.empty() ? "no main scene at " : "no scene file at ") + file.string();
    } else if (!(scene = world->templates().loadFile(file, &failure))) {
        // A text is needed even when the loader gave none, because the check below recognises
        // failure only by a non-empty string.
        if (failure.empty()) failure = "the main scene " + file.string() + " could not be read";
    } else if (!world->instantiate(*scene)) {
        failure = "the main scene " + file.string() + " could not be built";
    }
    if (!failure.empty()) {
        rt::log::error(failure);
        if (error) *error = failure;
        return nullptr;
    }
    return world;
}

}  // namespace game
