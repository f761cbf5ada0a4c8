// Level 24 beyond its walkthroughs: a smash target that names no plot is said on the first frame
// and refused with the hammer back, the dig and a merge wait for room in the bar, and a retry in
// the middle of the watering, the spin or the dig starts a clean play. What the player does goes
// through pointer events at the objects' screen positions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/complexTrigger.h"
#include "framework/itemControl.h"
#include "levels/plot24.h"
#include "play_fixture.h"
#include "support/log_capture.h"
#include "support/main_scene.h"

namespace {

// From the start to room 2 with the small hammer in the bar.
constexpr const char* kHammerTaken = "swipe -400\nwait 0.6\ntap hammerPick\nconfirm\n";

class Level24 : public play_testing::GamePlay {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(play(24)); }
    game::plot24& script() const { return *find("plotManager/plot")->getComponent<game::plot24>(); }
    game::itemControl& bar() const { return *find("itemMount")->getComponent<game::itemControl>(); }
    /// The plants shown on the three plots, kind by kind: "0 - -" is a watermelon on plot 1.
    std::string plants() const {
        std::string seen;
        for (int plot = 0; plot < 3; ++plot) {
            std::string here = "-";
            for (int kind = 0; kind < 3; ++kind)
                if (shown("plant" + std::to_string(plot) + "_" + std::to_string(kind)))
                    here = std::to_string(kind);
            seen += (plot ? " " : "") + here;
        }
        return seen;
    }
};

// A smash target whose `who` names no plot changes nothing: a content error names it, the hammer
// is back in the bar, no plot is smashed and no coin turns up; the same drop on a good target
// smashes as ever. (An empty `who` calls the action with no argument, which the runtime refuses
// as a content error; the first frame names such a target.)
TEST_F(Level24, ASmashTargetNamingNoPlotGivesTheHammerBack) {
    ASSERT_NO_FATAL_FAILURE(walk(kHammerTaken));
    auto* target = find("smallSmash1")->getComponent<game::complexTrigger>();
    for (const char* who : {"3", "-1", "1x", "01"}) {
        SCOPED_TRACE(std::string("who '") + who + "'");
        target->who = who;
        testing_support::LogCapture log;
        ASSERT_TRUE(drop("itemHammer", "smallSmash1"));
        player->seconds(0.7);
        EXPECT_TRUE(log.hasError({"who", "names no plot"}));
        EXPECT_TRUE(inBar("itemHammer"));
        EXPECT_FALSE(shown("dust1"));
        EXPECT_FALSE(shown("coin1"));
        EXPECT_TRUE(script().startWater);
        EXPECT_EQ(script().growList, (std::vector<int>{0, 1, 2}));
    }
    target->who = "1";
    ASSERT_TRUE(drop("itemHammer", "smallSmash1"));
    player->seconds(0.7);
    EXPECT_TRUE(shown("coin1"));
    EXPECT_TRUE(inBar("itemHammer"));
    EXPECT_EQ(script().growList, (std::vector<int>{0, 1, 2, 1}));
}

