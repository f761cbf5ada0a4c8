// The real game (main scene, level templates and content packages of the build's data folder) on
// a fresh in-memory store, played through pointer events at the objects' screen positions.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/walkthrough.h"
#include "framework/SliderControl.h"
#include "framework/itemControl.h"
#include "platform/audio.h"
#include "platform/headless.h"
#include "platform/store.h"
#include "platform/test_player.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "support/main_scene.h"

namespace play_testing {

class GamePlay : public ::testing::Test {
protected:
    /// A new game on a fresh store (or on `store`), just loaded: no level started and no player
    /// yet (walkthrough lines play it).
    void newGame(std::shared_ptr<rt::Store> store = nullptr) {
        player.reset();
        world.reset();
        std::string error;
        world = testing_support::mainScene(&error, std::move(store));
        ASSERT_TRUE(world) << error;
    }

    /// A new game on a fresh store (or on `store`), with level `level` started.
    void play(int level, std::shared_ptr<rt::Store> store = nullptr) {
        ASSERT_NO_FATAL_FAILURE(newGame(std::move(store)));
        levelPlayed = level;
        ASSERT_NO_FATAL_FAILURE(startLevel(level));
        player = std::make_unique<rt::TestPlayer>(*world);
    }

    /// Starts a level the way the level select does, once the start-up cover has gone.
    void startLevel(int level) {
        game::Walkthrough start("start", {{1, "start", {std::to_string(level)}}});
        ASSERT_NO_FATAL_FAILURE(finish(start));
    }

    /// Plays walkthrough lines (the format of content/walkthroughs), one per line of `text`, in the
    /// running game to their end.
    void walk(const std::string& text) {
        const std::string name = "level" + std::to_string(levelPlayed) + " test";
        std::vector<game::WalkLine> lines;
        std::string error;
        ASSERT_TRUE(game::parseWalkthrough(text, name, lines, &error)) << error;
        game::Walkthrough script(name, std::move(lines));
        ASSERT_NO_FATAL_FAILURE(finish(script));
    }

    rt::Object* find(const std::string& name) const { return game::findForWalk(*world, name); }
    bool shown(const std::string& name) const {
        rt::Object* o = find(name);
        return o && !o->destroyPending() && o->activeInHierarchy();
    }
    rt::Image* image(const std::string& name) const {
        rt::Object* o = find(name);
        return o ? o->getComponent<rt::Image>() : nullptr;
    }
    /// The sprite an object's image shows; "?" for an object without an image.
    std::string sprite(const std::string& name) const {
        rt::Image* i = image(name);
        return i ? i->sprite() : "?";
    }
    /// The room the rooms' scroll view stands at.
    int room() const { return find("Scroll View")->getComponent<game::SliderControl>()->roomNow; }
    /// The hint steps of the level played, as the store keeps them; "-" before any is kept.
    std::string archive() const {
        return world->store().getString("stepsArchive_" + std::to_string(levelPlayed), "-");
    }

    /// Taps a scene object; answers whether the finger reached it.
    bool tap(const std::string& name) {
        rt::Object* o = find(name);
        EXPECT_TRUE(o) << name;
        return o && player->tap(*o);
    }

    /// Restarts the level from the settings panel, as a player does in the middle of a play: the
    /// settings button, then the panel's restart (or, with `backToMenu`, its way back to the level
    /// select and the level started again from there); the panel is closed two frames later.
    void retry(bool backToMenu = false) {
        ASSERT_TRUE(tap("settingButton"));
        player->frames(1);
        ASSERT_TRUE(tap(backToMenu ? "settingLayer/panel/backButton"
                                   : "settingLayer/panel/restartButton"));
        player->frames(2);
        if (backToMenu) {
            ASSERT_NO_FATAL_FAILURE(walk("start " + std::to_string(levelPlayed) + "\n"));
        }
        ASSERT_FALSE(shown("settingLayer"));
    }

    /// Taps the backdrop of the open pick-up card above the card: the item moves into the bar.
    void confirm() {
        rt::Object* mask = find("itemMask");
        ASSERT_TRUE(mask && mask->activeInHierarchy());
        rt::Vec3 c[4];
        mask->worldCorners(c);
        rt::Canvas* canvas = rt::Canvas::rootCanvasOf(*mask);
        player->tapAt(rt::worldToScreenPoint(canvas ? canvas->eventCamera() : nullptr,
                                             c[0] + (c[1] - c[0]) * 0.85f + (c[3] - c[0]) * 0.5f));
    }

    /// Taps a pick-up in the scene and confirms its card.
    void pickUp(const std::string& name) {
        ASSERT_TRUE(tap(name)) << name;
        confirm();
    }

    /// The item in the bar called `item`; nullptr when the bar holds none.
    rt::Object* inBar(const std::string& item) const {
        rt::Object* bar = find("itemMount");
        for (int slot = 0; bar && slot < 5; ++slot)
            if (rt::Object* i = bar->find("slot" + std::to_string(slot) + "/" + item)) return i;
        return nullptr;
    }

    /// Puts items of other levels straight into the bar, without a card: they stand for a bar
    /// that the player filled up, and no drop target of the level played takes them.
    void fillBar(std::initializer_list<const char*> names) {
        auto* bar = find("itemMount")->getComponent<game::itemControl>();
        for (const char* name : names) bar->newItem(name, true);
    }

    /// Drags an item of the bar onto a scene object and lets one frame pass for the target to
    /// act; answers whether the finger reached the item.
    bool drop(const std::string& item, const std::string& target) {
        rt::Object* i = inBar(item);
        rt::Object* t = find(target);
        EXPECT_TRUE(i && t) << item << " onto " << target;
        if (!i || !t) return false;
        bool reached = player->drag(*i, *t);
        player->frames(1);
        return reached;
    }

    rt::HeadlessAudioDevice& audio() const {
        return *world->findSystem<rt::AudioSystem>()->headlessDevice();
    }
    /// The newest voice id so far; voices started later carry higher ids.
    rt::VoiceId lastVoice() const {
        rt::VoiceId last = 0;
        for (const auto& v : audio().voices()) last = std::max(last, v.id);
        return last;
    }
    std::vector<std::string> clipsStartedAfter(rt::VoiceId mark) const {
        std::vector<std::string> names;
        for (const auto& v : audio().voices())
            if (v.id > mark) names.push_back(v.clip ? v.clip->name() : "?");
        return names;
    }

    std::unique_ptr<rt::World> world;
    std::unique_ptr<rt::TestPlayer> player;
    int levelPlayed = 0;  // the level the last play() started

private:
    // Plays a walkthrough to its end by the walkthrough runner's rule (a frame at a time, with
    // real time between frames while a package loads in the background, so that a start that
    // waits for a package does not run out of frames on a busy machine), then fails the test if
    // it failed.
    void finish(game::Walkthrough& script) {
        std::string report;
        ASSERT_TRUE(game::runWalkthrough(*world, script, report)) << report;
    }
};

}  // namespace play_testing
