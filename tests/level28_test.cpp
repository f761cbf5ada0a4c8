// Level 28 beyond its walkthroughs: leaving the play in the middle of an animation that leaves
// input open (the others hold the blocker over the settings button), by a retry or by going back
// to the level select and starting the level again, gives a clean play: the photo's turn outlives
// its routine and an offering counts only when its fade ends, so neither may reach the next play.
// What the player does goes through pointer events at the objects' screen positions.
#include <gtest/gtest.h>

#include <string>

#include "framework/itemControl.h"
#include "play_fixture.h"

namespace {

class Level28 : public play_testing::GamePlay {};

TEST_F(Level28, LeavingInTheMiddleOfAnAnimationLeavesACleanPlay) {
    struct Case {
        const char* name;
        std::string lead;  // from the level's start into the animation
    };
    const Case cases[] = {
        {"the photo turns", "tap redPhoto\nwait 0.3\n"},
        {"an offering fades",
         "tap plugPick\nconfirm\nswipe -400\nwait 0.6\n"
         "drag itemPlug itemM\nwait 0.4\nexpect shown offerPlug\n"},
    };
    for (const bool backToMenu : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (backToMenu ? ", back to the menu" : ", retry"));
            ASSERT_NO_FATAL_FAILURE(play(28));
            ASSERT_NO_FATAL_FAILURE(walk(c.lead));
            const std::string endings = world->store().getString("achievementString", "-");
            ASSERT_NO_FATAL_FAILURE(retry(backToMenu));
            player->seconds(8);
            EXPECT_EQ(game::itemControl::itemNum, 0);
            EXPECT_FALSE(shown("itemMask"));
            EXPECT_FALSE(shown("aniMask"));
            EXPECT_FALSE(shown("overLayer"));
            EXPECT_EQ(world->store().getString("achievementString", "-"), endings);
            for (const char* gone :
                 {"sisStand", "sisNormal", "paopao", "blackMask", "redFeature", "redStand",
                  "redNormal", "redAngry", "brokenPhoto", "redRight", "redLeft", "broHeadM",
                  "blackM", "blackNormal", "offerWrong", "poleFishing", "redOnPhoto", "offerPlug"})
                EXPECT_FALSE(shown(gone)) << gone;
            for (const char* there : {"sisInside", "redPhoto", "photoShadow", "poleIdle",
                                      "tapePick", "plugPick", "colaPick", "leafPick", "ricePick1"})
                EXPECT_TRUE(shown(there)) << there;
            EXPECT_FLOAT_EQ(find("zhugan")->localPosition().x, 120);
            EXPECT_FLOAT_EQ(find("redStand")->localPosition().x, 300);
            EXPECT_FLOAT_EQ(find("redPhoto")->localEulerAngles().z, 0);
            // The new play still goes on: sis steps out of the fridge.
            ASSERT_NO_FATAL_FAILURE(walk("tap fridgeSis\nwait 2.1\nexpect shown sisNormal\n"));
        }
    }
}

}  // namespace
