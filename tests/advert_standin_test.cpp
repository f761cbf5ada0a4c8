// The local advertising stand-in: its answers come on its own thread after their delays, its
// scripted outcomes, the checks of its start values, and the pointer on its video and banner.
#include "platform/advert_standin.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless.h"
#include "platform/input.h"
#include "platform/test_player.h"
#include "platform/world.h"
#include "support/log_capture.h"

namespace {

using rt::AdvertStandIn;

/// Every listener of the service at once; records what it heard and on which threads.
struct Recorder final : rt::RewardedVideoLoadListener,
                        rt::RewardedVideoEvents,
                        rt::BannerLoadListener,
                        rt::BannerEvents,
                        rt::DislikeEvents {
    void add(std::string e) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
        threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy made under the lock, which the test can compare while further events come in.
    std::vector<std::string> heard() {
        std::lock_guard lock(mutex);
        return events;
    }
    // True for an empty list as well, so it says something only next to a check that events were
    // heard.
    bool onlyOffThread(std::thread::id main) {
        std::lock_guard lock(mutex);
        for (auto t : threads)
            if (t == main) return false;
        return true;
    }
    // loads
    void onError(int code, const std::string& message) override {
        add("error " + std::to_string(code) + " " + message);
    }
    void onLoaded(std::shared_ptr<rt::RewardedVideo> v) override {
        {
            // The inner block gives the lock back before add takes it again; the mutex is not
            // recursive, and holding it across the call would deadlock. The video is also stored
            // before the event is listed, so whoever sees "loaded" finds the video there.
            std::lock_guard lock(mutex);
            video = v;
        }
        add("loaded");
    }
    void onCached() override { add("cached"); }
    void onExpressLoaded(std::shared_ptr<rt::RewardedVideo>) override { add("express"); }
    void onLoaded(std::vector<std::shared_ptr<rt::Banner>> list) override {
        {
            std::lock_guard lock(mutex);
            // Stored in a block of its own, for the same reason as the video above.
            banners = list;
        }
        add("banners " + std::to_string(list.size()));
    }
    // video
    void onShown() override { add("shown"); }
    void onBarClicked() override { add("bar"); }
    // Serves the video and the banner alike, so the word alone does not tell which one closed; a
    // test knows from what it has shown.
    void onClosed() override { add("closed"); }
    void onCompleted() override { add("completed"); }
    void onSkipped() override { add("skipped"); }
    void onError() override { add("video error"); }
    // Puts the slot's reward into the text: amount 2 and name coins, once verified, read "reward 2
    // coins".
    void onRewardVerified(bool verified, int amount, const std::string& name) override {
        add(std::string(verified ? "reward " : "no reward ") + std::to_string(amount) + " " + name);
    }
    // banner
    void onClicked() override { add("banner clicked"); }
    void onRenderFailed(const std::string& m, int) override { add("render failed " + m); }
    void onRendered(float, float) override { add("rendered"); }
    void onRemoved() override { add("removed"); }
    // dislike
    void onCancel() override { add("dislike cancel"); }
    void onRefused() override { add("dislike refused"); }
    void onSelected(int, const std::string& reason, bool) override { add("disliked " + reason); }

    std::mutex mutex;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    std::shared_ptr<rt::RewardedVideo> video;
    std::vector<std::shared_ptr<rt::Banner>> banners;
};

/// Hears the application's pause and resume.
class PauseProbe : public rt::Component {
public:
    RT_COMPONENT(PauseProbe)
    std::vector<bool> heard;

protected:
    // One pause and one resume leave true, false in the list.
    void onApplicationPause(bool paused) override { heard.push_back(paused); }
};

// Events that say nothing about the order under test.
std::vector<std::string> without(std::vector<std::string> v,
                                 std::initializer_list<const char*> drop) {
    // Drops whole matches only and keeps the order of the rest, so "banners 1" goes and "banner
    // clicked" stays.
    std::erase_if(v, [&](const std::string& e) {
        for (const char* d : drop)
            if (e == d) return true;
        return false;
    });
    return v;
}

class AdvertStandInTest : public ::testing::Test {
protected:
    explicit AdvertStandInTest(AdvertStandIn::Options o = shortTimes()) {
        ads = &AdvertStandIn::install(world, o);
        player = std::make_unique<rt::TestPlayer>(world);
        probe = world.createObject("probe")->addComponent<PauseProbe>();
        recorder = std::make_shared<Recorder>();
    }

