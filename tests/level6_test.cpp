// Level 6 beyond its walkthroughs: a full bar at each of its three hand-outs, the cobs' hits with
// and without the protection, the settings panel during the walk and the TV's rhythm, the TV
// switched off while the brother is being hit, the cola's level, swipes that start on its
// clickables, a restart after an ending and wrong drops. Everything the player does goes through
// pointer events at the objects' screen positions, mostly written as walkthrough lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "framework/SliderControl.h"
#include "framework/drag.h"
#include "framework/itemControl.h"
#include "levels/plot6.h"
#include "platform/audio.h"
#include "play_fixture.h"
#include "support/log_capture.h"

namespace {

// From the start to the empty iron can in the bar, in the kitchen.
constexpr const char* kGetCan =
    "swipe -400\nwait 0.5\ntap iceCan\nconfirm\ndrag itemIroncanIce sink\nwait 1.3\nconfirm\n";
// From the kitchen with the can to the protected brother sent walking, in the yard.
constexpr const char* kSendProtected =
    "swipe -400\nwait 0.5\ndrag itemIroncan broStay\ntap broStay\n";

class Level6 : public play_testing::GamePlay {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(play()); }

    void play() { GamePlay::play(6); }
    // Voices of the sound key now playing.
    size_t voices(const char* key) const {
        return rt::AudioSystem::ensure(*world).headlessDevice()->voicesOf(key).size();
    }

    // Puts items of other levels straight into the bar until it holds `count`: they stand for a
    // bar that the player filled up, and no drop target of level 6 takes them.
    void fillBarTo(int count) {
        const char* others[] = {"itemKnife", "itemTomato", "itemDoughnut", "itemBook1", "itemEgg"};
        auto* bar = find("itemMount")->getComponent<game::itemControl>();
        for (int i = 0; game::itemControl::itemNum < count; ++i) bar->newItem(others[i], true);
    }
    // Frees the last slot, as when the player used up an item elsewhere.
    void freeSlot() {
        rt::Object* slot = find("itemMount")->child(game::itemControl::itemNum - 1);
        slot->child(0)->getComponent<game::drag>()->destroySelf();
        player->frames(1);
    }
    // Whether the item bar moves within the next ten frames.
    bool barShakes() {
        rt::Object* bar = find("itemMount");
        const rt::Vec3 rest = bar->localPosition();
        bool shook = false;
        for (int frame = 0; frame < 10; ++frame, player->frames(1))
            shook = shook || bar->localPosition() != rest;
        return shook;
    }

    game::plot6& script() const { return *find("plotManager/plot")->getComponent<game::plot6>(); }
    std::string endings() const { return world->store().getString("achievementString", "-"); }
};

