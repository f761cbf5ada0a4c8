// The advert manager and its pooled items on the real main scene with the local stand-in: the
// pool made once the service started, the reward result delivered once through the timer task,
// the banner's re-show after a close, and a service that never answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ads/ADItem.h"
#include "ads/ADManager.h"
#include "ads_fixture.h"
#include "framework/itemControl.h"
#include "platform/widgets.h"
#include "support/log_capture.h"

namespace {

using ads_testing::AdsGame;
using game::ADItem;
using game::ADManager;
using game::ADState;
using Outcome = rt::AdvertStandIn::VideoOutcome;

/// Reward results as they reach a caller, with the game time of each.
struct Results {
    // The two vectors grow together, so at[i] is the game time at which values[i] arrived; tests
    // check the count for "once" and the time for the delay.
    std::vector<bool> values;
    std::vector<double> at;
    // The action holds this object's address and a reference to the world, so neither may move or
    // go away while an answer can still arrive.
    game::Action<bool> callback(rt::World& world) {
        return game::Action<bool>([this, &world](bool v) {
            values.push_back(v);
            at.push_back(world.time().time);
        });
    }
};

// Gives null both when there is no manager yet and when the manager has no child of that name, so
// a test can assert on the result in either case.
ADItem* item(AdsGame& g, const char* name) {
    rt::Object* o = g.manager() ? g.manager()->object().find(name) : nullptr;
    return o ? o->getComponent<ADItem>() : nullptr;
}

TEST(AdvertManager, ThePoolIsMadeOnceTheServiceHasStarted) {
    AdsGame g;
    g.startUp();
    ADManager* m = g.manager();
    EXPECT_EQ(m->object().name(), "ADManager");
    ASSERT_TRUE(item(g, "ReWards"));
    ASSERT_TRUE(item(g, "Banner"));
    // One item of each kind waits in its queue. A request takes the item out, so a second request
    // made at once finds the queue empty; several tests below rest on this.
    EXPECT_EQ(m->m_ReWardsQueue.size(), 1u);
    EXPECT_EQ(m->m_BannerQueue.size(), 1u);
    EXPECT_EQ(m->ReWardTypeCode, "945100001") << "the slot ids come from the settings file";
    EXPECT_EQ(m->BannerTypeCode, "945100002");
}

// With no pool the two kinds of request answer differently: a reward request still calls back with
// false after the half second, while a banner request has no callback and returns null at once.
TEST(AdvertManager, AFailedStartMakesNoPoolAndEveryRequestAnswersFalseOrNone) {
    testing_support::LogCapture log;
    AdsGame g({}, {.startFails = true});
    g.startUp();
    EXPECT_TRUE(log.hasError({"廣告初始化失敗："}));
    ADManager* m = g.manager();
    EXPECT_EQ(m->object().childCount(), 0u);
    Results r;
    m->PlayReword(ADManager::RewardADType::Reward1, r.callback(*g.world));
    EXPECT_EQ(m->PlayBanner(ADManager::BannerType::Banner1, true, 30), nullptr);
    // Just past the half second that a reward result waits; reading the values straight after the
    // request would find none.
    g.player->seconds(0.6);
    EXPECT_EQ(r.values, std::vector<bool>{false});
    EXPECT_TRUE(log.hasInfo({"----激励广告对象池返回空------"}));
    EXPECT_TRUE(log.hasInfo({"----Banner广告对象池返回空-----"}));
}

TEST(AdvertManager, AVerifiedRewardReachesItsCallerOnceHalfASecondAfterTheReward) {
    AdsGame g;
    g.startUp();
    ADItem* video = item(g, "ReWards");
    std::vector<ADState> states;
    Results r;
    g.manager()->PlayReword(ADManager::RewardADType::Reward1, r.callback(*g.world));
    video->PlayResoultNotify +=
        game::Action<game::AdPlayData>([&](game::AdPlayData d) { states.push_back(d.State()); });
    // Taken once the start-up loads are counted, so the difference at the end is the reload of
    // this one video.
    const int loadsBefore = g.ads->loadsRequested();
    double rewardedAt = -1;
    // Steps one frame at a time so that the noted time is that of the first frame on which the
    // reward is seen. The 600 frames bound the wait, and a reward that never comes leaves -1 for
    // the assertion after the loop.
    for (int i = 0; i < 600 && rewardedAt < 0; ++i) {
        g.player->frames(1);
        if (g.ads->video().rewarded) rewardedAt = g.world->time().time;
    }
    ASSERT_GE(rewardedAt, 0);
    // Long enough for the half second and for the close that follows the reward; exactly one value
    // after it shows that the close did not answer a second time.
    g.player->seconds(3);
    ASSERT_EQ(r.values, std::vector<bool>{true}) << "the close after the reward calls no one";
    // The reward event reaches the main thread on the frame after the stand-in sent it.
    EXPECT_NEAR(r.at[0] - rewardedAt, 0.5, 0.05);
    EXPECT_EQ(states, (std::vector<ADState>{ADState::StartShow, ADState::Completed, ADState::Reward,
                                            ADState::Colsed}));
    EXPECT_EQ(g.ads->loadsRequested(), loadsBefore + 1) << "the item loads its next video";
    EXPECT_EQ(g.manager()->m_ReWardsQueue.size(), 1u);
}

// Both failures answer false, but the half second counts from different moments: from the close
// when the video ends early, from the show when the show itself fails.
TEST(AdvertManager, FailedVideosAnswerFalseHalfASecondAfterTheirEnd) {
    struct Case {
        Outcome outcome;
        const char* name;
        bool fromShow;  // the failure is reported as the video shows, not as it closes
    };
    for (const Case& c : {Case{Outcome::ClosedBeforeReward, "closed early", false},
                          Case{Outcome::ShowError, "show error", true}}) {
        SCOPED_TRACE(c.name);
        AdsGame g({}, {.video = c.outcome});
        g.startUp();
        Results r;
        g.manager()->PlayReword(ADManager::RewardADType::Reward1, r.callback(*g.world));
        double closedAt = -1, shownAt = -1;
        for (int i = 0; i < 600 && closedAt < 0; ++i) {
            g.player->frames(1);
            // Remembers the first frame with the video on screen. Without it the next line would
            // take the frames before the show, when nothing is shown either, for a close.
            if (shownAt < 0 && g.ads->video().shown) shownAt = g.world->time().time;
            if (shownAt >= 0 && !g.ads->video().shown) closedAt = g.world->time().time;
        }
        ASSERT_GE(closedAt, 0);
        // For a show error the loop still runs on to the close, and only then is the start of the
        // half second moved back to the show. The answer may have come by then, which does no harm
        // because r.at kept its time.
        if (c.fromShow) closedAt = shownAt;
        g.player->seconds(1);
        ASSERT_EQ(r.values, std::vector<bool>{false});
        EXPECT_NEAR(r.at[0] - closedAt, 0.5, 0.05);
    }
}

// The first request takes the only video out of the pool and the second finds none. The second
// also replaces the first's callback, so the false goes to the second caller, and the playing
// video later ends with nobody to tell.
TEST(AdvertManager, ASecondRequestReplacesTheFirstAndTheVideosResultFindsNoCaller) {
    AdsGame g;
    g.startUp();
    Results first, second;
    g.manager()->PlayReword(ADManager::RewardADType::Reward1, first.callback(*g.world));
    g.manager()->PlayReword(ADManager::RewardADType::Reward1, second.callback(*g.world));
    g.player->seconds(0.6);
    EXPECT_TRUE(first.values.empty());
    EXPECT_EQ(second.values, std::vector<bool>{false}) << "no second video in the pool";
    // The video of the first request still plays to its end here. Its result must add nothing: the
    // second caller stays at one value and the first at none.
    ASSERT_TRUE(g.watchVideo());
    g.player->seconds(1);
    EXPECT_TRUE(first.values.empty());
    EXPECT_EQ(second.values.size(), 1u);
}

// An answer already on its way belongs to the request that caused it. Here the first request's
// false is held by the stopped clock while a second request takes over, and the second must get
// only its own true.
TEST(AdvertManager, AnAnswerHeldBackByStoppedGameTimeReachesOnlyTheRequestItAnswers) {
    rt::AdvertStandIn::Options slowLoads = ads_testing::shortAdverts();
    // With a 3 s load the pool is still empty when the first request comes at about 1 s, so that
    // request is bound to be answered with false.
    slowLoads.loadSeconds = 3;
    AdsGame g({}, {}, slowLoads);
    g.player->seconds(1);
    ASSERT_TRUE(g.manager());
    ASSERT_FALSE(g.manager()->rewardReady()) << "the first video is still loading";
    Results first, second;
    // Stopped before the first request, so its half second does not begin to run out until the
    // scale goes back to 1.
    g.world->setTimeScale(0);
    g.manager()->PlayReword(ADManager::RewardADType::Reward1, first.callback(*g.world));
    g.player->seconds(3);
    ASSERT_TRUE(g.manager()->rewardReady());
    g.manager()->PlayReword(ADManager::RewardADType::Reward1, second.callback(*g.world));
    ASSERT_TRUE(g.watchVideo());
    g.world->setTimeScale(1);
    // Both waits can now run out. A single true for the second caller proves that the older false
    // was dropped and not handed to the newer callback.
    g.player->seconds(1);
    EXPECT_TRUE(first.values.empty()) << "replaced before its answer landed";
    EXPECT_EQ(second.values, std::vector<bool>{true});
}

// Reads the retry delays off the manager's countdown: each failed load starts a new wait twice as
// long as the last, from 2 s up to 64 s, where it stays.
TEST(AdvertManager, AFailedLoadIsTriedAgainWithGrowingDelaysUpToACap) {
    using Load = rt::AdvertStandIn::LoadOutcome;
    AdsGame g({}, {.videoLoad = Load::NoFill});
    std::vector<float> delays;
    float last = -1;
    // The seventh delay begins only after the first six have run out, 2 + 4 + 8 + 16 + 32 + 64 =
    // 126 s plus the loads between them, so the loop needs a wide bound.
    for (int i = 0; i < 60 * 300 && delays.size() < 7; ++i) {
        g.player->frames(1);
        // The manager does not exist on the first frames, and the countdown can be read only once
        // it does.
        if (!g.manager()) continue;
        const float in = g.manager()->reloadIn();
        // The countdown falls within one wait, so a rise of more than half a second marks the
        // start of a new one. The first reading may already be a frame short, say 3.98, and
        // rounding up gives back the 4.
        if (in > last + 0.5f) delays.push_back(std::ceil(in));
        last = in;
    }
    EXPECT_EQ(delays, (std::vector<float>{2, 4, 8, 16, 32, 64, 64}));
    // An empty script brings the default outcomes back, so the next try succeeds. That try is at
    // most 64 s away, and 65 s leaves room for the load as well.
    g.ads->setScript({});
    g.player->seconds(65);
    EXPECT_TRUE(g.manager()->rewardReady());
    // A negative countdown means that no retry is pending.
    EXPECT_LT(g.manager()->reloadIn(), 0);
}

// Counts the wait in parts: 0.25 s, then 5 s that do not count, then 0.2 s make 0.45 s and no
// answer yet; the last 0.1 s brings it to 0.55 s and the answer.
TEST(AdvertManager, TheResultWaitsHalfASecondOfGameTimeAndNotWhileTheGameStandsStill) {
    AdsGame g({}, {.startFails = true});
    g.startUp();
    Results r;
    g.manager()->PlayReword(ADManager::RewardADType::Reward1, r.callback(*g.world));
    EXPECT_TRUE(r.values.empty()) << "never at once";
    g.player->seconds(0.25);
    g.world->setTimeScale(0);
    g.player->seconds(5);
    EXPECT_TRUE(r.values.empty()) << "the half second is game time";
    g.world->setTimeScale(1);
    g.player->seconds(0.2);
    EXPECT_TRUE(r.values.empty());
    g.player->seconds(0.1);
    EXPECT_EQ(r.values, std::vector<bool>{false});
}

TEST(AdvertManager, AServiceThatNeverAnswersIsGivenUpAndItsLateEventsAreDropped) {
    testing_support::LogCapture log;
    // A silent video loads as usual, so the pool is filled and the request is accepted, but once
    // shown it reports no event at all.
    AdsGame g({}, {.video = Outcome::Silent});
    g.startUp();
    Results r;
    int noAnswer = 0;
    g.manager()->RewardNoAnswerNotify += game::Action<>([&] { ++noAnswer; });
    const int loadsBefore = g.ads->loadsRequested();
    g.manager()->PlayReword(ADManager::RewardADType::Reward1, r.callback(*g.world));
    // Just short of the 10 s limit; the 0.2 s further down carries the wait to 10.1 s and over it.
    g.player->seconds(9.9);
    EXPECT_TRUE(g.manager()->waitingForAnswer());
    EXPECT_EQ(noAnswer, 0);
    g.player->seconds(0.2);
    EXPECT_FALSE(g.manager()->waitingForAnswer());
    EXPECT_EQ(noAnswer, 1);
    EXPECT_TRUE(log.hasError({"no answer from the advertising service in 10 s"}));
    // Giving up does not call the caller directly. The false takes the same half second as the
    // other results, so it is due at about 10.5 s and this wait ends at 10.7 s.
    g.player->seconds(0.6);
    EXPECT_EQ(r.values, std::vector<bool>{false});
    EXPECT_EQ(g.ads->loadsRequested(), loadsBefore + 1) << "the given-up video is replaced";

    // The next request plays the fresh video normally.
    g.ads->setScript({});
    Results next;
    g.manager()->PlayReword(ADManager::RewardADType::Reward1, next.callback(*g.world));
    ASSERT_TRUE(g.watchVideo());
    g.player->seconds(1);
    EXPECT_EQ(next.values, std::vector<bool>{true});
    // The first caller still has its one false, so neither the abandoned video nor the new one
    // reached it.
    EXPECT_EQ(r.values.size(), 1u);
}

TEST(AdvertManager, TheBannerShowsOnceAndComesBack180SecondsAfterThePlayerClosedIt) {
    AdsGame g;
    g.startUp();
    ADManager* m = g.manager();
    ADItem* shown = m->PlayBanner(ADManager::BannerType::Banner1, true, 30);
    ASSERT_EQ(shown, item(g, "Banner"));
    EXPECT_EQ(m->PlayBanner(ADManager::BannerType::Banner1, true, 30), nullptr)
        << "the one banner is showing";
    g.player->seconds(0.2);
    ASSERT_TRUE(g.ads->banner().shown);
    g.player->tapAt(g.ads->layout().bannerClose.center());
    g.player->seconds(0.5);
    EXPECT_FALSE(g.ads->banner().shown);
    // A close makes the item load again and rejoin the queue, but a queued banner is not shown by
    // itself: it waits for a request or for the timed re-show.
    EXPECT_EQ(m->m_BannerQueue.size(), 1u) << "the next banner loaded and waits";
    // With the 0.5 s above this makes 178.5 s since the close, still under 180; the 2.5 s after it
    // reach 181 s.
    g.player->seconds(178);
    EXPECT_FALSE(g.ads->banner().shown);
    g.player->seconds(2.5);
    EXPECT_TRUE(g.ads->banner().shown) << "asked for again 180 s after the close";
}

// Narrows the re-show to within half a second on either side of 180 s, and checks that a dislike
// starts the same wait as a close and that stopped game time does not shorten it.
TEST(AdvertManager, TheBannerComesBack180SecondsOfGameTimeAfterACloseOrADislike) {
    struct Case {
        const char* name;
        bool dislike;
        double stillSeconds;  // real seconds with the game time standing still after the close
    };
    for (const Case& c : {Case{"closed", false, 0}, Case{"disliked", true, 0},
                          Case{"closed, then the game stands still", false, 60}}) {
        SCOPED_TRACE(c.name);
        AdsGame g;
        g.startUp();
        ASSERT_TRUE(g.manager()->PlayBanner(ADManager::BannerType::Banner1, true, 30));
        g.player->seconds(0.2);
        ASSERT_TRUE(g.ads->banner().shown);
        const auto& l = g.ads->layout();
        g.player->tapAt((c.dislike ? l.bannerDislike : l.bannerClose).center());
        g.player->seconds(0.5);
        ASSERT_FALSE(g.ads->banner().shown);
        // These 60 real seconds must not count. If they did, the banner would be back 120 s into
        // the 179 s that follow and the check after them would fail.
        if (c.stillSeconds > 0) {
            g.world->setTimeScale(0);
            g.player->seconds(c.stillSeconds);
            g.world->setTimeScale(1);
        }
        g.player->seconds(179);
        EXPECT_FALSE(g.ads->banner().shown) << "179.5 s of game time after the close";
        g.player->seconds(1);
        EXPECT_TRUE(g.ads->banner().shown) << "180.5 s of game time after the close";
        EXPECT_EQ(g.manager()->PlayBanner(ADManager::BannerType::Banner1, true, 30), nullptr)
            << "one banner only";
    }
}

// A dislike starts the 180 s wait, but the next level start takes the reloaded banner long before
// that. When the wait runs out the pool is empty, and the re-show only logs this and leaves the
// showing banner alone.
TEST(AdvertManager, ALevelStartShowsTheReloadedBannerBeforeTheReShowWhichThenFindsNone) {
    testing_support::LogCapture log;
    AdsGame g;
    g.startUp();
    g.startLevel(2);
    g.player->seconds(0.3);
    ASSERT_TRUE(g.ads->banner().shown) << "the level start asks for the banner";
    g.player->tapAt(g.ads->layout().bannerDislike.center());
    g.player->seconds(0.5);
    EXPECT_FALSE(g.ads->banner().shown);
    EXPECT_TRUE(log.hasError({"express dislike OnSelected:not interested"}));
    g.startLevel(2);
    g.player->seconds(0.3);
    EXPECT_TRUE(g.ads->banner().shown);
    // Forgets the lines logged so far, so the two messages looked for below can only come from the
    // re-show.
    log.clear();
    g.player->seconds(181);
    EXPECT_TRUE(log.hasInfo({"手动关闭自动再次播放Banner"}));
    EXPECT_TRUE(log.hasInfo({"----Banner广告对象池返回空-----"}));
    EXPECT_TRUE(g.ads->banner().shown);
}

// The surplus banners of a load are not queued: one item holds one banner, and the queue has one
// entry, not three.
TEST(AdvertManager, OfThreeBannersInALoadOnlyTheFirstIsHeld) {
    rt::AdvertStandIn::Options o = ads_testing::shortAdverts();
    o.bannersPerLoad = 3;
    AdsGame g({}, {}, o);
    g.startUp();
    ADItem* banner = item(g, "Banner");
    ASSERT_TRUE(banner && banner->m_AndroidExpressBannerAd);
    EXPECT_EQ(g.manager()->m_BannerQueue.size(), 1u);
    ASSERT_TRUE(g.manager()->PlayBanner(ADManager::BannerType::Banner1, true, 30));
    g.player->seconds(0.2);
    EXPECT_TRUE(g.ads->banner().shown);
}

}  // namespace

