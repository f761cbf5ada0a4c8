// Level 8 beyond its walkthroughs: the basins that would be swallowed for nothing (the juicer's
// fill of a basin that holds juice already, the slime's jump into a basin it is in already, the
// fridge closing on a chilled basin) and the scene that keeps a player from reaching them, the
// success by the other order (the slime chilled first, the juice added last), a restart that
// starts the basin over, a full bar when the sword or the apple is handed out, and a retry in the
// middle of the sword's poke. The player acts through pointer events at the objects' screen
// positions, written as walkthrough lines; only the branches that the scene keeps out of a
// player's reach are called on the script.
#include <gtest/gtest.h>

#include <string>

#include "framework/itemControl.h"
#include "levels/plot8.h"
#include "play_fixture.h"

namespace {

// From the start of level 8: the empty basin from the fridge, and the apple in the juicer,
// pressed; back in room 1 with the sword and the basin in the bar.
constexpr const char* kJuiceReady =
    "tap close1\ntap snBasinEmpty\nconfirm\nswipe -400\nwait 0.5\ntap snExcalibur\nwait 1.1\n"
    "confirm\ndrag itemExcalibur appleTree\nwait 4.6\ntap snApple\nconfirm\nswipe 400\n"
    "wait 0.5\ndrag itemApple juicer\ntap juicer\nwait 3.1\n";

class Level8 : public play_testing::GamePlay {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(play(8)); }

    game::plot8& script() const { return *find("plotManager/plot")->getComponent<game::plot8>(); }
};

// A basin with juice already, dropped on the juicer, is taken by none of its targets: it stays in
// the bar, and the juicer is not emptied. The script itself, asked to fill a basin that holds
// juice, empties the juicer and reports its step but hands nothing out (the basin would be lost),
// which is why the scene offers it only the basins without juice.
TEST_F(Level8, JuicerTakesNoBasinThatHoldsJuice) {
    ASSERT_NO_FATAL_FAILURE(walk(kJuiceReady));
    ASSERT_NO_FATAL_FAILURE(
        walk("drag itemBasinEmpty juicer\nconfirm\nexpect shown itemMount/slot1/basinApple\n"));
    ASSERT_EQ(game::plot8::basinPhase, game::plot8::APPLE);
    ASSERT_NO_FATAL_FAILURE(
        walk("drag basinApple juicer\nexpect shown itemMount/slot1/basinApple\n"
             "expect hidden itemMask\n"));
    EXPECT_EQ(game::plot8::basinPhase, game::plot8::APPLE);
    EXPECT_EQ(game::itemControl::itemNum, 2);

    // The branch the scene keeps out of reach, as the script has it.
    for (int phase : {game::plot8::APPLE, game::plot8::SLIMEAPPLE, game::plot8::SLIMEICEAPPLE}) {
        SCOPED_TRACE(phase);
        game::plot8::basinPhase = phase;
        script().OnGetJuicer("basinApple");
        player->frames(2);
        EXPECT_FALSE(shown("itemMask")) << "a card opened";
        EXPECT_EQ(game::itemControl::itemNum, 2);
        EXPECT_EQ(game::plot8::basinPhase, phase);
        EXPECT_TRUE(shown("inner"));
        EXPECT_FALSE(shown("innerJuice"));
    }
    EXPECT_EQ(archive(), "1111100");
}

// Once the slime has jumped, its basin spot is gone: no basin can be dropped there again. The
// script's jump in a later phase reports its step and bars the attack without moving anything;
// and the fridge, which takes no chilled basin, would only close its doors on one.
TEST_F(Level8, SlimeJumpsOnceAndAChilledBasinOnlyClosesTheFridge) {
    ASSERT_NO_FATAL_FAILURE(
        walk("tap close1\ntap snBasinEmpty\nconfirm\nswipe -400\nwait 0.5\n"
             "drag itemBasinEmpty jumpMask\nwait 0.6\nexpect hidden jumpMask\n"
             "expect shown snbasinSlime\n"));
    rt::Object* basin = find("snbasinSlime");
    const rt::Vec3 at = basin->localPosition();
    game::plot8& plot = script();
    plot.canAttack = true;
    plot.OnSlimeJump();
    player->seconds(0.6);
    EXPECT_FALSE(plot.canAttack);
    EXPECT_EQ(game::plot8::basinPhase, game::plot8::SLIME);
    EXPECT_TRUE(shown("snbasinSlime"));
    EXPECT_FALSE(shown("slime"));
    EXPECT_EQ(basin->localPosition(), at);

    ASSERT_NO_FATAL_FAILURE(walk("swipe 400\nwait 0.5\nexpect shown open1\n"));
    for (int phase : {game::plot8::SLIMEICE, game::plot8::SLIMEICEAPPLE}) {
        SCOPED_TRACE(phase);
        game::plot8::basinPhase = phase;
        plot.OnPut();
        player->frames(1);
        EXPECT_EQ(game::plot8::basinPhase, phase);
        ASSERT_NO_FATAL_FAILURE(
            walk("expect shown close1\nexpect shown close2\nexpect hidden open2\n"
                 "expect hidden snBasinEmpty\nexpect hidden snBasinApple\n"
                 "expect hidden snBasinSlimeice\nexpect hidden snBasinSlimeAppleice\n"
                 "tap close1\n"));
    }
}

