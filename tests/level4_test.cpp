// Level 4 edge cases beyond its walkthroughs: the settings panel opened while the juicer runs, the
// juicer's guards (a second start, the juice tapped before it is done, a full bar), the other
// wrong drinks, items dropped on the wrong target, and swipes that start on the scene's pictures.
// Everything the player does goes through pointer events at the objects' screen positions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/drag.h"
#include "framework/itemControl.h"
#include "framework/tipsControl.h"
#include "play_fixture.h"

namespace {

class Level4 : public play_testing::GamePlay {
protected:
    void play() { GamePlay::play(4); }
    float juiceAlpha() const { return image("snJuicerInnerMumeJuice")->color().a; }
    std::string motorFrame() const { return image("juicerMask")->sprite(); }

    // The plug in the socket and the visitor seated with the bag down.
    static constexpr const char* kReady =
        "tap keyPick\nconfirm\ndrag itemKey drawerLock\ntap plugPick\nconfirm\n"
        "drag itemPlug socketSpot\ntap doorClose\nwait 1.6\n";
    // ... and the plum in the juicer.
    static constexpr const char* kPlumIn = "tap mumePick\nconfirm\ndrag itemMume juicerSpot\n";
    // ... and the juicer just started.
    static constexpr const char* kStarted = "tap juicerSwitch\nexpect shown juicerMask\n";
};

// The settings panel opened while the juicer runs holds it where it is: the motor's flip-book on
// its frame, the juice half faded in, the plum mid-pulse. Closed, the run goes on for the time it
// had left; a restart from the panel leaves a fresh level that the old run never reaches.
TEST_F(Level4, SettingsPanelDuringTheJuicerHoldsItOrRestartsClean) {
    for (const char* button : {"closeButton", "restartButton"}) {
        SCOPED_TRACE(button);
        ASSERT_NO_FATAL_FAILURE(play());
        ASSERT_NO_FATAL_FAILURE(walk(std::string(kReady) + kPlumIn + kStarted));
        // 1.1 s of the 3 s have gone: frame 0.3 s into the second turn, the plum swelling.
        player->seconds(1.0);
        ASSERT_TRUE(tap("settingButton"));
        player->frames(1);
        ASSERT_TRUE(shown("settingLayer"));
        ASSERT_EQ(world->timeScale(), 0.0f);
        const std::string frame = motorFrame();
        const float alpha = juiceAlpha();
        const float plumWidth = find("snJuicerInnerMume")->localScale().x;
        const bool lines = shown("shake");
        EXPECT_GT(alpha, 0.2f);
        EXPECT_LT(alpha, 0.6f);
        player->seconds(5);
        EXPECT_EQ(motorFrame(), frame) << "the flip-book turned under the panel";
        EXPECT_EQ(juiceAlpha(), alpha);
        EXPECT_EQ(find("snJuicerInnerMume")->localScale().x, plumWidth);
        EXPECT_EQ(shown("shake"), lines);
        EXPECT_TRUE(shown("juicerMask"));

        ASSERT_TRUE(tap(std::string("settingLayer/panel/") + button));
        player->frames(2);
        ASSERT_FALSE(shown("settingLayer"));
        ASSERT_EQ(world->timeScale(), 1.0f);
        if (std::string(button) == "closeButton") {
            player->seconds(1.6);
            EXPECT_TRUE(shown("juicerMask")) << "the run ended before its time";
            player->seconds(0.4);
            EXPECT_FALSE(shown("juicerMask"));
            EXPECT_EQ(motorFrame(), "level4/juicerRun3");
            EXPECT_EQ(juiceAlpha(), 1.0f);
            EXPECT_FALSE(shown("snJuicerInnerMume"));
            EXPECT_TRUE(shown("snJuicerLampRed"));
            continue;
        }
        player->seconds(4);
        EXPECT_FALSE(shown("juicerMask"));
        EXPECT_FALSE(shown("snJuicerInnerMumeJuice"));
        EXPECT_FALSE(shown("snJuicerInnerMume"));
        EXPECT_TRUE(shown("snJuicerInner"));
        EXPECT_FALSE(shown("snJuicerPlugInstall"));
        EXPECT_TRUE(shown("snJuicerLampRed"));
        EXPECT_TRUE(shown("doorClose"));
        EXPECT_TRUE(shown("keyPick"));
        EXPECT_FALSE(shown("itemMask"));
        EXPECT_FALSE(shown("aniMask"));
        EXPECT_EQ(game::itemControl::itemNum, 0);
        EXPECT_EQ(archive(), "11111") << "the archive keeps what was reached";
        auto* tips = find("tipsLayer")->getComponent<game::tipsControl>();
        EXPECT_EQ(tips->stepsList, (std::vector<int>{0, 0, 0, 0, 0}));
    }
}

// The juicer's guards. A second start while it runs changes nothing: the run still ends at 3 s,
// the plum at its own width and the lines hidden. The juice tapped while it is still fading in
// stays in the jar. A full bar refuses the juice (the bar shakes), and the juice stays there for
// a later tap. The switch does nothing without the plug, or once the plum has been juiced.
TEST_F(Level4, JuicerGuards) {
    // A second start 1.5 s into the run.
    ASSERT_NO_FATAL_FAILURE(play());
    ASSERT_NO_FATAL_FAILURE(walk(std::string(kReady) + kPlumIn + kStarted));
    player->seconds(1.45);
    ASSERT_TRUE(tap("juicerSwitch"));
    // Past the first run's end and into where a second pulse would swell the plum again.
    player->seconds(1.6);
    EXPECT_FALSE(shown("juicerMask"));
    EXPECT_TRUE(shown("snJuicerLampRed"));
    EXPECT_FALSE(shown("snJuicerLampGreen"));
    EXPECT_FALSE(shown("snJuicerInnerMume"));
    player->seconds(0.6);
    EXPECT_FALSE(shown("shake"));
    EXPECT_EQ(find("snJuicerInnerMume")->localScale().x, 1.0f);
    EXPECT_EQ(juiceAlpha(), 1.0f);

    // The juice tapped 1.5 s into the run, and again after it.
    ASSERT_NO_FATAL_FAILURE(play());
    ASSERT_NO_FATAL_FAILURE(walk(std::string(kReady) + kPlumIn + kStarted));
    player->seconds(1.45);
    ASSERT_TRUE(tap("snJuicerInnerMumeJuice"));
    player->frames(2);
    EXPECT_FALSE(shown("itemMask")) << "unfinished juice was handed out";
    EXPECT_TRUE(shown("snJuicerInnerMumeJuice"));
    EXPECT_FALSE(shown("snJuicerInner"));
    player->seconds(1.6);
    ASSERT_NO_FATAL_FAILURE(
        walk("tap snJuicerInnerMumeJuice\nconfirm\n"
             "expect shown itemMount/slot0/itemMumeJuice\n"));

    // A full bar: the two drinks of the fridge, and three items of other levels put straight in
    // (play alone holds at most three items here once the juice is made).
    ASSERT_NO_FATAL_FAILURE(play());
    ASSERT_NO_FATAL_FAILURE(walk(std::string(kReady) + kPlumIn + kStarted +
                                 "wait 3.1\ntap fridgeClose\ntap beerPick\nconfirm\n"
                                 "tap milkPick\nconfirm\n"));
    fillBar({"itemKnife", "itemEgg", "itemTomato"});
    ASSERT_EQ(game::itemControl::itemNum, 5);
    const rt::Vec3 rest = find("itemMount")->localPosition();
    ASSERT_TRUE(tap("snJuicerInnerMumeJuice"));
    player->frames(10);
    EXPECT_NE(find("itemMount")->localPosition(), rest) << "the bar did not shake";
    EXPECT_FALSE(shown("itemMask"));
    EXPECT_TRUE(shown("snJuicerInnerMumeJuice")) << "the refused juice was lost";
    EXPECT_FALSE(shown("snJuicerInner"));
    player->seconds(2.1);
    EXPECT_EQ(find("itemMount")->localPosition(), rest);
    find("itemMount/slot4/itemTomato")->getComponent<game::drag>()->destroySelf();
    player->frames(1);
    ASSERT_NO_FATAL_FAILURE(
        walk("tap snJuicerInnerMumeJuice\nconfirm\n"
             "expect shown itemMount/slot4/itemMumeJuice\n"
             "expect shown snJuicerInner\n"
             "expect hidden snJuicerInnerMumeJuice\n"));

    struct Case {
        const char* what;
        std::string lead;
    };
    const Case idle[] = {
        {"no plug", "tap doorClose\nwait 1.6\n" + std::string(kPlumIn)},
        {"plum juiced", std::string(kReady) + kPlumIn + kStarted + "wait 3.1\n"},
    };
    for (const Case& c : idle) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(play());
        ASSERT_NO_FATAL_FAILURE(walk(c.lead));
        const float alpha = juiceAlpha();
        ASSERT_TRUE(tap("juicerSwitch"));
        player->seconds(0.5);
        EXPECT_FALSE(shown("juicerMask"));
        EXPECT_FALSE(shown("snJuicerLampGreen"));
        EXPECT_FALSE(shown("shake"));
        EXPECT_EQ(juiceAlpha(), alpha);
    }
}

