/*
 * Builds a game world in a fixed order: data folder, runtime systems, random seeds, store,
 * component types, statics, then the scene. The scene comes last because building it creates
 * components, which need their types registered and the services in place. A refusal by the
 * caller's hook or a scene that fails to load or build ends in a null world, with the reason
 * handed back through the error pointer if there is one.
 */
#include "app/bootstrap.h"

#include "ads/registerAds.h"
#include "app/animationDemo.h"
#include "framework/registerFramework.h"
#include "levels/levels.h"
#include "platform/animation.h"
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
#include "shell/registerShell.h"

namespace game {

std::unique_ptr<rt::World> makeWorld(const GameOptions& options, std::string* error) {
    // One data folder for everything the run reads: scenes, packages, texts, fonts, sprites.
    rt::setDataDir(options.dataDir);
    // Must come before the first dataFolder() call, since the content root, the main scene's path
    // and the service settings are all found through it.
    setDataFolder(options.dataDir);

    auto world = std::make_unique<rt::World>();
    world->addSystem(std::make_unique<rt::TweenService>(*world));
    world->addSystem(std::make_unique<rt::AnimationService>(*world));
    world->addSystem(std::make_unique<rt::Input>(*world));
    world->addSystem(std::make_unique<rt::Overlap>(*world));
    std::unique_ptr<rt::AudioDevice> device = options.audioDevice ? options.audioDevice() : nullptr;
    // Covers both an absent factory and a factory that answers null, so the audio system is given
    // a device either way.
    if (!device) device = std::make_unique<rt::HeadlessAudioDevice>();
    world->addSystem(std::make_unique<rt::AudioSystem>(*world, std::move(device)));
    rt::AdvertStandIn::install(*world, options.adverts).setScript(options.advertScript);
    rt::AnalyticsStandIn::install(*world);

    rt::random().seed(options.seed);
    // Tween shakes draw from a generator of their own, which needs the same seed for a run to
    // repeat.
    world->system<rt::TweenService>().shakeRandom().seed(options.seed);

    world->setStore(options.store ? options.store : std::make_shared<rt::FileStore>());
    world->setContentRoot(dataFolder() / "scenes");

    rt::registerPlatformComponents();
    rt::registerAudioTypes();
    registerShellComponents();
    registerFrameworkComponents();
    registerLevels();
    rt::Registry::global().ensure<animationDemo>();
    registerAdsComponents();
    // Statics outlive a world, so they are reset before the scene creates components; done
    // afterwards, this could wipe values that components fill in on creation.
    resetShellStatics();
    resetFrameworkStatics();
    resetAdsStatics();

    std::string failure;
    // The hook has logged its own refusal, so the reason is only passed on here.
    if (options.beforeScene && !options.beforeScene(*world, failure)) {
        if (error) *error = failure;
        return nullptr;
    }
    const std::filesystem::path file =
        !options.sceneFile.empty() ? options.sceneFile
                                   : dataFolder() / "scenes" / (options.mainScene + ".json");
    std::shared_ptr<const rt::Template> scene;
    std::error_code ec;
    // The file reader logs what is wrong with a file it reads (a folder, a named pipe, a loop of
    // links); only "nothing there" is found and logged here, once.
    bool logged = false;
    // The check answers false both when nothing is there and when the test itself fails; only the
    // first, with ec clear, counts as missing. Otherwise loadFile runs and gives the reason.
    if (!std::filesystem::exists(file, ec) && !ec) {
        failure =
            (options.sceneFile.empty() ? "no main scene at " : "no scene file at ") + file.string();
    } else if (!(scene = world->templates().loadFile(file, &failure))) {
        logged = true;
        if (failure.empty()) failure = "the main scene " + file.string() + " could not be read";
    } else if (!world->instantiate(*scene)) {
        failure = "the main scene " + file.string() + " could not be built";
    }
    if (!failure.empty()) {
        if (!logged) rt::log::error(failure);
        if (error) *error = failure;
        return nullptr;
    }
    return world;
}

}  // namespace game
