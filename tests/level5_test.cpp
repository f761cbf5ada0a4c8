// Level 5 beyond its walkthroughs: a full bar when the steamer or the fish hands something out,
// the fish's leap and splash, the live fish struggling on the plates, swipes that start on the
// script's strip or on a pick-up (also while the view still glides, and just before the failure
// screen), the settings panel during the walnut's fall, a restart after an ending and a retry in
// the middle of a serve or of a card's opening, a dish let go between two diners, a card opening
// under the finger, wrong drops and a misnamed ending spot. Everything the player does goes
// through pointer events at the objects' screen positions, mostly written as walkthrough lines.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/SliderControl.h"
#include "framework/itemControl.h"
#include "levels/plot5.h"
#include "play_fixture.h"
#include "support/log_capture.h"

namespace {

// From the start of level 5 to the caught fish in the bar, back in room 1.
constexpr const char* kCatchFish =
    "swipe -400\nwait 0.5\ntap bowlPick\nconfirm\ndrag itemBowl tank\nwait 0.4\n"
    "tap fish\nconfirm\nswipe 400\nwait 0.5\n";

class Level5 : public play_testing::GamePlay {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(play()); }

    void play() { GamePlay::play(5); }

    // Puts a finger down on the object `name` and moves it to `to` in twelve frames, without
    // lifting it.
    void holdAndMove(const std::string& name, rt::Vec2 to) {
        rt::Object* held = find(name);
        ASSERT_TRUE(held) << name;
        const rt::Vec2 from = rt::TestPlayer::screenPoint(*held);
        auto& input = player->input();
        input.queuePointer(rt::PointerAction::Down, from);
        player->frames(1);
        for (int step = 1; step <= 12; ++step) {
            input.queuePointer(rt::PointerAction::Move, from + (to - from) * (step / 12.0f));
            player->frames(1);
        }
    }

    game::plot5& script() const { return *find("plotManager/plot")->getComponent<game::plot5>(); }
};

// The rice finishes cooking while the bar is full: the bar refuses the card (it shakes and logs),
// the cooked rice stays in the steamer, a tap on it with the bar still full only shakes the bar,
// and once a slot is free the tap hands it out.
TEST_F(Level5, CookedRiceFindingTheBarFullStaysInTheSteamer) {
    ASSERT_NO_FATAL_FAILURE(
        walk("tap riceBowl\nconfirm\nswipe -400\nwait 0.5\ntap rodPick\nconfirm\n"
             "swipe 400\nwait 0.5\n"));
    fillBar({"itemKnife", "itemTomato", "itemDoughnut"});
    ASSERT_NO_FATAL_FAILURE(walk("drag itemBowlRice steamer\n"));
    fillBar({"itemBook1"});
    ASSERT_EQ(game::itemControl::itemNum, 5);

    testing_support::LogCapture log;
    player->seconds(3.1);
    EXPECT_TRUE(log.hasError({"item bar full", "itemBowlRiceCook"}));
    EXPECT_TRUE(shown("steamerRice"));
    EXPECT_FALSE(shown("itemMask")) << "a card opened into the full bar";
    EXPECT_EQ(game::itemControl::itemNum, 5);
    EXPECT_FALSE(script().steamUse) << "the steamer stays busy";

    rt::Object* bar = find("itemMount");
    player->seconds(2.1);  // the refusal's shake is over
    const rt::Vec3 rest = bar->localPosition();
    ASSERT_TRUE(tap("steamerRice"));
    bool shook = false;
    for (int frame = 0; frame < 10; ++frame, player->frames(1))
        shook = shook || bar->localPosition() != rest;
    EXPECT_TRUE(shook);
    EXPECT_TRUE(shown("steamerRice"));
    EXPECT_FALSE(shown("itemMask"));

    // The rod knocks the walnut down and leaves a free slot.
    ASSERT_NO_FATAL_FAILURE(
        walk("swipe -400\nwait 0.5\ndrag itemRod walnutTree\nswipe 400\nwait 0.5\n"
             "tap steamerRice\nconfirm\n"
             "expect hidden steamerRice\nexpect shown itemMount/slot4/itemBowlRiceCook\n"));
    EXPECT_EQ(archive(), "1010100");
}