    // Static because it is the constructor's default argument, where no object exists yet. The
    // waits in the tests are worked out from these values, for example 0.3 s for a load of 0.2 s.
    static AdvertStandIn::Options shortTimes() {
        AdvertStandIn::Options o;
        o.startSeconds = 0.1;
        o.loadSeconds = 0.2;
        o.showSeconds = 0.1;
        o.videoSeconds = 1.0;
        o.closeSeconds = 0.5;
        o.skipSeconds = 0.3;
        return o;
    }

    bool startService(rt::AdvertConfig config = {"5123456", "Portrait Puzzle", false}) {
        // Shared with the callback, so an answer that comes after this function has returned still
        // has a list to write to.
        auto answer = std::make_shared<std::vector<int>>();
        ads->start(config, [answer](bool ok, std::string) { answer->push_back(ok ? 1 : 0); });
        player->seconds(0.2);
        // True only for exactly one answer that was a success; silence, a refusal or a second
        // answer all count as a failure.
        return answer->size() == 1 && answer->front() == 1;
    }

    // The reward's name and amount come back in the verified reward event, and the width and
    // height as the banner's area.
    rt::AdSlot slot() const {
        rt::AdSlot s;
        s.slotId = "945100001";
        s.rewardName = "coins";
        s.rewardAmount = 2;
        s.expressWidth = 640;
        s.expressHeight = 70;
        return s;
    }

    std::shared_ptr<rt::RewardedVideo> loadVideo() {
        ads->createLoader()->loadRewardedVideo(slot(), recorder);
        // Outlasts the 0.2 s load. If the load fails the recorder's earlier video, or null, is
        // returned, so a test that loads repeatedly takes a new recorder each time.
        player->seconds(0.3);
        std::lock_guard lock(recorder->mutex);
        return recorder->video;
    }

