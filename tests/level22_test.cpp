// Level 22 beyond its walkthroughs: the oven (its door around the knob's bakes, a bake on a full
// bar, the door worked during a bake), the hand-outs on a full bar, the tasting's kept slot, a
// serve while the bare-headed swing runs, and the reaction of each diner. Everything the player
// does goes through pointer events at the objects' screen positions, written as walkthrough lines.
#include <gtest/gtest.h>

#include <string>

#include "framework/itemControl.h"
#include "play_fixture.h"

namespace {

// A bake of the knob with nothing inside, its baked pizza confirmed into the bar.
constexpr const char* kKnobPizza = "tap ovenKnob\nwait 2.1\nconfirm\n";
// To room 2 with the iron can on the brother's head.
constexpr const char* kHelmetOn =
    "swipe -400\nwait 0.6\ntap ironcanPick\nconfirm\ndrag itemIroncan canSpot\n";

class Level22 : public play_testing::GamePlay {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(play(22)); }

    /// Fills the free slots of the bar with items of other levels, `keep` slots left free.
    void fillUp(int keep = 0) {
        const char* junk[] = {"itemKnife", "itemTomato", "itemDoughnut", "itemBook1", "itemKey"};
        for (int i = 0; game::itemControl::itemNum < 5 - keep; ++i) fillBar({junk[i]});
    }
    /// Whether a pick-up card is open.
    bool cardOpen() const { return find("uiItemList")->childCount() > 0; }
};

// The knob bakes with the door open: the baking picture takes the door's place, the oven is shut
// afterwards, and the next tap on the door opens it again (not a second close).
TEST_F(Level22, TheKnobBakingWithTheDoorOpenShutsTheDoor) {
    ASSERT_NO_FATAL_FAILURE(
        walk("tap ovenDoor1\nexpect shown ovenDoor2\ntap ovenKnob\nexpect hidden ovenDoor2\n"
             "expect shown ovenDoor3\nwait 2.1\nconfirm\nexpect shown ovenDoor1\n"
             "expect hidden ovenDoor2\ntap ovenDoor1\nexpect shown ovenDoor2\n"
             "expect hidden ovenDoor1\n"));
}

// A bake that ends on a full bar keeps its pizza in the oven (no card); once there is room, the
// door opened and closed on it bakes it again and hands it out.
TEST_F(Level22, ABakeEndingOnAFullBarLeavesThePizzaForTheNextDoorClose) {
    fillBar({"itemIroncan"});
    ASSERT_NO_FATAL_FAILURE(walk("tap ovenKnob\nwait 0.5\n"));
    fillUp();
    ASSERT_NO_FATAL_FAILURE(walk("wait 1.6\nexpect shown ovenDoor1\nexpect hidden ovenDoor3\n"));
    EXPECT_FALSE(cardOpen());
    EXPECT_TRUE(shown("snpizza"));
    ASSERT_NO_FATAL_FAILURE(
        walk("swipe -400\nwait 0.6\ndrag itemIroncan canSpot\nswipe 400\nwait 0.6\n"
             "tap ovenDoor1\nexpect shown snpizza\ntap ovenDoor2\nexpect shown ovenDoor3\n"
             "wait 2.1\nconfirm\nexpect hidden snpizza\n"));
    EXPECT_TRUE(inBar("itemDurianPizzaCooked"));
}

// A raw pizza offered while a baked one waits in the oven is refused and comes back: one bake
// could hand out only one of the two.
TEST_F(Level22, ARawPizzaIsRefusedWhileAPizzaWaitsInTheOven) {
    fillBar({"itemIroncan"});
    ASSERT_NO_FATAL_FAILURE(walk("tap ovenKnob\nwait 0.5\n"));
    fillUp();
    ASSERT_NO_FATAL_FAILURE(
        walk("wait 1.6\nswipe -400\nwait 0.6\ndrag itemIroncan canSpot\n"
             "swipe 400\nwait 0.6\ntap ovenDoor1\nexpect shown snpizza\n"));
    fillBar({"itemDurianPizza"});
    ASSERT_NO_FATAL_FAILURE(walk("drag itemDurianPizza ovenSpot\n"));
    EXPECT_TRUE(inBar("itemDurianPizza"));
}

