// Level 18 beyond its walkthroughs: a second tap on the bag while the shovel digs, a retry in the
// middle of the dig and of the brother's walk to the valve, and the cup served during that walk.
// Everything the player does goes through pointer events at the objects' screen positions,
// written as walkthrough lines.
#include <gtest/gtest.h>

#include <string>

#include "play_fixture.h"

namespace {

// The endings string of a store where no ending is unlocked yet.
const std::string kNoEnding(59, '0');

class Level18 : public play_testing::GamePlay {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(play()); }

    void play() { GamePlay::play(18); }

};

// The bag tapped again 1 s into the dig: the dig starts over from the shovel's rest, so the bag
// is still closed when the first dig would have ended, and opens 1.5 s after the second tap, with
// one jewel in it.
TEST_F(Level18, ASecondTapOnTheBagDigsAgainFromTheStart) {
    ASSERT_NO_FATAL_FAILURE(
        walk("tap earthBag\nwait 1\ntap earthBag\nmark shovel\nwait 0.1\nexpect moved shovel\n"
             "wait 0.8\nexpect shown earthBag\nexpect shown shovel\nexpect hidden openBag\n"
             "wait 0.7\nexpect hidden shovel\nexpect hidden earthBag\nexpect shown openBag\n"
             "expect shown Magatama\ntap Magatama\nconfirm\nexpect shown itemMagatama\n"
             "expect hidden Magatama\n"));
}

// A retry while the shovel digs or while the brother walks to the valve leaves a clean play: the
// old dig opens nothing, the old walk stores no ending and judges nothing, and the new play's tap
// sends the brother off again.
TEST_F(Level18, ARetryInTheMiddleOfAnAnimationLeavesACleanPlay) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"during the dig", "tap earthBag\nwait 0.8\nexpect shown shovel\n",
         "expect hidden shovel\nwait 1\nexpect shown earthBag\nexpect hidden openBag\n"
         "expect hidden Magatama\n"},
        {"during the walk to the valve",
         "swipe -400\nwait 0.6\ntap gardenTap\nwait 0.5\nexpect shown broMove\n",
         "wait 1\nexpect hidden broMove\nexpect hidden bigWater\nexpect hidden broScared\n"
         "expect key achievementString " + kNoEnding + "\n"
         "swipe -400\nwait 0.6\ntap gardenTap\n"
         "expect shown broMove\nwait 1.1\nexpect ending 33\nexpect shown broScared\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(play());
        ASSERT_NO_FATAL_FAILURE(walk(c.before));
        ASSERT_NO_FATAL_FAILURE(retry());
        ASSERT_NO_FATAL_FAILURE(walk(c.after));
    }
}

// The scene never lets the water run while the valve stands on "stop", so the fixture shows it to
// put the cup within reach of a play whose brother walks to the valve: the cup served during the
// walk wins, no ending 33 is stored and the brother is never knocked back.
TEST_F(Level18, TheCupServedDuringTheWalkToTheValveWins) {
    ASSERT_NO_FATAL_FAILURE(walk("swipe -400\nwait 0.6\n"));
    find("water")->setActive(true);
    ASSERT_NO_FATAL_FAILURE(
        walk("tap cupWater\nconfirm\ntap gardenTap\nexpect shown broMove\nswipe 400\nwait 0.1\n"
             "drag itemCupWater sisSpot\nexpect sound 0HaoChi audible\nexpect shown sisHappy\n"
             "wait 1\nexpect hidden broScared\nexpect hidden bigWater\nwait 1.2\n"
             "expect screen success\nexpect key achievementString " +
             kNoEnding + "\n"));
}

}  // namespace
