// The one-time gift dialog, the gift offers that hide once it is taken, and the endings book's
// how-to texts unlocked by the stand-in's video, all through pointer input on the main scene.
#include <gtest/gtest.h>

#include "ads/GiftMenu.h"
#include "ads_fixture.h"

namespace {

using ads_testing::AdsGame;
using Outcome = rt::AdvertStandIn::VideoOutcome;

constexpr const char* kGift = "Canvas/giftLayer";
constexpr const char* kGiftButton = "Canvas/titleLayer/titleMenu/giftButton";

/// Opens the dialog with the title's gift button.
void openGift(AdsGame& g) {
    ASSERT_TRUE(g.visible(kGiftButton));
    ASSERT_TRUE(g.tap(kGiftButton));
    ASSERT_TRUE(g.visible(kGift));
}

// The fixture's visible also answers false for a missing object, so openGift is the one part that
// proves the dialog is on screen. Call this with the dialog open; with it closed the answer is
// false even when the gift is taken.
bool takenState(AdsGame& g) {
    return !g.visible("watchGiftButton") && !g.visible("closedGift") && g.visible("openGift") &&
           !g.visible("giftOffer");
}

// Reads the badge's own switch, so the answer does not depend on whether the layers above it are
// shown.
bool twoHintBadge(AdsGame& g) {
    return g.find("Canvas/uiLayer/uiHeaderBg/tipsButton/twoHints")->activeSelf();
}

TEST(AdvertGift, AWatchedVideoGrantsTwoFreeHintsOnce) {
    struct Case {
        const char* name;
        rt::StoreValues stored;
    };
    // The stored number is one more than the free hints left: 2 means one hint, 3 means two. Both
    // cases must end at 3, which shows that the gift sets the number and does not add to it.
    for (const Case& c : {Case{"fresh", {}}, Case{"one free hint left", {{"giftTipNums", 2}}}}) {
        SCOPED_TRACE(c.name);
        AdsGame g(c.stored);
        g.startUp();
        openGift(g);
        EXPECT_FALSE(takenState(g));
        ASSERT_TRUE(g.tap("watchGiftButton"));
        for (int i = 0; i < 600 && !g.ads->video().rewarded; ++i) g.player->frames(1);
        // The two waits bracket the 0.5 s delay: 0.45 s is just short of it, and the further 0.1 s
        // brings the total to 0.55 s. watchVideo would run on to the end of the video and miss
        // this moment.
        g.player->seconds(0.45);
        EXPECT_FALSE(takenState(g)) << "the result comes 0.5 s after the reward";
        g.player->seconds(0.1);
        EXPECT_TRUE(takenState(g));
        // The video has to be gone before the close button is tapped, because tap fails for an
        // object under the advert.
        for (int i = 0; i < 600 && g.ads->video().shown; ++i) g.player->frames(1);
        g.player->frames(1);
        EXPECT_EQ(g.store->getInt("giftTipNums", 0), 3) << "two free hints, whatever was left";
        EXPECT_EQ(g.store->getInt("Gift", 0), 1);
        EXPECT_TRUE(twoHintBadge(g));
        ASSERT_TRUE(g.tap("closeGiftButton"));
        EXPECT_FALSE(g.visible(kGift));
    }
}

TEST(AdvertGift, TheFreeHintsAndTheTakenMarkAreStoredInOneSave) {
    AdsGame g;
    g.startUp();
    openGift(g);
    ASSERT_TRUE(g.tap("watchGiftButton"));
    ASSERT_TRUE(g.watchVideo());
    // Longer than the 0.5 s between the reward and its result, so the gift has been stored by the
    // check below.
    g.player->seconds(0.6);
    ASSERT_EQ(g.store->getInt("Gift", 0), 1);
    // Whatever save a crash leaves, the gift is either still to take or taken with its hints.
    for (const rt::StoreValues& save : g.store->saves()) {
        // Both sides must agree in each save. Hints without the mark would let the gift be taken
        // twice, and the mark without hints would lose them; storing the two keys one after the
        // other would leave such a save in between.
        const rt::MemoryStore at(save);
        EXPECT_EQ(at.getInt("giftTipNums", 0) == 3, at.getInt("Gift", 0) == 1);
    }
}

TEST(AdvertGift, AVideoClosedBeforeItsRewardChangesNothingAndThePlayerMayTryAgain) {
    AdsGame g;
    g.startUp();
    openGift(g);
    ASSERT_TRUE(g.tap("watchGiftButton"));
    ASSERT_TRUE(g.closeVideoEarly());
    // Waits well past the 0.5 s result delay, so a gift granted by mistake would have appeared by
    // now.
    g.player->seconds(1);
    EXPECT_FALSE(takenState(g));
    // hasKey tells a key that was never written from one stored as 0.
    EXPECT_FALSE(g.store->hasKey("Gift"));
    EXPECT_FALSE(g.store->hasKey("giftTipNums"));
    ASSERT_TRUE(g.tap("watchGiftButton"));
    ASSERT_TRUE(g.watchVideo());
    g.player->seconds(0.6);
    EXPECT_TRUE(takenState(g));
}

TEST(AdvertGift, ASecondTapOnWatchBeforeTheVideoShowsKeepsTheGift) {
    AdsGame g;
    g.startUp();
    openGift(g);
    ASSERT_TRUE(g.tap("watchGiftButton"));
    // The second tap has to fall within the short time before the video shows, so this stops the
    // test if the first tap already took too long.
    ASSERT_FALSE(g.ads->video().shown) << "the video is still on its way to the screen";
    ASSERT_TRUE(g.tap("watchGiftButton"));
    ASSERT_TRUE(g.watchVideo());
    g.player->seconds(0.6);
    EXPECT_TRUE(takenState(g));
    EXPECT_EQ(g.store->getInt("giftTipNums", 0), 3);
}

TEST(AdvertGift, TakenInAnEarlierRunTheDialogOpensTakenAndTheOffersHide) {
    // The stored 2 differs from the 3 that a grant writes, so a second grant would show in the
    // last check.
    AdsGame g({{"Gift", 1}, {"giftTipNums", 2}});
    g.startUp();
    EXPECT_TRUE(g.visible("Canvas/titleLayer")) << "the title shows";
    EXPECT_FALSE(g.visible(kGiftButton)) << "the title's gift offer hid itself";
    // Opened from elsewhere, the dialog shows the gift taken.
    g.find(kGift)->getComponent<game::GiftMenu>()->OpenGiftLayer();
    g.player->frames(1);
    EXPECT_TRUE(takenState(g));
    // A gift offer elsewhere hides itself whenever it is shown.
    rt::Object* offer = g.world->createObject("offer");
    offer->addComponent<game::AutoDestroy>();
    // No frame runs between adding the component and this check, so the offer must hide at once,
    // and again on the later showing.
    EXPECT_FALSE(offer->activeSelf());
    offer->setActive(true);
    EXPECT_FALSE(offer->activeSelf());
    // A reward that still arrives grants nothing again.
    g.find(kGift)->getComponent<game::GiftMenu>()->GetAward();
    EXPECT_EQ(g.store->getInt("giftTipNums", 0), 2);
}

TEST(AdvertGift, AnOfferStaysWhileTheGiftIsNotTaken) {
    AdsGame g;
    g.startUp();
    EXPECT_TRUE(g.visible(kGiftButton));
    rt::Object* offer = g.world->createObject("offer");
    offer->addComponent<game::AutoDestroy>();
    // Switching the offer off and on repeats the showing that hides it once the gift is taken.
    offer->setActive(false);
    offer->setActive(true);
    EXPECT_TRUE(offer->activeSelf());
}

TEST(AdvertBook, AWatchedVideoUnlocksTheHowToTextsOfALockedEnding) {
    // Tapped once, or twice before the video is on the screen: the video's reward unlocks.
    for (int taps : {1, 2}) {
        SCOPED_TRACE(taps);
        AdsGame g;
        g.startUp();
        // An ASSERT that fails inside startLevel leaves only that helper; the wrapper makes the
        // test stop as well.
        ASSERT_NO_FATAL_FAILURE(g.startLevel(2));
        ASSERT_TRUE(g.tap("Canvas/uiLayer/uiHeaderBg/settingButton"));
        ASSERT_TRUE(g.tap("Canvas/settingLayer/panel/backButton"));
        ASSERT_TRUE(g.tap("Canvas/gameChoiceLayer/openAchievementButton"));
        ASSERT_TRUE(g.tap("Canvas/achievementLayer/pages/page1/4/question"));
        const std::string ui = "Canvas/achievementLayer/noMount/ui";
        ASSERT_TRUE(g.visible(ui + "/Button"));
        for (int i = 0; i < taps; ++i) {
            // Checked before each tap, so in the second round both taps are known to come before
            // the video.
            ASSERT_FALSE(g.ads->video().shown);
            ASSERT_TRUE(g.tap(ui + "/Button"));
        }
        ASSERT_TRUE(g.watchVideo());
        g.player->seconds(0.6);
        EXPECT_FALSE(g.visible(ui + "/Button"));
        EXPECT_TRUE(g.visible(ui + "/show"));
        const std::string ad = g.store->getString("achievementAdString", "");
        // The entry tapped was page1/4, and its mark is expected at position 4. The string
        // therefore needs at least five characters, and the ASSERT ends the test before a shorter
        // one is indexed.
        ASSERT_GT(ad.size(), 4u);
        EXPECT_EQ(ad[4], '1');
    }
}

}  // namespace
