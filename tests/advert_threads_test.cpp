// Advert callbacks from several threads at once while the game runs frames with the hint panel
// open. The advert code must only hand the events to the main thread: under ThreadSanitizer any
// object, tween, routine, timer task or store touched from those threads is reported as a race.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "ads/ADManager.h"
#include "ads_fixture.h"
#include "platform/log.h"

namespace {

using ads_testing::AdsGame;
using Event = rt::AdvertStandIn::TestEvent;

rt::AdvertStandIn::Options realClock() {
    rt::AdvertStandIn::Options o;
    o.clock = rt::AdvertStandIn::Clock::Real;
    o.startSeconds = 0.001;
    o.loadSeconds = 0.002;
    o.showSeconds = 0.001;
    o.videoSeconds = 0.005;
    o.closeSeconds = 0.002;
    o.skipSeconds = 0.002;
    return o;
}

TEST(AdvertThreads, CallbacksFromManyThreadsOnlyReachTheGameOnTheMainThread) {
    // Log lines from the game keep coming while the threads run; the default sink is quiet.
    rt::log::Sink previous = rt::log::setSink([](rt::log::Level, std::string_view) {});
    {
        AdsGame g({}, {}, realClock());
        // The stand-in's thread runs on the real clock: on a busy machine it may wait long for
        // its turn, so the waits below are bounded by real time, not by a number of frames.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        auto timeLeft = [&deadline] { return std::chrono::steady_clock::now() < deadline; };
        // Runs frames until the pool has its video and banner (the loads take real time).
        while (timeLeft() && (!g.manager() || g.manager()->m_ReWardsQueue.empty() ||
                              g.manager()->m_BannerQueue.empty())) {
            g.player->frames(1);
            std::this_thread::yield();
        }
        ASSERT_TRUE(g.manager());
        ASSERT_FALSE(g.manager()->m_ReWardsQueue.empty());
        ASSERT_NO_FATAL_FAILURE(g.startLevel(2));
        ASSERT_TRUE(g.tap("tipsButton"));

        std::atomic<bool> stop{false};
        std::atomic<int> fired{0};
        std::vector<std::thread> threads;
        const Event events[] = {Event::VideoShown,     Event::VideoBarClick, Event::VideoClosed,
                                Event::VideoCompleted, Event::VideoSkipped,  Event::VideoError,
                                Event::VideoReward,    Event::BannerClicked, Event::BannerShown,
                                Event::BannerClosed,   Event::BannerDisliked};
        for (unsigned t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                std::mt19937 random(t + 1);
                while (!stop.load() && fired.load() < 4000) {
                    g.ads->fire(events[random() % std::size(events)]);
                    ++fired;
                    std::this_thread::yield();
                }
            });
        }
        // Meanwhile the player keeps asking for videos and the level asks for banners.
        rt::Object* watch = g.find("watchButton");
        // At least 3000 frames, and on until the threads have sent a good number of events.
        for (int frame = 0;
             (frame < 3000 || fired.load() < 200) && fired.load() < 4000 && timeLeft(); ++frame) {
            if (frame % 20 == 0 && watch && watch->activeInHierarchy() &&
                !g.player->input().overlayCovers(rt::TestPlayer::screenPoint(*watch)))
                g.player->tap(*watch);
            if (frame % 50 == 0)
                g.manager()->PlayBanner(game::ADManager::BannerType::Banner1, true, 30);
            g.player->frames(1);
        }
        stop = true;
        for (auto& t : threads) t.join();
        EXPECT_GT(fired.load(), 100);
        g.player->seconds(2);

        // What the game holds afterwards is still whole.
        const std::string archive = g.store->getString("stepsArchive_2", "");
        ASSERT_EQ(archive.size(), 3u);
        for (char c : archive) EXPECT_TRUE(c == '0' || c == '1');
        EXPECT_LE(g.manager()->m_ReWardsQueue.size(), 1u);
        EXPECT_LE(g.manager()->m_BannerQueue.size(), 1u);
        EXPECT_TRUE(g.visible("tipsMount"));
    }
    rt::log::setSink(std::move(previous));
}

}  // namespace
