// The scene file loader: any text is either compiled into a template, which is then built into a
// world as the game builds its scenes (every component type registered), or refused with one
// content error line naming the file, the object and the field.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "ads/registerAds.h"
#include "app/animationDemo.h"
#include "framework/registerFramework.h"
#include "levels/levels.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/overlap.h"
#include "platform/registry.h"
#include "platform/scene_file.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/registerShell.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rt::log::setSink([](rt::log::Level, std::string_view) {});
    rt::registerPlatformComponents();
    rt::registerAudioTypes();
    game::registerShellComponents();
    game::registerFrameworkComponents();
    game::registerLevels();
    rt::Registry::global().ensure<game::animationDemo>();
    game::registerAdsComponents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    rt::TemplateLibrary library;
    std::string error;
    std::shared_ptr<const rt::Template> scene = library.compile(text, "fuzz.json", "fuzz", &error);
    if (!scene) {
        if (error.rfind("content error: fuzz.json: ", 0) != 0) std::abort();
        return 0;
    }
    game::resetShellStatics();
    game::resetFrameworkStatics();
    game::resetAdsStatics();
    {
        rt::World world;
        world.addSystem(std::make_unique<rt::TweenService>(world));
        world.addSystem(std::make_unique<rt::AnimationService>(world));
        world.addSystem(std::make_unique<rt::Input>(world));
        world.addSystem(std::make_unique<rt::Overlap>(world));
        world.addSystem(std::make_unique<rt::AudioSystem>(
            world, std::make_unique<rt::HeadlessAudioDevice>()));
        world.instantiate(*scene);
    }
    game::resetShellStatics();
    game::resetFrameworkStatics();
    game::resetAdsStatics();
    return 0;
}