// The other order of the success: the slime jumps into the empty basin, the fridge chills it,
// and the juicer adds the juice last; sis is pleased all the same.
TEST_F(Level8, ChilledSlimeWithJuiceAddedLastPleasesHer) {
    ASSERT_NO_FATAL_FAILURE(
        walk("tap close1\ntap snBasinEmpty\nconfirm\nswipe -400\nwait 0.5\n"
             "drag itemBasinEmpty jumpMask\nwait 0.6\ntap snbasinSlime\nconfirm\n"
             "tap snExcalibur\nwait 1.1\nconfirm\ndrag itemExcalibur appleTree\nwait 4.6\n"
             "tap snApple\nconfirm\nswipe 400\nwait 0.5\n"
             "drag basinSlime fridge\nexpect shown snBasinSlimeice\ntap close2\n"
             "tap snBasinSlimeice\nconfirm\ndrag itemApple juicer\ntap juicer\n"
             // Before the juice is ready the chilled basin comes back.
             "drag basinSlimeIce juicer\nexpect shown itemMount/slot1/basinSlimeIce\nwait 3.1\n"
             "drag basinSlimeIce juicer\nconfirm\n"
             "expect shown itemMount/slot1/basinSlimeAppleIce\n"
             "drag basinSlimeAppleIce sisMount\nwait 1.7\nexpect shown ok\nwait 2.2\n"
             "expect screen success\nexpect key stepsArchive_8 1111111\n"));
    EXPECT_EQ(game::plot8::basinPhase, game::plot8::SLIMEICEAPPLE);
}

// A level started again starts its basin over: after the slime had jumped into it, the empty
// basin of the new play goes into the fridge as an empty basin, not as a chilled slime.
TEST_F(Level8, RestartStartsTheBasinOver) {
    ASSERT_NO_FATAL_FAILURE(
        walk("tap close1\ntap snBasinEmpty\nconfirm\nswipe -400\nwait 0.5\n"
             "drag itemBasinEmpty jumpMask\nwait 0.6\n"));
    ASSERT_EQ(game::plot8::basinPhase, game::plot8::SLIME);
    ASSERT_NO_FATAL_FAILURE(
        walk("start 8\nexpect shown slime\nexpect shown jumpMask\ntap close1\ntap snBasinEmpty\n"
             "confirm\ndrag itemBasinEmpty fridge\nexpect shown snBasinEmpty\n"
             "expect hidden snBasinSlimeice\nexpect shown close1\n"));
    EXPECT_EQ(game::plot8::basinPhase, game::plot8::EMPTY);
}

// The sword drawn and the apple picked while the bar is full: the bar refuses their cards, and
// each stays in the scene, the sword back in its stone, where a later tap takes it once a slot is
// free.
TEST_F(Level8, FullBarKeepsTheSwordAndTheAppleInTheScene) {
    ASSERT_NO_FATAL_FAILURE(walk("tap close1\ntap snBasinEmpty\nconfirm\nswipe -400\nwait 0.5\n"));
    fillBar({"itemKnife", "itemTomato", "itemDoughnut", "itemBook1"});
    ASSERT_EQ(game::itemControl::itemNum, 5);
    ASSERT_NO_FATAL_FAILURE(walk("tap snExcalibur\nwait 1.1\nexpect hidden itemMask\n"));
    EXPECT_TRUE(shown("snExcalibur"));
    EXPECT_FLOAT_EQ(find("snExcalibur")->localPosition().y, 0);
    EXPECT_FALSE(script().isDrawing);
    // The basin goes under the slime: a slot is free, and the sword can be drawn. Back from the
    // tree, it fills the bar again, and the landed apple stays on the ground.
    ASSERT_NO_FATAL_FAILURE(
        walk("drag itemBasinEmpty jumpMask\nwait 0.6\ntap snExcalibur\nwait 1.1\nconfirm\n"
             "expect shown itemMount/slot4/itemExcalibur\nexpect hidden snExcalibur\n"
             "drag itemExcalibur appleTree\nwait 4.6\nexpect shown itemMount/slot4/itemExcalibur\n"
             "tap snApple\nexpect hidden itemMask\nexpect shown snApple\n"));
    EXPECT_TRUE(script().isAppleFall);
    EXPECT_EQ(game::itemControl::itemNum, 5);
}

// A retry from the settings panel while the sword pokes the tree ends the poke with the old
// level: the sword it was to give back never reaches the new play's bar, and the new play's
// apple hangs in its tree.
TEST_F(Level8, RetryWhileTheSwordPokesGivesNothingBack) {
    ASSERT_NO_FATAL_FAILURE(
        walk("swipe -400\nwait 0.5\ntap snExcalibur\nwait 1.1\nconfirm\n"
             "drag itemExcalibur appleTree\nwait 1\nexpect shown excalibur\n"
             "tap settingButton\nwait 0.2\ntap Canvas/settingLayer/panel/restartButton\n"
             "wait 5\nexpect hidden excalibur\nexpect shown snExcalibur\n"
             "expect hidden itemMount/slot0\n"));
    EXPECT_EQ(game::itemControl::itemNum, 0);
    EXPECT_FALSE(script().isAppleFall);
    EXPECT_FLOAT_EQ(find("snApple")->localPosition().y, 0);
}

}  // namespace
