// Level 23 beyond its walkthroughs: a retry in the middle of the strike, the dig, the leap and the
// cooking starts a clean play (the scare and the serves hold the blocker over the settings button).
// Everything the player does goes through pointer events at the objects' screen positions,
// written as walkthrough lines.
#include <gtest/gtest.h>

#include <string>

#include "framework/itemControl.h"
#include "play_fixture.h"

namespace {

// The endings string of a store where no ending is unlocked yet.
const std::string kNoEnding(59, '0');

// From the start of level 23 to the fainted beast in the bar (room 2).
constexpr const char* kBeastTaken =
    "tap stickPick\nconfirm\nswipe -400\nwait 0.6\ndrag itemStick beastSpot\nwait 2.3\n"
    "tap aniFaint\nconfirm\n";
// ... to the earthworm in the bar beside the beast.
const std::string kWormDug = std::string(kBeastTaken) + "drag itemAni1 soil\nwait 1.1\nconfirm\n";
// ... to the caught fish in the bar, back in room 1.
const std::string kFishCaught =
    kWormDug + "drag itemEarthworm pond\nwait 0.8\ntap fish1\nconfirm\nwait 1.5\nswipe 400\n"
               "wait 0.6\n";

class Level23 : public play_testing::GamePlay {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(play(23)); }
};

// A retry while the fork strikes, while the beast digs, while the fish leaps or while it cooks:
// the old action hands nothing into the new bar, reports no step and unlocks no ending, no blocker
// is left on, and the field, the pond and the casserole stand as at the start.
TEST_F(Level23, ARetryInTheMiddleOfAnAnimationLeavesACleanPlay) {
    struct Case {
        const char* what;
        std::string lead;  // from the level's start into the animation
    };
    const Case cases[] = {
        {"the strike",
         "tap stickPick\nconfirm\nswipe -400\nwait 0.6\ndrag itemStick beastSpot\nwait 1.2\n"
         "expect shown runtuBg2\n"},
        {"the dig", std::string(kBeastTaken) + "drag itemAni1 soil\nwait 0.5\nexpect shown aniDig\n"},
        {"the leap", kWormDug + "drag itemEarthworm pond\nwait 1\nexpect shown fish1\n"},
        {"the cooking", kFishCaught + "drag itemFish casserole\ntap snCasserole\nwait 0.5\n"
                                      "expect shown cook2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(play(23));
        ASSERT_NO_FATAL_FAILURE(walk(c.lead));
        // The steps solved before the retry stay solved; the old action adds none.
        const std::string steps = archive();
        ASSERT_NO_FATAL_FAILURE(retry());
        player->seconds(2.5);
        EXPECT_EQ(game::itemControl::itemNum, 0);
        EXPECT_FALSE(shown("itemMask"));
        EXPECT_FALSE(shown("aniMask"));
        for (const char* gone : {"runtuBg1", "runtuBg2", "broAttack", "moon", "aniFaint",
                                 "watermelon2", "aniDig", "fish1", "spray", "snCasserole", "cook1",
                                 "cook2", "broScard"})
            EXPECT_FALSE(shown(gone)) << gone;
        for (const char* there : {"stickPick", "aniNromal", "watermelon1", "broNormal", "moveFish",
                                  "casserole", "sisNormal", "redNormal"})
            EXPECT_TRUE(shown(there)) << there;
        EXPECT_EQ(archive(), steps);
        EXPECT_EQ(world->store().getString("achievementString", kNoEnding), kNoEnding);
    }
}

}  // namespace
