// Speed of one frame when little moves: still images in a three-room scroll view (500, 5000 and
// 50000 of them), a busy level, and the main scene with level 2 running. A frame costs what
// moves, not what the scene holds, so the still scenes cost the same whatever their size.
//
// The still scenes are written to <build>/bench-scenes/still-<n>.json, where the game can run
// them too: game --headless --scene <build>/bench-scenes/still-5000.json --frames 6000
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/bootstrap.h"
#include "level_start.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "shell/plotManager.h"

namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60;

/// Benchmark only: moves its object to and fro along x every frame.
class BenchMover : public rt::Component {
public:
    RT_COMPONENT(BenchMover)
    float speed = 1;  // swings per second
    static void describe(rt::TypeBuilder<BenchMover>& t) { t.field("speed", &BenchMover::speed); }

protected:
    void start() override { m_home = object().localPosition(); }
    void update() override {
        m_phase += world().deltaTime() * speed * 6.2831853f;
        object().setLocalPosition({m_home.x + 20 * std::sin(m_phase), m_home.y, m_home.z});
    }

private:
    rt::Vec3 m_home;
    float m_phase = 0;
};

/// Benchmark only: swings its object up and down in an endless tween made on its first frame.
class BenchSwinger : public rt::Component {
public:
    RT_COMPONENT(BenchSwinger)
    float height = 20;
    static void describe(rt::TypeBuilder<BenchSwinger>& t) {
        t.field("height", &BenchSwinger::height);
    }

protected:
    void start() override {
        rt::tween::moveLocalY(object(), object().localPosition().y + height, 0.8f)
            ->loops(-1, rt::LoopType::Yoyo);
    }
};

/// Keeps the log quiet while a benchmark runs.
class QuietLog {
public:
    QuietLog() : m_previous(rt::log::setSink([](rt::log::Level, std::string_view) {})) {}
    ~QuietLog() { rt::log::setSink(std::move(m_previous)); }

private:
    rt::log::Sink m_previous;
};

/// A level of `images` still images spread over three rooms of a scroll view, as a scene file.
std::string stillScene(int images) {
    std::string s =
        R"({"name": "still", "children": [
 {"name": "Canvas", "rect": [640, 1136], "components": {"Canvas": {}, "CanvasScaler": {}}, "children": [
  {"name": "Scroll View", "rect": {"anchor": "stretch"}, "components": {"Image": {"color": "#00000000"},
   "ScrollRect": {"content": "Canvas/Scroll View/content", "horizontalScrollbar": "Canvas/Scroll View/Scrollbar"}},
   "children": [
   {"name": "content", "rect": [1920, 1136], "pos": [640, 0], "children": [)";
    for (int room = 0; room < 3; ++room) {
        s += room ? ",\n" : "\n";
        s += R"(    {"name": "room)" + std::to_string(room + 1) +
             R"(", "rect": [640, 1136], "pos": [)" + std::to_string((room - 1) * 640) +
             R"(, 0], "children": [)";
        bool first = true;
        for (int i = room; i < images; i += 3) {
            const int slot = i / 3;
            s += first ? "\n" : ",\n";
            first = false;
            s += R"(     {"name": "img)" + std::to_string(i) + R"(", "rect": [40, 40], "pos": [)" +
                 std::to_string(-300 + slot % 15 * 40) + ", " +
                 std::to_string(-540 + slot / 15 % 27 * 40) +
                 R"(], "components": {"Image": {"color": "#90A4AEFF"}}})";
        }
        s += "]}";
    }
    s += R"(]},
   {"name": "Scrollbar", "active": false, "rect": [640, 10], "pos": [0, -560], "components": {"Scrollbar": {}}}
  ]}
 ]}
]}
)";
    return s;
}

/// The game's world on the scene file `file`, run for a second so that every first frame is
/// behind; nullptr (the benchmark skipped) when it cannot be made.
std::unique_ptr<rt::World> worldOn(const fs::path& file, benchmark::State& state) {
    rt::Registry::global().ensure<BenchMover>();
    rt::Registry::global().ensure<BenchSwinger>();
    game::GameOptions options;
    options.store = std::make_shared<rt::MemoryStore>();
    options.sceneFile = file;
    std::string error;
    std::unique_ptr<rt::World> world = game::makeWorld(options, &error);
    if (!world) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    for (int i = 0; i < 60; ++i) world->step(kFrame);
    return world;
}

// Goals: a frame of the 500-image scene in under 3 microseconds; the 5000-image frame at most
// 1.3 times the 500-image one (and the 50000-image one likewise: the size costs nothing).
void BM_StillImagesFrame(benchmark::State& state) {
    QuietLog quiet;
    const int images = static_cast<int>(state.range(0));
    const fs::path dir = fs::path(GAME_BINARY_DIR) / "bench-scenes";
    fs::create_directories(dir);
    const fs::path file = dir / ("still-" + std::to_string(images) + ".json");
    std::ofstream(file) << stillScene(images);
    std::unique_ptr<rt::World> world = worldOn(file, state);
    if (!world) return;
    for (auto _ : state) world->step(kFrame);
    state.counters["objects"] = static_cast<double>(images);
}
BENCHMARK(BM_StillImagesFrame)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// Goal: a frame of the busy scene (500 objects, 50 moved each frame, 100 in endless tweens) in
// under 10 microseconds.
void BM_BusySceneFrame(benchmark::State& state) {
    QuietLog quiet;
    std::unique_ptr<rt::World> world =
        worldOn(fs::path(GAME_SOURCE_DIR) / "bench/scenes/busy.json", state);
    if (!world) return;
    for (auto _ : state) world->step(kFrame);
}
BENCHMARK(BM_BusySceneFrame)->Unit(benchmark::kMicrosecond);

// Goal: a frame of the main scene with level 2 running, waiting for the player, in under 5
// microseconds.
void BM_MainSceneLevel2Frame(benchmark::State& state) {
    QuietLog quiet;
    game::GameOptions options;
    options.store = std::make_shared<rt::MemoryStore>();
    std::string error;
    std::unique_ptr<rt::World> world = game::makeWorld(options, &error);
    if (!world) {
        state.SkipWithError(error.c_str());
        return;
    }
    bench_support::LevelStart parts;
    if (!parts.find(*world, state)) return;
    // The item package loads on a thread of its own; the start-up cover needs 3 s of game time.
    parts.waitForStartUp(*world, kFrame);
    parts.menu->newLevel(1);
    // The level's opening plays out first.
    for (int i = 0; i < 600; ++i) world->step(kFrame);
    if (parts.gameLayer->childCount() == 0 || game::plotManager::levelNow != 2) {
        state.SkipWithError("level 2 did not start");
        return;
    }
    for (auto _ : state) world->step(kFrame);
}
BENCHMARK(BM_MainSceneLevel2Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