    // Declared first and so destroyed last, after the player that works on it.
    rt::World world;
    AdvertStandIn* ads = nullptr;
    std::unique_ptr<rt::TestPlayer> player;
    PauseProbe* probe = nullptr;
    std::shared_ptr<Recorder> recorder;
};

// Brackets each delay: the start is silent at 0.08 s and has answered by 0.13 s, and the load is
// silent at 0.15 s and has answered by 0.25 s.
TEST_F(AdvertStandInTest, AnswersComeOnItsOwnThreadAfterTheirDelays) {
    auto answer = std::make_shared<std::vector<std::thread::id>>();
    ads->start({"5123456", "Portrait Puzzle", false},
               [answer](bool, std::string) { answer->push_back(std::this_thread::get_id()); });
    player->seconds(0.08);
    EXPECT_TRUE(answer->empty()) << "the start answers after 0.1 s, not at once";
    player->seconds(0.05);
    ASSERT_EQ(answer->size(), 1u);
    EXPECT_NE(answer->front(), std::this_thread::get_id());

    ads->createLoader()->loadRewardedVideo(slot(), recorder);
    player->seconds(0.15);
    EXPECT_TRUE(recorder->heard().empty());
    player->seconds(0.1);
    EXPECT_EQ(recorder->heard(), (std::vector<std::string>{"loaded", "cached"}));
    EXPECT_TRUE(recorder->onlyOffThread(std::this_thread::get_id()));
}

// Four loads, each failing for its own reason. Every one is waited out before the script changes,
// so the answers keep the order of the requests and each is made under its own script.
TEST_F(AdvertStandInTest, LoadsBeforeAStartAndScriptedLoadFailuresAnswerErrors) {
    ads->createLoader()->loadRewardedVideo(slot(), recorder);
    player->seconds(0.3);
    ASSERT_TRUE(startService());
    ads->setScript({.videoLoad = AdvertStandIn::LoadOutcome::NoFill});
    ads->createLoader()->loadRewardedVideo(slot(), recorder);
    player->seconds(0.3);
    ads->setScript({.bannerLoad = AdvertStandIn::LoadOutcome::Error});
    ads->createLoader()->loadBanner(slot(), recorder);
    player->seconds(0.3);
    rt::AdSlot foreign = slot();
    foreign.slotId = "not-ours";
    // Takes the scripted error away, so the unknown slot id is the only reason left for the last
    // load to fail.
    ads->setScript({});
    ads->createLoader()->loadBanner(foreign, recorder);
    player->seconds(0.3);
    EXPECT_EQ(recorder->heard(),
              (std::vector<std::string>{"error 40000 the advertising service has not started",
                                        "error 20001 no fill", "error 40001 load error",
                                        "error 40006 unknown slot id"}));
    // Refused loads count too, even the one made before the start.
    EXPECT_EQ(ads->loadsRequested(), 4);
}

TEST_F(AdvertStandInTest, StartValuesAreChecked) {
    struct Case {
        rt::AdvertConfig config;
        bool accepted;
    };
    // One good pair, then values that each break one rule. The long app id has 21 digits and the
    // long name 65 characters, each one past its limit of 20 and 64.
    const Case cases[] = {
        {{"5123456", "Portrait Puzzle", false}, true},
        {{"", "Portrait Puzzle", false}, false},
        {{"51234x6", "Portrait Puzzle", false}, false},
        {{"123456789012345678901", "Portrait Puzzle", false}, false},
        {{"5123456", "", false}, false},
        {{"5123456", "Tab\tName", false}, false},
        {{"5123456", std::string(65, 'n'), false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config.appId + " / " + c.config.appName);
        // A new world for each case, so a service started by an accepted case cannot make a
        // refused one look started.
        rt::World w;
        auto& standIn = AdvertStandIn::install(w, shortTimes());
        testing_support::LogCapture log;
        // Stays at -1 when no answer comes, which matches neither expected value, so silence fails
        // an accepted case and a refused one alike.
        auto answer = std::make_shared<int>(-1);
        standIn.start(c.config, [answer](bool ok, std::string) { *answer = ok ? 1 : 0; });
        rt::HeadlessRunner(w).seconds(0.2);
        EXPECT_EQ(*answer, c.accepted ? 1 : 0);
        EXPECT_EQ(log.hasError({"advert stand-in: start refused"}), !c.accepted);
        EXPECT_EQ(standIn.started(), c.accepted);
    }
}

TEST(AdvertAnalytics, KeyAndChannelAreCheckedAndTheKeyIsNeverLogged) {
    struct Case {
        std::string key, channel;
        bool accepted;
    };
    const Case cases[] = {
        {"6f1c2a9e4b7d3058a1e2c4b6", "desktop", true},
        {"6F1C2A9E4B7D3058A1E2C4B6", "desktop", false},  // upper case
        {"6f1c2a9e4b7d3058a1e2c4b", "desktop", false},   // 23 characters
        {"6f1c2a9e4b7d3058a1e2c4bz", "desktop", false},  // not hexadecimal
        {"6f1c2a9e4b7d3058a1e2c4b6", "", false},
        {"6f1c2a9e4b7d3058a1e2c4b6", "desk top", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " / " + c.channel);
        rt::World w;
        auto& analytics = rt::AnalyticsStandIn::install(w);
        testing_support::LogCapture log;
        analytics.start(c.key, c.channel);
        EXPECT_EQ(analytics.started(), c.accepted);
        EXPECT_EQ(log.hasError({"analytics stand-in: start refused"}), !c.accepted);
        // Refused keys are looked for as well, as an error message is where a bad value would most
        // easily be repeated.
        for (const auto& line : log.errors()) EXPECT_EQ(line.find(c.key), std::string::npos);
        for (const auto& line : log.infos()) EXPECT_EQ(line.find(c.key), std::string::npos);
    }
}

TEST_F(AdvertStandInTest, ScriptedVideosReportTheirEventsAndPauseTheApplicationAround) {
    struct Case {
        AdvertStandIn::VideoOutcome outcome;
        std::vector<std::string> events;
        std::vector<bool> pauses;
    };
    using O = AdvertStandIn::VideoOutcome;
    // The application is paused and resumed once around a video even when the show fails, and not
    // at all when the video is silent.
    const Case cases[] = {
        {O::RewardThenClose, {"shown", "completed", "reward 2 coins", "closed"}, {true, false}},
        {O::ClosedBeforeReward, {"shown", "skipped", "closed"}, {true, false}},
        {O::ShowError, {"video error", "closed"}, {true, false}},
        {O::Silent, {}, {}},
    };
    ASSERT_TRUE(startService());
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.outcome));
        recorder = std::make_shared<Recorder>();
        probe->heard.clear();
        auto video = loadVideo();
        ASSERT_TRUE(video);
        // The listener is set before the show, so the first event already has someone to go to.
        video->setEvents(recorder);
        ads->setScript({.video = c.outcome});
        video->show();
        player->seconds(0.15);
        EXPECT_EQ(ads->video().shown, c.outcome != O::Silent);
        // At this point only the pause may have been heard, so the expected list is cut to its
        // first entry; for the silent video, which has none, it stays empty.
        EXPECT_EQ(probe->heard, std::vector<bool>(c.pauses.begin(),
                                                  c.pauses.begin() + (c.pauses.empty() ? 0 : 1)))
            << "the application pauses before the video is seen";
        // Covers what is left of the longest course: after 0.15 s, a show at 0.1 s, 1 s of video
        // and 0.5 s to the close end at 1.6 s.
        player->seconds(2);
        EXPECT_FALSE(ads->video().shown);
        EXPECT_EQ(without(recorder->heard(), {"loaded", "cached"}), c.events);
        EXPECT_EQ(probe->heard, c.pauses);
        EXPECT_TRUE(recorder->onlyOffThread(std::this_thread::get_id()));
        video->dispose();
    }
}