// The walnut seed cracked out while the bar is full: the card is refused (the bar shakes) and
// the seed stays between the cabinet doors, where a tap takes it once a slot is free.
TEST_F(Level5, WalnutSeedFindingTheBarFullStaysInTheCabinet) {
    ASSERT_NO_FATAL_FAILURE(
        walk("swipe -400\nwait 0.5\ntap rodPick\nconfirm\ndrag itemRod walnutTree\n"
             "wait 4.6\ntap snWalnut\nconfirm\nswipe 400\nwait 0.5\n"
             "drag itemWalnut cabinet\n"));
    fillBar({"itemKnife", "itemTomato", "itemDoughnut", "itemBook1", "itemPlug"});
    testing_support::LogCapture log;
    player->seconds(1.2);
    EXPECT_TRUE(log.hasError({"item bar full", "itemWalnutSeed"}));
    EXPECT_FALSE(shown("itemMask"));
    ASSERT_TRUE(shown("cabinetSeed")) << "the seed was lost";
    auto* bar = find("itemMount")->getComponent<game::itemControl>();
    game::itemControl::slotItem(bar->slot(4))->destroy();
    bar->destroyItem(4);
    player->frames(1);
    ASSERT_NO_FATAL_FAILURE(walk("tap cabinetSeed\nconfirm\nexpect hidden cabinetSeed\n"
                                 "expect shown itemMount/slot4/itemWalnutSeed\n"));
}

// The fish caught into a full bar: the card is refused and the fish goes on with its leap, so
// that it can be lured and caught again once there is room.
TEST_F(Level5, FishCaughtIntoAFullBarKeepsLeaping) {
    ASSERT_NO_FATAL_FAILURE(
        walk("swipe -400\nwait 0.5\ntap bowlPick\nconfirm\ntap rodPick\nconfirm\n"));
    fillBar({"itemKnife", "itemTomato", "itemDoughnut"});
    ASSERT_NO_FATAL_FAILURE(walk("drag itemBowl tank\nwait 0.4\n"));
    ASSERT_TRUE(shown("fish"));

    testing_support::LogCapture log;
    ASSERT_TRUE(tap("fish"));
    player->frames(1);
    EXPECT_TRUE(log.hasError({"item bar full", "itemFish"}));
    EXPECT_TRUE(shown("fish"));
    EXPECT_TRUE(script().isFishExist);
    EXPECT_FALSE(shown("itemMask"));
    player->seconds(2);
    EXPECT_FALSE(shown("fish"));
    EXPECT_FALSE(script().isFishJump);

    ASSERT_NO_FATAL_FAILURE(
        walk("drag itemRod walnutTree\ndrag itemBowl tank\nwait 0.4\ntap fish\nconfirm\n"
             "expect shown itemMount/slot4/itemFish\n"));
    EXPECT_FALSE(script().isFishExist);
}

// The rice cooked before the fish is caught: the empty bowl by the tank still lures the fish, so
// the level can be won in this order too (a rice bowl as the lure would be gone into the steamer,
// leaving the fish out of reach for good).
TEST_F(Level5, RiceCookedBeforeTheFishIsCaughtCanStillBeWon) {
    ASSERT_NO_FATAL_FAILURE(
        walk("tap riceBowl\nconfirm\ndrag itemBowlRice steamer\nwait 3.2\nconfirm\n"
             "expect shown itemMount/slot0/itemBowlRiceCook\n"
             "swipe -400\nwait 0.5\ntap bowlPick\nconfirm\ndrag itemBowl tank\n"
             "expect shown fish\nwait 0.4\ntap fish\nconfirm\n"
             "expect shown itemMount/slot2/itemFish\n"
             "tap rodPick\nconfirm\ndrag itemRod walnutTree\nwait 4.6\ntap snWalnut\nconfirm\n"
             "swipe 400\nwait 0.5\ndrag itemFish steamer\nwait 3.2\nconfirm\n"
             "drag itemWalnut cabinet\nwait 1\nconfirm\n"
             "drag itemBowlRiceCook red\nwait 2.7\ndrag itemFishCook black\nwait 2.7\n"
             "drag itemWalnutSeed sis\nwait 3.8\nexpect screen success\n"));
    EXPECT_EQ(archive(), "1111111");
}

