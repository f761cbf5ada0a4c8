// The hint panel in level 2 of the real main scene, played through pointer input: opening,
// paging, unlocking by the stand-in's video or a free hint, and the rewards that must not land.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../platform/backends/sdl/sdl_assets.h"
#include "ads_fixture.h"
#include "framework/tipsControl.h"
#include "platform/text_format.h"
#include "platform/texts.h"
#include "platform/web.h"
#include "platform/widgets.h"
#include "shell/init.h"
#include "shell_fixture.h"
#include "support/log_capture.h"

namespace {

using ads_testing::AdsGame;
using Outcome = rt::AdvertStandIn::VideoOutcome;

// Fixture for the tests that play level 2. The game pointer stays null until play() has run, so a
// test calls play() first, then open(), and reads the results through picture(), counter(),
// archive() and timeScale(), which look at the running world or its store.
class HintPanel : public ::testing::Test {
protected:
    // Builds a fresh game from stored values and an advert script, then brings it into level 2.
    // Tests that loop over cases call it once per case, so a reward or a stored step from one case
    // cannot reach the next. Static settings such as isDebug and poolMax are not reset here.
    void play(rt::StoreValues stored = {}, rt::AdvertStandIn::Script script = {}) {
        game.reset();  // the old world goes first: its single components end with it
        game = std::make_unique<AdsGame>(std::move(stored), script);
        ASSERT_NO_FATAL_FAILURE(game->startUp());
        ASSERT_NO_FATAL_FAILURE(game->startLevel(2));
    }
    void open() {
        ASSERT_TRUE(game->tap("tipsButton"));
        ASSERT_TRUE(game->visible("tipsMount"));
    }
    // Gives "?" when the object or its Image is missing, so a broken scene shows up as a failed
    // comparison with a sprite name instead of a null dereference.
    std::string picture() const {
        rt::Object* o = game->find("tipImage");
        auto* image = o ? o->getComponent<rt::Image>() : nullptr;
        return image ? image->sprite() : "?";
    }
    std::string counter() const {
        return game->text("numberMount/now") + "/" + game->text("numberMount/all");
    }
    // One character per step, '1' for unlocked and '0' for locked: "010" means that just step 2 of
    // three is unlocked. The fallback "-" keeps a key that was not stored apart from "000", where
    // the steps are recorded as locked.
    std::string archive() const { return game->store->getString("stepsArchive_2", "-"); }
    float timeScale() const { return game->world->timeScale(); }

    // isDebug is static and outlives the world. It is cleared after each test because a test may
    // set it and then end early on a fatal assertion; left on, it would unlock steps without an
    // advert in the tests that follow.
    void TearDown() override { game::init::isDebug = false; }