TEST_F(AdvertStandInTest, TheCountdownRunsOnTheStandInsClock) {
    ASSERT_TRUE(startService());
    auto video = loadVideo();
    ASSERT_TRUE(video);
    video->setEvents(recorder);
    video->show();
    // The video appears at 0.1 s, where its countdown of 1 s begins. Half a second later 0.5 is
    // left, and at 1.15 s it has run out, still well before the close half a second after the
    // reward.
    player->seconds(0.1);
    ASSERT_TRUE(ads->video().shown);
    EXPECT_NEAR(ads->video().secondsLeft, 1.0, 0.02);
    player->seconds(0.5);
    EXPECT_NEAR(ads->video().secondsLeft, 0.5, 0.02);
    EXPECT_FALSE(ads->video().rewarded);
    player->seconds(0.55);
    EXPECT_TRUE(ads->video().rewarded) << "the reward is granted; the close button waits";
    EXPECT_EQ(ads->video().secondsLeft, 0);
}

TEST_F(AdvertStandInTest, TheVideoTakesEveryTapItsCloseButtonSkipsAndItsBarClicks) {
    ASSERT_TRUE(startService());
    auto video = loadVideo();
    ASSERT_TRUE(video);
    video->setEvents(recorder);
    video->show();
    player->seconds(0.15);
    ASSERT_TRUE(ads->video().shown);
    const AdvertStandIn::Layout l = ads->layout();
    EXPECT_TRUE(player->input().overlayCovers({320, 568})) << "the video covers the whole screen";
    // The tap on the bar is reported and leaves the video open, or the next tap would find no
    // close button. That one comes before the countdown ends, so the video is skipped and no
    // reward is heard.
    player->tapAt(l.videoBar.center());
    player->tapAt(l.videoClose.center());
    player->frames(2);
    EXPECT_FALSE(ads->video().shown);
    EXPECT_EQ(without(recorder->heard(), {"loaded", "cached"}),
              (std::vector<std::string>{"shown", "bar", "skipped", "closed"}));
    EXPECT_EQ(probe->heard, (std::vector<bool>{true, false}));
}