// A leap takes 2 s and ends on the floor, where the splash shows its three pictures for 0.2 s
// each; a fish caught in the air finishes its leap out of sight and makes no splash. A bowl put
// to the tank during a leap only comes back. Either way the fish ends where the next leap
// starts.
TEST_F(Level5, LeapEndsInASplashUnlessTheFishWasCaught) {
    struct Case {
        const char* what;
        bool caught;
        std::vector<std::string> splash;
    };
    const Case cases[] = {
        {"not caught", false, {"level5/spray1", "level5/spray2", "level5/spray3"}},
        {"caught in the air", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(play());
        ASSERT_NO_FATAL_FAILURE(
            walk("swipe -400\nwait 0.5\ntap bowlPick\nconfirm\ndrag itemBowl tank\n"));
        if (c.caught) {
            ASSERT_NO_FATAL_FAILURE(walk("wait 0.3\ntap fish\nconfirm\n"));
        }
        ASSERT_NO_FATAL_FAILURE(walk("drag itemBowl tank\n"));
        EXPECT_TRUE(shown("itemBowl")) << "the bowl came back";

        int landings = 0, sprayFrames = 0;
        std::vector<std::string> seen;
        bool wasLeaping = script().isFishJump;
        for (int frame = 0; frame < 3 * 60; ++frame) {
            player->frames(1);
            if (wasLeaping && !script().isFishJump) ++landings;
            wasLeaping = script().isFishJump;
            if (!shown("spray")) continue;
            ++sprayFrames;
            if (seen.empty() || seen.back() != sprite("spray")) seen.push_back(sprite("spray"));
        }
        EXPECT_EQ(landings, 1);
        EXPECT_EQ(seen, c.splash);
        if (!c.caught) {
            EXPECT_NEAR(sprayFrames, 36, 2);
        }
        rt::Object* fish = find("fish");
        EXPECT_FALSE(fish->activeSelf());
        EXPECT_EQ(fish->localPosition(), (rt::Vec3{350, -500, 0}));
        EXPECT_FLOAT_EQ(fish->localEulerAngles().z, -45);
        EXPECT_EQ(script().isFishExist, !c.caught);
    }
}

// The live fish served to black flaps on all four plates, in the brother's hand and on the three
// tables: ten pictures 0.3 s apart, ending on the second. Black reacts when the brother arrives,
// 1.5 s after the drop.
TEST_F(Level5, LiveFishStrugglesOnEveryPlateWhileServed) {
    ASSERT_NO_FATAL_FAILURE(walk(kCatchFish));
    ASSERT_NO_FATAL_FAILURE(walk("drag itemFish black\n"));
    const char* bodies[] = {"handFishBody", "redFishBody", "blackFishBody", "sisFishBody"};
    std::vector<std::string> frames[4];
    int lastChange = 0;
    bool reactedEarly = false;
    for (int frame = 0; frame < 4 * 60; ++frame) {
        for (int i = 0; i < 4; ++i) {
            const std::string s = sprite(bodies[i]);
            if (frames[i].empty() || frames[i].back() != s) {
                frames[i].push_back(s);
                lastChange = frame;
            }
        }
        if (frame < 80) reactedEarly = reactedEarly || shown("blackDispleased");
        player->frames(1);
    }
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i)
        expected.push_back(i % 2 == 0 ? "level5/fishStruggle1" : "level5/fishStruggle2");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frames[i], expected) << bodies[i];
    EXPECT_NEAR(lastChange, 9 * 18, 3) << "the last picture comes 2.7 s in";
    EXPECT_FALSE(reactedEarly);
    EXPECT_TRUE(shown("blackDispleased"));
    EXPECT_TRUE(shown("blackFish"));
    EXPECT_FALSE(shown("handFish"));
}

