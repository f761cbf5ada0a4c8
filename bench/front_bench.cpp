// Speed of the front door, headless: a language switch with many localized texts on screen, and
// the first showing of the level select on the real main scene.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/bootstrap.h"
#include "platform/content.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "platform/world.h"
#include "shell/Localization.h"
#include "shell/registerShell.h"
#include "shell/titleMenu.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// Goal: switching the language with 200 enabled localized texts (the resource read from the
// data folder, every widget refreshed) takes under 1 ms.
void BM_LanguageSwitchWith200Texts(benchmark::State& state) {
    rt::log::Sink previous = rt::log::setSink([](rt::log::Level, std::string_view) {});
    game::registerShellComponents();
    game::resetShellStatics();
    game::setDataFolder(rt::dataDir());
    rt::World world;
    world.setStore(std::make_shared<rt::MemoryStore>());
    const char* keys[] = {"101", "102", "103", "300", "401", "558", "606", "121"};
    for (int i = 0; i < 200; ++i) {
        rt::Object* o = world.createObject("text" + std::to_string(i));
        auto* text = o->addComponent<game::LocalizationText>();
        text->KeyString = keys[i % 8];
    }
    world.step(kFrame);
    const char* languages[] = {"en", "jap", "zh-Hans", "tw-Hans"};
    size_t n = 0;
    for (auto _ : state) game::Localization::SwitchLanguage(languages[n++ % 4]);
    if (game::LocalizationManager::OnLocalize.size() != 200) state.SkipWithError("not subscribed");
    game::resetShellStatics();
    rt::log::setSink(std::move(previous));
}
BENCHMARK(BM_LanguageSwitchWith200Texts)->Unit(benchmark::kMicrosecond);

// Goal: the first showing of the level select (30 buttons, their locks and the page dots, the
// page and the pulse of the next level) takes under 1 ms, up to the end of its frame. Each
// measurement is on a new game that has just reached its title screen.
void BM_LevelSelectFirstShowing(benchmark::State& state) {
    rt::log::Sink previous = rt::log::setSink([](rt::log::Level, std::string_view) {});
    for (auto _ : state) {
        state.PauseTiming();
        game::GameOptions options;
        options.store = std::make_shared<rt::MemoryStore>(rt::StoreValues{{"level", 12}});
        std::string error;
        std::unique_ptr<rt::World> world = game::makeWorld(options, &error);
        if (!world) {
            state.SkipWithError(error.c_str());
            break;
        }
        for (int i = 0; i < 40; ++i) world->step(kFrame);  // past the logo fade
        rt::Object* title = world->find("titleLayer");
        auto* menu = title ? title->getComponent<game::titleMenu>() : nullptr;
        if (!menu) {
            state.SkipWithError("no title screen");
            break;
        }
        state.ResumeTiming();
        menu->ShowGameChoiceLayer();
        world->step(kFrame);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    rt::log::setSink(std::move(previous));
}
BENCHMARK(BM_LevelSelectFirstShowing)->Unit(benchmark::kMicrosecond)->Iterations(40);

}  // namespace