    std::unique_ptr<AdsGame> game;
};

TEST_F(HintPanel, OpensOnTheFirstOpenStepAndPausesTheLevelUntilItCloses) {
    play();
    open();
    EXPECT_EQ(timeScale(), 0);
    EXPECT_EQ(counter(), "1/3");
    EXPECT_TRUE(game->visible("WhetherAd")) << "step 1 is locked";
    EXPECT_TRUE(game->visible("normal")) << "no free hint: the advert offer";
    EXPECT_FALSE(game->visible("usetip"));
    EXPECT_FALSE(game->visible("nonet"));
    ASSERT_TRUE(game->tap("tipsClose"));
    EXPECT_FALSE(game->visible("tipsMount"));
    EXPECT_EQ(timeScale(), 1);
    open();
    // The panel has two ways out, tipsClose above and tipsBack here. Both must hide it and set the
    // time scale back to 1, or the level would stay frozen behind a closed panel.
    ASSERT_TRUE(game->tap("tipsBack"));
    EXPECT_FALSE(game->visible("tipsMount"));
    EXPECT_EQ(timeScale(), 1);
}

TEST_F(HintPanel, AWatchedVideoUnlocksTheShownStepForGood) {
    play();
    open();
    ASSERT_TRUE(game->tap("watchButton"));
    ASSERT_TRUE(game->watchVideo());
    EXPECT_EQ(timeScale(), 1) << "the return from the video lets the game run under the panel";
    EXPECT_TRUE(game->visible("WhetherAd")) << "the result waits 0.5 s of game time";
    // The reward is delayed by 0.5 s of game time, so 0.6 s is just enough to pass it. This works
    // because the return from the video has set the time scale to 1; at 0 the delay would not run
    // down.
    game->player->seconds(0.6);
    EXPECT_FALSE(game->visible("WhetherAd"));
    EXPECT_TRUE(game->visible("tipImage"));
    EXPECT_EQ(picture(), "2-1");
    EXPECT_EQ(archive(), "100");
    EXPECT_TRUE(game->visible("tipsMount"));

    // A restart opens the step again in this play, but its picture stays unlocked.
    ASSERT_TRUE(game->tap("tipsClose"));
    // Restarts the level inside the same game instead of calling play(), so the store keeps "100"
    // while the progress of the play starts over. That separates the two states: the counter is
    // back at step 1, yet its picture is still shown.
    ASSERT_NO_FATAL_FAILURE(game->startLevel(2));
    open();
    EXPECT_EQ(counter(), "1/3");
    EXPECT_FALSE(game->visible("WhetherAd"));
    EXPECT_EQ(picture(), "2-1");
}

TEST_F(HintPanel, AVideoClosedBeforeItsRewardUnlocksNothing) {
    play();
    open();
    ASSERT_TRUE(game->tap("watchButton"));
    ASSERT_TRUE(game->closeVideoEarly());
    game->player->seconds(1);
    EXPECT_TRUE(game->visible("WhetherAd"));
    // "000" and not "-": the archive has been written for the three steps, with none of them
    // unlocked.
    EXPECT_EQ(archive(), "000");
    // The next video plays to its reward.
    ASSERT_TRUE(game->tap("watchButton"));
    ASSERT_TRUE(game->watchVideo());
    game->player->seconds(0.6);
    EXPECT_EQ(archive(), "100");
}

TEST_F(HintPanel, FreeHintsAreSpentOneAtATimeAndTheBadgesFollow) {
    play({{"giftTipNums", 3}});
    EXPECT_TRUE(game->visible("twoHints"));
    EXPECT_FALSE(game->visible("oneHint"));
    open();
    EXPECT_TRUE(game->visible("usetip"));
    EXPECT_FALSE(game->visible("normal"));
    // The label shows one less than the stored number. Stored 3 gives "2" and the twoHints badge;
    // after one use, stored 2 gives "1" and oneHint; after the second, stored 1 shows no badge,
    // and the next refresh drops the free offer.
    EXPECT_EQ(game->text("usetip/count"), "Free hints left: 2");
    ASSERT_TRUE(game->tap("usetip"));
    EXPECT_EQ(game->store->getInt("giftTipNums", -1), 2);
    EXPECT_EQ(game->text("usetip/count"), "Free hints left: 1");
    EXPECT_TRUE(game->visible("oneHint"));
    EXPECT_FALSE(game->visible("twoHints"));
    EXPECT_EQ(archive(), "100");
    EXPECT_EQ(picture(), "2-1");

    ASSERT_TRUE(game->tap("tipsRight"));
    EXPECT_EQ(counter(), "2/3");
    ASSERT_TRUE(game->tap("usetip"));
    EXPECT_EQ(game->store->getInt("giftTipNums", -1), 1);
    EXPECT_EQ(archive(), "110");
    EXPECT_FALSE(game->visible("oneHint"));
    // Each hint is paid and its step unlocked in the same save.
    for (const rt::StoreValues& save : game->store->saves()) {
        // Replays each recorded save as a store of its own. The hints spent must equal the '1's in
        // the archive: 3 - 3 = 0 with "000", 3 - 2 = 1 with "100", 3 - 1 = 2 with "110". A save
        // made between paying and unlocking would put the two sides one apart. The fallbacks stand
        // for the starting state, for saves made before a key was written.
        const rt::MemoryStore at(save);
        const std::string steps = at.getString("stepsArchive_2", "000");
        EXPECT_EQ(3 - at.getInt("giftTipNums", 3), std::count(steps.begin(), steps.end(), '1'))
            << steps;
    }
    // The next refresh offers the advert instead.
    ASSERT_TRUE(game->tap("tipsRight"));
    EXPECT_FALSE(game->visible("usetip"));
    EXPECT_TRUE(game->visible("normal"));
    EXPECT_EQ(timeScale(), 0) << "a free hint does not leave the panel";
}

TEST_F(HintPanel, PagingStopsAtBothEndsAndShowsEachStepsState) {
    // Step 2 is unlocked in the store but has not been played. The panel still opens on step 1,
    // because the opening step follows the progress in this play and not the archive.
    play({{"stepsArchive_2", "010"}});
    open();
    ASSERT_TRUE(game->tap("tipsLeft"));
    EXPECT_EQ(counter(), "1/3") << "left on step 1 does nothing";
    EXPECT_TRUE(game->visible("WhetherAd"));
    ASSERT_TRUE(game->tap("tipsRight"));
    EXPECT_EQ(counter(), "2/3");
    EXPECT_FALSE(game->visible("WhetherAd"));
    EXPECT_EQ(picture(), "2-2");
    ASSERT_TRUE(game->tap("tipsRight"));
    ASSERT_TRUE(game->tap("tipsRight"));
    EXPECT_EQ(counter(), "3/3") << "right on the last step does nothing";
    EXPECT_TRUE(game->visible("WhetherAd"));
    EXPECT_EQ(picture(), "2-2") << "a locked step leaves the picture as it was, under the offer";
}

TEST_F(HintPanel, ASecondTapOnTheOfferBeforeTheVideoShowsKeepsItsReward) {
    play();
    open();
    ASSERT_TRUE(game->tap("watchButton"));
    // Pins the moment under test: the second tap has to fall between the request and the video's
    // appearance. If the video were already up, the tap would check something else.
    ASSERT_FALSE(game->ads->video().shown) << "the video is still on its way to the screen";
    ASSERT_TRUE(game->tap("watchButton"));
    ASSERT_TRUE(game->watchVideo());
    game->player->seconds(0.6);
    EXPECT_EQ(archive(), "100");
    EXPECT_FALSE(game->visible("WhetherAd"));
}

TEST_F(HintPanel, TheStepShownWhenTheRewardArrivesIsTheOneUnlocked) {
    play();
    open();
    ASSERT_TRUE(game->tap("watchButton"));
    ASSERT_TRUE(game->watchVideo());
    // Pages to step 2 inside the half second in which the reward is on its way. The unlock goes to
    // the step on show when the reward lands, not the one on show when the video was asked for,
    // hence "010" and not "100".
    ASSERT_TRUE(game->tap("tipsRight"));
    game->player->seconds(0.6);
    EXPECT_EQ(archive(), "010");
    EXPECT_EQ(picture(), "2-2");
}

TEST_F(HintPanel, AfterEveryStepWasReachedThePanelReopensWhereItWas) {
    play();
    open();
    ASSERT_TRUE(game->tap("tipsRight"));
    ASSERT_TRUE(game->tap("tipsRight"));
    ASSERT_TRUE(game->tap("tipsClose"));
    // Play the three steps: the tomato picked up, put on the board and sliced.
    game::Walkthrough steps("steps", {{1, "tap", {"tomatoPick"}},
                                      {2, "confirm", {}},
                                      {3, "drag", {"itemTomato", "tomatoSpot"}},
                                      {4, "wait", {"0.2"}},
                                      {5, "tap", {"knifePick"}},
                                      {6, "confirm", {}},
                                      {7, "drag", {"itemKnife", "cuttingBoard"}},
                                      {8, "wait", {"3.2"}},
                                      {9, "expect", {"shown", "snTomatoSliced"}}});
    while (steps.step(*game->world)) rt::HeadlessRunner(*game->world).frames(1);
    // The loop above runs one frame per call until the walkthrough reports that it has nothing
    // more to do, which is also how it ends on a failure. So the outcome has to be checked before
    // the panel is looked at.
    ASSERT_FALSE(steps.failed()) << steps.report();
    // No video was watched and no free hint used here: playing through the steps unlocks their
    // pictures as well.
    EXPECT_EQ(archive(), "111");
    open();
    EXPECT_EQ(counter(), "3/3");
    EXPECT_EQ(picture(), "2-3");

    // Left by a level with more steps, the shown step would lie beyond this level's: the panel
    // shows this level's last step instead.
    ASSERT_TRUE(game->tap("tipsClose"));
    // Set directly, because paging stops at step 3 in this level and cannot produce such a value.
    game->find("tipsLayer")->getComponent<game::tipsControl>()->tipNow = 8;
    open();
    EXPECT_EQ(counter(), "3/3");
    EXPECT_EQ(picture(), "2-3");
    // Going left from here must give 2/3. That shows the step itself was brought back to 3 on
    // opening; had just the display been limited, paging would still count down from 8.
    ASSERT_TRUE(game->tap("tipsLeft"));
    EXPECT_EQ(counter(), "2/3");
}

TEST_F(HintPanel, InDebugModeTheOfferUnlocksWithoutAnAdvert) {
    play();
    game::init::isDebug = true;
    // Loads may have been requested during start-up already, so the test compares with the count
    // at this point instead of with zero.
    const int loads = game->ads->loadsRequested();
    open();
    ASSERT_TRUE(game->tap("watchButton"));
    // Checked straight after the tap, without the 0.6 s wait the video tests need: in debug mode
    // the unlock does not pass through the delayed reward.
    EXPECT_EQ(archive(), "100");
    game->player->seconds(0.5);
    EXPECT_FALSE(game->ads->video().shown);
    EXPECT_EQ(game->ads->loadsRequested(), loads);
}

TEST_F(HintPanel, ARewardUnlocksAfterThePanelClosedButNotOnceThePlayOfTheLevelEnded) {
    enum class Then { ClosePanel, RestartLevel, LeaveLevel };
    struct Case {
        const char* name;
        Then then;
        const char* archive;
    };
    const Case cases[] = {
        {"panel closed", Then::ClosePanel, "100"},
        {"level restarted", Then::RestartLevel, "000"},
        {"level left for the level select", Then::LeaveLevel, "000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play();
        open();
        ASSERT_TRUE(game->tap("watchButton"));
        ASSERT_TRUE(game->watchVideo());
        // Created inside the loop and after the video, so it captures what is logged from here on
        // in this case and no message of an earlier case can satisfy the check below.
        testing_support::LogCapture log;
        // Within the half second before the result arrives.
        switch (c.then) {
            case Then::ClosePanel:
                ASSERT_TRUE(game->tap("tipsClose"));
                break;
            case Then::RestartLevel:
                ASSERT_NO_FATAL_FAILURE(game->startLevel(2));
                break;
            case Then::LeaveLevel:
                ASSERT_TRUE(game->tap("tipsClose"));
                ASSERT_TRUE(game->tap("Canvas/uiLayer/uiHeaderBg/settingButton"));
                ASSERT_TRUE(game->tap("Canvas/settingLayer/panel/backButton"));
                break;
        }
        game->player->seconds(0.6);
        EXPECT_EQ(archive(), c.archive);
        // The message and the archive must agree. With "100" the reward was accepted and nothing
        // is logged; with "000" it did arrive but was turned away, and the log line tells that
        // apart from a reward that got lost on the way.
        EXPECT_EQ(log.hasInfo({"hint panel: a reward for a play of the level that has ended"}),
                  c.archive[0] == '0');
        // After leaving for the level select there is no level being played, so the hint panel
        // cannot be opened for the last check.
        if (c.then == Then::LeaveLevel) continue;
        open();
        EXPECT_EQ(game->visible("WhetherAd"), c.archive[0] == '0');
    }
}

// Closed and opened again within the half second the reward travels: the reward lands in the
// reopened panel (it would otherwise wait there in stopped game time, and a second video asked
// for meanwhile would take its place), and then the panel holds the level still again.
TEST_F(HintPanel, ARewardTravellingWhileThePanelReopensLandsInIt) {
    play();
    open();
    ASSERT_TRUE(game->tap("watchButton"));
    ASSERT_TRUE(game->watchVideo());
    ASSERT_TRUE(game->tap("tipsClose"));
    open();
    // An open panel normally stops game time, which would hold the reward's delay too. For the
    // reward to land within this wait, the reopened panel has to let time run until then, and the
    // time scale of 0 below shows that it stops it afterwards.
    game->player->seconds(0.6);
    EXPECT_EQ(archive(), "100");
    EXPECT_FALSE(game->visible("WhetherAd"));
    EXPECT_EQ(timeScale(), 0) << "the reward has landed: the panel holds the level again";
    // The next video, for the next step, unlocks that step.
    for (int i = 0; i < 600 && !game->manager()->rewardReady(); ++i) game->player->frames(1);
    ASSERT_TRUE(game->tap("tipsRight"));
    ASSERT_TRUE(game->tap("watchButton"));
    ASSERT_TRUE(game->watchVideo());
    game->player->seconds(0.6);
    EXPECT_EQ(archive(), "110");
    EXPECT_EQ(timeScale(), 0);
}

// With a second video ready in the pool, a Watch tap while the watched video's reward travels
// asks for none: a new request would drop that reward.
TEST_F(HintPanel, AWatchTapWhileTheRewardTravelsKeepsIt) {
    const int pool = game::ADManager::poolMax;
    // poolMax is static, so it is raised just around play(), where the game starts up and sets up
    // its adverts. Putting it back at once, ahead of the assertions that can end the test, keeps
    // the larger pool out of other tests.
    game::ADManager::poolMax = 2;
    play();
    game::ADManager::poolMax = pool;
    open();
    ASSERT_TRUE(game->tap("watchButton"));
    ASSERT_TRUE(game->watchVideo());
    // Without a second video ready, the tap below could not start one in any case, and the test
    // would pass without proving that the travelling reward blocks the request.
    ASSERT_TRUE(game->manager()->rewardReady()) << "the pool's other video is ready";
    ASSERT_TRUE(game->tap("watchButton"));
    game->player->seconds(0.6);
    EXPECT_EQ(archive(), "100");
    EXPECT_FALSE(game->ads->video().shown) << "no second video";
}

TEST_F(HintPanel, ARetriedVideoKeepsItsRewardWhateverTheEarlierRequestAnswersLate) {
    // The earlier request's "no" waits in stopped game time under the panel and is let go only
    // by the return from the retried video: it must not take that video's reward.
    play({}, {.video = Outcome::Silent});
    open();
    ASSERT_TRUE(game->tap("watchButton"));
    // Just past the point where the panel gives up on a silent video, which lies between 9 s and
    // 10.2 s after the tap.
    game->player->seconds(10.2);
    ASSERT_TRUE(game->visible("failText")) << "the first video was given up";
    game->ads->setScript({});
    for (int i = 0; i < 600 && !game->manager()->rewardReady(); ++i) game->player->frames(1);
    // Moves to step 2 before the retry, so that "010" can come from the retried video alone; an
    // unlock on step 1 would show as "100".
    ASSERT_TRUE(game->tap("tipsRight"));
    ASSERT_TRUE(game->tap("watchButton"));
    ASSERT_TRUE(game->watchVideo());
    game->player->seconds(0.6);
    EXPECT_EQ(archive(), "010");
    EXPECT_FALSE(game->visible("WhetherAd"));
}

TEST_F(HintPanel, AWatchTapWhenNoVideoIsReadySaysSo) {
    using Load = rt::AdvertStandIn::LoadOutcome;
    play({{"Language", std::string("jap")}}, {.videoLoad = Load::NoFill});
    // The expected wording is read from the shipped text files, so the test follows a changed
    // translation and still fails if the panel shows another language or another message.
    const rt::TextResources shipped(std::filesystem::path(GAME_BINARY_DIR) / "data" / "texts");
    auto texts = shipped.load("jap");
    ASSERT_TRUE(texts);
    open();
    ASSERT_TRUE(game->tap("watchButton"));
    ASSERT_TRUE(game->visible("failText"));
    // Visibility says nothing about size. A scale of 1 makes sure the message stands at its full
    // size and is not shrunk out of sight.
    EXPECT_EQ(game->find("failText")->localScale().x, 1);
    EXPECT_EQ(game->text("failText"), texts->get("608"));
    // A network that answers "no fill" now may fill later: the video is asked for again.
    game->ads->setScript({});
    // Leaves time for the pause before a failed load is tried again and for the load itself. The
    // panel is open and game time stands still, so the retry must not depend on game time.
    game->player->seconds(ads_testing::shortAdverts().loadSeconds + 8);
    ASSERT_TRUE(game->manager()->rewardReady()) << "loaded again after the failures";
    ASSERT_TRUE(game->tap("watchButton"));
    EXPECT_FALSE(game->visible("failText"));
    ASSERT_TRUE(game->watchVideo());
    game->player->seconds(0.6);
    EXPECT_EQ(archive(), "100");
}

TEST_F(HintPanel, EachOutcomeOfTheServiceReachesThePanelAndOnlyAVerifiedRewardUnlocks) {
    using Load = rt::AdvertStandIn::LoadOutcome;
    struct Case {
        const char* name;
        rt::AdvertStandIn::Script script;
        bool shows;  // the video takes the screen, and gives it back
        const char* archive;
    };
    const Case cases[] = {
        {"reward then close", {}, true, "100"},
        {"closed before the reward", {.video = Outcome::ClosedBeforeReward}, true, "000"},
        {"show error", {.video = Outcome::ShowError}, true, "000"},
        {"no fill", {.videoLoad = Load::NoFill}, false, "000"},
        {"load error", {.videoLoad = Load::Error}, false, "000"},
        {"start fails", {.startFails = true}, false, "000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play({}, c.script);
        open();
        ASSERT_TRUE(game->tap("watchButton"));
        bool shown = false;
        // Ends on the first frame where a video that was shown has gone again. In the cases
        // without a video it runs through the 1200 frames, so shown == false means that none came
        // in that whole time, not that the test looked too early.
        for (int i = 0; i < 20 * 60; ++i) {
            game->player->frames(1);
            if (game->ads->video().shown)
                shown = true;
            else if (shown)
                break;
        }
        // One more frame after the video has gone, so that the game has handled the return before
        // the time scale is read.
        game->player->frames(1);
        EXPECT_EQ(shown, c.shows);
        // The return from a video lets the game run under the panel while its answer travels;
        // without one it stands still, and the player is told that no video can come.
        EXPECT_EQ(timeScale(), c.shows ? 1 : 0);
        EXPECT_EQ(game->visible("failText"), !c.shows);
        game->player->seconds(0.6);
        EXPECT_EQ(timeScale(), 0) << "the answer has landed: the panel holds the level again";
        EXPECT_EQ(archive(), c.archive);
        EXPECT_EQ(game->visible("WhetherAd"), c.archive[0] == '0');
        ASSERT_TRUE(game->tap("tipsRight")) << "the panel still pages";
        EXPECT_EQ(counter(), "2/3");
        ASSERT_TRUE(game->tap("tipsClose"));
        // Closing the panel starts game time again. An answer still held back by the stopped time
        // would come through during this wait and change the archive.
        game->player->seconds(0.6);
        EXPECT_EQ(archive(), c.archive) << "an answer after the close unlocks nothing";
    }
}

TEST_F(HintPanel, AServiceThatNeverAnswersLeavesThePanelUsableWithAMessage) {
    play({}, {.video = Outcome::Silent});
    open();
    ASSERT_TRUE(game->tap("watchButton"));
    // Checks both sides of the time limit: no message at 9 s, a message at 10.2 s. Game time is
    // stopped under the panel all the while, so the limit has to be measured in time that keeps
    // running.
    game->player->seconds(9);
    EXPECT_FALSE(game->visible("failText"));
    game->player->seconds(1.2);
    ASSERT_TRUE(game->visible("failText"));
    EXPECT_EQ(game->find("failText")->localScale().x, 1);
    EXPECT_EQ(game->text("failText"), "The advert did not answer. Please try again later.");
    EXPECT_EQ(archive(), "000");
    ASSERT_TRUE(game->tap("tipsRight")) << "the panel still pages";
    ASSERT_TRUE(game->tap("tipsClose"));
    EXPECT_FALSE(game->visible("tipsMount"));
}

TEST_F(HintPanel, WithoutNetworkOrFreeHintTheNoNetworkNoticeShows) {
    // With no stored free hints and no network, neither the free offer nor the advert offer can be
    // made, which leaves the notice as the third state of the panel.
    play({}, {.offline = true});
    open();
    EXPECT_TRUE(game->visible("nonet"));
    EXPECT_FALSE(game->visible("normal"));
}

TEST_F(HintPanel, ItsTextsAndTheFreeHintCountAreInTheStoredLanguage) {
    const rt::TextResources shipped(std::filesystem::path(GAME_BINARY_DIR) / "data" / "texts");
    for (std::string_view code : rt::TextResources::kLanguages) {
        SCOPED_TRACE(std::string(code));
        auto texts = shipped.load(code);
        ASSERT_TRUE(texts);
        // With 3 stored the label reads 2, and 1 after the use below. The second check matters
        // because the label is rebuilt at that moment and has to take the stored language again.
        play({{"Language", std::string(code)}, {"giftTipNums", 3}});
        open();
        EXPECT_EQ(game->text("tipsMount/panel/title"), texts->get("131"));
        EXPECT_EQ(game->text("lockText"), texts->get("132"));
        EXPECT_EQ(game->text("tipsBack"), texts->get("105"));
        EXPECT_EQ(game->text("usetip/count"), rt::formatText(texts->get("606"), {"2"}));
        ASSERT_TRUE(game->tap("usetip"));
        EXPECT_EQ(game->text("usetip/count"), rt::formatText(texts->get("606"), {"1"}));
    }
}

TEST_F(HintPanel, TheReturnFromTheBackgroundRestoresWhatTheOpenPanelsAskFor) {
    struct Case {
        const char* name;
        std::vector<const char*> taps;
        float timeScale;  // after the return
    };
    const Case cases[] = {
        {"no panel", {}, 1},
        {"hint panel, nothing asked for", {"tipsButton"}, 0},
        {"settings panel", {"Canvas/uiLayer/uiHeaderBg/settingButton"}, 0},
        {"endings book in the settings panel",
         {"Canvas/uiLayer/uiHeaderBg/settingButton",
          "Canvas/settingLayer/panel/openAchievementButton"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play();
        for (const char* name : c.taps) ASSERT_TRUE(game->tap(name));
        // Leaving and coming back must not simply set the time scale to 1: a panel that was
        // holding the level still has to hold it afterwards. The last case has two layers open,
        // the book inside the settings panel.
        game->world->sendApplicationPause(true);
        game->world->sendApplicationPause(false);
        EXPECT_EQ(timeScale(), c.timeScale);
    }
}

TEST_F(HintPanel, TheFailTextFitsBetweenTheArrowsAndTheButtonsBelow) {
    play();
    open();
    // Builds a rectangle from an object's position, taken as its centre, and its size: centre 100
    // and width 40 give 80 to 120. The positions are local, so two boxes can be compared just when
    // their parents share an origin. A missing object is reported and gives an empty box, since a
    // fatal assertion cannot be used in a function that returns a value.
    auto box = [&](const char* name) {
        rt::Object* o = game->find(name);
        EXPECT_TRUE(o) << name;
        if (!o) return rt::Rect{};
        const rt::Vec3 p = o->localPosition();
        const rt::Vec2 size = o->rectSize();
        return rt::Rect{p.x - size.x / 2, p.y - size.y / 2, size.x, size.y};
    };
    const rt::Rect fail = box("tipsMount/panel/failText");
    for (const char* other : {"tipsBack", "tipsReview", "tipsLeft", "tipsRight", "numberMount",
                              "tipsMount/panel/tipImage"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(fail.overlaps(box(other)));
    }
    EXPECT_FALSE(box("tipsBack").overlaps(box("tipsReview")));

    // Laid out as the window draws it, each advert message of each language fits its box.
    auto* text = game->find("tipsMount/panel/failText")->getComponent<rt::Text>();
    ASSERT_TRUE(text);
    // Declared before the fonts, so it is destroyed after them and the libraries outlast what is
    // built on them.
    rt::sdl::Libraries libraries;
    rt::sdl::Fonts fonts;
    const rt::TextResources shipped(std::filesystem::path(GAME_BINARY_DIR) / "data" / "texts");
    for (std::string_view code : rt::TextResources::kLanguages) {
        auto texts = shipped.load(code);
        ASSERT_TRUE(texts);
        for (const char* key : {"607", "608"}) {
            SCOPED_TRACE(std::string(code) + " " + key);
            // Uses the font size and alignment of the scene's own Text and the width of its box,
            // so a change to the scene is measured as well. A long translation wraps into more
            // lines, which is why the height is checked along with the width.
            rt::sdl::SurfacePtr drawn =
                fonts.render(texts->get(key), text->fontSize(), int(fail.w), text->alignment());
            ASSERT_TRUE(drawn) << "no font to lay the text out with";
            EXPECT_LE(drawn->w, fail.w);
            EXPECT_LE(drawn->h, fail.h);
        }
    }
}

TEST_F(HintPanel, TheMainScenesReviewButtonOpensTheShippedReviewPage) {
    play();
    open();
    std::vector<std::string> opened;
    game::tipsControl::opener = [&](std::string_view url) {
        opened.emplace_back(url);
        return true;
    };
    // The result is kept and asserted after the opener has been cleared. The opener is static and
    // its lambda refers to the local vector; a fatal assertion here would leave the function with
    // a dangling reference still installed.
    const bool tapped = game->tap("tipsReview");
    game::tipsControl::opener = nullptr;
    ASSERT_TRUE(tapped);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].starts_with("https://")) << opened[0];
    EXPECT_TRUE(game->visible("tipsMount")) << "the panel stays open";
}

TEST(HintPanelReview, TheReviewButtonOpensTheAddressOfTheSettingsFile) {
    struct Case {
        const char* name;
        const char* links;   // settings/links.json; nullptr: no such file
        const char* opened;  // the address opened; nullptr: none, and a logged error
    };
    const Case cases[] = {
        {"set", R"({"privacyPolicy": "https://a.example/p", "storeReview": "https://a.example/r"})",
         "https://a.example/r"},
        {"missing key", R"({"privacyPolicy": "https://a.example/p"})", nullptr},
        {"not a text", R"({"storeReview": 7})", nullptr},
        {"no file", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell_testing::GameSetup s;
        // The smallest scene that reaches the code under test: a canvas, a layer carrying
        // tipsControl, and a button whose click calls that component's comment action by path and
        // name.
        s.mainScene = R"({"name": "main", "children": [{"name": "Canvas", "rect": [640, 1136],
          "components": {"Canvas": {}}, "children": [{"name": "tipsLayer",
          "rect": {"anchor": "stretch"}, "components": {"tipsControl": {}}, "children": [
          {"name": "review", "rect": [200, 80], "components": {"Image": {}, "Button": {"onClick":
          [{"target": "Canvas/tipsLayer", "component": "tipsControl", "action": "comment"}]}}}]}]}]})";
        shell_testing::ShellGame g(s);
        // The folder belongs to the game built above, so the file can be written just after that;
        // the address must therefore be read later than construction. The temporary stream closes
        // at the end of its statement, so the text is on disk before the tap.
        if (c.links) {
            std::filesystem::create_directories(g.dir / "settings");
            std::ofstream(g.dir / "settings" / "links.json") << c.links;
        }
        std::vector<std::string> opened;
        game::tipsControl::opener = [&](std::string_view url) {
            opened.emplace_back(url);
            return true;
        };
        testing_support::LogCapture log;
        g.player->tap(g.at("main/Canvas/tipsLayer/review"));
        g.player->frames(1);
        game::tipsControl::opener = nullptr;
        if (c.opened) {
            EXPECT_EQ(opened, std::vector<std::string>{c.opened});
        } else {
            EXPECT_TRUE(opened.empty());
            // The log has to name both the file and the key, so that whoever edits the settings
            // can find the entry. The same message parts are expected for a missing key, a value
            // of the wrong type and a missing file.
            EXPECT_TRUE(log.hasError({"links.json", "storeReview"}));
        }
    }
}

TEST(HintPanelReview, TheShippedSettingsHoldAReviewAddress) {
    AdsGame g;
    std::vector<std::string> opened;
    game::tipsControl::opener = [&](std::string_view url) {
        opened.emplace_back(url);
        return true;
    };
    // Calls the action directly, without a level or an open panel: finding the address depends on
    // the settings file and not on the state of the panel.
    g.find("tipsLayer")->getComponent<game::tipsControl>()->comment();
    game::tipsControl::opener = nullptr;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(rt::web::isWebAddress(opened[0])) << opened[0];
}

}  // namespace