// A swipe moves the rooms whether it starts on the script's clear strip or on a pick-up, and
// snaps to a room when the finger lifts; a swipe is never taken as a tap.
TEST_F(Level5, SwipesOnTheScriptStripAndOnAPickUpMoveTheRooms) {
    struct Case {
        const char* from;
        float dx;
        int room;
    };
    const Case cases[] = {
        {"plotManager/plot", -300, 2},
        {"plotManager/plot", -80, 1},
        {"riceBowl", -300, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " by " + std::to_string(c.dx));
        ASSERT_NO_FATAL_FAILURE(play());
        rt::Object* view = find("Scroll View");
        auto* slider = view->getComponent<game::SliderControl>();
        ASSERT_TRUE(player->swipe(*find(c.from), {c.dx, 0}));
        player->seconds(1);
        EXPECT_EQ(slider->roomNow, c.room);
        EXPECT_NEAR(slider->scrollValue(), c.room == 2 ? 1.0f : 0.0f, 0.01f);
        EXPECT_TRUE(shown("riceBowl"));
        EXPECT_FALSE(shown("itemMask"));
        EXPECT_EQ(game::itemControl::itemNum, 0);
    }
}

// A swipe begun while the view still glides to the room of the last swipe lands the same way
// wherever it starts: on the floor, on the script's strip or on a pick-up (the walnut in the tree
// of room 2, on screen while the view glides there). The touch stops the
// glide and the finger moves the rooms; here a small swipe back brings the view to room 1. A
// touch that lifts without a swipe stops the glide too, and its lift lets the view settle on a
// room: the one the glide had made current decides, as on the floor.
TEST_F(Level5, ASwipeDuringAGlideLandsTheSameWayWhereverItStarts) {
    struct Case {
        const char* from;
        bool swipe;  // else a touch that holds still and lifts
    };
    const Case cases[] = {{"floor", true},
                          {"plotManager/plot", true},
                          {"snWalnut", true},
                          {"floor", false},
                          {"plotManager/plot", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + (c.swipe ? ", a swipe" : ", a touch"));
        ASSERT_NO_FATAL_FAILURE(play());
        rt::Object* view = find("Scroll View");
        auto* slider = view->getComponent<game::SliderControl>();
        const rt::Vec2 floor = rt::TestPlayer::screenPoint(*view) + rt::Vec2{0, 200};
        ASSERT_EQ(player->input().raycast(floor).object, view) << "not the floor";
        player->swipeScreen(floor, floor + rt::Vec2{-150, 0});
        ASSERT_EQ(slider->roomNow, 2);
        player->frames(1);
        ASSERT_LT(slider->scrollValue(), 0.5f) << "the glide is not under way";

        const rt::Vec2 start =
            std::string(c.from) == "floor" ? floor : rt::TestPlayer::screenPoint(*find(c.from));
        if (c.swipe) {
            player->swipeScreen(start, start + rt::Vec2{20, 0}, 20);
        } else {
            auto& input = player->input();
            input.queuePointer(rt::PointerAction::Down, start);
            player->frames(1);
            const float held = slider->scrollValue();
            player->frames(10);
            EXPECT_FLOAT_EQ(slider->scrollValue(), held) << "the touch did not stop the glide";
            input.queuePointer(rt::PointerAction::Up, start);
            player->frames(1);
        }
        EXPECT_EQ(slider->roomNow, 1);
        player->seconds(1.5);
        EXPECT_EQ(slider->roomNow, 1);
        EXPECT_NEAR(slider->scrollValue(), 0.0f, 0.01f);
        EXPECT_TRUE(shown("snWalnut")) << "the swipe was taken as a tap";
    }
}

