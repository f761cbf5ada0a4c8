// Level 26 beyond its walkthroughs: the oven refuses egg liquid while it bakes (there is only one
// liquid a play, so a second one stands in for a player who got one more), and a retry in the
// middle of every long animation starts a clean play. What the player does goes through pointer
// events at the objects' screen positions.
#include <gtest/gtest.h>

#include <string>

#include "framework/itemControl.h"
#include "play_fixture.h"

namespace {

// From the start of level 26 to the egg liquid in the bar, in the kitchen (room 1).
constexpr const char* kLiquid =
    "tap eggPick\nconfirm\nswipe -400\nwait 0.6\ntap greenRingPick\nconfirm\n"
    "drag itemGreenRing greenRingSpot\nwait 2.1\ntap itemDadanqi\nconfirm\nswipe 400\nwait 0.6\n"
    "drag itemEgg basinEmpty\ndrag itemDadanqi basinEgg\nwait 3.1\nconfirm\n"
    "expect shown itemDanye\n";

class Level26 : public play_testing::GamePlay {
protected:
    game::itemControl& bar() const { return *find("itemMount")->getComponent<game::itemControl>(); }
};

// A closed oven and a baking one give the liquid straight back; the bake that runs hands out one
// cake only.
TEST_F(Level26, TheOvenRefusesEggLiquidWhileClosedOrBaking) {
    ASSERT_NO_FATAL_FAILURE(play(26));
    ASSERT_NO_FATAL_FAILURE(walk(kLiquid));
    ASSERT_TRUE(drop("itemDanye", "ovenSpot"));
    EXPECT_TRUE(inBar("itemDanye"));
    EXPECT_FALSE(shown("cake"));
    ASSERT_NO_FATAL_FAILURE(
        walk("tap ovenClosed\ndrag itemDanye ovenSpot\nexpect shown cake\n"
             "wait 1\n"));
    fillBar({"itemDanye"});
    ASSERT_TRUE(drop("itemDanye", "ovenSpot"));
    EXPECT_TRUE(inBar("itemDanye"));
    ASSERT_NO_FATAL_FAILURE(walk("wait 3\nconfirm\nexpect shown itemDangao\nwait 4\n"));
    EXPECT_FALSE(shown("itemMask"));
    EXPECT_EQ(game::itemControl::itemNum, 2);
}

// A retry from the settings panel in the middle of each long animation, or going back to the level
// select and starting the level again, starts a clean play: nothing of the old play comes into
// the new bar, no ending is unlocked late, the brother, the ring and red stand as at the start, no
// blocker is left on, and no late outcome ends the new play.
TEST_F(Level26, ARetryInTheMiddleOfAnAnimationLeavesACleanPlay) {
    struct Case {
        const char* name;
        std::string lead;  // from the level's start into the animation
    };
    const Case cases[] = {
        {"apple", "swipe -400\nwait 0.6\ntap itemApple\nwait 1.5\n"},
        {"green ring",
         "swipe -400\nwait 0.6\ntap greenRingPick\nconfirm\n"
         "drag itemGreenRing greenRingSpot\nwait 1.5\n"},
        {"miss", "swipe -400\nwait 0.6\ntap missMid\nwait 2\n"},
        {"broken egg",
         "tap eggPick\nconfirm\ndrag itemEgg broBrokenEgg\nwait 5.5\n"
         "expect shown broEggSlip\n"},
        {"beating", std::string(kLiquid).substr(0, std::string(kLiquid).find("wait 3.1")) +
                        "wait 1.5\nexpect shown dadanqi\n"},
        {"baking", std::string(kLiquid) + "tap ovenClosed\ndrag itemDanye ovenSpot\nwait 2\n"},
        {"head shake",
         "tap colaPick\nconfirm\nswipe -400\nwait 0.6\ndrag itemCola colaSpot\n"
         "wait 0.5\nexpect shown redShakeHead\n"},
        {"near miss", "swipe -400\nwait 0.6\ntap missNear0\nwait 2\n"},
        {"red angry", "swipe -400\nwait 0.6\ntap broTeases\nwait 1\n"},
    };
    for (const bool backToMenu : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (backToMenu ? ", back to the menu" : ", retry"));
            ASSERT_NO_FATAL_FAILURE(play(26));
            ASSERT_NO_FATAL_FAILURE(walk(c.lead));
            // An ending unlocked at once (the near miss, red angry) stays; no other comes late.
            const std::string endings = world->store().getString("achievementString", "-");
            ASSERT_NO_FATAL_FAILURE(retry(backToMenu));
            player->seconds(7);
            EXPECT_EQ(game::itemControl::itemNum, 0);
            EXPECT_FALSE(shown("itemMask"));
            EXPECT_FALSE(shown("aniMask"));
            EXPECT_FALSE(shown("overLayer"));
            EXPECT_EQ(world->store().getString("achievementString", "-"), endings);
            for (const char* gone : {"brotherHead", "redPuzzled", "dadanqi", "cake", "ovenOpen",
                                     "ovenHeat", "broEggSlip", "redShakeHead", "redNormal",
                                     "redGroundNo", "broKnockedDown", "redGrounAngry"})
                EXPECT_FALSE(shown(gone)) << gone;
            for (const char* there :
                 {"broher", "Ring", "tossField/itemApple", "redGround", "penzi", "basinEmpty",
                  "ovenClosed", "eggPick", "colaPick", "greenRingPick", "broEggHit", "broTeases"})
                EXPECT_TRUE(shown(there)) << there;
            EXPECT_FLOAT_EQ(find("broher")->localPosition().x, 468);
            EXPECT_FLOAT_EQ(find("broMove")->localPosition().y, 0);
        }
}

}  // namespace
