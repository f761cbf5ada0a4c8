// The advertising and analytics services as the game sees them: starting them, loading and
// showing rewarded videos and express banners, and the events they report.
//
// Threads: every listener method below, and the start callback, may be called on a thread of the
// service's own, never on the main thread. A listener must hand its work to the main thread
// (World::post) before it touches objects, tweens, routines, timer tasks or the store. The
// service's own operations (start, load, show, dispose, ...) are called on the main thread.
//
//   rt::AdvertService* ads = rt::AdvertService::of(world);
//   ads->start({appId, appName, false}, [&world](bool ok, std::string message) {
//       world.post([ok, message] { ... });
//   });
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/world.h"

namespace rt {

/// What the advertising service is started with.
struct AdvertConfig {
    std::string appId;    // the application id registered with the advertising network
    std::string appName;  // the application name registered with it
    bool debug = false;   // the service's own debug switch
};

enum class AdOrientation { Horizontal, Vertical };

/// The description of one advert request.
struct AdSlot {
    std::string slotId;
    bool deepLinks = true;
    int imageWidth = 0, imageHeight = 0;  // accepted image size in pixels
    std::string rewardName;               // rewarded videos: what the reward is called
    int rewardAmount = 0;
    std::string userId;
    std::string extra;
    AdOrientation orientation = AdOrientation::Horizontal;
    float expressWidth = 0, expressHeight = 0;  // express view size
    int adCount = 1;                            // how many adverts one load may answer
};

/// The host window of the operating system, which banners are shown in.
struct HostActivity {
    const void* handle = nullptr;
    explicit operator bool() const { return handle != nullptr; }
};

enum class DownloadState { Idle, Active, Paused, Failed, Finished, Installed };

/// Downloads of apps started from an advert.
class AdDownloadListener {
public:
    virtual ~AdDownloadListener() = default;
    virtual void onDownload(DownloadState state, const std::string& appName) = 0;
};

/// What happens to a rewarded video while it is shown.
class RewardedVideoEvents {
public:
    virtual ~RewardedVideoEvents() = default;
    virtual void onShown() = 0;
    virtual void onBarClicked() = 0;
    virtual void onClosed() = 0;
    virtual void onCompleted() = 0;
    virtual void onSkipped() = 0;
    virtual void onError() = 0;
    /// The network checked the reward: `verified` tells whether it is granted.
    virtual void onRewardVerified(bool verified, int amount, const std::string& name) = 0;
};

/// A loaded rewarded video.
class RewardedVideo {
public:
    virtual ~RewardedVideo() = default;
    virtual void setEvents(std::shared_ptr<RewardedVideoEvents> events) = 0;
    virtual void setDownloadListener(std::shared_ptr<AdDownloadListener> listener) = 0;
    /// Shows the video full screen.
    virtual void show() = 0;
    /// Releases the video; it reports nothing more.
    virtual void dispose() = 0;
};

/// The answer to a rewarded-video load.
class RewardedVideoLoadListener {
public:
    virtual ~RewardedVideoLoadListener() = default;
    virtual void onError(int code, const std::string& message) = 0;
    virtual void onLoaded(std::shared_ptr<RewardedVideo> video) = 0;
    /// The video's file is on the device.
    virtual void onCached() = 0;
    virtual void onExpressLoaded(std::shared_ptr<RewardedVideo> video) = 0;
};

/// What happens to a banner while it is shown.
class BannerEvents {
public:
    virtual ~BannerEvents() = default;
    virtual void onClicked() = 0;
    virtual void onShown() = 0;
    virtual void onRenderFailed(const std::string& message, int code) = 0;
    virtual void onRendered(float width, float height) = 0;
    /// The player closed the banner.
    virtual void onClosed() = 0;
    virtual void onRemoved() = 0;
};

/// The banner's dislike dialog.
class DislikeEvents {
public:
    virtual ~DislikeEvents() = default;
    virtual void onCancel() = 0;
    virtual void onShown() = 0;
    virtual void onRefused() = 0;
    virtual void onSelected(int index, const std::string& reason, bool enforce) = 0;
};

/// A loaded express banner.
class Banner {
public:
    virtual ~Banner() = default;
    /// The banner changes its content every `milliseconds` while shown.
    virtual void setRotationInterval(int milliseconds) = 0;
    virtual void setDownloadListener(std::shared_ptr<AdDownloadListener> listener) = 0;
    virtual void show(HostActivity host, std::shared_ptr<BannerEvents> events,
                      std::shared_ptr<DislikeEvents> dislike) = 0;
    /// Takes the banner off the screen and releases it.
    virtual void destroy() = 0;
};

/// The answer to a banner load.
class BannerLoadListener {
public:
    virtual ~BannerLoadListener() = default;
    virtual void onError(int code, const std::string& message) = 0;
    virtual void onLoaded(std::vector<std::shared_ptr<Banner>> banners) = 0;
};

/// Loads adverts; the answer comes to the listener later.
class AdLoader {
public:
    virtual ~AdLoader() = default;
    virtual void loadRewardedVideo(const AdSlot& slot,
                                   std::shared_ptr<RewardedVideoLoadListener> listener) = 0;
    virtual void loadBanner(const AdSlot& slot, std::shared_ptr<BannerLoadListener> listener) = 0;
};

/// The advertising service of a world (a frame service, so that it lives and dies with it).
class AdvertService : public System {
public:
    using StartCallback = std::function<void(bool success, std::string message)>;

    /// Starts the service; `done` hears whether it started.
    virtual void start(const AdvertConfig& config, StartCallback done) = 0;
    /// Asks the operating system for the permissions the service needs.
    virtual void requestPermissions() = 0;
    virtual std::shared_ptr<AdLoader> createLoader() = 0;
    virtual HostActivity hostActivity() = 0;
    /// Whether the advertising network can be reached; by default the platform's query.
    virtual bool networkReachable();

    /// The world's advertising service, or nullptr when it has none.
    static AdvertService* of(const World& world) { return world.findSystem<AdvertService>(); }
};

/// The analytics service of a world. The game sends it nothing but its start.
class AnalyticsService : public System {
public:
    /// Starts the service with the application key and the distribution channel.
    virtual void start(std::string_view appKey, std::string_view channel) = 0;

    static AnalyticsService* of(const World& world) { return world.findSystem<AnalyticsService>(); }
};

}  // namespace rt