// Each hand-out meets a full bar: the bar refuses the card (it shakes and logs) and the item
// stays in the scene where it was made; a tap on it with the bar still full only shakes the bar,
// and once a slot is free the tap hands it out. None of the three is lost, so the level can
// still be won.
TEST_F(Level6, HandOutIntoAFullBarStaysInTheScene) {
    struct Case {
        const char* item;
        const char* kept;
        std::string lead;     // up to the action that makes the item
        const char* action;   // the action, after which the bar is filled
        double wait;          // until the card would come
        const char* archive;  // once the kept item is taken
    };
    const Case cases[] = {
        {"itemIroncan", "sinkIroncan", "swipe -400\nwait 0.5\ntap iceCan\nconfirm\n",
         "drag itemIroncanIce sink\n", 1.3, "1100"},
        {"itemCorn", "monsterCorn", kGetCan, kSendProtected, 9.1, "1110"},
        {"itemPopcorn", "machinePopcorn",
         std::string(kGetCan) + kSendProtected + "wait 9.1\nconfirm\nswipe 400\nwait 0.5\n",
         "drag itemCorn machine\n", 2.6, "1111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_NO_FATAL_FAILURE(play());
        ASSERT_NO_FATAL_FAILURE(walk(c.lead + c.action));
        fillBarTo(5);

        testing_support::LogCapture log;
        player->seconds(c.wait);
        EXPECT_TRUE(log.hasError({"item bar full", c.item}));
        EXPECT_TRUE(shown(c.kept));
        EXPECT_FALSE(shown("itemMask")) << "a card opened into the full bar";
        EXPECT_EQ(game::itemControl::itemNum, 5);

        player->seconds(2.1);  // the refusal's shake is over
        ASSERT_TRUE(tap(c.kept)) << "the kept item is covered";
        EXPECT_TRUE(barShakes());
        EXPECT_TRUE(shown(c.kept));
        EXPECT_FALSE(shown("itemMask"));

        freeSlot();
        ASSERT_NO_FATAL_FAILURE(walk(std::string("tap ") + c.kept + "\nconfirm\nexpect hidden " +
                                     c.kept + "\nexpect shown itemMount/slot4/" + c.item + "\n"));
        EXPECT_EQ(archive(), c.archive);
    }
}

// The cobs meet the walking brother about 1 s and 2 s into his 5 s walk. With the can on his
// head they do nothing: he reaches the monster and the corn's card opens 9 s after he was sent,
// after which he cannot be sent again. Bare-headed, the first hit shows his sad face and the
// second fells him (ending 9). A can dropped on him once he walks does not protect him: it stays
// in the bar.
TEST_F(Level6, CobsHitTheWalkerTwiceAndOnlyTheCanOnTheStandingBrotherProtects) {
    struct Case {
        const char* what;
        std::string lead;   // up to the tap that sends him
        const char* after;  // right after the tap
        bool protectedWalk;
    };
    const Case cases[] = {
        {"protected", std::string(kGetCan) + "swipe -400\nwait 0.5\ndrag itemIroncan broStay\n", "",
         true},
        {"bare", "swipe -900\nwait 0.5\n", "", false},
        {"can put on the walker", std::string(kGetCan) + "swipe -400\nwait 0.5\n",
         "drag itemIroncan broWalk\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(play());
        ASSERT_NO_FATAL_FAILURE(walk(c.lead));
        rt::Object* ladle = find("ladle");
        ASSERT_EQ(ladle->childCount(), 2u);
        rt::Ref<rt::Object> cobs[2] = {ladle->child(0), ladle->child(1)};

        ASSERT_TRUE(tap("broStay"));
        const double sent = world->time().time;
        ASSERT_NO_FATAL_FAILURE(walk(c.after));
        double hit[2] = {-1, -1};
        bool sadAfterFirst = false;
        while (world->time().time - sent < 4.5) {
            player->frames(1);
            for (int i = 0; i < 2; ++i)
                if (hit[i] < 0 && (!cobs[i] || cobs[i]->destroyPending()))
                    hit[i] = world->time().time - sent;
            if (hit[0] >= 0 && hit[1] < 0) sadAfterFirst = sadAfterFirst || shown("broWalkSad");
        }
        EXPECT_NEAR(hit[0], 1.0, 0.3);
        EXPECT_NEAR(hit[1], 2.0, 0.3);
        EXPECT_EQ(sadAfterFirst, !c.protectedWalk);
        if (!c.protectedWalk) {
            EXPECT_EQ(script().health, 0);
            EXPECT_TRUE(shown("broDie"));
            EXPECT_EQ(endings()[9], '1');
            EXPECT_EQ(game::itemControl::itemNum, c.after[0] ? 1 : 0) << "the can was taken";
            player->seconds(2);
            EXPECT_FALSE(shown("broAttack")) << "a fallen brother fought";
            continue;
        }
        EXPECT_EQ(script().health, 2);
        EXPECT_FALSE(shown("broWalkSad"));
        while (world->time().time - sent < 8.9) player->frames(1);
        EXPECT_FALSE(shown("itemMask")) << "the corn came early";
        while (world->time().time - sent < 9.1) player->frames(1);
        EXPECT_TRUE(shown("uiItemList/itemCornbg"));
        ASSERT_NO_FATAL_FAILURE(walk("confirm\n"));
        EXPECT_FALSE(tap("broStay")) << "the brother can be sent again";
        player->seconds(1);
        EXPECT_FALSE(shown("broWalk"));
        EXPECT_EQ(endings().find('1'), std::string::npos);
    }
}

// The settings panel opened during the walk, the level's longest animation, freezes the brother,
// the cob in the air and the ladle; closed again, the walk and the fight take the time they had
// left.
TEST_F(Level6, SettingsPanelFreezesTheWalk) {
    ASSERT_NO_FATAL_FAILURE(walk(std::string(kGetCan) + kSendProtected + "wait 0.7\n"));
    rt::Object* walker = find("broWalk");
    ASSERT_TRUE(script().corn) << "no cob in the air";
    rt::Object* cob = script().corn.get();
    ASSERT_TRUE(tap("settingButton"));
    player->frames(1);
    ASSERT_TRUE(shown("settingLayer"));
    const double opened = world->time().time;
    const rt::Vec3 at = walker->localPosition(), cobAt = cob->localPosition();
    player->seconds(5);
    EXPECT_EQ(walker->localPosition(), at);
    EXPECT_EQ(cob->localPosition(), cobAt);
    EXPECT_FALSE(shown("broAttack"));

    ASSERT_TRUE(tap("settingLayer/panel/closeButton"));
    player->frames(2);
    ASSERT_FALSE(shown("settingLayer"));
    // About 0.8 s of the walk had passed when the panel opened.
    player->seconds(3.8);
    EXPECT_TRUE(shown("broWalk"));
    player->seconds(0.6);
    EXPECT_TRUE(shown("broAttack"));
    EXPECT_LT(world->time().time - opened, 5.0) << "the panel's time counted as game time";
    ASSERT_NO_FATAL_FAILURE(
        walk("wait 4.1\nconfirm\nexpect shown itemMount/slot0/itemCorn\nexpect shown broStay\n"));
    EXPECT_EQ(script().health, 2);
}

// The channels change every 10 s of game time, each with its sound in room 1; the settings panel
// or the hint panel held open between two changes delays the next by the time it was open.
// Switched off, the TV keeps its last channel: no further change, no further channel sound.
TEST_F(Level6, ChannelsChangeEveryTenSecondsOfGameTimeUntilTheTvIsOff) {
    auto waitFor = [this](const std::string& channel) {
        for (int frame = 0; frame < 20 * 60 && sprite("TV") != channel; ++frame) player->frames(1);
        return world->time().time;
    };
    struct Change {
        const char* channel;
        const char* sound;
        const char* open;  // the panel held open 6 s into the channel before
        const char* close;
    };
    const Change changes[] = {
        {"level6/tv3", "新闻联播短", "settingButton", "settingLayer/panel/closeButton"},
        {"level6/tv1", "岳岚笙笑声", "tipsButton", "tipsClose"},
    };
    double last = waitFor("level6/tv2");
    ASSERT_EQ(sprite("TV"), "level6/tv2");
    EXPECT_EQ(voices("哥斯拉"), 1u);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.open);
        const std::string before = sprite("TV");
        player->seconds(4);
        ASSERT_TRUE(tap(c.open));
        player->seconds(6);
        ASSERT_TRUE(tap(c.close));
        player->frames(2);
        EXPECT_EQ(sprite("TV"), before) << "the channel changed under the panel";
        const double now = waitFor(c.channel);
        EXPECT_NEAR(now - last, 10, 0.05);
        EXPECT_EQ(voices(c.sound), 1u);
        last = now;
    }

    ASSERT_TRUE(tap("tvSwitch"));
    player->seconds(0.6);
    EXPECT_FLOAT_EQ(find("TV")->localScale().y, 0);
    player->seconds(15);
    EXPECT_EQ(sprite("TV"), "level6/tv1");
    EXPECT_EQ(voices("哥斯拉"), 0u) << "a channel sound after the TV was off";
    EXPECT_EQ(endings()[7], '1');
}

