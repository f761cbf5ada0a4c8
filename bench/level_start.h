// What the benchmarks that start levels on the real main scene share: the parts of the scene that
// start a level, and the wait for the game's start-up to finish first, as a player would.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "app/walkthrough.h"
#include "framework/itemControl.h"
#include "platform/object.h"
#include "platform/world.h"
#include "shell/choiceMenu.h"

namespace bench_support {

/// The level select, the game layer that holds the running level, the start-up cover and the
/// item bar of the main scene.
struct LevelStart {
    game::choiceMenu* menu = nullptr;
    rt::Object* gameLayer = nullptr;
    rt::Object* cover = nullptr;
    game::itemControl* bar = nullptr;

    /// Finds the parts in `world`; skips the benchmark `state` and answers false when one is
    /// missing.
    bool find(rt::World& world, benchmark::State& state) {
        rt::Object* choice = game::findForWalk(world, "gameChoiceLayer");
        gameLayer = game::findForWalk(world, "gameLayer");
        cover = game::findForWalk(world, "Load");
        rt::Object* mount = game::findForWalk(world, "itemMount");
        menu = choice ? choice->getComponent<game::choiceMenu>() : nullptr;
        bar = mount ? mount->getComponent<game::itemControl>() : nullptr;
        if (menu && gameLayer && cover && bar) return true;
        state.SkipWithError("the main scene lacks the level select, game layer, cover or item bar");
        return false;
    }

    /// Steps `world` by `frame` seconds until the start-up cover has gone and the item package
    /// has arrived, for 30 s of real time at the most; answers whether both happened. The package
    /// loads on a thread of its own, so the frames are spaced in real time too.
    bool waitForStartUp(rt::World& world, double frame) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((cover->activeSelf() || !bar->itemAb) &&
               std::chrono::steady_clock::now() < deadline) {
            world.step(frame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return !cover->activeSelf() && bar->itemAb;
    }
};

}  // namespace bench_support
