// Level 30 beyond its walkthroughs: a retry while the angry octopus waits for its judgement (the
// one long animation that leaves the input open: the finale and the octopus attack hold the
// blocker over the header too) starts a clean play. What the player does goes through pointer
// events at the objects' screen positions.
#include <gtest/gtest.h>

#include <string>

#include "framework/itemControl.h"
#include "play_fixture.h"

namespace {

class Level30 : public play_testing::GamePlay {};

// The retry comes half a second after the shoes were taken with the octopus in them: ending 57
// is stored already, but the judgement still due neither ends the new play nor shows an end
// screen, the octopus sits calm in the shoes again and the tent is closed.
TEST_F(Level30, ARetryBeforeTheAngryOctopusIsJudgedLeavesACleanPlay) {
    ASSERT_NO_FATAL_FAILURE(play(30));
    ASSERT_NO_FATAL_FAILURE(walk("tap shoesNormal\nwait 0.5\nexpect shown octoAngry\n"));
    ASSERT_TRUE(tap("settingButton"));
    player->frames(1);
    ASSERT_TRUE(tap("settingLayer/panel/restartButton"));
    player->frames(2);
    ASSERT_FALSE(shown("settingLayer"));
    player->seconds(3);
    EXPECT_EQ(game::itemControl::itemNum, 0);
    EXPECT_FALSE(shown("aniMask"));
    EXPECT_FALSE(shown("overLayer"));
    EXPECT_EQ(world->store().getString("achievementString", "-").find('1'), 57u);
    for (const char* gone : {"tentOpen", "tentOpenAll", "shoesWithOctopus", "octoAngry"})
        EXPECT_FALSE(shown(gone)) << gone;
    for (const char* there : {"tent", "octopus", "shoesNormal"}) EXPECT_TRUE(shown(there)) << there;
    // The new play goes on: the octopus is caught and the shoes are safe to take.
    ASSERT_NO_FATAL_FAILURE(
        walk("tap octopus\nconfirm\ntap shoesNormal\nconfirm\n"
             "expect shown itemShoes\nexpect hidden overLayer\n"));
}

}  // namespace