TEST_F(AdvertStandInTest, TheBannerIsAStripAlongTheFootWithCloseAndDislikeButtons) {
    ASSERT_TRUE(startService());
    struct Case {
        const char* button;
        std::vector<std::string> events;
    };
    // The dislike button adds a second "shown" before the choice and sends no "closed". The one
    // recorder is passed to show for both listeners, so their events fall into one list.
    const Case cases[] = {{"close", {"shown", "rendered", "closed"}},
                          {"dislike", {"shown", "rendered", "shown", "disliked not interested"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        recorder = std::make_shared<Recorder>();
        ads->createLoader()->loadBanner(slot(), recorder);
        player->seconds(0.3);
        std::shared_ptr<rt::Banner> banner;
        {
            std::lock_guard lock(recorder->mutex);
            ASSERT_EQ(recorder->banners.size(), 1u);
            banner = recorder->banners.front();
        }
        // In milliseconds. The banner shows at 0.1 s and the second reading comes at 1.25 s, so
        // 1.15 s have passed, two whole intervals, and the content has gone from 0 to 2.
        banner->setRotationInterval(500);
        banner->show(ads->hostActivity(), recorder, recorder);
        player->seconds(0.15);
        const AdvertStandIn::BannerView view = ads->banner();
        ASSERT_TRUE(view.shown);
        EXPECT_EQ(view.area.h, 70) << "70 design pixels on the design screen";
        EXPECT_EQ(view.area.w, 640);
        EXPECT_EQ(view.content, 0);
        player->seconds(1.1);
        EXPECT_EQ(ads->banner().content, 2) << "the content rotates every 0.5 s";
        const AdvertStandIn::Layout l = ads->layout();
        EXPECT_FALSE(player->input().overlayCovers({320, 70})) << "only the strip is covered";
        EXPECT_FALSE(player->input().overlayCovers({100, 35}))
            << "the strip lets the pointer through to the item bar beneath, but for its buttons";
        EXPECT_TRUE(player->input().overlayCovers(l.bannerClose.center()));
        // A tap on the strip beside the buttons, which must leave no event; the exact list below
        // would show a "banner clicked".
        player->tapAt({100, 35});
        player->tapAt(std::string(c.button) == "close" ? l.bannerClose.center()
                                                       : l.bannerDislike.center());
        player->frames(2);
        EXPECT_FALSE(ads->banner().shown);
        EXPECT_EQ(without(recorder->heard(), {"banners 1"}), c.events);
        // Removes this case's banner before the next one is loaded and shown.
        banner->destroy();
    }
    EXPECT_TRUE(probe->heard.empty()) << "a banner does not pause the application";
}

TEST_F(AdvertStandInTest, ABannerShownWithoutAHostWindowFailsToRender) {
    ASSERT_TRUE(startService());
    ads->createLoader()->loadBanner(slot(), recorder);
    player->seconds(0.3);
    std::shared_ptr<rt::Banner> banner;
    {
        std::lock_guard lock(recorder->mutex);
        ASSERT_FALSE(recorder->banners.empty());
        banner = recorder->banners.front();
    }
    // The load succeeds and only the show lacks its window, so the failure comes as a banner event
    // after the show and not as a load error.
    banner->show({}, recorder, recorder);
    player->seconds(0.2);
    EXPECT_FALSE(ads->banner().shown);
    EXPECT_EQ(recorder->heard().back(), "render failed no host window");
}

}  // namespace
