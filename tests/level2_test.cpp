// Level 2 edge cases beyond its walkthroughs: the knife dropped while no tomato lies on the board,
// input during the serving walk, and a restart in the middle of the slicing. Everything the
// player does goes through pointer events at the objects' screen positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/itemControl.h"
#include "framework/tipsControl.h"
#include "platform/audio.h"
#include "platform/headless.h"
#include "platform/store.h"
#include "platform/test_player.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "app/bootstrap.h"
#include "app/walkthrough.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDataDir = fs::path(GAME_BINARY_DIR) / "data";

class Level2 : public ::testing::Test {
protected:
    // A new game on a fresh store, with level 2 started.
    void play() {
        player.reset();
        world.reset();
        game::GameOptions options;
        options.dataDir = kDataDir;
        options.store = std::make_shared<rt::MemoryStore>();
        std::string error;
        world = game::makeWorld(options, &error);
        ASSERT_TRUE(world) << error;
        ASSERT_NO_FATAL_FAILURE(startLevel());
        player = std::make_unique<rt::TestPlayer>(*world);
    }

    // Starts level 2 the way the level select does, once the start-up cover has gone.
    void startLevel() {
        game::Walkthrough start("level2 start", {{1, "start", {"2"}}});
        while (start.step(*world)) rt::HeadlessRunner(*world).frames(1);
        ASSERT_FALSE(start.failed()) << start.report();
    }

    rt::Object* find(const std::string& name) const { return game::findForWalk(*world, name); }
    bool shown(const std::string& name) const {
        rt::Object* o = find(name);
        return o && !o->destroyPending() && o->activeInHierarchy();
    }

    // Taps a scene object; answers whether the finger reached it.
    bool tap(const std::string& name) {
        rt::Object* o = find(name);
        EXPECT_TRUE(o) << name;
        return o && player->tap(*o);
    }

    // Taps the backdrop of the open pick-up card above the card: the item moves into the bar.
    void confirm() {
        rt::Object* mask = find("itemMask");
        ASSERT_TRUE(mask && mask->activeInHierarchy());
        rt::Vec3 c[4];
        mask->worldCorners(c);
        player->tapAt(
            rt::worldToScreenPoint(nullptr, c[0] + (c[1] - c[0]) * 0.85f + (c[3] - c[0]) * 0.5f));
    }

    // Taps a pick-up in the scene and confirms its card.
    void pickUp(const std::string& name) {
        ASSERT_TRUE(tap(name)) << name;
        confirm();
    }