// After the first wrong serve the level stays playable until its failure screen shows. A swipe
// just before the screen: the view still glides when the screen mutes every room, and every room
// stays muted behind the screen.
TEST_F(Level5, ASwipeJustBeforeTheFailureScreenLeavesEveryRoomMuted) {
    ASSERT_NO_FATAL_FAILURE(
        walk("tap riceBowl\nconfirm\ndrag itemBowlRice red\nwait 3.15\n"
             "expect hidden Canvas/uiLayer/overLayer\nswipe -400\n"));
    auto* slider = find("Scroll View")->getComponent<game::SliderControl>();
    ASSERT_EQ(slider->roomNow, 2);
    ASSERT_TRUE(slider->mNeedMove) << "the view no longer glides";
    ASSERT_NO_FATAL_FAILURE(walk("wait 1\nexpect screen failure\n"));
    ASSERT_FALSE(slider->mNeedMove);
    for (int room = 1; room <= 3; ++room)
        EXPECT_TRUE(
            find("room" + std::to_string(room) + "Source")->getComponent<rt::AudioSource>()->mute())
            << "room " << room;
}

// The settings panel opened while the walnut falls, the level's longest animation, freezes it;
// closed again, the fall ends where it would have, and the walnut can be picked up.
TEST_F(Level5, SettingsPanelFreezesTheWalnutFall) {
    ASSERT_NO_FATAL_FAILURE(
        walk("swipe -400\nwait 0.5\ntap rodPick\nconfirm\ndrag itemRod walnutTree\nwait 3\n"));
    rt::Object* walnut = find("snWalnut");
    ASSERT_NE(walnut->localPosition(), (rt::Vec3{30, 0, 0})) << "the walnut is not falling yet";

    ASSERT_TRUE(tap("settingButton"));
    player->frames(1);
    ASSERT_TRUE(shown("settingLayer"));
    const rt::Vec3 frozen = walnut->localPosition();
    player->seconds(2);
    EXPECT_EQ(walnut->localPosition(), frozen);
    EXPECT_TRUE(shown("snWalnutMask"));
    EXPECT_TRUE(shown("snRod"));

    ASSERT_TRUE(tap("settingLayer/panel/closeButton"));
    player->frames(2);
    ASSERT_FALSE(shown("settingLayer"));
    EXPECT_EQ(world->timeScale(), 1.0f);
    player->seconds(1.5);
    const rt::Vec3 rest = walnut->localPosition();
    EXPECT_NEAR(rest.x, 30, 0.01);
    EXPECT_NEAR(rest.y, -269, 0.01);
    ASSERT_NO_FATAL_FAILURE(
        walk("expect hidden snWalnutMask\nexpect hidden snRod\ntap snWalnut\nconfirm\n"
             "expect shown itemMount/slot0/itemWalnut\n"));
}

// Before the rod has knocked it down the walnut cannot be tapped: the clear mask over the tree
// takes the touch.
TEST_F(Level5, WalnutInTheTreeIsOutOfReach) {
    ASSERT_NO_FATAL_FAILURE(walk("swipe -400\nwait 0.5\n"));
    EXPECT_FALSE(tap("snWalnut"));
    player->frames(2);
    EXPECT_TRUE(shown("snWalnut"));
    EXPECT_FALSE(shown("itemMask"));
}

