// Speed of the animations: a frame with 200 flip-books and 200 small animation components must
// take at most 20 us headless; a clip player with 20 curves at most 1 us per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "framework/DGTAni.h"
#include "framework/HotAir.h"
#include "framework/RandMove.h"
#include "framework/Rotate.h"
#include "framework/adLoadingMove.h"
#include "framework/aniVoice.h"
#include "framework/bookHandMove.h"
#include "framework/chickenEye.h"
#include "framework/fenceMove.h"
#include "framework/sing.h"
#include "framework/textDownMove.h"
#include "platform/animation.h"
#include "platform/scene_file.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace {

constexpr double kFrame = 1.0 / 60;

/// Adds the services that run tweens and clips to `world`.
void addAnimationServices(rt::World& world) {
    world.addSystem(std::make_unique<rt::TweenService>(world));
    world.addSystem(std::make_unique<rt::AnimationService>(world));
}

rt::Object* imageObject(rt::World& world, const std::string& name, rt::Object* parent) {
    rt::Object* o = world.createObject(name, parent);
    o->makeRect();
    o->addComponent<rt::Image>();
    return o;
}

/// 200 flip-books of four frames and 200 small components, 20 of each of the ten kinds, each on
/// an image of its own, run for two seconds.
struct AnimatedScene {
    AnimatedScene();
    rt::World world;
};

AnimatedScene::AnimatedScene() {
    addAnimationServices(world);
    rt::Object* layer = world.createObject("layer");
    layer->makeRect();
    for (int i = 0; i < 200; ++i) {
        rt::Object* o = imageObject(world, "flip" + std::to_string(i), layer);
        auto* ani = o->addComponent<game::DGTAni>();
        ani->spriteList = {"a", "b", "c", "d"};
        ani->spriteInterval = 0.08f + 0.01f * static_cast<float>(i % 5);
        ani->aniInterval = i % 2 ? 0.5f : 0;
    }
    for (int i = 0; i < 200; ++i) {
        rt::Object* o = imageObject(world, "small" + std::to_string(i), layer);
        switch (i % 10) {
            case 0:
                o->addComponent<game::fenceMove>();
                break;
            case 1:
                o->addComponent<game::Rotate>();
                break;
            case 2:
                o->addComponent<game::adLoadingMove>();
                break;
            case 3: {
                auto* eye = o->addComponent<game::chickenEye>();
                eye->r = 20;
                eye->speed = 2;
                break;
            }
            case 4:
                o->addComponent<game::RandMove>();
                break;
            case 5: {
                o->getComponent<rt::Image>()->setMaterial("haze" + std::to_string(i));
                auto* haze = o->addComponent<game::HotAir>();
                haze->m_YOffset = 1;
                haze->m_XOffset = 0.2f;
                haze->m_Power = 0.05f;
                o->setActive(false);  // the enable handler starts the shimmer with these values
                o->setActive(true);
                break;
            }
            case 6: {
                auto* hand = o->addComponent<game::bookHandMove>();
                hand->hand = imageObject(world, "hand", o);
                hand->red = imageObject(world, "red", o);
                break;
            }
            case 7:
                o->addComponent<game::sing>();
                break;
            case 8:
                o->setAnchoredPosition({0, 300});
                o->addComponent<game::textDownMove>();
                break;
            default:
                o->addComponent<game::aniVoice>();
                break;
        }
    }
    for (int i = 0; i < 120; ++i) world.step(kFrame);
}

// Goal: a whole frame of that scene in at most 20 us.
void BM_Frame200FlipBooksAnd200SmallComponents(benchmark::State& state) {
    AnimatedScene scene;
    for (auto _ : state) scene.world.step(kFrame);
}
BENCHMARK(BM_Frame200FlipBooksAnd200SmallComponents)->Unit(benchmark::kMicrosecond);

// The same scene's animation services alone (tweens and players), without the frame loop's walk
// over the objects for their per-frame updates.
void BM_Frame200FlipBooksAnd200SmallComponentsTweenPhase(benchmark::State& state) {
    AnimatedScene scene;
    for (auto _ : state) {
        scene.world.system<rt::TweenService>().tick(rt::Phase::Tweens);
        scene.world.system<rt::AnimationService>().tick(rt::Phase::Tweens);
    }
}
BENCHMARK(BM_Frame200FlipBooksAnd200SmallComponentsTweenPhase)->Unit(benchmark::kMicrosecond);