    // Drags an item of the bar onto a scene object and lets one frame pass for the target to act;
    // answers whether the finger reached the item.
    bool drop(const std::string& item, const std::string& target) {
        rt::Object* bar = find("itemMount");
        rt::Object* i = bar ? bar->find("slot0/" + item) : nullptr;
        for (int slot = 1; !i && bar && slot < 5; ++slot)
            i = bar->find("slot" + std::to_string(slot) + "/" + item);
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
    // The newest voice id so far; voices started later carry higher ids.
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

    std::vector<int> stepsThisPlay() const {
        auto* tips = find("tipsLayer")->getComponent<game::tipsControl>();
        return tips->stepsList;
    }
    std::string archive() const { return world->store().getString("stepsArchive_2", "-"); }

    std::unique_ptr<rt::World> world;
    std::unique_ptr<rt::TestPlayer> player;
};

// Without the tomato on the board, the knife comes straight back into the bar: no slicing, no
// sound, no hint step, whether the tomato was never taken or still waits in the bar.
TEST_F(Level2, KnifeOnBoardWithoutTomatoComesStraightBack) {
    struct Case {
        const char* what;
        bool tomatoInBar;
        std::vector<int> steps;
        const char* archive;
    };
    const Case cases[] = {
        {"empty board, no tomato taken", false, {0, 0, 0}, "000"},
        {"tomato still in the bar", true, {1, 0, 0}, "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(play());
        if (c.tomatoInBar) pickUp("tomatoPick");
        pickUp("knifePick");
        const int itemsBefore = game::itemControl::itemNum;
        const rt::VoiceId mark = lastVoice();

        ASSERT_TRUE(drop("itemKnife", "cuttingBoard"));

        EXPECT_EQ(game::itemControl::itemNum, itemsBefore);
        EXPECT_TRUE(shown("itemMount/slot" + std::to_string(itemsBefore - 1) + "/itemKnife"));
        EXPECT_FALSE(shown("uiItemList/itemKnifebg")) << "the knife came back with a card";
        EXPECT_FALSE(shown("itemMask"));
        EXPECT_EQ(clipsStartedAfter(mark), std::vector<std::string>{});
        EXPECT_EQ(stepsThisPlay(), c.steps);
        EXPECT_EQ(archive(), c.archive);

        // Nothing was started that shows up later.
        player->seconds(3);
        EXPECT_FALSE(shown("knife"));
        EXPECT_FALSE(shown("snTomato"));
        EXPECT_FALSE(shown("snTomatoSliced"));
        EXPECT_EQ(clipsStartedAfter(mark), std::vector<std::string>{});
    }
}

// While the brother carries the whole tomato to the table, the input blocker takes every touch:
// a second item cannot be served and the settings panel cannot be opened. The first serve alone
// decides the outcome.
TEST_F(Level2, ServingWalkIsBlockedByTheInputBlocker) {
    ASSERT_NO_FATAL_FAILURE(play());
    pickUp("tomatoPick");
    pickUp("knifePick");
    ASSERT_TRUE(drop("itemTomato", "sisMount"));
    player->seconds(0.5);
    ASSERT_TRUE(shown("aniMask"));

    EXPECT_FALSE(drop("itemKnife", "sisMount")) << "the knife was reachable during the walk";
    EXPECT_TRUE(shown("itemMount/slot0/itemKnife"));
    EXPECT_FALSE(tap("settingButton")) << "the settings button was reachable during the walk";
    player->frames(2);
    EXPECT_FALSE(shown("settingLayer"));
    EXPECT_EQ(world->timeScale(), 1.0f);

    player->seconds(1.2);
    EXPECT_FALSE(shown("aniMask"));
    EXPECT_TRUE(shown("tableTomato"));
    EXPECT_FALSE(shown("tableKnife"));
    EXPECT_TRUE(shown("no"));
    player->seconds(2.2);
    EXPECT_TRUE(shown("Canvas/uiLayer/overLayer/role/failureRole"));
    EXPECT_EQ(world->store().getString("achievementString", "").substr(0, 2), "01");
}

// A restart from the settings panel while the knife walks onto the tomato, or while it chops,
// leaves a fresh level: the old level's tweens and its sound do not reach the new one.
TEST_F(Level2, RestartDuringSlicingLeavesACleanLevel) {
    struct Case {
        const char* what;
        double after;  // seconds from the knife's drop to the tap on the settings button
    };
    const Case cases[] = {
        {"knife on its way", 0.2},
        {"knife chopping, tomato fading", 1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(play());
        pickUp("tomatoPick");
        pickUp("knifePick");
        ASSERT_TRUE(drop("itemTomato", "tomatoSpot"));
        ASSERT_TRUE(shown("snTomato"));
        ASSERT_TRUE(drop("itemKnife", "cuttingBoard"));
        player->seconds(c.after);
        ASSERT_TRUE(shown("knife"));

        ASSERT_TRUE(tap("settingButton"));
        player->frames(1);
        ASSERT_TRUE(shown("settingLayer"));
        ASSERT_TRUE(tap("settingLayer/panel/restartButton"));
        player->frames(2);
        ASSERT_FALSE(shown("settingLayer"));
        const rt::VoiceId mark = lastVoice();
        rt::Object* knife = find("knife");
        rt::Object* tomato = find("snTomato");
        ASSERT_TRUE(knife && tomato);
        const rt::Vec3 knifeRest = knife->localPosition();

        // Longer than what was left of the old slicing.
        for (int frame = 0; frame < 4 * 60; ++frame) {
            player->frames(1);
            ASSERT_FALSE(knife->activeSelf()) << "frame " << frame;
            ASSERT_EQ(knife->localPosition(), knifeRest) << "frame " << frame;
            ASSERT_EQ(knife->localEulerAngles().z, 0.0f) << "frame " << frame;
            ASSERT_FALSE(tomato->destroyPending()) << "frame " << frame;
        }
        EXPECT_EQ(clipsStartedAfter(mark), std::vector<std::string>{});
        EXPECT_FALSE(shown("snTomato"));
        EXPECT_FALSE(shown("snTomatoSliced"));
        EXPECT_TRUE(shown("tomatoPick"));
        EXPECT_TRUE(shown("knifePick"));
        EXPECT_EQ(game::itemControl::itemNum, 0);
        EXPECT_EQ(stepsThisPlay(), (std::vector<int>{0, 0, 0}));

        // The fresh level plays as usual.
        pickUp("tomatoPick");
        ASSERT_TRUE(drop("itemTomato", "tomatoSpot"));
        EXPECT_TRUE(shown("snTomato"));
    }
}

}  // namespace