// The door opened and closed while a pizza bakes starts a second bake: both hand out a baked
// pizza, and the oven shows baking until the second one ends.
TEST_F(Level22, TheDoorWorkedDuringABakeBakesAgainAndBothHandOut) {
    fillBar({"itemIroncan"});
    ASSERT_NO_FATAL_FAILURE(walk("tap ovenKnob\nwait 0.5\n"));
    fillUp();
    ASSERT_NO_FATAL_FAILURE(
        walk("wait 1.6\nswipe -400\nwait 0.6\ndrag itemIroncan canSpot\nswipe 400\nwait 0.6\n"
             "tap ovenDoor1\ntap ovenDoor2\nwait 0.5\ntap ovenDoor3\nexpect shown ovenDoor2\n"
             "tap ovenDoor2\nwait 1.5\nexpect shown ovenDoor3\n"));
    // The first bake's card (its slot was the can's); the second finds the bar full and keeps
    // its pizza, as the first one did on the full bar.
    ASSERT_NO_FATAL_FAILURE(
        walk("confirm\nwait 0.6\nexpect hidden ovenDoor3\n"
             "expect shown ovenDoor1\n"));
    EXPECT_TRUE(inBar("itemDurianPizzaCooked"));
    EXPECT_TRUE(shown("snpizza"));
}