namespace {

/// The screen rectangle (pixels, origin at the lower left) an interface object covers.
rt::Rect screenRect(const rt::Object& o) {
    // Lays the canvas out before the corners are read, so a change made since the last frame is
    // included. An object under no canvas is projected with a null camera.
    rt::Canvas* canvas = rt::Canvas::rootCanvasOf(o);
    if (canvas) canvas->applyLayout();
    rt::Vec3 corners[4];
    o.worldCorners(corners);
    const rt::Camera* camera = canvas ? canvas->eventCamera() : nullptr;
    // Two opposite corners are enough for an upright rectangle, and taking the smaller coordinate
    // and the absolute difference gives a positive size whichever of them comes first.
    const rt::Vec2 a = rt::worldToScreenPoint(camera, corners[0]);
    const rt::Vec2 b = rt::worldToScreenPoint(camera, corners[2]);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

TEST(AdvertBanner, WithABannerShownEverySlotsWholeAreaTakesItsItem) {
    AdsGame g;
    g.startUp();
    // A fatal assertion in a helper leaves only the helper, so without this wrapper the test would
    // run on after a failed level start.
    ASSERT_NO_FATAL_FAILURE(g.startLevel(2));
    for (int i = 0; i < 600 && !g.ads->banner().shown; ++i) g.player->frames(1);
    ASSERT_TRUE(g.ads->banner().shown);
    auto* bar = g.world->findComponent<game::itemControl>();
    ASSERT_TRUE(bar);
    for (const char* item : {"itemKnife", "itemBook1", "itemDoughnut", "itemEgg", "itemFish"})
        ASSERT_TRUE(bar->newItem(item, true)) << item;
    g.player->frames(2);
    const rt::Rect strip = g.ads->banner().area;
    // Points across a rectangle, its edges and corners included.
    auto across = [](const rt::Rect& r) {
        std::vector<rt::Vec2> points;
        // Gives 25 points. The outer ones lie 2 percent inside the edge, so for a width of 50 at x
        // = 100 they are at 101 and 149, clear of the border itself.
        for (float fx : {0.02f, 0.25f, 0.5f, 0.75f, 0.98f})
            for (float fy : {0.02f, 0.25f, 0.5f, 0.75f, 0.98f})
                points.push_back({r.x + fx * r.w, r.y + fy * r.h});
        return points;
    };
    auto within = [](const rt::Object* o, const rt::Object* top) {
        // Climbs the parents and counts the object itself, so a hit on the item inside a slot is a
        // hit on the slot too. A raycast that met nothing gives null and so false.
        for (; o; o = o->parent())
            if (o == top) return true;
        return false;
    };
    for (int s = 0; s < game::itemControl::kSlots; ++s) {
        SCOPED_TRACE("slot " + std::to_string(s));
        rt::Object* slot = bar->slot(s);
        rt::Object* item = game::itemControl::slotItem(slot);
        ASSERT_TRUE(item);
        const rt::Rect area = screenRect(*slot);
        EXPECT_FALSE(area.overlaps(strip)) << "the slot lies under the banner";
        // Every point of the slot reaches the bar, none the banner.
        for (const rt::Vec2 at : across(area)) {
            EXPECT_FALSE(g.player->input().overlayCovers(at)) << at.x << ", " << at.y;
            EXPECT_TRUE(within(g.player->input().raycast(at).object, slot)) << at.x << ", " << at.y;
        }
        // A press anywhere on the item takes it: it follows the finger, and let go on nothing
        // it goes back to its slot.
        for (const rt::Vec2 at : across(screenRect(*item))) {
            SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
            // Read before the press, since the item moves from the next frames on and the rise is
            // measured against this.
            const rt::Vec2 before = rt::TestPlayer::screenPoint(*item);
            g.player->input().queuePointer(rt::PointerAction::Down, at);
            g.player->frames(1);
            // Moves up by 30 pixels a frame to 150 in all, one event per frame as a finger would.
            // The check asks for a rise of just over 60, so the item need not follow the whole
            // way.
            for (int k = 1; k <= 5; ++k) {
                g.player->input().queuePointer(rt::PointerAction::Move,
                                               {at.x, at.y + 30.0f * float(k)});
                g.player->frames(1);
            }
            EXPECT_GT(rt::TestPlayer::screenPoint(*item).y - before.y, 60);
            g.player->input().queuePointer(rt::PointerAction::Up, {at.x, at.y + 150});
            // Time for the item to return. The assertion after it is fatal because the next of the
            // 25 presses needs the item in its slot again.
            g.player->seconds(0.5);
            ASSERT_EQ(game::itemControl::slotItem(slot), item);
        }
    }
    EXPECT_TRUE(g.ads->banner().shown) << "no press reached the banner's buttons";
}

}  // namespace
