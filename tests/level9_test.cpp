// Level 9 beyond its walkthroughs: the hand-outs that the level's actions do not guard (the plug,
// the coin, the ice cream) come once per play, red stands once at the machine whichever pose the
// coin finds her in, and the play forms switch only from the other one and not after the size is
// picked. Everything the player does goes through pointer events at the objects' screen
// positions, mostly written as walkthrough lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/itemControl.h"
#include "play_fixture.h"

namespace {

// From the start of level 9 to the ice cream in the bar, in the shop.
constexpr const char* kToTheIceCream =
    "tap colaPick\nconfirm\nswipe -400\nwait 0.5\ntap knifePick\nconfirm\nswipe 400\nwait 0.5\n"
    "drag itemKnife boxclose\nwait 2.2\ntap boxopen\nconfirm\n"
    "drag itemPlug socket\ndrag itemCola fridgeSpot\ntap door1\ntap coldCola\nconfirm\n"
    "swipe -400\nwait 0.5\ndrag itemIceCola hot\nwait 1.1\nconfirm\n"
    "drag itemColaEmpty poem\ntap poenHand\nconfirm\n"
    "drag itemCoin machine\ntap sizeButton\ntap sizeMount\nconfirm\n";

// red's poses, each a child of "red".
const std::vector<std::string> kRedPoses = {"hot",      "drink",     "shakingHead", "normal",
                                            "playLang", "playShort", "sizeMount",   "redShy"};

class Level9 : public play_testing::GamePlay {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(play(9)); }

    // The poses of red that show.
    std::vector<std::string> redShown() const {
        std::vector<std::string> out;
        for (const std::string& pose : kRedPoses)
            if (shown("red/" + pose)) out.push_back(pose);
        return out;
    }

    // How many items of that name the bar holds.
    int heldCount(const std::string& item) const {
        int count = 0;
        rt::Object* bar = find("itemMount");
        for (int slot = 0; bar && slot < 5; ++slot)
            if (bar->find("slot" + std::to_string(slot) + "/" + item)) ++count;
        return count;
    }
};

// Neither the plug, the coin nor the ice cream has a guard of its own: each is bound on the object
// that its hand-out hides. A tap where it was, on what shows there afterwards, opens no second
// card, and the bar keeps one of each.
TEST_F(Level9, EveryUnguardedHandOutComesOncePerPlay) {
    struct Case {
        const char* walkTo;  // lines that hand the item out
        const char* item;
        const char* after;  // what shows where the pick-up was
    };
    const Case cases[] = {
        {"swipe -400\nwait 0.5\ntap knifePick\nconfirm\nswipe 400\nwait 0.5\n"
         "drag itemKnife boxclose\nwait 2.2\ntap boxopen\nconfirm\n",
         "itemPlug", "boxopennone"},
        {kToTheIceCream, "itemIcecream", "redShy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_NO_FATAL_FAILURE(play(9));
        ASSERT_NO_FATAL_FAILURE(walk(c.walkTo));
        ASSERT_EQ(heldCount(c.item), 1);
        for (int again = 0; again < 3; ++again) {
            player->tap(*find(c.after));
            player->seconds(0.4);
            EXPECT_FALSE(shown("itemMask")) << "a second card opened";
        }
        EXPECT_EQ(heldCount(c.item), 1);
    }
    // The coin: the poem comes back once it is taken, and takes nothing more: the one empty can
    // of the play made the one coin.
    ASSERT_NO_FATAL_FAILURE(play(9));
    ASSERT_NO_FATAL_FAILURE(walk(kToTheIceCream));
    EXPECT_EQ(heldCount("itemCoin"), 0) << "the coin went into the machine";
    for (int again = 0; again < 3; ++again) {
        player->tap(*find("poem"));
        player->seconds(0.4);
        EXPECT_FALSE(shown("itemMask"));
        EXPECT_FALSE(shown("poenHand"));
    }
    EXPECT_EQ(heldCount("itemCoin"), 0);
    EXPECT_EQ(archive(), "111111111");
}

// A coin that reaches the machine while red still stands there hot (the bar holding it by other
// means than the poem) leaves one red at the machine, playing in the long form: the pose that
// showed gives way, whichever it was.
TEST_F(Level9, TheCoinFindingRedHotLeavesOneRedAtTheMachine) {
    fillBar({"itemCoin"});
    ASSERT_NO_FATAL_FAILURE(
        walk("swipe -400\nwait 0.5\nexpect shown hot\ndrag itemCoin machine\n"));
    EXPECT_EQ(redShown(), std::vector<std::string>{"playLang"});
    EXPECT_EQ(archive()[7], '1') << "the step \"OnPlayIceCream\"";
}

// The play forms switch only from the other one: the long form's button does nothing while the
// long form plays (no flash). Once the size is picked neither form shows, and the switches and a
// second pick change nothing and play no second cheer.
TEST_F(Level9, PlayFormsSwitchOnlyFromTheOtherOneAndNotOnceTheSizeIsPicked) {
    fillBar({"itemCoin"});
    ASSERT_NO_FATAL_FAILURE(
        walk("swipe -400\nwait 0.5\ndrag itemCoin machine\ntap langButton\n"
             "expect shown playLang\nexpect hidden langShadow\n"
             "tap shortButton\nexpect shown playShort\nexpect shown shortShadow\n"
             "tap shortButton\nwait 0.25\nexpect hidden shortShadow\nexpect shown playShort\n"
             "tap sizeButton\nexpect sound 小红好吃 audible\n"));
    ASSERT_EQ(redShown(), std::vector<std::string>{"sizeMount"});
    const rt::VoiceId mark = lastVoice();
    ASSERT_NO_FATAL_FAILURE(walk("tap langButton\ntap shortButton\ntap sizeButton\nwait 0.3\n"));
    EXPECT_EQ(redShown(), std::vector<std::string>{"sizeMount"});
    EXPECT_FALSE(shown("langShadow"));
    EXPECT_FALSE(shown("shortShadow"));
    const std::vector<std::string> later = clipsStartedAfter(mark);
    EXPECT_EQ(std::count(later.begin(), later.end(), "小红好吃"), 0);
}

// Switched to the short form, back to the long one and to the short one again at once: the
// second flash of the short form lasts its own 0.2 s, the first one's end does not cut it short.
TEST_F(Level9, EachFlashOfASwitchLastsItsFullTime) {
    fillBar({"itemCoin"});
    ASSERT_NO_FATAL_FAILURE(walk("swipe -400\nwait 0.5\ndrag itemCoin machine\n"));
    ASSERT_TRUE(tap("shortButton"));
    ASSERT_TRUE(tap("langButton"));
    ASSERT_TRUE(tap("shortButton"));
    ASSERT_TRUE(shown("playShort"));
    int frames = 0;
    while (shown("shortShadow") && frames < 60) {
        player->frames(1);
        ++frames;
    }
    EXPECT_GE(frames, 11) << "the flash lasted " << frames << " frames of 1/60 s";
    EXPECT_LE(frames, 13);
    EXPECT_FALSE(shown("langShadow"));
}

}  // namespace