// On a full bar nothing is handed out and nothing is lost: the landed durian lies, the helmet stays
// on, the knob does not bake.
TEST_F(Level22, AFullBarLeavesTheDurianTheHelmetAndTheKnobAsTheyAre) {
    struct Case {
        const char* name;
        std::string lead;
        const char* tap;
        const char* stays;
    };
    const Case cases[] = {
        {"durian",
         std::string(kHelmetOn) +
             "tap snExcalibur\nwait 1.1\nconfirm\ndrag itemExcalibur durianTree\nwait 3.1\n",
         "sndurian", "wait 0.5\nexpect shown sndurian\n"},
        {"helmet", kHelmetOn, "snIroncanHelmet", "expect shown snIroncanHelmet\n"},
        {"knob", "", "ovenKnob",
         "expect hidden ovenDoor3\nwait 2.1\nexpect hidden snpizza\nexpect shown ovenDoor1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(play(22));
        ASSERT_NO_FATAL_FAILURE(walk(c.lead));
        fillUp();
        EXPECT_NO_FATAL_FAILURE(walk(std::string("tap ") + c.tap + "\n" + c.stays));
        EXPECT_FALSE(cardOpen());
        EXPECT_EQ(game::itemControl::itemNum, 5);
    }
}

// The bar fills while the sword slides out: it stays standing, and once there is room a second
// tap pulls it and hands it out.
TEST_F(Level22, TheSwordPulledIntoABarThatFilledMeanwhileStaysToBePulledAgain) {
    fillBar({"itemIroncan"});
    ASSERT_NO_FATAL_FAILURE(walk("swipe -400\nwait 0.6\ntap snExcalibur\n"));
    fillUp();
    ASSERT_NO_FATAL_FAILURE(walk("wait 1.1\nexpect shown snExcalibur\n"));
    EXPECT_FALSE(cardOpen());
    ASSERT_NO_FATAL_FAILURE(
        walk("drag itemIroncan canSpot\ntap snExcalibur\nwait 1.1\nconfirm\n"
             "expect hidden snExcalibur\n"));
    EXPECT_TRUE(inBar("itemExcalibur"));
}

// The baked pizza's slot is kept while the brother tastes it: a knob bake that ends meanwhile finds
// the bar full and keeps its pizza in the oven, and the cut pizza still comes.
TEST_F(Level22, TheTastingKeepsTheSlotOfTheCutPizza) {
    ASSERT_NO_FATAL_FAILURE(walk(kKnobPizza));
    fillUp(1);
    ASSERT_NO_FATAL_FAILURE(walk("tap ovenKnob\n"));
    fillUp();
    ASSERT_NO_FATAL_FAILURE(
        walk("swipe -400\nwait 0.6\ndrag itemDurianPizzaCooked eatSpot\n"
             "expect shown broEat\nwait 1.6\nexpect shown broNormal\n"
             "confirm\nswipe 400\nwait 0.6\nexpect shown snpizza\n"));
    EXPECT_TRUE(inBar("itemDurianPizzaCooked2"));
}

// A serve started while the bare-headed swing runs: the swing decides first (ending 41 at 2 s),
// the serve's reaction and its ending 42 never come.
TEST_F(Level22, AServeDuringTheBareHeadedSwingLeavesTheSwingsEndingAlone) {
    ASSERT_NO_FATAL_FAILURE(
        walk(std::string(kKnobPizza) +
             "swipe -400\nwait 0.6\ntap snExcalibur\nwait 1.1\nconfirm\n"
             "drag itemExcalibur durianTree\nswipe 400\nwait 0.4\n"
             "drag itemDurianPizzaCooked redMount\nexpect shown aniMask\nwait 2\n"
             "expect ending 41\nexpect hidden redOk\nexpect shown redNormal\nwait 2.1\n"
             "expect screen failure\nexpect key achievementString " +
             std::string(41, '0') + "1" + std::string(17, '0') + "\n"));
}

// Each diner's reaction: the whole baked pizza (2) pleases the one served while the other two sigh
// (ending 42); the raw pizza (0; put into the bar here in place of one made in the kitchen)
// disappoints the one served alone.
TEST_F(Level22, EachDinerReactsToTheDishAndTheOthersSighOnlyAtAScoreOfTwo) {
    struct Case {
        const char* spot;
        bool liked;
        std::string expected;
    };
    const Case cases[] = {
        {"sisMount", true,
         "expect sound 小红叹气 audible\nexpect sound 小黑叹气 audible\nexpect shown sisOk\n"
         "expect shown redNo\nexpect shown blackNo\nexpect hidden redNormal\n"},
        {"redMount", true,
         "expect sound 0BuHaoChi audible\nexpect sound 小黑叹气 audible\nexpect shown redOk\n"
         "expect shown sisNo\nexpect shown blackNo\nexpect hidden blackNormal\n"},
        {"blackMount", true,
         "expect sound 0BuHaoChi audible\nexpect sound 小红叹气 audible\nexpect shown blackOk\n"
         "expect shown sisNo\nexpect shown redNo\nexpect hidden sisNormal\n"},
        {"sisMount", false,
         "expect sound 0BuHaoChi audible\nexpect shown sisNo\nexpect shown redNormal\n"
         "expect shown blackNormal\n"},
        {"redMount", false,
         "expect sound 小红叹气 audible\nexpect shown redNo\nexpect shown sisNormal\n"
         "expect shown blackNormal\n"},
        {"blackMount", false,
         "expect sound 小黑叹气 audible\nexpect shown blackNo\nexpect shown sisNormal\n"
         "expect shown redNormal\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.spot) + (c.liked ? " liked" : " raw"));
        ASSERT_NO_FATAL_FAILURE(play(22));
        if (c.liked)
            ASSERT_NO_FATAL_FAILURE(walk(kKnobPizza));
        else
            fillBar({"itemDurianPizza"});
        const std::string item = c.liked ? "itemDurianPizzaCooked" : "itemDurianPizza";
        const std::string ending =
            c.liked ? std::string(42, '0') + "1" + std::string(16, '0') : std::string(59, '0');
        ASSERT_NO_FATAL_FAILURE(walk("drag " + item + " " + c.spot + "\nwait 1.6\n" + c.expected +
                                     "expect hidden aniMask\nexpect key achievementString " +
                                     ending + "\nwait 2.1\nexpect screen failure\n"));
    }
}

}  // namespace