/// A looping clip of 20 curves: 13 on the player's object (position, angles, scale, colour) and
/// 7 on a child (position, angle, scale, alpha, sprite), with keys every 0.1 s.
std::string twentyCurves() {
    auto keys = [](float scale) {
        std::string k;
        for (int i = 0; i <= 20; ++i) {
            if (i) k += ", ";
            k += "[" + std::to_string(i * 0.1) + ", " + std::to_string(scale * float(i % 4)) + "]";
        }
        return "[" + k + "]";
    };
    std::string curves;
    auto add = [&](const std::string& property, const std::string& target, float scale) {
        if (!curves.empty()) curves += ", ";
        curves += R"({"property": ")" + property + "\"" +
                  (target.empty() ? "" : R"(, "target": ")" + target + "\"") + R"(, "keys": )" +
                  keys(scale) + "}";
    };
    for (const char* p :
         {"pos.x", "pos.y", "pos.z", "rot.x", "rot.y", "rot.z", "scale.x", "scale.y", "scale.z"})
        add(p, "", 1);
    for (const char* p : {"color.r", "color.g", "color.b", "color.a"}) add(p, "", 0.25f);
    for (const char* p : {"pos.x", "pos.y", "rot.z", "scale.x", "scale.y"}) add(p, "part", 1);
    add("alpha", "part", 0.25f);
    curves +=
        R"(, {"property": "sprite", "target": "part", "keys": [[0, "a"], [0.5, "b"], [1, "c"], [1.5, "d"]]})";
    return R"({"name": "actor", "rect": [50, 50], "components": {"Image": {}, "ClipPlayer": {"clips": {
        "dance": {"length": 2, "loop": true, "curves": [)" +
           curves +
           R"(]}}}}, "children": [{"name": "part", "rect": [10, 10], "components": {"Image": {}}}]})";
}

/// The actor of twentyCurves() in a world with the animation services.
struct DancingActor {
    DancingActor();
    rt::World world;
    std::shared_ptr<const rt::Template> tmpl;  // the actor's template, kept while it lives
    rt::Object* actor = nullptr;
};

DancingActor::DancingActor() {
    rt::registerPlatformComponents();
    addAnimationServices(world);
    tmpl = world.templates().compile(twentyCurves(), "bench.json", "bench");
    actor = world.instantiate(*tmpl);
}

// Goal: one frame of a clip player with 20 curves in at most 1 us. The frame loop's own cost is
// BM_EmptyFrame's.
void BM_ClipPlayer20CurvesFrame(benchmark::State& state) {
    DancingActor dancing;
    auto* player = dancing.actor->getComponent<rt::ClipPlayer>();
    player->play("dance");
    dancing.world.step(kFrame);
    for (auto _ : state) dancing.world.step(kFrame);
    benchmark::DoNotOptimize(player->time());
}
BENCHMARK(BM_ClipPlayer20CurvesFrame)->Unit(benchmark::kNanosecond);

// The same clip sampled alone: the players' part of the frame.
void BM_ClipPlayer20CurvesSample(benchmark::State& state) {
    DancingActor dancing;
    rt::Object& actor = *dancing.actor;
    rt::ClipPlayback playback;
    const rt::AnimationClip& clip = actor.getComponent<rt::ClipPlayer>()->clips().at("dance");
    playback.start(clip, "dance", actor);
    for (auto _ : state) playback.advance(kFrame, actor, "bench");
    benchmark::DoNotOptimize(playback.time());
}
BENCHMARK(BM_ClipPlayer20CurvesSample)->Unit(benchmark::kNanosecond);

// A frame of a world with the animation services and nothing in it.
void BM_EmptyFrame(benchmark::State& state) {
    rt::World world;
    addAnimationServices(world);
    world.step(kFrame);
    for (auto _ : state) world.step(kFrame);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kNanosecond);

}  // namespace