// The beer and the milk are failures of ending 4 too, each drunk in its own picture.
TEST_F(Level4, EveryOtherDrinkIsEnding4InItsOwnPicture) {
    struct Case {
        const char* pick;
        const char* item;
        const char* picture;
    };
    for (const Case& c : {Case{"beerPick", "itemBeer", "level4/beerDrink"},
                          Case{"milkPick", "itemMilk", "level4/milkDrink"}}) {
        SCOPED_TRACE(c.item);
        ASSERT_NO_FATAL_FAILURE(play());
        ASSERT_NO_FATAL_FAILURE(walk("tap doorClose\nwait 1.6\ntap fridgeClose\ntap " +
                                     std::string(c.pick) + "\nconfirm\ndrag " + c.item +
                                     " peopleMount\nexpect sprite drink " + c.picture +
                                     "\nwait 1.6\nexpect shown vomit\nexpect ending 4\n"
                                     "wait 1.4\nexpect screen failure\nexpect screen new\n"));
    }
}

// Each target takes only its own item, and the visitor only drinks; anything else goes back to
// its slot and changes nothing.
TEST_F(Level4, WrongItemOnATargetChangesNothing) {
    struct Case {
        const char* item;
        const char* target;
        const char* lead;
    };
    const Case cases[] = {
        {"itemKey", "socketSpot", "tap keyPick\nconfirm\n"},
        {"itemKey", "juicerSpot", "tap keyPick\nconfirm\n"},
        {"itemKey", "peopleMount", "tap keyPick\nconfirm\ntap doorClose\nwait 1.6\n"},
        {"itemMilk", "drawerLock", "tap fridgeClose\ntap milkPick\nconfirm\n"},
        {"itemPlug", "juicerSpot",
         "tap keyPick\nconfirm\ndrag itemKey drawerLock\ntap plugPick\nconfirm\n"},
        {"itemMume", "socketSpot", "tap doorClose\nwait 1.6\ntap mumePick\nconfirm\n"},
        {"itemBeer", "juicerSpot", "tap fridgeClose\ntap beerPick\nconfirm\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " on " + c.target);
        ASSERT_NO_FATAL_FAILURE(play());
        ASSERT_NO_FATAL_FAILURE(walk(c.lead));
        const std::string before = archive();
        const bool drawerWasOpen = shown("drawerOpen");
        ASSERT_NO_FATAL_FAILURE(walk("drag " + std::string(c.item) + " " + c.target +
                                     "\nwait 1\nexpect shown itemMount/slot0/" + c.item + "\n"));
        EXPECT_EQ(game::itemControl::itemNum, 1);
        EXPECT_FALSE(shown("itemMask"));
        EXPECT_FALSE(shown("aniMask"));
        EXPECT_FALSE(shown("drink"));
        EXPECT_FALSE(shown("snJuicerPlugInstall"));
        EXPECT_FALSE(shown("snJuicerInnerMume"));
        EXPECT_TRUE(shown("snJuicerInner"));
        EXPECT_EQ(shown("drawerOpen"), drawerWasOpen);
        EXPECT_EQ(archive(), before);
    }
}

// A swipe that starts on a tappable picture of the one room moves nothing and takes nothing: the
// door stays shut, the knocking goes on, no card opens, the juicer stays idle.
TEST_F(Level4, SwipeStartedOnAPictureTakesNothing) {
    ASSERT_NO_FATAL_FAILURE(play());
    ASSERT_NO_FATAL_FAILURE(walk(kReady));
    ASSERT_NO_FATAL_FAILURE(walk(kPlumIn));
    const rt::Vec3 content = find("Scroll View/content")->localPosition();
    for (const char* from : {"juicerSwitch", "fridgeClose"}) {
        SCOPED_TRACE(from);
        EXPECT_TRUE(player->swipe(*find(from), {-400, 0}, 12)) << "the swipe began elsewhere";
        player->seconds(0.6);
        EXPECT_EQ(find("Scroll View/content")->localPosition(), content);
        EXPECT_FALSE(shown("juicerMask"));
        EXPECT_TRUE(shown("fridgeClose"));
        EXPECT_FALSE(shown("itemMask"));
    }
    ASSERT_NO_FATAL_FAILURE(play());
    for (const char* from : {"doorClose", "keyPick"}) {
        SCOPED_TRACE(from);
        EXPECT_TRUE(player->swipe(*find(from), {400, 0}, 12)) << "the swipe began elsewhere";
        player->seconds(0.6);
        EXPECT_TRUE(shown("doorClose"));
        EXPECT_FALSE(shown("peopleWalk"));
        EXPECT_TRUE(shown("keyPick"));
        EXPECT_FALSE(shown("itemMask"));
        EXPECT_EQ(game::itemControl::itemNum, 0);
    }
    // The knocking goes on: the picture blinks within one knock of 3.2 s.
    bool blinked = false;
    for (int frame = 0; frame < 200 && !blinked; ++frame) {
        player->frames(1);
        blinked = shown("nockDoor");
    }
    EXPECT_TRUE(blinked);
}

// The juicer started just before the milk is served: the judgement decides the play, and the run
// stops where it stands: the jar does not fill under the end screen, and its plum stays in.
TEST_F(Level4, AJuicerRunningWhenTheVisitorIsServedStopsThere) {
    ASSERT_NO_FATAL_FAILURE(play());
    ASSERT_NO_FATAL_FAILURE(walk(std::string(kReady) + kPlumIn + "tap fridgeClose\ntap milkPick\n"
                                 "confirm\n" + kStarted + "drag itemMilk peopleMount\n"
                                 "wait 0.8\nexpect shown unWell\n"));
    const float judged = juiceAlpha();
    EXPECT_LT(judged, 1.0f);
    ASSERT_NO_FATAL_FAILURE(walk("wait 3\nexpect screen failure\nexpect shown snJuicerInnerMume\n"
                                 "expect shown snJuicerLampGreen\n"));
    EXPECT_EQ(juiceAlpha(), judged) << "the jar went on filling under the end screen";
}

}  // namespace
