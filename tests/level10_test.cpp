// Level 10 beyond its walkthroughs: a full bar when the tea plant or the unblocked milk-tea pour
// hands something out, a stone dropped into the pitcher while the crow drinks or just before its
// cup of water, and a stone thrown at the crow as it takes off. Everything the player does goes
// through pointer events at the objects' screen positions, written as walkthrough lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework/itemControl.h"
#include "levels/plot10.h"
#include "play_fixture.h"
#include "support/log_capture.h"

namespace {

// From the start to the crow drinking from the full pitcher (the cup of water from the tap), in
// the yard, with the empty cup back in the bar.
constexpr const char* kCrowDrinks =
    "tap cupPick1\nconfirm\ndrag itemCupEmpty waterTap\nconfirm\nswipe -400\nwait 0.5\n"
    "drag itemCupWater pitcher\n";

class Level10 : public play_testing::GamePlay {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(play(10)); }

    game::plot10& script() const {
        return *find("plotManager/plot")->getComponent<game::plot10>();
    }
};

TEST_F(Level10, FreshLeavesFindingTheBarFullStayByThePlant) {
    fillBar({"itemKnife", "itemTomato", "itemDoughnut", "itemBook1", "itemRod"});
    testing_support::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(walk("tap teaPlant\nwait 2.1\n"));
    EXPECT_TRUE(log.hasError({"item bar full", "itemTeaFresh"}));
    EXPECT_TRUE(shown("keptTeaFresh"));
    EXPECT_FALSE(shown("itemMask")) << "a card opened into the full bar";
    EXPECT_FALSE(shown("aniMask"));
    // The plant gave its leaves: tapping it again cuts nothing more.
    ASSERT_NO_FATAL_FAILURE(walk("tap teaPlant\n"));
    EXPECT_FALSE(shown("scissors"));
}

// The milk tea pours without the input blocker, so the bar can fill while it pours: the filled
// cup then stays by the teapot, and the teapot is ready for the next cup.
TEST_F(Level10, MilkTeaFindingTheBarFullStaysByTheTeapot) {
    ASSERT_NO_FATAL_FAILURE(walk(std::string(kCrowDrinks) +
                                 "wait 4.7\ntap key\nconfirm\ndrag itemKey snlock\n"
                                 "tap milkPick\nconfirm\nswipe 400\nwait 0.5\n"
                                 "tap teaPlant\nwait 2.1\nconfirm\ndrag itemTeaFresh pan\n"
                                 "wait 2.1\nconfirm\ndrag itemTea teapotWater\nwait 0.3\n"
                                 "drag itemMilk teapotTea\nwait 0.3\n"
                                 "drag itemCupEmpty teapotAsamu\n"));
    ASSERT_TRUE(shown("Cup"));
    EXPECT_FALSE(shown("aniMask"));
    fillBar({"itemKnife", "itemTomato", "itemDoughnut", "itemBook1", "itemRod"});
    ASSERT_EQ(game::itemControl::itemNum, 5);
    testing_support::LogCapture log;
    player->seconds(1.6);
    EXPECT_TRUE(log.hasError({"item bar full", "itemAsamuCup"}));
    EXPECT_TRUE(shown("keptAsamuCup"));
    EXPECT_FALSE(shown("itemMask"));
    EXPECT_FALSE(shown("Cup"));
    EXPECT_FALSE(script().isPour);
    const rt::Vec3 rest = find("teapotAsamu")->localPosition();
    EXPECT_FLOAT_EQ(rest.x, -200);
    EXPECT_FLOAT_EQ(rest.y, 20);
}

// A milk tea kept by the teapot (the bar was full) holds the place of the next: a second cup comes
// back instead of pouring, since its milk tea could find the bar full again and be lost.
TEST_F(Level10, MilkTeaWaitingByTheTeapotRefusesTheNextCup) {
    ASSERT_NO_FATAL_FAILURE(walk(std::string(kCrowDrinks) +
                                 "wait 4.7\ntap key\nconfirm\ndrag itemKey snlock\n"
                                 "tap milkPick\nconfirm\nswipe 400\nwait 0.5\n"
                                 "tap cupPick2\nconfirm\n"
                                 "tap teaPlant\nwait 2.1\nconfirm\ndrag itemTeaFresh pan\n"
                                 "wait 2.1\nconfirm\ndrag itemTea teapotWater\nwait 0.3\n"
                                 "drag itemMilk teapotTea\nwait 0.3\n"
                                 "drag itemCupEmpty teapotAsamu\n"));
    fillBar({"itemKnife", "itemTomato", "itemDoughnut", "itemBook1"});
    ASSERT_EQ(game::itemControl::itemNum, 5);
    player->seconds(1.6);
    ASSERT_TRUE(shown("keptAsamuCup"));
    ASSERT_NO_FATAL_FAILURE(walk("drag itemCupEmpty teapotAsamu\n"));
    EXPECT_TRUE(inBar("itemCupEmpty")) << "the cup did not come back";
    EXPECT_FALSE(shown("Cup"));
    EXPECT_FALSE(script().isPour);
}