// After ending 6, the retry button starts a fresh level: no blocker, no cover, the diners and
// the fish as at the start. Played to ending 6 again, the ending is not new any more.
TEST_F(Level5, RestartAfterAnEndingPlaysAFreshLevel) {
    ASSERT_NO_FATAL_FAILURE(walk(kCatchFish));
    ASSERT_NO_FATAL_FAILURE(
        walk("drag itemFish black\nwait 3.8\nexpect screen failure\nexpect screen new\n"
             "tap Canvas/uiLayer/overLayer/commandButton/restartButton\nwait 0.2\n"
             "expect hidden Canvas/uiLayer/overLayer\nexpect hidden aniMask\n"
             "expect hidden maskLayer\nexpect shown blackNormal\nexpect hidden blackFish\n"
             "expect hidden blackDispleased\nexpect shown riceBowl\n"));
    EXPECT_EQ(sprite("blackFishBody"), "");
    EXPECT_TRUE(script().isFishExist);
    EXPECT_EQ(game::itemControl::itemNum, 0);
    ASSERT_NO_FATAL_FAILURE(walk(kCatchFish));
    ASSERT_NO_FATAL_FAILURE(
        walk("drag itemFish black\nwait 3.8\nexpect screen failure\nexpect ending 6\n"
             "expect hidden Canvas/uiLayer/overLayer/commandButton/restartButton/new\n"));
}

// The raw rice fails the level at red; the walnut served to black 2.3 s later, before the
// failure screen, finds the play decided: no walk, no blocker, no reaction. The failure screen's
// retry then starts a fresh play.
TEST_F(Level5, AServeAfterTheFailureIsDecidedDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(
        walk("tap riceBowl\nconfirm\nswipe -400\nwait 0.5\ntap rodPick\nconfirm\n"
             "drag itemRod walnutTree\nwait 4.6\ntap snWalnut\nconfirm\nswipe 400\nwait 0.5\n"
             "drag itemBowlRice red\nwait 2.3\ndrag itemWalnut black\n"
             "expect hidden aniMask\nexpect shown blackNormal\nwait 1\n"
             "expect hidden aniMask\nexpect shown blackNormal\nexpect hidden blackDispleased\n"
             "expect screen failure\n"
             "tap Canvas/uiLayer/overLayer/commandButton/restartButton\nwait 0.2\n"
             "expect hidden Canvas/uiLayer/overLayer\nexpect hidden aniMask\n"
             "tap riceBowl\nconfirm\nexpect shown itemMount/slot0/itemBowlRice\n"));
    EXPECT_EQ(find("broMount")->localPosition(), (rt::Vec3{-20, 0, 0}));
}

// The rice put to cook once the live fish has failed the level at black: its card used to open
// 1.1 s after the failure screen; now no card opens over the decided play. The retry finds the
// backdrop hidden and clear, and the next play's first card fades it in from clear.
TEST_F(Level5, NoCardOpensOnceThePlayIsDecided) {
    ASSERT_NO_FATAL_FAILURE(walk(std::string("tap riceBowl\nconfirm\n") + kCatchFish));
    ASSERT_NO_FATAL_FAILURE(
        walk("drag itemFish black\nwait 1.6\ndrag itemBowlRice steamer\nwait 1.5\n"
             "expect screen failure\n"));
    rt::Object* mask = find("itemMask");
    for (int frame = 0; frame < 120 && !mask->activeSelf(); ++frame) player->frames(1);
    EXPECT_FALSE(mask->activeSelf()) << "a card opened over the failure screen";
    ASSERT_NO_FATAL_FAILURE(
        walk("tap Canvas/uiLayer/overLayer/commandButton/restartButton\nwait 0.3\n"));
    auto* image = mask->getComponent<rt::Image>();
    EXPECT_FALSE(mask->activeSelf());
    EXPECT_EQ(image->color(), rt::Color::clear());
    EXPECT_EQ(game::itemControl::itemNum, 0);
    ASSERT_TRUE(tap("riceBowl"));
    EXPECT_TRUE(mask->activeSelf());
    EXPECT_LT(image->color().a, 0.5f) << "the backdrop came up dark at once";
}

