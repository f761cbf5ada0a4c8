// Level 2 edge cases beyond its walkthroughs: the knife dropped while no tomato lies on the board,
// input during the serving walk, and a restart in the middle of the slicing. Everything the
// player does goes through pointer events at the objects' screen positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/itemControl.h"
#include "framework/tipsControl.h"
#include "platform/scene_file.h"
#include "play_fixture.h"
#include "shell/plotManager.h"
#include "support/log_capture.h"

namespace {

class Level2 : public play_testing::GamePlay {
protected:
    void play() { GamePlay::play(2); }

    std::vector<int> stepsThisPlay() const {
        auto* tips = find("tipsLayer")->getComponent<game::tipsControl>();
        return tips->stepsList;
    }
};

// Without the tomato on the board, the knife comes straight back into the bar: no slicing, no
// sound, no hint step, whether the tomato was never taken or still waits in the bar.
TEST_F(Level2, KnifeOnBoardWithoutTomatoComesStraightBack) {
    struct Case {
        const char* what;
        bool tomatoInBar;
        std::vector<int> steps;
        const char* archive;
    };
    const Case cases[] = {
        {"empty board, no tomato taken", false, {0, 0, 0}, "000"},
        {"tomato still in the bar", true, {1, 0, 0}, "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(play());
        if (c.tomatoInBar) pickUp("tomatoPick");
        pickUp("knifePick");
        const int itemsBefore = game::itemControl::itemNum;
        const rt::VoiceId mark = lastVoice();

        ASSERT_TRUE(drop("itemKnife", "cuttingBoard"));

        EXPECT_EQ(game::itemControl::itemNum, itemsBefore);
        EXPECT_TRUE(shown("itemMount/slot" + std::to_string(itemsBefore - 1) + "/itemKnife"));
        EXPECT_FALSE(shown("uiItemList/itemKnifebg")) << "the knife came back with a card";
        EXPECT_FALSE(shown("itemMask"));
        EXPECT_EQ(clipsStartedAfter(mark), std::vector<std::string>{});
        EXPECT_EQ(stepsThisPlay(), c.steps);
        EXPECT_EQ(archive(), c.archive);

        // Nothing was started that shows up later.
        player->seconds(3);
        EXPECT_FALSE(shown("knife"));
        EXPECT_FALSE(shown("snTomato"));
        EXPECT_FALSE(shown("snTomatoSliced"));
        EXPECT_EQ(clipsStartedAfter(mark), std::vector<std::string>{});
    }
}

// While the brother carries the whole tomato to the table, the input blocker takes every touch:
// a second item cannot be served and the settings panel cannot be opened. The first serve alone
// decides the outcome.
TEST_F(Level2, ServingWalkIsBlockedByTheInputBlocker) {
    ASSERT_NO_FATAL_FAILURE(play());
    pickUp("tomatoPick");
    pickUp("knifePick");
    ASSERT_TRUE(drop("itemTomato", "sisMount"));
    player->seconds(0.5);
    ASSERT_TRUE(shown("aniMask"));

    EXPECT_FALSE(drop("itemKnife", "sisMount")) << "the knife was reachable during the walk";
    EXPECT_TRUE(shown("itemMount/slot0/itemKnife"));
    EXPECT_FALSE(tap("settingButton")) << "the settings button was reachable during the walk";
    player->frames(2);
    EXPECT_FALSE(shown("settingLayer"));
    EXPECT_EQ(world->timeScale(), 1.0f);

    player->seconds(1.2);
    EXPECT_FALSE(shown("aniMask"));
    EXPECT_TRUE(shown("tableTomato"));
    EXPECT_FALSE(shown("tableKnife"));
    EXPECT_TRUE(shown("no"));
    player->seconds(2.2);
    EXPECT_TRUE(shown("Canvas/uiLayer/overLayer/role/failureRole"));
    EXPECT_EQ(world->store().getString("achievementString", "").substr(0, 2), "01");
}

// A restart from the settings panel while the knife walks onto the tomato, or while it chops,
// leaves a fresh level: the old level's tweens and its sound do not reach the new one.
TEST_F(Level2, RestartDuringSlicingLeavesACleanLevel) {
    struct Case {
        const char* what;
        double after;  // seconds from the knife's drop to the tap on the settings button
    };
    const Case cases[] = {
        {"knife on its way", 0.2},
        {"knife chopping, tomato fading", 1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(play());
        pickUp("tomatoPick");
        pickUp("knifePick");
        ASSERT_TRUE(drop("itemTomato", "tomatoSpot"));
        ASSERT_TRUE(shown("snTomato"));
        ASSERT_TRUE(drop("itemKnife", "cuttingBoard"));
        player->seconds(c.after);
        ASSERT_TRUE(shown("knife"));

        ASSERT_TRUE(tap("settingButton"));
        player->frames(1);
        ASSERT_TRUE(shown("settingLayer"));
        ASSERT_TRUE(tap("settingLayer/panel/restartButton"));
        player->frames(2);
        ASSERT_FALSE(shown("settingLayer"));
        const rt::VoiceId mark = lastVoice();
        rt::Object* knife = find("knife");
        rt::Object* tomato = find("snTomato");
        ASSERT_TRUE(knife && tomato);
        const rt::Vec3 knifeRest = knife->localPosition();

        // Longer than what was left of the old slicing.
        for (int frame = 0; frame < 4 * 60; ++frame) {
            player->frames(1);
            ASSERT_FALSE(knife->activeSelf()) << "frame " << frame;
            ASSERT_EQ(knife->localPosition(), knifeRest) << "frame " << frame;
            ASSERT_EQ(knife->localEulerAngles().z, 0.0f) << "frame " << frame;
            ASSERT_FALSE(tomato->destroyPending()) << "frame " << frame;
        }
        EXPECT_EQ(clipsStartedAfter(mark), std::vector<std::string>{});
        EXPECT_FALSE(shown("snTomato"));
        EXPECT_FALSE(shown("snTomatoSliced"));
        EXPECT_TRUE(shown("tomatoPick"));
        EXPECT_TRUE(shown("knifePick"));
        EXPECT_EQ(game::itemControl::itemNum, 0);
        EXPECT_EQ(stepsThisPlay(), (std::vector<int>{0, 0, 0}));

        // The fresh level plays as usual.
        pickUp("tomatoPick");
        ASSERT_TRUE(drop("itemTomato", "tomatoSpot"));
        EXPECT_TRUE(shown("snTomato"));
    }
}

}  // namespace

namespace {

// Each drop target calls the script bound on its own level. Another level bound after level 2 (a
// copy of level 1 parked off screen) does not take level 2's calls: the knife dropped on the
// empty board still comes back into the bar.
TEST_F(Level2, TargetsCallTheScriptOfTheirOwnLevel) {
    ASSERT_NO_FATAL_FAILURE(play());
    auto levelOne = world->templates().get("levels/level1");
    ASSERT_TRUE(levelOne);
    rt::Object* parked = world->instantiate(*levelOne, find("Canvas"));
    ASSERT_TRUE(parked);
    parked->setName("level1");
    parked->setAnchoredPosition({5000, 0});
    player->frames(2);
    ASSERT_EQ(game::plotManager::levelNow, 1) << "the parked level is bound after level 2";

    testing_support::LogCapture log;
    pickUp("knifePick");
    ASSERT_TRUE(drop("itemKnife", "cuttingBoard"));
    EXPECT_TRUE(inBar("itemKnife")) << "level 2's OnClickKnife hands the knife back";
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

// Until its card is confirmed, an item on an open pick-up card is not in play: dragged off the
// card it reaches no target, and a tap on it confirms the card like a tap beside it. Once in the
// bar it works as usual.
TEST_F(Level2, AnItemOnAnOpenCardIsNotInPlayUntilConfirmed) {
    struct Case {
        const char* what;
        bool tomatoOnBoard;
        const char* pick;
        const char* item;
        const char* target;
        const char* actsBy;  // what the target shows once it takes the item
    };
    const Case cases[] = {
        {"knife onto the tomato on the board", true, "knifePick", "itemKnife", "cuttingBoard",
         "knife"},
        {"tomato onto the eater", false, "tomatoPick", "itemTomato", "sisMount", "aniMask"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(play());
        if (c.tomatoOnBoard) {
            pickUp("tomatoPick");
            ASSERT_TRUE(drop("itemTomato", "tomatoSpot"));
            ASSERT_TRUE(shown("snTomato"));
        }
        ASSERT_TRUE(tap(c.pick));
        player->seconds(0.4);  // the card has scaled in
        rt::Object* onCard = find(std::string("uiItemList/") + c.item + "bg/" + c.item);
        ASSERT_TRUE(onCard);
        const rt::VoiceId mark = lastVoice();

        player->drag(*onCard, *find(c.target));
        player->frames(2);
        EXPECT_FALSE(shown(c.actsBy)) << "the target took the item from the card";
        EXPECT_EQ(clipsStartedAfter(mark), std::vector<std::string>{});
        EXPECT_TRUE(shown("itemMask")) << "the card is still open";
        EXPECT_EQ(game::itemControl::itemNum, 0);

        player->tapAt(rt::TestPlayer::screenPoint(*onCard));
        EXPECT_FALSE(shown("itemMask")) << "a tap on the item confirms its card";
        ASSERT_TRUE(inBar(c.item));
        EXPECT_EQ(game::itemControl::itemNum, 1);

        ASSERT_TRUE(drop(c.item, c.target));
        EXPECT_TRUE(shown(c.actsBy)) << "in the bar the item reaches its target";
    }
}

// After each of level 2's endings the player starts the level again and plays on. The new play
// takes taps (no input blocker left on), its room sounds are heard although the end screen muted
// every room, and its failure screen shows the "new" badge only for an ending first reached in
// this play. A failure screen offers the retry button; after a success the player goes on and
// comes back to level 2 through the level select.
TEST_F(Level2, PlayingAgainAfterEachEndingStartsClean) {
    struct Case {
        const char* what;
        std::function<void()> firstPlay;
        bool retryButton;
        bool newBadgeAgain;  // the second play reaches ending 1
    };
    auto serve = [this](const char* pick, const char* item) {
        pickUp(pick);
        ASSERT_TRUE(drop(item, "sisMount"));
    };
    const Case cases[] = {
        {"success",
         [this] {
             pickUp("tomatoPick");
             ASSERT_TRUE(drop("itemTomato", "tomatoSpot"));
             pickUp("knifePick");
             ASSERT_TRUE(drop("itemKnife", "cuttingBoard"));
             player->seconds(3.2);
             pickUp("snTomatoSliced");
             ASSERT_TRUE(drop("itemTomatoSliced", "sisMount"));
         },
         false, true},
        {"ending 1", [serve] { serve("tomatoPick", "itemTomato"); }, true, false},
        {"failure without an ending", [serve] { serve("knifePick", "itemKnife"); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(play());
        ASSERT_NO_FATAL_FAILURE(c.firstPlay());
        player->seconds(4);
        ASSERT_TRUE(shown("Canvas/uiLayer/overLayer"));
        if (c.retryButton) {
            ASSERT_TRUE(tap("Canvas/uiLayer/overLayer/commandButton/restartButton"));
            player->frames(2);
        } else {
            // The next level, or the level select when there is none; from there level 2 again.
            ASSERT_TRUE(tap("Canvas/uiLayer/overLayer/commandButton/nextButton"));
            player->frames(2);
            if (!shown("Canvas/gameChoiceLayer")) {
                ASSERT_TRUE(tap("settingButton"));
                player->frames(1);
                ASSERT_TRUE(tap("settingLayer/panel/backButton"));
                player->frames(2);
            }
            ASSERT_TRUE(tap("Canvas/gameChoiceLayer/PageMount/page1/level2"));
            player->frames(2);
        }
        ASSERT_EQ(find("Canvas/gameLayer")->childCount(), 1u);
        EXPECT_FALSE(shown("aniMask"));
        EXPECT_FALSE(shown("Canvas/uiLayer/overLayer"));

        ASSERT_TRUE(tap("tomatoPick")) << "the new play takes taps";
        confirm();
        ASSERT_TRUE(drop("itemTomato", "sisMount"));
        bool heard = false;
        for (int frame = 0; frame < 120; ++frame) {
            player->frames(1);
            heard = heard || audio().audible("0BuHaoChi");
        }
        EXPECT_TRUE(heard) << "the eater's voice in room 1";
        player->seconds(2.2);
        EXPECT_TRUE(shown("Canvas/uiLayer/overLayer/role/failureRole"));
        EXPECT_EQ(shown("Canvas/uiLayer/overLayer/commandButton/restartButton/new"),
                  c.newBadgeAgain);
    }
}

// The brother carries the served food in his hand; at the table it leaves his hand for the
// table, and he walks back empty-handed.
TEST_F(Level2, ServedFoodLeavesTheBrothersHand) {
    struct Case {
        const char* pick;
        const char* item;
        const char* hand;
        const char* table;
    };
    const Case cases[] = {{"tomatoPick", "itemTomato", "handTomato", "tableTomato"},
                          {"knifePick", "itemKnife", "handKnife", "tableKnife"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_NO_FATAL_FAILURE(play());
        pickUp(c.pick);
        ASSERT_TRUE(drop(c.item, "sisMount"));
        player->seconds(0.5);
        EXPECT_TRUE(shown(c.hand));
        EXPECT_FALSE(shown(c.table));
        player->seconds(1.1);  // at the table
        EXPECT_FALSE(shown(c.hand));
        EXPECT_TRUE(shown(c.table));
        player->seconds(1.2);  // back at his place
        EXPECT_FALSE(shown(c.hand));
        EXPECT_EQ(find("broMount")->localPosition(), (rt::Vec3{0, 0, 0}));
    }
}

// A put-back goes straight into the bar: the backdrop it showed for a moment is hidden and clear
// again, and the next card's backdrop darkens from clear.
TEST_F(Level2, APutBackLeavesTheBackdropHiddenAndClear) {
    ASSERT_NO_FATAL_FAILURE(play());
    pickUp("knifePick");
    ASSERT_TRUE(drop("itemKnife", "cuttingBoard"));
    ASSERT_TRUE(inBar("itemKnife"));
    player->seconds(0.3);
    rt::Object* mask = find("itemMask");
    ASSERT_TRUE(mask);
    auto* image = mask->getComponent<rt::Image>();
    EXPECT_FALSE(mask->activeSelf());
    EXPECT_EQ(image->color(), (rt::Color{0, 0, 0, 0}));

    ASSERT_TRUE(tap("tomatoPick"));
    EXPECT_LT(image->color().a, 0.5f) << "the backdrop starts from clear";
    player->seconds(0.2);
    EXPECT_FLOAT_EQ(image->color().a, 0.5f);
}

}  // namespace

namespace {

// The end screen's buttons lie side by side. After the last level's success its button stays
// shown, and a later failure that reaches a new ending keeps it beside the retry button: the
// retry still takes the tap.
TEST_F(Level2, TheEndScreenButtonsCoverNoOther) {
    ASSERT_NO_FATAL_FAILURE(play());
    const std::string buttons = "Canvas/uiLayer/overLayer/commandButton/";
    find(buttons + "backButton")->setActive(true);  // as the last level's success left it
    pickUp("tomatoPick");
    ASSERT_TRUE(drop("itemTomato", "sisMount"));
    player->seconds(4);
    ASSERT_TRUE(shown(buttons + "restartButton/new"));
    ASSERT_TRUE(shown(buttons + "backButton"));

    // Each of the three, shown together, is frontmost at its own centre.
    find(buttons + "nextButton")->setActive(true);
    for (const char* name : {"nextButton", "restartButton", "backButton"}) {
        rt::Object* button = find(buttons + name);
        rt::Object* hit = player->input().raycast(rt::TestPlayer::screenPoint(*button)).object;
        EXPECT_TRUE(hit == button || (hit && hit->isChildOf(button)))
            << name << " is covered by " << (hit ? hit->path() : "nothing");
    }
    find(buttons + "nextButton")->setActive(false);

    ASSERT_TRUE(tap(buttons + "restartButton"));
    player->frames(2);
    EXPECT_FALSE(shown("Canvas/uiLayer/overLayer"));
    EXPECT_TRUE(shown("tomatoPick")) << "a fresh level 2";
}

}  // namespace
