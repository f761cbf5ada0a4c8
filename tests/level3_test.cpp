// Level 3 edge cases beyond its walkthroughs: the settings panel opened while the egg steams,
// items dropped on the wrong target, and swipes that start on the scene's pictures. Everything
// the player does goes through pointer events at the objects' screen positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/itemControl.h"
#include "framework/tipsControl.h"
#include "play_fixture.h"
#include "support/log_capture.h"

namespace {

class Level3 : public play_testing::GamePlay {
protected:
    void play() { GamePlay::play(3); }

    // Water poured and the egg dropped into the steamer: the egg has just begun to steam.
    static constexpr const char* kSteaming =
        "swipe -400\nwait 0.5\ntap cupPick\nconfirm\ntap eggPick\nconfirm\n"
        "drag itemCupEmpty tapSpot\nconfirm\nswipe 400\nwait 0.5\n"
        "drag itemCupWater waterSpot\nwait 0.6\ndrag itemEgg snSteamer\nwait 0.6\n"
        "expect shown stemerMount\n";
};

// The settings panel opened while the egg steams stops the steaming where it is: no card while
// it stays open. Closed, the steaming goes on for the time it had left; a restart from the panel
// instead leaves a fresh level that the old steaming never reaches.
TEST_F(Level3, SettingsPanelDuringSteamingPausesItOrRestartsClean) {
    struct Case {
        const char* what;
        const char* button;  // under settingLayer/panel
    };
    const Case cases[] = {{"closed again", "closeButton"}, {"restart", "restartButton"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(play());
        ASSERT_NO_FATAL_FAILURE(walk(kSteaming));
        // About 1.5 s of the 3 s are left.
        player->seconds(1.0);
        ASSERT_TRUE(tap("settingButton"));
        player->frames(1);
        ASSERT_TRUE(shown("settingLayer"));
        ASSERT_EQ(world->timeScale(), 0.0f);
        rt::Object* steamer = find("stemerMount");
        const rt::Vec3 paused = steamer->localPosition();
        player->seconds(5);
        EXPECT_EQ(steamer->localPosition(), paused) << "the steamer shook on under the panel";
        EXPECT_FALSE(shown("itemMask")) << "the card came under the panel";
        EXPECT_TRUE(shown("white"));

        ASSERT_TRUE(tap(std::string("settingLayer/panel/") + c.button));
        player->frames(2);
        ASSERT_FALSE(shown("settingLayer"));
        ASSERT_EQ(world->timeScale(), 1.0f);
        if (std::string(c.button) == "closeButton") {
            player->seconds(1.0);
            EXPECT_FALSE(shown("itemMask")) << "the card came before the steaming's time";
            player->seconds(1.0);
            EXPECT_TRUE(shown("uiItemList/itemBowlEggWaterbg"));
            EXPECT_FALSE(shown("white"));
            continue;
        }
        player->seconds(4);
        EXPECT_FALSE(shown("itemMask")) << "the old level's card reached the new one";
        EXPECT_EQ(game::itemControl::itemNum, 0);
        EXPECT_TRUE(shown("snSteamer"));
        EXPECT_FALSE(shown("stemerMount"));
        EXPECT_FALSE(shown("snCupWater"));
        EXPECT_TRUE(shown("cupPick"));
        EXPECT_TRUE(shown("eggPick"));
        EXPECT_EQ(archive(), "11111") << "the archive keeps what was reached";
        auto* tips = find("tipsLayer")->getComponent<game::tipsControl>();
        EXPECT_EQ(tips->stepsList, (std::vector<int>{0, 0, 0, 0, 0}));
    }
}

// Each target takes only its own item; anything else goes back to its slot and changes
// nothing. The pour and the egg share the steamer without taking each other's item.
TEST_F(Level3, WrongItemOnATargetChangesNothing) {
    struct Case {
        const char* item;
        const char* target;
    };
    const Case cases[] = {
        {"itemEgg", "tapSpot"},
        {"itemCupEmpty", "waterSpot"},
        {"itemCupWater", "waterTap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " on " + c.target);
        ASSERT_NO_FATAL_FAILURE(play());
        ASSERT_NO_FATAL_FAILURE(
            walk("swipe -400\nwait 0.5\ntap cupPick\nconfirm\ntap eggPick\n"
                 "confirm\n"));
        if (std::string(c.item) == "itemCupWater") {
            ASSERT_NO_FATAL_FAILURE(walk("drag itemCupEmpty tapSpot\nconfirm\n"));
        }
        const std::string before = archive();
        // The steamer is in room 1, the tap in room 2.
        const bool steamer = std::string(c.target) == "waterSpot";
        if (steamer) {
            ASSERT_NO_FATAL_FAILURE(walk("swipe 400\nwait 0.5\n"));
        }
        ASSERT_NO_FATAL_FAILURE(
            walk("drag " + std::string(c.item) + " " + c.target + "\nwait 1\n"));

        EXPECT_EQ(game::itemControl::itemNum, 2);
        EXPECT_TRUE(shown(std::string("itemMount/slot1/") + c.item) ||
                    shown(std::string("itemMount/slot0/") + c.item));
        EXPECT_FALSE(shown("itemMask"));
        EXPECT_FALSE(shown("cupWater"));
        EXPECT_FALSE(shown("snCupWater"));
        EXPECT_FALSE(shown("snEgg"));
        EXPECT_TRUE(shown("snSteamer") || !steamer);
        EXPECT_EQ(archive(), before);
    }
}

// A cup of plain water served for a meal reaches ending 3 on its own (the walkthrough of ending 3
// reaches it with the burnt egg first): on a fresh store the ending is unlocked and new.
TEST_F(Level3, PlainWaterServedUnlocksEndingThree) {
    ASSERT_NO_FATAL_FAILURE(play());
    ASSERT_NO_FATAL_FAILURE(
        walk("swipe -400\nwait 0.5\ntap cupPick\nconfirm\ndrag itemCupEmpty tapSpot\nconfirm\n"
             "swipe 400\nwait 0.5\ndrag itemCupWater sisMount\nwait 1.7\nexpect shown no\n"
             "expect ending 3\nwait 2.2\nexpect screen failure\nexpect screen new\n"
             "expect key achievementString "
             "00010000000000000000000000000000000000000000000000000000000\n"));
}

// A swipe that starts on a pick-up or on a picture moves to the other room and takes nothing.
TEST_F(Level3, SwipeStartedOnThePictureMovesTheRoomAndTakesNothing) {
    struct Case {
        const char* from;
        float dx;
        int room;
    };
    ASSERT_NO_FATAL_FAILURE(play());
    for (const Case& c : {Case{"read", -400, 2}, Case{"eggPick", 400, 1}, Case{"read", -400, 2},
                          Case{"cupPick", 400, 1}}) {
        SCOPED_TRACE(c.from);
        EXPECT_TRUE(player->swipe(*find(c.from), {c.dx, 0}, 12)) << "the swipe began elsewhere";
        player->seconds(0.6);
        EXPECT_EQ(room(), c.room);
        EXPECT_TRUE(shown("eggPick"));
        EXPECT_TRUE(shown("cupPick"));
        EXPECT_FALSE(shown("itemMask"));
        EXPECT_EQ(game::itemControl::itemNum, 0);
    }
}

// The empty cup served while the egg burns in the steamer without water: the serve decides the
// play (a failure without an ending), and the burn that comes 2 s later changes nothing: no
// ending 3, no second judgement, one failure screen.
TEST_F(Level3, TheEggBurningAfterTheServeDecidedChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(play());
    testing_support::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(
        walk("swipe -400\nwait 0.5\ntap cupPick\nconfirm\ntap eggPick\nconfirm\n"
             "swipe 400\nwait 0.5\ndrag itemEgg snSteamer\nwait 0.6\nexpect shown black\n"
             "drag itemCupEmpty sisMount\nwait 1.6\nexpect shown no\n"));
    ASSERT_NO_FATAL_FAILURE(
        walk("wait 4\nexpect screen failure\nexpect hidden shyBro\n"
             "expect key achievementString "
             "00000000000000000000000000000000000000000000000000000000000\n"));
    // Each failure screen that comes up logs the banner's hiding once.
    const auto& errors = log.errors();
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& l) { return l.find("HideAdBottom") != l.npos; }),
              1);
    EXPECT_FALSE(log.hasError({"judged a second time"}));
}

