// Level 21 beyond its walkthroughs: the lotus harvest waits for room for both its cards and is
// harvested once, the windmill stays when the bar has no room for the magic one, and a retry in
// the middle of the growth, the steaming or the empty scoop starts a clean play. What the player
// does goes through pointer events at the objects' screen positions.
#include <gtest/gtest.h>

#include <string>

#include "framework/itemControl.h"
#include "play_fixture.h"
#include "shell/plotManager.h"

namespace {

// From the start of level 21 to the grown lotus in the pond (room 2), the bar empty.
constexpr const char* kGrown =
    "swipe -400\nwait 0.6\ntap seedPick\nconfirm\nswipe 400\nwait 0.6\n"
    "drag itemLotus blackMount\nwait 1.1\nconfirm\nswipe -400\nwait 0.6\n"
    "drag itemLotusM pond\nwait 3.5\nexpect shown lotus2\n";

class Level21 : public play_testing::GamePlay {
protected:
    game::itemControl& bar() const { return *find("itemMount")->getComponent<game::itemControl>(); }
    /// Calls a level action by name, as a second clickable bound to it in the scene would.
    void call(const std::string& action) {
        rt::Object* caller = find("lotus2");
        ASSERT_TRUE(caller);
        ASSERT_TRUE(game::plotManager::callScript(find("level21/plotManager"), *caller, action,
                                                  std::string()));
    }
};

// With one free slot the harvest would lose one of its two cards: the bar shakes and the lotus
// stays in the pond; with two free slots it gives the seed and the lotus.
TEST_F(Level21, TheHarvestWaitsForTwoFreeSlots) {
    ASSERT_NO_FATAL_FAILURE(play(21));
    ASSERT_NO_FATAL_FAILURE(walk(kGrown));
    fillBar({"itemWrench", "itemLemon", "itemKey", "itemStone"});
    ASSERT_TRUE(tap("lotus2"));
    player->seconds(0.5);
    EXPECT_FALSE(shown("itemMask"));
    EXPECT_TRUE(shown("lotus2"));
    EXPECT_EQ(game::itemControl::itemNum, 4);
    bar().destroyItem(0);
    ASSERT_NO_FATAL_FAILURE(walk("tap lotus2\nconfirm\nexpect hidden lotus2\n"));
    EXPECT_TRUE(inBar("itemLotus"));
    EXPECT_TRUE(inBar("itemLotusF"));
}

// The first lotus is harvested once: the action reached again afterwards hands out nothing more
// (the lotus black needs cannot be had twice, nor the seed).
TEST_F(Level21, TheFirstLotusIsHarvestedOnce) {
    ASSERT_NO_FATAL_FAILURE(play(21));
    ASSERT_NO_FATAL_FAILURE(walk(std::string(kGrown) + "tap lotus2\nconfirm\n"));
    ASSERT_EQ(game::itemControl::itemNum, 2);
    ASSERT_NO_FATAL_FAILURE(call("OnExtract"));
    player->seconds(0.5);
    EXPECT_FALSE(shown("itemMask"));
    EXPECT_EQ(game::itemControl::itemNum, 2);
}

// The windmill is a scene object: on a full bar black casts no spell and it stays for a later tap.
TEST_F(Level21, TheWindmillStaysWhenTheBarIsFull) {
    ASSERT_NO_FATAL_FAILURE(play(21));
    fillBar({"itemWrench", "itemLemon", "itemKey", "itemStone", "itemCoin"});
    ASSERT_TRUE(tap("windmill1"));
    player->seconds(1.2);
    EXPECT_TRUE(shown("windmill1"));
    EXPECT_TRUE(shown("blackNormal"));
    EXPECT_FALSE(shown("blackM"));
    EXPECT_FALSE(shown("itemMask"));
    bar().destroyItem(0);
    ASSERT_NO_FATAL_FAILURE(walk(
        "tap windmill1\nwait 1.1\nexpect hidden windmill1\nconfirm\nexpect shown itemWindmillM\n"));
}

// A retry from the settings panel in the middle of the lotus's growth, of the steaming and of the
// clouds blowing away starts a clean play: nothing of the old play comes into the new bar, the
// sky, the pond and the steamer stand as at the start, no blocker is left on. (The scripted
// failures hold the blocker, which covers the settings button.)
TEST_F(Level21, ARetryInTheMiddleOfAnAnimationLeavesACleanPlay) {
    struct Case {
        const char* name;
        std::string lead;  // from the level's start into the animation
    };
    const Case cases[] = {
        {"growth",
         "swipe -400\nwait 0.6\ntap seedPick\nconfirm\nswipe 400\nwait 0.6\n"
         "drag itemLotus blackMount\nwait 1.1\nconfirm\nswipe -400\nwait 0.6\n"
         "drag itemLotusM pond\nwait 2\nexpect shown lotusE3\n"},
        {"steaming", std::string(kGrown) +
                         "tap lotus2\nconfirm\nswipe 400\nwait 0.6\n"
                         "drag itemLotus stemerMount\nwait 1.5\nexpect shown white\n"},
        {"clouds",
         "tap windmill1\nwait 1.1\nconfirm\nswipe -400\nwait 0.6\ndrag itemWindmillM skySpot\n"
         "wait 0.5\nexpect shown windmill2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(play(21));
        ASSERT_NO_FATAL_FAILURE(walk(c.lead));
        ASSERT_NO_FATAL_FAILURE(retry());
        player->seconds(3.5);
        EXPECT_EQ(game::itemControl::itemNum, 0);
        EXPECT_FALSE(shown("itemMask"));
        EXPECT_FALSE(shown("aniMask"));
        for (const char* gone : {"lotus2", "lotusE1", "lotusE3", "lotusseed", "white", "steam",
                                 "broShy", "snladle", "windmill2", "blackM"})
            EXPECT_FALSE(shown(gone)) << gone;
        EXPECT_TRUE(shown("windmill1"));
        EXPECT_FLOAT_EQ(image("cloud1")->color().a, 1);
        EXPECT_TRUE(shown("seedPick"));
        EXPECT_TRUE(shown("ladlePick"));
    }
}

}  // namespace
