// Cost of one pointer hit test over a level-sized interface: 500 interface objects with images
// (some with buttons) in rooms of a scroll view, under an overlay canvas. Goal: at most 20
// microseconds.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/input.h"
#include "platform/widgets.h"

namespace {

struct Level {
    rt::World world;
    rt::Input* input = nullptr;

    Level() {
        rt::registerPlatformComponents();
        world.addSystem(std::make_unique<rt::Screen>(1080, 2340));
        input = &world.addSystem(std::make_unique<rt::Input>(world));
        rt::Object* canvas = world.createObject("Canvas");
        canvas->addComponent<rt::CanvasScaler>();
        canvas->addComponent<rt::Canvas>()->applyLayout();
        rt::Object* view = rect("Scroll View", canvas, {0, 0}, {640, 1136});
        view->addComponent<rt::ScrollRect>();
        rt::Object* content = rect("content", view, {0, 0}, {1920, 1136});
        // 3 rooms of 10 groups, each group a picture with 15 parts and a few buttons on them:
        // 3 x 10 x 16 = 480 objects, plus 20 bar and interface objects.
        for (int room = 0; room < 3; ++room) {
            rt::Object* r = rect("room", content, {-640.0f + 640 * room, 0}, {640, 1136});
            for (int g = 0; g < 10; ++g) {
                rt::Object* group =
                    rect("group", r, {-250.0f + 50 * g, -400.0f + 80 * g}, {200, 200});
                for (int p = 0; p < 15; ++p) {
                    rt::Object* part =
                        rect("part", group, {-60.0f + 8 * p, -60.0f + 8 * p}, {40, 40});
                    if (p % 5 == 0) part->addComponent<rt::Button>();
                }
            }
        }
        for (int i = 0; i < 20; ++i) rect("ui", canvas, {-300.0f + 30 * i, -500}, {60, 60});
    }

    rt::Object* rect(const char* name, rt::Object* parent, rt::Vec2 pos, rt::Vec2 size) {
        rt::Object* o = world.createObject(name, parent);
        o->makeRect();
        o->setSizeDelta(size);
        o->setAnchoredPosition(pos);
        o->addComponent<rt::Image>();
        return o;
    }
};

void BM_HitTest500(benchmark::State& state) {
    Level level;
    std::vector<rt::RaycastHit> hits;
    // The middle of the screen, over the first room's pictures.
    rt::Vec2 point{540, 1170};
    for (auto _ : state) {
        level.input->raycastAll(point, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_HitTest500)->Unit(benchmark::kMicrosecond);

// A whole tap (press and release, with their hit tests and dispatch) on a button in that scene.
void BM_TapDispatch500(benchmark::State& state) {
    Level level;
    rt::Vec2 point{540, 1170};
    for (auto _ : state) {
        level.input->queuePointer(rt::PointerAction::Down, point);
        level.input->queuePointer(rt::PointerAction::Up, point);
        level.input->tick(rt::Phase::Input);
    }
}
BENCHMARK(BM_TapDispatch500)->Unit(benchmark::kMicrosecond);

}  // namespace