// The steamed egg comes out while the bar is full: its card is refused (the bar shakes) and the
// bowl stays in the steamer, where a tap takes it once a slot is free; the level is still won.
TEST_F(Level3, SteamedEggFindingTheBarFullStaysInTheSteamer) {
    ASSERT_NO_FATAL_FAILURE(play());
    ASSERT_NO_FATAL_FAILURE(walk(kSteaming));
    fillBar({"itemKnife", "itemTomato", "itemDoughnut", "itemBook1", "itemRod"});
    testing_support::LogCapture log;
    player->seconds(3.0);
    EXPECT_TRUE(log.hasError({"item bar full", "itemBowlEggWater"}));
    EXPECT_FALSE(shown("itemMask"));
    ASSERT_TRUE(shown("steamerBowl")) << "the steamed egg was lost";
    // A slot freed as a drop elsewhere would: the last item goes.
    auto* bar = find("itemMount")->getComponent<game::itemControl>();
    game::itemControl::slotItem(bar->slot(4))->destroy();
    bar->destroyItem(4);
    player->frames(1);
    ASSERT_NO_FATAL_FAILURE(
        walk("tap steamerBowl\nconfirm\nexpect hidden steamerBowl\n"
             "expect shown itemMount/slot4/itemBowlEggWater\n"
             "drag itemBowlEggWater sisMount\nwait 3.8\nexpect screen success\n"));
}

}  // namespace
