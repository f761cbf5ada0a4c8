// Speed of the room pager: one frame of a three-room level while the view glides between rooms,
// with the room dots and the room mutes following it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "framework/SliderControl.h"
#include "platform/content.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "app/bootstrap.h"
#include "shell/choiceMenu.h"

namespace {

namespace fs = std::filesystem;

// The parts of the main scene that a level start and the room pager use.
constexpr const char* kMain = R"({"name": "main", "children": [
 {"name": "Canvas", "rect": [640, 1136], "components": {"Canvas": {}, "CanvasScaler": {}}, "children": [
  {"name": "gameChoiceLayer", "rect": {"anchor": "stretch"}, "components": {"choiceMenu": {
     "pageLayer": "Canvas/pageLayer", "levelList": ["test/rooms3"], "gameLayer": "Canvas/gameLayer"}}},
  {"name": "gameLayer", "active": false, "rect": {"anchor": "stretch"}},
  {"name": "pageLayer", "active": false, "rect": [640, 40], "pos": [0, 440],
   "components": {"pageNumControl": {"pot0": "dot0", "pot1": "dot1", "pot2": "dot2", "pot3": "dot3",
     "gameChoiceLayer": "Canvas/gameChoiceLayer", "levelRoomCount": [3]}},
   "children": [{"name": "dots", "rect": [200, 30], "children": [
     {"name": "one", "active": false},
     {"name": "two", "active": false, "children": [{"name": "d1", "components": {"Image": {}}},
       {"name": "d2", "components": {"Image": {}}}]},
     {"name": "three", "active": false, "children": [{"name": "d1", "components": {"Image": {}}},
       {"name": "d2", "components": {"Image": {}}}, {"name": "d3", "components": {"Image": {}}}]}]}]}]},
 {"name": "sound", "components": {"soundManager": {}}, "children": [
  {"name": "bg", "components": {"AudioSource": {}}}, {"name": "st", "components": {"AudioSource": {}}},
  {"name": "room1", "components": {"AudioSource": {}}}, {"name": "room2", "components": {"AudioSource": {}}},
  {"name": "room3", "components": {"AudioSource": {}}}]}]})";

// Goal: a frame of a three-room level during a glide takes at most 100 microseconds.
void BM_ThreeRoomGlideFrame(benchmark::State& state) {
    rt::log::Sink previous = rt::log::setSink([](rt::log::Level, std::string_view) {});
    const fs::path dir = fs::temp_directory_path() / "rooms_bench";
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes" / "test");
    std::ofstream(dir / "scenes" / "main.json") << kMain;
    fs::copy_file(fs::path(GAME_SOURCE_DIR) / "content/scenes/test/rooms3.json",
                  dir / "scenes" / "test" / "rooms3.json");
    std::string error;
    rt::writePackage(dir / "audio.pak", {}, &error);
    game::GameOptions options;
    options.dataDir = dir;
    options.store = std::make_shared<rt::MemoryStore>();
    std::unique_ptr<rt::World> world = game::makeWorld(options, &error);
    if (!world) {
        state.SkipWithError(error.c_str());
        return;
    }
    world->find("gameChoiceLayer")->getComponent<game::choiceMenu>()->newLevel(0);
    world->step(1.0 / 60);
    rt::Object* view = world->find("Scroll View");
    auto* slider = view->getComponent<game::SliderControl>();
    auto* scrollbar = view->find("Scrollbar")->getComponent<rt::Scrollbar>();

    // The finger lifts between two rooms each time the last glide has ended, so every measured
    // frame is a glide frame.
    const float lifts[] = {0.3f, 0.8f, 0.45f, 0.05f};
    size_t next = 0;
    for (auto _ : state) {
        if (!slider->mNeedMove) {
            state.PauseTiming();
            scrollbar->setValue(lifts[next++ % 4]);
            slider->getTargetValue();
            state.ResumeTiming();
        }
        world->step(1.0 / 60);
    }
    world.reset();
    fs::remove_all(dir);
    rt::log::setSink(std::move(previous));
}
BENCHMARK(BM_ThreeRoomGlideFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
