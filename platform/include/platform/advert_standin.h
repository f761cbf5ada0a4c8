// A local stand-in for the advertising and analytics services. It behaves as a real network's
// service does, so that the game's advert code runs as it would on a phone:
// - its callbacks come from a thread of its own, never the main thread, after realistic delays;
// - a rewarded video takes the whole screen with a countdown, a close button and a bar along its
//   foot, pauses the application before it shows and resumes it after it closes, and reports
//   shown, bar click, close, complete, skip, error and reward events;
// - an express banner is a strip along the foot of the screen whose content rotates, with a close
//   and a dislike button;
// - outcomes can be scripted for tests: start fails, no fill, load error, show error, closed
//   before the reward, reward then close, or no answer at all.
// The SDL backend draws what `video()` and `banner()` tell at the places `layout()` gives; the
// pointer reaches both through the input service's overlay, before the scene sees it. Headless,
// the same states simply run their time.
//
//   auto& ads = rt::AdvertStandIn::install(world);           // 1 s loads, 15 s videos
//   ads.setScript({.video = rt::AdvertStandIn::VideoOutcome::ClosedBeforeReward});
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/adverts.h"
#include "platform/math.h"
#include "platform/world.h"

namespace rt {

class PointerOverlay;

class AdvertStandIn final : public AdvertService {
public:
    /// What the stand-in's time follows.
    enum class Clock {
        /// The world's unscaled frame time; each frame waits until the stand-in's thread has
        /// delivered everything due by then, so that runs repeat exactly (headless and window).
        Frames,
        /// The real clock; the thread runs free of the frames.
        Real,
    };
    enum class LoadOutcome { Fill, NoFill, Error };
    enum class VideoOutcome {
        RewardThenClose,     // plays to its end, grants the reward, closes by itself soon after
        ClosedBeforeReward,  // closed partway (skipped): no reward
        ShowError,           // fails to play: error, then it closes
        Silent,              // never answers and never shows
    };

    /// Timings in seconds of the stand-in's clock.
    struct Options {
        Clock clock = Clock::Frames;
        double startSeconds = 0.3;   // until the start callback
        double loadSeconds = 1.0;    // until a load answers
        double showSeconds = 0.2;    // from show() until the advert is on screen
        double videoSeconds = 15.0;  // a video's length
        double closeSeconds = 2.0;   // a video left open after its reward closes itself
        double skipSeconds = 3.0;    // ClosedBeforeReward: when the video is closed
        int bannersPerLoad = 1;      // banners one load answers
    };

    /// What later starts, loads and shows do.
    struct Script {
        bool startFails = false;
        LoadOutcome videoLoad = LoadOutcome::Fill;
        LoadOutcome bannerLoad = LoadOutcome::Fill;
        VideoOutcome video = VideoOutcome::RewardThenClose;
        bool offline = false;  // the network cannot be reached
    };

    /// What a shown rewarded video looks like now.
    struct VideoView {
        bool shown = false;
        double secondsLeft = 0;  // of the countdown
        bool rewarded = false;   // the countdown ended and the reward was granted
    };
    /// What the banner looks like now.
    struct BannerView {
        bool shown = false;
        int content = 0;  // which advert of the rotation, counting from 0
        Rect area;        // screen pixels, origin at the lower left
    };
    /// Where the buttons lie on the screen (pixels, origin at the lower left).
    struct Layout {
        Rect videoClose, videoBar;
        Rect banner, bannerClose, bannerDislike;
    };

    /// Events a test can send itself, on the thread it calls from, to every live listener.
    enum class TestEvent {
        VideoShown,
        VideoBarClick,
        VideoClosed,
        VideoCompleted,
        VideoSkipped,
        VideoError,
        VideoReward,
        BannerClicked,
        BannerShown,
        BannerClosed,
        BannerDisliked,
    };

    AdvertStandIn(World& world, Options options);
    explicit AdvertStandIn(World& world);
    ~AdvertStandIn() override;
    AdvertStandIn(const AdvertStandIn&) = delete;
    AdvertStandIn& operator=(const AdvertStandIn&) = delete;

    /// Adds a stand-in to `world` as its advertising service.
    static AdvertStandIn& install(World& world, Options options);
    static AdvertStandIn& install(World& world);
    /// The world's stand-in, or nullptr when its advertising service is another.
    static AdvertStandIn* of(const World& world);

    // --- the service ---------------------------------------------------------------------------
    /// Refuses (logged, and `done` hears false) an app id that is not 1 to 20 digits or an app
    /// name that is empty, longer than 64 bytes or holds control characters.
    void start(const AdvertConfig& config, StartCallback done) override;
    void requestPermissions() override;
    std::shared_ptr<AdLoader> createLoader() override;
    HostActivity hostActivity() override;
    /// The stand-in lives on this machine: reachable unless the script says offline.
    bool networkReachable() override;
    void tick(Phase phase) override;

    // --- scripting and looking -----------------------------------------------------------------
    void setScript(const Script& script);
    Script script() const;
    const Options& options() const { return m_options; }
    bool started() const;
    VideoView video() const;
    BannerView banner() const;
    /// The buttons' places on the world's screen.
    Layout layout() const;
    /// Loads asked for so far (videos and banners).
    int loadsRequested() const;
    /// The stand-in's clock, in seconds.
    double now() const;
    /// Runs `event` on the calling thread for every listener it concerns (videos shown or loaded,
    /// banners shown), as a real service's threads might.
    void fire(TestEvent event);

    struct Impl;

private:
    /// Reserves the shown banner's strip at the foot of the world's screen (none when no banner
    /// shows); main thread.
    void reserveBannerStrip();

    Options m_options;
    std::shared_ptr<Impl> m_impl;
    std::shared_ptr<PointerOverlay> m_overlay;  // given to the input service once it exists
};

/// A local analytics service: checks its start values and keeps them.
class AnalyticsStandIn final : public AnalyticsService {
public:
    /// Refuses (logged) a key that is not 24 lowercase hexadecimal characters or a channel that is
    /// not 1 to 64 letters, digits, '.', '_' or '-'. The key itself is never logged.
    void start(std::string_view appKey, std::string_view channel) override;
    bool started() const { return m_started; }
    const std::string& channel() const { return m_channel; }

    static AnalyticsStandIn& install(World& world);

private:
    bool m_started = false;
    std::string m_channel;
};

/// Whether `key` is 24 lowercase hexadecimal characters.
bool isAnalyticsKey(std::string_view key);

}  // namespace rt