// Once the full pitcher has sent the crow off, a stone comes back and the crow goes on drinking
// and flying: it does not stop to try the water again in the middle of its flight.
TEST_F(Level10, StoneWhileTheCrowDrinksOnlyComesBack) {
    ASSERT_NO_FATAL_FAILURE(walk(std::string(kCrowDrinks) +
                                 "wait 0.2\ntap stonePick1\nconfirm\ndrag itemStone pitcher\n"));
    EXPECT_TRUE(inBar("itemStone")) << "the stone did not come back";
    EXPECT_EQ(script().waterLevel, 4);
    for (double t = 0; t < 3.5; t += 0.1) {
        player->seconds(0.1);
        ASSERT_EQ(script().crowWaitSequence->timeScale(), 0) << "the crow waits again after " << t;
    }
    EXPECT_EQ(script().crowFlySequence->timeScale(), 1);
}

// A stone in the pitcher sends the crow for a 1.2 s try at the water. A cup of water poured in
// before that try ends starts the real drink: the try's end must not set the crow waiting again,
// or its waiting pictures would flip through its drinking and its flight for good.
TEST_F(Level10, CupOfWaterDuringATryAtTheWaterLeavesTheCrowDrinking) {
    ASSERT_NO_FATAL_FAILURE(
        walk("tap cupPick1\nconfirm\ndrag itemCupEmpty waterTap\nconfirm\n"
             "swipe -400\nwait 0.5\ntap stonePick1\nconfirm\n"
             "drag itemStone pitcher\ndrag itemCupWater pitcher\n"));
    ASSERT_TRUE(shown("water5"));
    for (double t = 0; t < 4; t += 0.1) {
        player->seconds(0.1);
        ASSERT_EQ(script().crowWaitSequence->timeScale(), 0) << "the crow waits again after " << t;
    }
    EXPECT_EQ(script().crowFlySequence->timeScale(), 1);
}

// A stone at the crow while it drinks lands as the crow takes off: the crow leaves its flight
// for the strike back (it caws as it dives and as it strikes, not the five calls of its flight
// off) and ends where the strike sends it, and the level ends on ending 17.
TEST_F(Level10, StoneAtTheCrowAsItTakesOffStrikesBack) {
    ASSERT_NO_FATAL_FAILURE(walk(std::string(kCrowDrinks) +
                                 "tap stonePick1\nconfirm\nwait 2.2\ndrag itemStone crow\n"));
    ASSERT_TRUE(shown("maskAll"));
    // Short clips end and leave the device: collect what starts, a frame at a time.
    rt::VoiceId heard = lastVoice();
    int caws = 0;
    for (int frame = 0; frame < 480; ++frame) {
        player->frames(1);
        for (const std::string& clip : clipsStartedAfter(heard)) caws += clip == "乌鸦啊";
        heard = std::max(heard, lastVoice());
    }
    EXPECT_EQ(caws, 2);
    const rt::Vec3 at = find("crow")->localPosition();
    EXPECT_NEAR(at.x, 380, 0.5f);
    EXPECT_NEAR(at.y, -150, 0.5f);
    EXPECT_TRUE(shown("crybro"));
    EXPECT_EQ(world->store().getString("achievementString", "-")[17], '1');
}

// Red is pleased with her ice cola and drinking when the stone hits her: she stops drinking, so
// that her drinking does not bring her normal pose back beside the angry one.
TEST_F(Level10, RedHitWhileSheDrinksStaysAngry) {
    ASSERT_NO_FATAL_FAILURE(walk(std::string(kCrowDrinks) +
                                 "wait 4.7\ntap key\nconfirm\ndrag itemKey snlock\n"
                                 "tap colaPick\nconfirm\ndrag itemIceCola red\nwait 2.6\n"
                                 "expect shown reddrink\ntap stonePick1\nconfirm\n"
                                 "drag itemStone red\nwait 1.2\nexpect shown angryRed\n"));
    for (int frame = 0; frame < 300; ++frame, player->frames(1)) {
        ASSERT_FALSE(shown("normalRed")) << "frame " << frame;
        ASSERT_FALSE(shown("reddrink")) << "frame " << frame;
    }
    EXPECT_TRUE(shown("angryRed"));
}

}  // namespace
