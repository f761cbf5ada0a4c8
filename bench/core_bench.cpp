// Speed of the runtime core: instantiating templates and running frames.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/headless.h"
#include "platform/scene_file.h"
#include "platform/world.h"

namespace {

class Ticker : public rt::Component {
public:
    RT_COMPONENT(Ticker)
    int count = 0;
    float rate = 1;
    static void describe(rt::TypeBuilder<Ticker>& t) { t.field("rate", &Ticker::rate); }
    rt::Routine loop() {
        for (;;) {
            co_await rt::WaitSeconds{0.25f};
            ++count;
        }
    }

protected:
    void update() override { count += static_cast<int>(rate); }
};

class Marker : public rt::Component {
public:
    RT_COMPONENT(Marker)
    rt::Ref<rt::Object> other;
    static void describe(rt::TypeBuilder<Marker>& t) { t.field("other", &Marker::other); }
};

/// A template of `objects` objects with two components each, one of them referring to a sibling.
std::string makeTemplate(int objects) {
    std::string s = R"({"name": "root", "children": [)";
    for (int i = 0; i < objects - 1; ++i) {
        if (i) s += ",";
        s += R"({"name": "o)" + std::to_string(i) + R"(", "pos": [1, 2], "rect": [10, 10],
              "components": {"Marker": {"other": "o0"}, "Ticker": {"rate": 0, "enabled": false}}})";
    }
    s += "]}";
    return s;
}

void registerTypes() {
    rt::Registry::global().ensure<Ticker>();
    rt::Registry::global().ensure<Marker>();
}

// Goal: a 200-object template with 400 components instantiates in at most 1 ms.
void BM_Instantiate200Objects(benchmark::State& state) {
    registerTypes();
    rt::World world;
    auto tmpl = world.templates().compile(makeTemplate(200), "bench.json", "bench");
    for (auto _ : state) {
        rt::Object* o = world.instantiate(*tmpl);
        benchmark::DoNotOptimize(o);
        state.PauseTiming();
        o->destroy();
        world.step(1.0 / 60);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate200Objects)->Unit(benchmark::kMicrosecond);

// Goal: a frame of a 500-object scene with 50 updating components and 20 routines in at most 50 us.
void BM_Frame500Objects(benchmark::State& state) {
    registerTypes();
    rt::World world;
    rt::Object* top = world.createObject("top");
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 500; ++i) {
        rt::Object* parent = i < 50 ? top : top->child(static_cast<size_t>(i % 50));
        rt::Object* o = world.createObject("o" + std::to_string(i), parent);
        if (i < 50) tickers.push_back(o->addComponent<Ticker>());
    }
    world.step(1.0 / 60);
    for (size_t i = 0; i < 20; ++i) tickers[i]->startRoutine(tickers[i]->loop());
    for (auto _ : state) world.step(1.0 / 60);
}
BENCHMARK(BM_Frame500Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
