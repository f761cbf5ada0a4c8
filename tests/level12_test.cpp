// Level 12 beyond its walkthroughs: the cicada's chirps 3 s apart at most, where the boiling oil
// jumps while a food fries, and a fried food finding the bar full. Everything the player does goes through pointer events at the
// objects' screen positions, written as walkthrough lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework/itemControl.h"
#include "levels/plot12.h"
#include "play_fixture.h"
#include "support/log_capture.h"

namespace {

// From the start to the lump of dough in the bar, the dough made in the basin.
constexpr const char* kDough =
    "tap waterPick\nconfirm\ntap flourPick\nconfirm\ndrag itemFlour basin\n"
    "drag itemCupWater basinFlour\ntap doughPick\nconfirm\n";

class Level12 : public play_testing::GamePlay {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(play(12)); }
};

// A chirp locks out the next ones for 3 s: taps at 0 s and 1 s chirp once, a tap at 4 s again.
// Every tap writes its dashes to the log, every chirp its exclamation marks.
TEST_F(Level12, ATappedCicadaChirpsAtMostOnceIn3Seconds) {
    testing_support::LogCapture log;
    auto count = [&log](const std::string& line) {
        return std::count(log.infos().begin(), log.infos().end(), line);
    };
    ASSERT_NO_FATAL_FAILURE(walk("swipe -400\nwait 0.5\ntap cicadaFly\nwait 1\ntap cicadaFly\n"));
    EXPECT_EQ(count("----------"), 2);
    EXPECT_EQ(count("!!!!!!!!!!!!!!!!!"), 1);
    ASSERT_NO_FATAL_FAILURE(walk("wait 3\ntap cicadaFly\n"));
    EXPECT_EQ(count("----------"), 3);
    EXPECT_EQ(count("!!!!!!!!!!!!!!!!!"), 2);
}

// Each of the three jumps puts the oil about a falling diagonal: x in [0, 21] and x + y in
// [28, 33], and the jumps do not all land on one spot.
TEST_F(Level12, TheOilJumpsAboutItsDiagonalWhileAFoodFries) {
    ASSERT_NO_FATAL_FAILURE(walk(std::string(kDough) + "drag itemDough fryer\n"));
    ASSERT_TRUE(shown("oil"));
    rt::Vec3 jumps[3];
    for (rt::Vec3& at : jumps) {
        at = find("oil")->localPosition();
        EXPECT_GE(at.x, 0);
        EXPECT_LE(at.x, 21);
        EXPECT_GE(at.x + at.y, 28 - 1e-4f);
        EXPECT_LE(at.x + at.y, 33 + 1e-4f);
        EXPECT_EQ(at.z, 0);
        player->seconds(0.7);
    }
    EXPECT_FALSE(jumps[0].x == jumps[1].x && jumps[1].x == jumps[2].x);
}

// The fryer holds no blocker, so the bar can fill while a food fries: the fritters then stay by
// the fryer as a pick-up, and the fryer is free for the next food.
TEST_F(Level12, FrittersFindingTheBarFullStayByTheFryer) {
    ASSERT_NO_FATAL_FAILURE(walk(std::string(kDough) + "drag itemDough fryer\n"));
    fillBar({"itemKnife", "itemTomato", "itemDoughnut", "itemBook1", "itemRod"});
    ASSERT_EQ(game::itemControl::itemNum, 5);
    testing_support::LogCapture log;
    player->seconds(2.2);
    EXPECT_TRUE(log.hasError({"item bar full", "itemFritters"}));
    EXPECT_TRUE(shown("keptFritters"));
    EXPECT_FALSE(shown("itemMask")) << "a card opened into the full bar";
    EXPECT_FALSE(shown("oil"));
    EXPECT_FALSE(find("plotManager/plot")->getComponent<game::plot12>()->isUse);
}

}  // namespace