// A scene whose smash target names no plot is said on the level's first frame, naming the target,
// before any hammer is dropped on it.
TEST_F(Level24, ASmashTargetNamingNoPlotIsSaidAtTheStart) {
    const auto data = testing_support::kBuildData / "scenes";
    std::ifstream in(data / "levels" / "level24.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string scene = text.str();
    const std::string good = "\"who\": \"2\"";
    ASSERT_NE(scene.find(good), std::string::npos);
    scene.replace(scene.find(good), good.size(), "\"who\": \"7\"");
    const auto bad = data / "test" / "level24-bad-who.json";
    std::filesystem::create_directories(bad.parent_path());
    std::ofstream(bad) << scene;
    testing_support::LogCapture log;
    walk("template 24 test/level24-bad-who\nstart 24\n");
    std::filesystem::remove(bad);
    EXPECT_TRUE(log.hasError({"smallSmash2", "who", "'7' is no argument of OnHammer1"}));
    EXPECT_FALSE(log.hasError({"smallSmash1", "who"}));
}

// The dig gives the big hammer back and hands out the cola: with one free slot once the hammer
// is dropped the hammer comes straight back and nothing is dug; with two the cola comes up.
TEST_F(Level24, TheDigWaitsForTwoFreeSlots) {
    ASSERT_NO_FATAL_FAILURE(walk("swipe -400\nwait 0.6\n"));
    fillBar({"itemHammerDS", "itemKnife", "itemTomato", "itemDoughnut", "itemRod"});
    ASSERT_TRUE(drop("itemHammerDS", "digBig"));
    player->seconds(1.6);
    EXPECT_TRUE(inBar("itemHammerDS"));
    EXPECT_TRUE(shown("jueCola"));
    EXPECT_FALSE(script().juediOk);
    EXPECT_FALSE(shown("itemMask"));
    bar().destroyItem(1);
    ASSERT_NO_FATAL_FAILURE(
        walk("drag itemHammerDS digBig\nwait 1.5\nconfirm\n"
             "expect hidden jueCola\nexpect shown itemCola\n"
             "expect shown itemHammerDS\n"));
    EXPECT_TRUE(script().juediOk);
}

// While the big hammer digs (no blocker), the small hammer dropped on the spot only comes back:
// the stone stays and the brother is not hurt, and the dig goes on to the cola.
TEST_F(Level24, TheSmallHammerDuringTheDigComesBack) {
    ASSERT_NO_FATAL_FAILURE(walk(std::string(kHammerTaken)));
    fillBar({"itemHammerDS"});
    ASSERT_TRUE(drop("itemHammerDS", "digBig"));
    player->seconds(0.5);
    ASSERT_TRUE(drop("itemHammer", "digSmall"));
    player->seconds(0.2);
    EXPECT_TRUE(inBar("itemHammer"));
    EXPECT_FALSE(shown("aniMask"));
    EXPECT_TRUE(shown("stone"));
    ASSERT_NO_FATAL_FAILURE(
        walk("wait 1\nconfirm\nexpect shown itemCola\nexpect shown Bro\n"
             "expect hidden cryBro\n"));
}

// Three plants of a kind finding the bar full stay on their plots (the bar shakes); the next
// watering, once a slot is free, merges them.
TEST_F(Level24, AMergeOnAFullBarWaitsForTheNextWatering) {
    ASSERT_NO_FATAL_FAILURE(walk("swipe -400\nwait 0.6\n"));
    for (const char* plant : {"plant0_0", "plant1_0", "plant2_0"}) find(plant)->setActive(true);
    script().growList.clear();
    fillBar({"itemKnife", "itemTomato", "itemDoughnut", "itemRod", "itemCoin"});
    ASSERT_TRUE(tap("wateringCan"));
    player->seconds(3);
    EXPECT_EQ(plants(), "0 0 0");
    EXPECT_FALSE(shown("itemMask"));
    EXPECT_TRUE(script().startWater);
    bar().destroyItem(0);
    ASSERT_NO_FATAL_FAILURE(
        walk("tap wateringCan\nwait 2.6\nconfirm\n"
             "expect shown itemWatermelonDS\nexpect shown roadblock\n"));
    EXPECT_EQ(plants(), "- - -");
    EXPECT_EQ(script().growList, (std::vector<int>{1, 2}));
}

// A retry from the settings panel in the middle of the watering, the spin and the dig starts a
// clean play: an empty bar, bare plots, the reels hidden, the brother back at his place. (The
// stone accident and the serves hold the blocker, which covers the settings button.)
TEST_F(Level24, ARetryInTheMiddleOfAnAnimationLeavesACleanPlay) {
    struct Case {
        const char* name;
        std::string lead;  // from the level's start into the animation
    };
    const std::string powered = std::string(kHammerTaken) +
                                "drag itemHammer smallSmash0\nwait 0.7\ntap coin0\nconfirm\n"
                                "swipe 400\nwait 0.6\ndrag itemCoin machine\n";
    const Case cases[] = {
        {"watering", "swipe -400\nwait 0.6\ntap wateringCan\nwait 0.5\nexpect shown water\n"},
        {"spin", powered + "tap stick\nwait 0.7\n"},
        {"dig", "swipe -400\nwait 0.6\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(play(24));
        ASSERT_NO_FATAL_FAILURE(walk(c.lead));
        if (std::string(c.name) == "dig") {
            fillBar({"itemHammerDS"});
            ASSERT_TRUE(drop("itemHammerDS", "digBig"));
            player->seconds(0.7);
        }
        ASSERT_NO_FATAL_FAILURE(retry());
        player->seconds(2);
        EXPECT_EQ(game::itemControl::itemNum, 0);
        EXPECT_FALSE(shown("itemMask"));
        EXPECT_FALSE(shown("aniMask"));
        EXPECT_EQ(plants(), "- - -");
        for (const char* gone : {"water", "mountTiger", "winTip", "coin0", "sprout0_0"})
            EXPECT_FALSE(shown(gone)) << gone;
        EXPECT_TRUE(shown("jueCola"));
        EXPECT_TRUE(shown("hammerPick"));
        EXPECT_EQ(find("Bro")->localPosition().y, 0);
        EXPECT_TRUE(script().startWater);
        EXPECT_FALSE(script().machinePlay);
    }
}

}  // namespace
