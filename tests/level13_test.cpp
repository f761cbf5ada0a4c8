// Level 13 beyond its walkthroughs: the brother's rice-ball move lasts the same game time at any
// frame rate, a rice ball that finds the bar full waits beside him, and a retry in the middle
// of the steaming or of the swirl starts a clean play. Everything the player
// does goes through pointer events at the objects' screen positions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/itemControl.h"
#include "play_fixture.h"

namespace {

// From the start of level 13 to the pot of cooked rice in room 2, its bowl back in the bar.
constexpr const char* kCooked =
    "tap ricePick\nconfirm\ndrag itemBowlRice steamer\nwait 3.1\nswipe -400\nwait 0.5\n";

class Level13 : public play_testing::GamePlay {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(play(13));
        ASSERT_NO_FATAL_FAILURE(walk(kCooked));
        ASSERT_TRUE(shown("potRice"));
        ASSERT_TRUE(inBar("itemBowl"));
    }

    /// Plays frames until the brother stands again after the move; answers how many it took
    /// (or `limit` when he never does).
    int framesUntilHeStands(int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            player->frames(1);
            if (shown("normal")) return frame;
        }
        return limit;
    }
};

// The move is 0.8 s of hands coming together and apart, then a swirl of a hundred 0.01-s frames:
// 1.8 s in all, whether a frame is longer than a swirl frame or shorter.
TEST_F(Level13, TheRiceBallMoveLastsTheSameGameTimeAtAnyFrameRate) {
    for (double fps : {30.0, 60.0, 144.0, 240.0}) {
        SCOPED_TRACE(fps);
        ASSERT_NO_FATAL_FAILURE(SetUp());
        player = std::make_unique<rt::TestPlayer>(*world, 1.0 / fps);
        ASSERT_TRUE(drop("itemBowl", "potRice"));
        ASSERT_FALSE(shown("normal"));
        const double seconds = (framesUntilHeStands(int(fps * 5)) + 1) / fps;
        EXPECT_NEAR(seconds, 1.8, 2.5 / fps);
        EXPECT_FALSE(shown("gas1"));
        EXPECT_FALSE(shown("gas2"));
        EXPECT_TRUE(shown("itemMask")) << "the rice ball's card";
    }
}

// No play fills the bar (every item takes the place of the one it was made from); a bar filled
// from outside still loses no rice ball: it waits beside the brother, plain or with mustard.
TEST_F(Level13, ARiceBallThatFindsTheBarFullWaitsBesideTheBrother) {
    ASSERT_NO_FATAL_FAILURE(
        walk("tap bowlPick1\nconfirm\nswipe 400\nwait 0.5\ntap mustardPick\n"
             "confirm\nswipe -400\nwait 0.5\ndrag itemMustard potRice\n"));
    ASSERT_TRUE(drop("itemBowl", "potRice"));
    ASSERT_TRUE(drop("itemBowl", "potRiceGreen"));
    fillBar({"itemWrench", "itemLemon", "itemKey", "itemStone", "itemCoin"});
    player->seconds(2);
    EXPECT_FALSE(shown("itemMask"));
    EXPECT_TRUE(shown("keptBallRice"));
    EXPECT_TRUE(shown("keptBallRiceMustard"));
    EXPECT_FALSE(inBar("itemBallRice"));
}

// A retry from the settings panel in the middle of the steaming and in the middle of the swirl
// starts a clean play: no bowl or rice ball of the old play comes into the new bar, the steamer
// stands ready and the brother stands in his normal pose.
TEST_F(Level13, ARetryDuringTheSteamingOrTheSwirlLeavesACleanPlay) {
    struct Case {
        const char* name;
        std::string lead;  // from the level's start into the animation
    };
    const Case cases[] = {
        {"steaming", "tap ricePick\nconfirm\ndrag itemBowlRice steamer\nwait 1.5\n"},
        {"swirl", std::string(kCooked) + "drag itemBowl potRice\nwait 1.2\nexpect shown rubbing\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(play(13));
        ASSERT_NO_FATAL_FAILURE(walk(c.lead));
        ASSERT_NO_FATAL_FAILURE(retry());
        player->seconds(3.5);
        EXPECT_EQ(game::itemControl::itemNum, 0);
        EXPECT_FALSE(shown("itemMask"));
        EXPECT_TRUE(shown("steamer"));
        EXPECT_FALSE(shown("steam"));
        EXPECT_FALSE(shown("potRice"));
        EXPECT_TRUE(shown("normal"));
        for (const char* pose : {"ten", "ten2", "divide", "rubbing", "gas1", "gas2"})
            EXPECT_FALSE(shown(pose)) << pose;
        ASSERT_NO_FATAL_FAILURE(walk(std::string(kCooked) +
                                     "drag itemBowl potRice\nwait 2\n"
                                     "confirm\nexpect shown itemMount/slot0/itemBallRice\n"));
    }
}

}  // namespace
