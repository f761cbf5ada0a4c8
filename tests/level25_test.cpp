// Level 25 beyond its walkthroughs: the star's colour loop when a second star reaches the brother,
// and the star taken while he is in the air. Everything the player does goes through pointer
// events at the objects' screen positions, written as walkthrough lines.
#include <gtest/gtest.h>

#include "platform/tween.h"
#include "play_fixture.h"

namespace {

class Level25 : public play_testing::GamePlay {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(play(25)); }

    /// Stops the tweens playing on the standing brother (the star's colour loop); answers how
    /// many there were.
    int stopColourLoop() {
        rt::Object* brother = find("marioIdel");
        EXPECT_TRUE(brother);
        return brother ? world->findSystem<rt::TweenService>()->killTweensOf(*brother) : 0;
    }
};

// The star's colours loop from the first star on; a second star (one the bar was given) starts no
// second loop that would fight the first over the brother's colour.
TEST_F(Level25, ASecondStarStartsNoSecondColourLoop) {
    ASSERT_NO_FATAL_FAILURE(walk("swipe -400\nwait 0.6\ntap starPick\nconfirm\n"
                                 "drag itemStarMario starSpot\nwait 0.1\n"));
    EXPECT_GT(stopColourLoop(), 0);
    fillBar({"itemStarMario"});
    ASSERT_NO_FATAL_FAILURE(walk("drag itemStarMario starSpot\n"
                                 "expect sound 马里奥吃无敌星星 audible\nwait 0.1\n"));
    EXPECT_EQ(stopColourLoop(), 0);
}

// The star dropped on the brother while he is in the air: the standing pose waits for the
// landing instead of showing beside the jumping one, and the landing counts as a starred one.
TEST_F(Level25, TheStarTakenInTheAirShowsTheStandingPoseOnLanding) {
    ASSERT_NO_FATAL_FAILURE(walk("swipe -400\nwait 0.6\ntap marioIdel\nwait 0.7\n"
                                 "tap starPick\nconfirm\ntap marioIdel\n"
                                 "drag itemStarMario starSpot\nexpect shown marioJump\n"
                                 "expect hidden marioIdel\nwait 0.3\nexpect hidden marioJump\n"
                                 "expect shown marioIdel\nexpect hidden marioStun\n"
                                 "tap marioIdel\nwait 0.3\nexpect shown brickBroken\n"));
}

}  // namespace