// Lost at red with the live fish, the walnut put on the cabinet 3.2 s after the serve, and the
// failure screen's retry let go in each frame of the 0.7 s after the screen came up, the frame in
// which the doors' last slide would end among them: the retried play never opens the walnut
// seed's card, nor holds the seed. Through the retry button the old level is already gone by the
// time its chain would end; the frame-exact race of a start in that very frame is played by
// LevelSkeleton.NothingOfALevelActsOnceItIsBeingRemoved.
TEST_F(Level5, NothingOfALostPlayReachesTheRetriedOne) {
    const std::string restart = "Canvas/uiLayer/overLayer/commandButton/restartButton";
    for (int offset = 0; offset < 42; ++offset) {
        SCOPED_TRACE("let go " + std::to_string(offset) + " frames after the screen");
        ASSERT_NO_FATAL_FAILURE(play());
        ASSERT_NO_FATAL_FAILURE(walk(kCatchFish));
        ASSERT_NO_FATAL_FAILURE(
            walk("swipe -400\nwait 0.5\ntap rodPick\nconfirm\ndrag itemRod walnutTree\n"
                 "wait 4.6\ntap snWalnut\nconfirm\nswipe 400\nwait 0.5\n"
                 "drag itemFish red\nwait 3.2\ndrag itemWalnut cabinet\nwait 0.3\n"
                 "expect screen failure\n"));
        rt::Object* button = find(restart);
        ASSERT_TRUE(button);
        const rt::Vec2 at = rt::TestPlayer::screenPoint(*button);
        player->input().queuePointer(rt::PointerAction::Down, at);
        player->frames(1 + offset);
        player->input().queuePointer(rt::PointerAction::Up, at);
        player->frames(1);
        ASSERT_FALSE(shown("Canvas/uiLayer/overLayer")) << "the retry was not taken";
        player->seconds(1.5);
        EXPECT_FALSE(shown("itemMask")) << "a card of the lost play opened in the new one";
        EXPECT_FALSE(inBar("itemWalnutSeed"));
        EXPECT_EQ(game::itemControl::itemNum, 0);
    }
}

// A dish let go between two diners, its box over both spots: one diner is served, the other
// never sees the dish, and the brother walks one way.
TEST_F(Level5, ADishLetGoBetweenTwoDinersIsServedOnce) {
    // A second item in the bar keeps the dish's slot shown after the dish has gone.
    ASSERT_NO_FATAL_FAILURE(
        walk("tap riceBowl\nconfirm\nswipe -400\nwait 0.5\ntap rodPick\n"
             "confirm\nswipe 400\nwait 0.5\n"));
    const rt::Vec2 between =
        (rt::TestPlayer::screenPoint(*find("red")) + rt::TestPlayer::screenPoint(*find("black"))) *
        0.5f;
    ASSERT_NO_FATAL_FAILURE(holdAndMove("itemMount/slot0/itemBowlRice", between));
    player->frames(1);  // over both spots for a whole frame
    player->input().queuePointer(rt::PointerAction::Up, between);
    player->seconds(1.8);

    EXPECT_EQ(int(shown("redBowlRice")) + int(shown("blackBowlRice")), 1);
    EXPECT_EQ(int(shown("redDispleased")) + int(shown("blackDispleased")), 1);
    EXPECT_EQ(game::itemControl::itemNum, 1);
    EXPECT_TRUE(shown("itemMount/slot0/itemRod"));
}