// The TV switched off while the bare-headed brother walks toward the cobs: the level ends there
// with ending 7. The cobs that still reach him change nothing: no second cob, no fall, no
// ending 9, and the level is judged once.
TEST_F(Level6, TvSwitchedOffDuringTheWalkEndsTheLevelOnce) {
    testing_support::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(
        walk("swipe -900\nwait 0.5\ntap broStay\nswipe 900\nwait 0.4\ntap tvSwitch\n"));
    ASSERT_FALSE(find("broWalkSad")->activeSelf()) << "the first cob hit before the TV was off";
    player->seconds(6);
    EXPECT_EQ(endings()[7], '1');
    EXPECT_EQ(endings()[9], '0');
    EXPECT_EQ(script().health, 2);
    EXPECT_FALSE(find("broDie")->activeSelf());
    EXPECT_FALSE(find("broWalkSad")->activeSelf());
    EXPECT_EQ(find("ladle")->childCount(), 1u) << "a second cob was flung";
    EXPECT_EQ(std::count(log.errors().begin(), log.errors().end(), "HideAdBottom"), 1)
        << "the failure screen came more than once";
    ASSERT_NO_FATAL_FAILURE(walk("expect screen failure\nexpect screen new\n"));
}

// Each drink lowers the cola by 18 px in the hand and on the desk alike, three drinks by 54;
// an empty cola sinks no further than the bottom of its bottle.
TEST_F(Level6, ColaSinksWithEachDrinkDownToTheBottom) {
    for (float level : {22.0f, 4.0f, -14.0f, -32.0f, -50.0f, -50.0f}) {
        SCOPED_TRACE(level);
        ASSERT_NO_FATAL_FAILURE(walk("tap coloDesk\nexpect shown coloHand\nwait 2.1\n"));
        EXPECT_FLOAT_EQ(find("coloHandMask")->localPosition().y, level);
        EXPECT_EQ(find("coloDeskMask")->localPosition(), (rt::Vec3{0, level, 0}));
        EXPECT_TRUE(shown("coloDesk"));
        EXPECT_TRUE(shown("normalHand"));
        EXPECT_FALSE(shown("coloHand"));
    }
    EXPECT_FALSE(shown("maskLayer"));
}

