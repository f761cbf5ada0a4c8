// Speed of the tween service: one frame of 10,000 running tweens must take at most 1 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/tween.h"
#include "platform/world.h"

namespace {

constexpr int kTweens = 10000;

/// A world with the tween service and `kTweens` endless tweens, one object each. `mixed` spreads
/// them over the kinds the game uses (moves, scales, turns, property fades, shakes, flip-book
/// sequences); otherwise all are moves.
struct Scene {
    explicit Scene(bool mixed) {
        tweens = &world.addSystem(std::make_unique<rt::TweenService>(world));
        rt::Object* layer = world.createObject("layer");
        alpha.resize(kTweens, 1.0f);
        for (int i = 0; i < kTweens; ++i) {
            rt::Object& o = *world.createObject("o" + std::to_string(i), layer);
            int kind = mixed ? i % 10 : 0;
            float d = 0.5f + static_cast<float>(i % 7) * 0.1f;
            switch (kind) {
                case 0:
                case 1:
                case 2:
                case 3:
                    rt::tween::moveLocal(o, {100, 50, 0}, d)->loops(-1, rt::LoopType::Yoyo);
                    break;
                case 4:
                case 5:
                    rt::tween::scaleY(o, 1.1f, d)->loops(-1, rt::LoopType::Yoyo);
                    break;
                case 6:
                    rt::tween::rotateLocal(o, {0, 0, 30}, d)->loops(-1, rt::LoopType::Yoyo);
                    break;
                case 7: {
                    float* a = &alpha[i];
                    rt::tween::to(
                        o, [a] { return *a; }, [a](float v) { *a = v; }, 0.0f, d)
                        ->loops(-1, rt::LoopType::Yoyo);
                    break;
                }
                case 8:
                    rt::tween::shakePosition(o, 2, {4, 4, 4}, 10, 90, false, true)->loops(-1);
                    break;
                case 9: {
                    auto s = rt::tween::sequence(o);
                    for (int frame = 0; frame < 3; ++frame)
                        s->append(rt::tween::moveLocalZ(o, 0.1f, 0.2f)->onComplete([] {}));
                    s->appendInterval(1)->loops(-1);
                    break;
                }
            }
        }
        world.step(1.0 / 60);  // every tween has started and read its start values
    }
    rt::World world;
    rt::TweenService* tweens;
    std::vector<float> alpha;
};

// The tween phase alone, at the frame time of the last frame.
void BM_TweenPhase(benchmark::State& state) {
    Scene scene(state.range(0) != 0);
    for (auto _ : state) scene.tweens->tick(rt::Phase::Tweens);
    state.counters["tweens"] = static_cast<double>(scene.tweens->activeCount());
    state.counters["ns_per_tween"] = benchmark::Counter(
        kTweens, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenPhase)->Arg(0)->Arg(1)->ArgNames({"mixed"})->Unit(benchmark::kMicrosecond);

// A whole frame of the world with those tweens running.
void BM_TweenFrame(benchmark::State& state) {
    Scene scene(true);
    for (auto _ : state) scene.world.step(1.0 / 60);
    state.counters["tweens"] = static_cast<double>(scene.tweens->activeCount());
}
BENCHMARK(BM_TweenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