// The cooked rice's card opens in the middle of the screen, its rice over the walnut tree, while
// the finger holds the rod there: the rice on the open card is out of play, so the tree still
// takes the rod when the finger lets go.
TEST_F(Level5, ACardOpeningUnderTheFingerLeavesTheDropToTheDraggedItem) {
    ASSERT_NO_FATAL_FAILURE(
        walk("tap riceBowl\nconfirm\nswipe -400\nwait 0.5\ntap rodPick\nconfirm\n"
             "swipe 400\nwait 0.5\ndrag itemBowlRice steamer\nswipe -400\nwait 0.5\n"));
    const rt::Vec2 tree = rt::TestPlayer::screenPoint(*find("walnutTree"));
    ASSERT_NO_FATAL_FAILURE(holdAndMove("itemMount/slot0/itemRod", tree));
    rt::Object* mask = find("itemMask");
    for (int frame = 0; frame < 200 && !mask->activeSelf(); ++frame) player->frames(1);
    ASSERT_TRUE(mask->activeSelf()) << "the rice's card did not open";
    player->seconds(0.4);  // the card has scaled in over the tree
    player->input().queuePointer(rt::PointerAction::Up, tree);
    player->frames(2);
    EXPECT_TRUE(shown("snRod")) << "the tree did not take the rod";
    EXPECT_FALSE(inBar("itemRod"));
}

// Items dropped where they do nothing come straight back and start nothing: the rod on the
// steamer (whose two drop areas take only the rice and the fish) and on a diner (the rod is no
// dish), the rice bowl on the cabinet and on the tank (only the empty bowl lures the fish).
TEST_F(Level5, WrongDropsChangeNothing) {
    struct Case {
        const char* item;
        const char* target;
        bool garden;  // the target is in room 2
    };
    const Case cases[] = {
        {"itemRod", "steamer", false},
        {"itemRod", "red", false},
        {"itemBowlRice", "cabinet", false},
        {"itemBowlRice", "tank", true},
    };
    ASSERT_NO_FATAL_FAILURE(
        walk("tap riceBowl\nconfirm\nswipe -400\nwait 0.5\ntap rodPick\nconfirm\n"
             "swipe 400\nwait 0.5\n"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " on " + c.target);
        const std::string there = c.garden ? "swipe -400\nwait 0.5\n" : "";
        const std::string back = c.garden ? "swipe 400\nwait 0.5\n" : "";
        ASSERT_NO_FATAL_FAILURE(walk(there + "drag " + c.item + " " + c.target + "\n"));
        EXPECT_FALSE(shown("fish")) << "the fish leapt";
        EXPECT_FALSE(script().isFishJump);
        player->seconds(1);
        ASSERT_NO_FATAL_FAILURE(walk(back));
        EXPECT_EQ(game::itemControl::itemNum, 2);
        EXPECT_TRUE(shown("itemMount/slot0/itemBowlRice"));
        EXPECT_TRUE(shown("itemMount/slot1/itemRod"));
        EXPECT_FALSE(script().steamUse);
        EXPECT_FALSE(shown("steam"));
        EXPECT_FALSE(shown("aniMask"));
        EXPECT_FALSE(shown("snItemWalnut"));
        EXPECT_EQ(find("broMount")->localPosition(), (rt::Vec3{-20, 0, 0}));
        EXPECT_EQ(archive(), "1000100");
    }
}

// An ending spot whose name is none of "red", "black" and "sis" is a content error: the serve
// ends there without showing the blocker, so the level stays playable.
TEST_F(Level5, MisnamedSpotIsAContentErrorThatLeavesTheLevelPlayable) {
    find("red")->setName("blue");
    testing_support::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(walk("tap riceBowl\nconfirm\ndrag itemBowlRice blue\nwait 2\n"));
    EXPECT_TRUE(log.hasError({"content error", "plot5", "name", "blue"}));
    EXPECT_FALSE(shown("aniMask"));
    EXPECT_FALSE(shown("maskLayer"));
    EXPECT_EQ(find("broMount")->localPosition(), (rt::Vec3{-20, 0, 0}));
    ASSERT_NO_FATAL_FAILURE(walk("swipe -400\nwait 0.5\ntap rodPick\nconfirm\n"));
    EXPECT_EQ(game::itemControl::itemNum, 1);
}

}  // namespace