// A swipe that starts on a clickable moves the rooms and sets nothing off: not the TV's switch,
// not the cola, not the brother, not the can of ice.
TEST_F(Level6, SwipesStartedOnClickablesOnlyMoveTheRooms) {
    struct Case {
        const char* lead;
        const char* from;
        float dx;
        int room;
    };
    const Case cases[] = {
        {"", "tvSwitch", -300, 2},
        {"", "coloDesk", -300, 2},
        {"swipe -900\nwait 0.5\n", "broStay", 300, 2},
        {"swipe -400\nwait 0.5\n", "iceCan", 300, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        ASSERT_NO_FATAL_FAILURE(play());
        ASSERT_NO_FATAL_FAILURE(walk(c.lead));
        ASSERT_TRUE(player->swipe(*find(c.from), {c.dx, 0}, 12)) << "the swipe began elsewhere";
        player->seconds(1);
        EXPECT_EQ(room(), c.room);
        EXPECT_EQ(sprite("TV"), "level6/tv1");
        EXPECT_FLOAT_EQ(find("TV")->localScale().y, 1);
        EXPECT_FALSE(shown("coloHand"));
        EXPECT_FALSE(find("broWalk")->activeSelf());
        EXPECT_FALSE(find("mask")->activeSelf());
        EXPECT_TRUE(find("iceCan")->activeSelf());
        EXPECT_FALSE(shown("itemMask"));
        EXPECT_EQ(game::itemControl::itemNum, 0);
    }
}

// After ending 9, the retry button starts a fresh level: no cover, the brother standing with two
// cobs in the ladle, the TV on its first channel, the bubble folded. Played to ending 9 again,
// the ending is not new any more.
TEST_F(Level6, RestartAfterAnEndingPlaysAFreshLevel) {
    constexpr const char* kFall = "swipe -900\nwait 0.5\ntap broStay\nwait 4.5\n";
    ASSERT_NO_FATAL_FAILURE(
        walk(std::string(kFall) +
             "expect screen failure\nexpect screen new\n"
             "tap Canvas/uiLayer/overLayer/commandButton/restartButton\nwait 0.2\n"
             "expect hidden Canvas/uiLayer/overLayer\nexpect hidden maskLayer\n"
             "expect shown broStay\nexpect hidden broWalk\nexpect hidden broDie\n"
             "expect hidden mask\nexpect sprite TV level6/tv1\n"));
    EXPECT_EQ(find("ladle")->childCount(), 2u);
    EXPECT_EQ(sprite("mood"), "");
    EXPECT_EQ(find("mood")->localScale().x, 0);
    EXPECT_EQ(script().health, 2);
    EXPECT_TRUE(script().allowShoot);
    EXPECT_EQ(game::itemControl::itemNum, 0);
    ASSERT_NO_FATAL_FAILURE(
        walk(std::string(kFall) +
             "expect screen failure\nexpect ending 9\n"
             "expect hidden Canvas/uiLayer/overLayer/commandButton/restartButton/new\n"));
}

// Cans dropped where they do nothing come straight back and start nothing: the can of ice on the
// machine, the empty can on the sink and on sis (it is no dish).
TEST_F(Level6, WrongDropsChangeNothing) {
    struct Case {
        const char* lead;
        const char* item;
        const char* target;
        const char* archive;
    };
    const Case cases[] = {
        {"swipe -400\nwait 0.5\ntap iceCan\nconfirm\n", "itemIroncanIce", "machine", "1000"},
        {kGetCan, "itemIroncan", "sink", "1100"},
        {kGetCan, "itemIroncan", "sisMount", "1100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " on " + c.target);
        ASSERT_NO_FATAL_FAILURE(play());
        ASSERT_NO_FATAL_FAILURE(walk(c.lead));
        if (std::string(c.target) == "sisMount") {
            ASSERT_NO_FATAL_FAILURE(walk("swipe 400\nwait 0.5\n"));
        }
        const rt::Vec3 machineAt = find("machine")->localPosition();
        ASSERT_NO_FATAL_FAILURE(walk(std::string("drag ") + c.item + " " + c.target + "\n"));
        player->seconds(3);
        EXPECT_EQ(game::itemControl::itemNum, 1);
        EXPECT_TRUE(shown(std::string("itemMount/slot0/") + c.item));
        EXPECT_FALSE(shown("itemMask"));
        EXPECT_FALSE(shown("barrel"));
        EXPECT_EQ(find("machine")->localPosition(), machineAt);
        EXPECT_FALSE(shown("maskLayer"));
        EXPECT_FALSE(script().isEnd);
        EXPECT_EQ(archive(), c.archive);
    }
}

}  // namespace
