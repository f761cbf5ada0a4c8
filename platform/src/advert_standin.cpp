// The local advertising and analytics stand-in: a worker thread that answers after its delays,
// the on-screen states of videos and banners, and the pointer on them.
//
// Rules that keep it honest: listeners are only ever called on the worker thread (or on a test's
// own threads through fire()), never with the lock held, and nothing on the worker logs or touches
// the world except through World::post.
#include "platform/advert_standin.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/widgets.h"

namespace rt {

namespace {

// Codes that failureOf pairs with a message and a failed load passes to its listener's onError. A
// caller can tell the four causes apart by the number alone, so each must stay distinct.
constexpr int kNoFillCode = 20001;
constexpr int kNotStartedCode = 40000;
constexpr int kLoadErrorCode = 40001;
constexpr int kUnknownSlotCode = 40006;

// Takes 1 to 20 decimal digits and nothing else. Used for the app id in start() and for the slot
// id of each load, so changing the rule changes what both accept.
bool isAppId(std::string_view id) {
    return !id.empty() && id.size() <= 20 &&
           std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isAppName(std::string_view name) {
    // The limit counts bytes, not characters: 22 characters of three bytes each make 66 bytes and
    // are refused.
    return !name.empty() && name.size() <= 64 && std::none_of(name.begin(), name.end(), [](char c) {
        // The cast matters for names in UTF-8. Where char is signed, the byte 0xE4 reads as -28,
        // which is below 32 and would be taken for a control character.
        return static_cast<unsigned char>(c) < 32 || c == 127;
    });
}

bool isChannel(std::string_view channel) {
    return !channel.empty() && channel.size() <= 64 &&
           std::all_of(channel.begin(), channel.end(), [](char c) {
               // Spelled out as ranges rather than with isalnum, so the answer does not depend on
               // the C locale and a negative char is simply refused.
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-';
           });
}

}  // namespace

bool isAnalyticsKey(std::string_view key) {
    // The length is exact and capital A to F are refused, so a key must be in lower case before it
    // gets here.
    return key.size() == 24 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// --- the shared state ----------------------------------------------------------------------------

struct AdvertStandIn::Impl : std::enable_shared_from_this<AdvertStandIn::Impl> {
    // A record moves forward only: videoShown takes it from Loaded to Showing, videoEnded to
    // Rewarded, and closeVideo from either of those to Closed. Each step checks the state it
    // starts from, which is what makes a late or repeated timer harmless.
    enum class VideoState { Loaded, Showing, Rewarded, Closed, Disposed };
    // bannerShown moves Loaded to Showing and bannerGone moves Showing to Gone. Nothing leads
    // back, so a loaded banner is shown at most once.
    enum class BannerState { Loaded, Showing, Gone };

    struct VideoRecord {
        AdSlot slot;
        std::shared_ptr<RewardedVideoLoadListener> loader;
        std::shared_ptr<RewardedVideoEvents> events;
        std::shared_ptr<AdDownloadListener> download;
        VideoState state = VideoState::Loaded;
        // In seconds of clockNow(), so it can only be compared with that clock and not with the
        // world's time.
        double shownAt = 0;
        // Copied from the script when show() is called; a later setScript leaves a video already
        // asked for as it was.
        VideoOutcome outcome = VideoOutcome::RewardThenClose;
        bool delivered = false;  // the loader heard about it
    };
    struct BannerRecord {
        AdSlot slot;
        std::shared_ptr<BannerEvents> events;
        std::shared_ptr<DislikeEvents> dislike;
        std::shared_ptr<AdDownloadListener> download;
        BannerState state = BannerState::Loaded;
        // Milliseconds between two contents of the banner; 0 means that it does not rotate.
        int intervalMs = 0;
        double shownAt = 0;
    };

    Impl(World& w, const Options& o) : world(w), options(o) {
        realStart = std::chrono::steady_clock::now();
        // The thread starts in the body and not in the initializer list, because run() uses the
        // mutex, the queue and the flags, which are declared around and after `worker` and must
        // exist first. realStart is set before it for the same reason.
        worker = std::thread([this] { run(); });
    }

    ~Impl() { stop(); }

    // Drops what is queued, lets the piece of work in progress finish, and returns once the thread
    // has ended. It must not be called on the worker, which cannot join itself. A second call,
    // such as the one from ~Impl after the service's destructor, finds `stopping` set and returns.
    void stop() {
        {
            std::lock_guard lock(mutex);
            if (stopping) return;
            stopping = true;
            // Queued video timers hold a shared_ptr to this Impl, which owns the queue. Clearing
            // it breaks that circle, without which the Impl would keep itself alive.
            queue.clear();
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
    }

    // --- the clock and the worker ------------------------------------------------------------

    double clockNow() const {  // the lock is held
        // Under the Frames clock time stands still between two calls of advance(), so work that
        // runs in one frame sees one and the same time.
        if (options.clock == Clock::Frames) return frameNow;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - realStart).count();
    }

    /// Runs `work` on the worker thread `delay` seconds from now; the lock is held.
    void at(double delay, std::function<void()> work) {
        // The key is the due time and then a rising serial, so the map's first entry is the next
        // to run and work due at the same moment runs in the order it was asked for. A negative
        // delay counts as 0. The delay runs from the clock's reading now: after a single advance
        // of 5 s, work due at 1 s that asks for 1 s more is due at 6 s, not at 2 s.
        queue.emplace(std::make_pair(clockNow() + std::max(0.0, delay), ++serial), std::move(work));
        // Needed even when the worker is in a timed wait, since the new entry may be due before
        // the one it is waiting for.
        wake.notify_all();
    }

    bool dueNow() const {  // the lock is held
        // The small margin absorbs rounding in summed frame times: ten steps of 0.1 add up to
        // 0.9999999999999999, and without it work due at 1.0 would slip to the next frame.
        return !queue.empty() && queue.begin()->first.first <= clockNow() + 1e-9;
    }

    // The worker's loop: runs due work one piece at a time and otherwise sleeps until something
    // changes. The conditions are checked again after each wake, so a wake without cause does no
    // harm.
    void run() {
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (dueNow()) {
                auto work = std::move(queue.begin()->second);
                // Taken out of the queue before it runs, because the work may itself call at() and
                // change the map while the lock is off.
                queue.erase(queue.begin());
                // Tells advance() that work is under way while the lock is released; an empty
                // queue alone would look like being done.
                running = true;
                // Listeners may call back into the video and banner handles, which take this
                // mutex. It is not recursive, so calling them with it held would deadlock.
                lock.unlock();
                work();
                lock.lock();
                running = false;
                idle.notify_all();
                continue;
            }
            idle.notify_all();
            if (queue.empty() || options.clock == Clock::Frames) {
                // No time limit under the Frames clock: waiting longer makes nothing due there,
                // only advance() does, and it wakes the worker itself.
                wake.wait(lock);
            } else {
                double wait = queue.begin()->first.first - clockNow();
                wake.wait_for(lock, std::chrono::duration<double>(std::max(wait, 0.0)));
            }
        }
    }

    /// Frames clock: advances it and waits until the worker has done everything now due.
    void advance(double seconds) {
        // Called from tick() on the main thread, which then blocks until the worker is idle. A
        // listener that waits for the main thread would therefore hang the frame.
        std::unique_lock lock(mutex);
        frameNow += seconds;
        // Nothing due: the worker sleeps on and the frame does not wait for it.
        if (!running && !dueNow()) return;
        wake.notify_all();
        // dueNow() is asked again after each piece of work, so follow-up work queued with no delay
        // is done in the same frame too. `stopping` is part of the condition because a stopped
        // worker would never empty the queue.
        idle.wait(lock, [this] { return stopping || (!running && !dueNow()); });
    }

    void postPause(bool paused) {  // any thread
        World* w = &world;
        world.post([w, paused] { w->sendApplicationPause(paused); });
    }

    // --- rewarded videos ---------------------------------------------------------------------

    void videoShown(int id) {  // worker
        std::shared_ptr<RewardedVideoEvents> events;
        VideoOutcome outcome;
        {
            std::lock_guard lock(mutex);
            auto it = videos.find(id);
            // Another video on the screen: this one never shows (its owner's wait runs out).
            if (it == videos.end() || it->second.state != VideoState::Loaded || screenVideo != 0)
                return;
            outcome = it->second.outcome;
            // A silent video stays Loaded and off the screen: no listener is called, and the
            // application is not paused.
            if (outcome == VideoOutcome::Silent) return;
            it->second.state = VideoState::Showing;
            it->second.shownAt = clockNow();
            // Claims the screen. From here on the overlay takes the pointer everywhere, and other
            // videos are turned away until closeVideo or dispose clears this.
            screenVideo = id;
            events = it->second.events;
            // The outcome sets a single follow-up. RewardThenClose goes through videoEnded after
            // the full length; ClosedBeforeReward skips at skipSeconds, but no later than halfway,
            // so with a length of 6 and a skip of 5 it closes after 3 s; what is left, ShowError
            // included, closes after half a second without a skip.
            const double length = options.videoSeconds;
            if (outcome == VideoOutcome::RewardThenClose)
                at(length, [self = shared_from_this(), id] { self->videoEnded(id); });
            else if (outcome == VideoOutcome::ClosedBeforeReward)
                at(std::min(options.skipSeconds, length / 2),
                   [self = shared_from_this(), id] { self->closeVideo(id, true); });
            else
                at(0.5, [self = shared_from_this(), id] { self->closeVideo(id, false); });
        }
        // The application goes into the background before the video is on screen.
        postPause(true);
        // The pause is posted even without a listener, since closeVideo posts the matching return
        // in that case too.
        if (!events) return;
        if (outcome == VideoOutcome::ShowError)
            events->onError();
        else
            events->onShown();
    }

    // The video has played to its end: it earns the reward but stays on the screen for
    // closeSeconds more. If the player has already closed it, the state is no longer Showing and
    // no reward is given.
    void videoEnded(int id) {  // worker
        std::shared_ptr<RewardedVideoEvents> events;
        AdSlot slot;
        {
            std::lock_guard lock(mutex);
            auto it = videos.find(id);
            if (it == videos.end() || it->second.state != VideoState::Showing) return;
            it->second.state = VideoState::Rewarded;
            events = it->second.events;
            slot = it->second.slot;
            // Queued before the listeners are called, so the time they take does not put off the
            // closing.
            at(options.closeSeconds,
               [self = shared_from_this(), id] { self->closeVideo(id, false); });
        }
        if (!events) return;
        // Completion is reported before the reward, and both before onClosed, which a later piece
        // of work on this same thread sends.
        events->onCompleted();
        events->onRewardVerified(true, slot.rewardAmount, slot.rewardName);
    }

    /// The video leaves the screen; `skipped` when it had not finished.
    void closeVideo(int id, bool skipped) {  // worker
        std::shared_ptr<RewardedVideoEvents> events;
        {
            std::lock_guard lock(mutex);
            auto it = videos.find(id);
            if (it == videos.end()) return;
            VideoState s = it->second.state;
            // Several closings can be queued for one video, the scheduled one and one from a tap.
            // The first to run wins and the others stop here, so onClosed and the return to the
            // foreground happen once.
            if (s != VideoState::Showing && s != VideoState::Rewarded) return;
            // A video that has been rewarded is never reported as skipped, even when the player
            // taps the close button.
            skipped = skipped && s == VideoState::Showing;
            it->second.state = VideoState::Closed;
            // The record stays in the map after closing; only the owner's dispose() removes it.
            if (screenVideo == id) screenVideo = 0;
            events = it->second.events;
        }
        if (events) {
            // A skipped video gets both calls, onSkipped first and then onClosed.
            if (skipped) events->onSkipped();
            events->onClosed();
        }
        postPause(false);
    }

    // --- banners -----------------------------------------------------------------------------

    void bannerShown(int id) {  // worker
        std::shared_ptr<BannerEvents> events;
        float w = 0, h = 0;
        {
            std::lock_guard lock(mutex);
            auto it = banners.find(id);
            if (it == banners.end() || it->second.state != BannerState::Loaded) return;
            it->second.state = BannerState::Showing;
            it->second.shownAt = clockNow();
            screenBanner = id;
            events = it->second.events;
            w = it->second.slot.expressWidth;
            h = it->second.slot.expressHeight;
        }
        if (!events) return;
        events->onShown();
        events->onRendered(w, h);
    }

    /// The player closed the banner (`disliked`: through its dislike dialog).
    void bannerGone(int id, bool disliked) {  // worker
        std::shared_ptr<BannerEvents> events;
        std::shared_ptr<DislikeEvents> dislike;
        {
            std::lock_guard lock(mutex);
            auto it = banners.find(id);
            if (it == banners.end() || it->second.state != BannerState::Showing) return;
            it->second.state = BannerState::Gone;
            if (screenBanner == id) screenBanner = 0;
            events = it->second.events;
            dislike = it->second.dislike;
        }
        // The two ways out reach different listeners: the close button calls
        // BannerEvents::onClosed, the dislike button only the DislikeEvents. A banner shown
        // without a dislike listener still leaves the screen, but nobody is told.
        if (disliked) {
            if (!dislike) return;
            dislike->onShown();
            dislike->onSelected(0, "not interested", false);
        } else if (events) {
            events->onClosed();
        }
    }

    // --- the screen --------------------------------------------------------------------------

    Layout layoutFor(Vec2 screen, float scale, float bannerHeight) const {
        Layout l;
        const float close = 72 * scale;
        l.videoClose = {screen.x - close - 24 * scale, screen.y - close - 24 * scale, close, close};
        l.videoBar = {32 * scale, 48 * scale, screen.x - 64 * scale, 120 * scale};
        const float h = bannerHeight * scale;
        l.banner = {0, 0, screen.x, h};
        // Buttons are 0.6 of the strip's height and centred in it. For a height of 70 on a width
        // of 1080 they are 42 wide: close at x 1024, dislike at x 961, 21 apart, and both at y 14.
        const float b = h * 0.6f;
        l.bannerClose = {screen.x - b - h * 0.2f, h * 0.2f, b, b};
        l.bannerDislike = {screen.x - 2 * b - h * 0.5f, h * 0.2f, b, b};
        return l;
    }

    Layout layoutNow() const {  // the lock is held
        const Screen& s = Screen::of(world);
        // Used only while no banner is up. Ids start at 1, so a screenBanner of 0 is never found
        // in the map.
        float bannerHeight = 70;
        if (auto it = banners.find(screenBanner); it != banners.end())
            bannerHeight = it->second.slot.expressHeight;
        return layoutFor(s.size(), s.designScale(), bannerHeight);
    }

    // The banner strip lies over the foot of the game's view, where the item bar is: only its
    // close and dislike buttons take the pointer, the rest of the strip lets it through to the
    // game, so that the items under it can still be dragged. The lock is held.
    bool onBannerButton(Vec2 p) const {
        if (screenBanner == 0) return false;
        const Layout l = layoutNow();
        return inside(l.bannerClose, p) || inside(l.bannerDislike, p);
    }

    static bool inside(const Rect& r, Vec2 p) {
        // The left and bottom edges count and the right and top edges do not, so two rectangles
        // that touch never both claim a point.
        return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
    }

    World& world;
    Options options;
    // Read when the game calls start, a load or a video's show(), not when the answer falls due.
    Script scriptNow;
    // Guards the fields below that both threads use, the records and the queue included.
    // World::post takes a lock of its own.
    mutable std::mutex mutex;
    // `wake` rouses the worker when there is work, when time moves or when it must stop; `idle`
    // tells advance() that a piece of work is done or that nothing is due.
    std::condition_variable wake, idle;
    std::thread worker;
    bool stopping = false;
    bool running = false;
    double frameNow = 0;
    std::chrono::steady_clock::time_point realStart;
    std::map<std::pair<double, unsigned long>, std::function<void()>> queue;
    unsigned long serial = 0;

    bool startAsked = false;
    // Becomes true only when the worker delivers the answer to start(); until then every load
    // fails with kNotStartedCode.
    bool startedOk = false;
    // One counter for videos and banners together. It is raised before use, which keeps 0 free to
    // mean "none".
    int nextId = 0;
    int loads = 0;
    std::map<int, VideoRecord> videos;
    std::map<int, BannerRecord> banners;
    // The id of the video on the screen, whether Showing or already Rewarded; 0 for none.
    int screenVideo = 0;
    int screenBanner = 0;
    // The press the overlay took: where it went down.
    bool pressTaken = false;
    Vec2 pressAt;
};

// --- handles given to the game -------------------------------------------------------------------

namespace {

using Impl = AdvertStandIn::Impl;
using LoadOutcome = AdvertStandIn::LoadOutcome;
using Layout = AdvertStandIn::Layout;

// A handle that holds an id and a weak reference. The game may keep it longer than the service:
// each call then finds no Impl and does nothing, and the same goes for an id whose record is gone.
class StandInVideo final : public RewardedVideo {
public:
    StandInVideo(std::weak_ptr<Impl> impl, int id) : m_impl(std::move(impl)), m_id(id) {}
    void setEvents(std::shared_ptr<RewardedVideoEvents> events) override {
        if (auto impl = m_impl.lock()) {
            std::lock_guard lock(impl->mutex);
            if (auto it = impl->videos.find(m_id); it != impl->videos.end())
                it->second.events = std::move(events);
        }
    }
    void setDownloadListener(std::shared_ptr<AdDownloadListener> listener) override {
        if (auto impl = m_impl.lock()) {
            std::lock_guard lock(impl->mutex);
            if (auto it = impl->videos.find(m_id); it != impl->videos.end())
                it->second.download = std::move(listener);
        }
    }
    void show() override {
        auto impl = m_impl.lock();
        if (!impl) return;
        std::lock_guard lock(impl->mutex);
        auto it = impl->videos.find(m_id);
        if (it == impl->videos.end() || it->second.state != Impl::VideoState::Loaded) {
            log::error("advert stand-in: a video that is not loaded cannot be shown");
            return;
        }
        if (impl->screenVideo != 0) {
            log::error("advert stand-in: another video is on the screen");
            return;
        }
        it->second.outcome = impl->scriptNow.video;
        // The record stays Loaded until the delay is over, and videoShown then decides whether the
        // video comes up.
        impl->at(impl->options.showSeconds, [weak = m_impl, id = m_id] {
            if (auto self = weak.lock()) self->videoShown(id);
        });
    }
    void dispose() override {
        auto impl = m_impl.lock();
        if (!impl) return;
        bool wasOnScreen = false;
        {
            std::lock_guard lock(impl->mutex);
            auto it = impl->videos.find(m_id);
            if (it == impl->videos.end()) return;
            wasOnScreen = impl->screenVideo == m_id;
            // Timers still queued for this id find no record and stop, so the owner hears nothing
            // more from them. That is also why closeVideo cannot bring the application back, and
            // it is done below.
            if (wasOnScreen) impl->screenVideo = 0;
            // Listeners are released on the main thread, where they were made.
            impl->videos.erase(it);
        }
        // A video taken off the screen by its owner gives the application back.
        if (wasOnScreen) impl->postPause(false);
    }

private:
    std::weak_ptr<Impl> m_impl;
    int m_id;
};

// The banner's counterpart of StandInVideo, with the same weak tie to the service. Its listeners
// come with show() instead of through a setter.
class StandInBanner final : public Banner {
public:
    StandInBanner(std::weak_ptr<Impl> impl, int id) : m_impl(std::move(impl)), m_id(id) {}
    void setRotationInterval(int milliseconds) override {
        if (auto impl = m_impl.lock()) {
            std::lock_guard lock(impl->mutex);
            if (auto it = impl->banners.find(m_id); it != impl->banners.end())
                it->second.intervalMs = std::max(0, milliseconds);
        }
    }
    void setDownloadListener(std::shared_ptr<AdDownloadListener> listener) override {
        if (auto impl = m_impl.lock()) {
            std::lock_guard lock(impl->mutex);
            if (auto it = impl->banners.find(m_id); it != impl->banners.end())
                it->second.download = std::move(listener);
        }
    }
    void show(HostActivity host, std::shared_ptr<BannerEvents> events,
              std::shared_ptr<DislikeEvents> dislike) override {
        auto impl = m_impl.lock();
        if (!impl) return;
        std::lock_guard lock(impl->mutex);
        auto it = impl->banners.find(m_id);
        if (it == impl->banners.end() || it->second.state != Impl::BannerState::Loaded) {
            log::error("advert stand-in: a banner that is not loaded cannot be shown");
            return;
        }
        it->second.events = std::move(events);
        it->second.dislike = std::move(dislike);
        // Without a host the banner fails to render after the usual delay. It stays Loaded and
        // never takes the screen, so it can be shown again with a host.
        if (!host) {
            impl->at(impl->options.showSeconds, [ev = it->second.events] {
                if (ev) ev->onRenderFailed("no host window", 1);
            });
            return;
        }
        if (impl->screenBanner != 0) {
            log::error("advert stand-in: another banner is on the screen");
            return;
        }
        impl->at(impl->options.showSeconds, [weak = m_impl, id = m_id] {
            if (auto self = weak.lock()) self->bannerShown(id);
        });
    }
    void destroy() override {
        auto impl = m_impl.lock();
        if (!impl) return;
        std::lock_guard lock(impl->mutex);
        // The screen is given up at once, without onClosed; the reserved strip goes with the next
        // reserveBannerStrip().
        if (impl->screenBanner == m_id) impl->screenBanner = 0;
        impl->banners.erase(m_id);
    }

private:
    std::weak_ptr<Impl> m_impl;
    int m_id;
};

// Registers records at once and hands out the handles later, on the worker. Each load given a
// listener is answered after loadSeconds, whether it fills or fails.
class StandInLoader final : public AdLoader {
public:
    explicit StandInLoader(std::weak_ptr<Impl> impl) : m_impl(std::move(impl)) {}

    void loadRewardedVideo(const AdSlot& slot,
                           std::shared_ptr<RewardedVideoLoadListener> listener) override {
        auto impl = m_impl.lock();
        if (!impl || !listener) return;
        std::lock_guard lock(impl->mutex);
        // Counted before the checks, so loadsRequested() includes loads that fail.
        ++impl->loads;
        if (auto failure = failureOf(*impl, slot, impl->scriptNow.videoLoad)) {
            impl->at(impl->options.loadSeconds,
                     [listener, failure] { listener->onError(failure->first, failure->second); });
            return;
        }
        const int id = ++impl->nextId;
        Impl::VideoRecord record;
        record.slot = slot;
        // The record exists before the delay starts, so the handle is usable from inside onLoaded.
        impl->videos.emplace(id, std::move(record));
        impl->at(impl->options.loadSeconds, [weak = m_impl, id, listener] {
            auto video = std::make_shared<StandInVideo>(weak, id);
            listener->onLoaded(video);
            listener->onCached();
        });
    }

    void loadBanner(const AdSlot& slot, std::shared_ptr<BannerLoadListener> listener) override {
        auto impl = m_impl.lock();
        if (!impl || !listener) return;
        std::lock_guard lock(impl->mutex);
        ++impl->loads;
        if (auto failure = failureOf(*impl, slot, impl->scriptNow.bannerLoad)) {
            impl->at(impl->options.loadSeconds,
                     [listener, failure] { listener->onError(failure->first, failure->second); });
            return;
        }
        // A load that fills brings at least one banner, even if the option is 0 or less. All of
        // them arrive in a single onLoaded call, in the order of their ids.
        const int count = std::max(1, impl->options.bannersPerLoad);
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) {
            const int id = ++impl->nextId;
            Impl::BannerRecord record;
            record.slot = slot;
            impl->banners.emplace(id, std::move(record));
            ids.push_back(id);
        }
        impl->at(impl->options.loadSeconds, [weak = m_impl, ids, listener] {
            std::vector<std::shared_ptr<Banner>> list;
            for (int id : ids) list.push_back(std::make_shared<StandInBanner>(weak, id));
            listener->onLoaded(std::move(list));
        });
    }

private:
    // The error code and message of a load that fails: before a successful start, for a slot id
    // that is not ours, or as scripted. Nothing when it fills.
    static std::optional<std::pair<int, std::string>> failureOf(const Impl& impl,
                                                                const AdSlot& slot,
                                                                LoadOutcome scripted) {
        // The order decides which error is seen: a service that has not started hides a bad slot
        // id, and either hides the scripted outcome.
        if (!impl.startedOk)
            return std::pair{kNotStartedCode,
                             std::string("the advertising service has not started")};
        if (!isAppId(slot.slotId))
            return std::pair{kUnknownSlotCode, std::string("unknown slot id")};
        if (scripted == LoadOutcome::NoFill) return std::pair{kNoFillCode, std::string("no fill")};
        if (scripted == LoadOutcome::Error)
            return std::pair{kLoadErrorCode, std::string("load error")};
        return std::nullopt;
    }

    std::weak_ptr<Impl> m_impl;
};

/// The pointer on the video and the banner.
class StandInOverlay final : public PointerOverlay {
public:
    explicit StandInOverlay(std::weak_ptr<Impl> impl) : m_impl(std::move(impl)) {}

    bool overlayCovers(Vec2 p) const override {
        auto impl = m_impl.lock();
        if (!impl) return false;
        std::lock_guard lock(impl->mutex);
        // A video covers the whole screen, so every point belongs to it. A banner covers only its
        // two buttons.
        if (impl->screenVideo != 0) return true;
        return impl->onBannerButton(p);
    }

    bool overlayPointer(PointerAction action, Vec2 p) override {
        auto impl = m_impl.lock();
        if (!impl) return false;
        std::lock_guard lock(impl->mutex);
        Impl& s = *impl;
        if (action == PointerAction::Down) {
            // The press is given its owner when it goes down. Once taken, its moves and its end
            // stay with the overlay wherever the pointer goes, so the game never sees half a
            // press.
            const bool mine = s.screenVideo != 0 || s.onBannerButton(p);
            s.pressTaken = mine;
            s.pressAt = p;
            return mine;
        }
        if (!s.pressTaken) return false;
        if (action == PointerAction::Move) return true;
        // Any action other than Down and Move ends the press here.
        s.pressTaken = false;
        const Layout l = s.layoutNow();
        auto tapped = [&](const Rect& r) {
            // A tap must start and end in the same rectangle. Pressing the close button and
            // sliding off before letting go does nothing, though the press is still used up.
            return Impl::inside(r, s.pressAt) && Impl::inside(r, p);
        };
        std::weak_ptr<Impl> weak = impl;
        if (s.screenVideo != 0) {
            const int id = s.screenVideo;
            if (tapped(l.videoClose)) {
                // Sent through the queue even with no delay, because listeners must be called on
                // the worker and without the lock, which is held here. The weak reference keeps
                // the queue from owning its own Impl.
                s.at(0, [weak, id] {
                    if (auto self = weak.lock()) self->closeVideo(id, true);
                });
            } else if (tapped(l.videoBar)) {
                auto it = s.videos.find(id);
                auto events = it != s.videos.end() ? it->second.events : nullptr;
                s.at(0, [events] {
                    if (events) events->onBarClicked();
                });
            }
            return true;
        }
        if (s.screenBanner != 0) {
            const int id = s.screenBanner;
            if (tapped(l.bannerClose)) {
                s.at(0, [weak, id] {
                    if (auto self = weak.lock()) self->bannerGone(id, false);
                });
            } else if (tapped(l.bannerDislike)) {
                s.at(0, [weak, id] {
                    if (auto self = weak.lock()) self->bannerGone(id, true);
                });
            }
        }
        return true;
    }

private:
    std::weak_ptr<Impl> m_impl;
};

}  // namespace

// --- the service ---------------------------------------------------------------------------------

AdvertStandIn::AdvertStandIn(World& world, Options options)
    : m_options(options), m_impl(std::make_shared<Impl>(world, options)) {}

AdvertStandIn::AdvertStandIn(World& world) : AdvertStandIn(world, Options{}) {}

AdvertStandIn::~AdvertStandIn() {
    // Stopped here rather than left to ~Impl, because a handle's call on another thread may
    // briefly own the Impl too. After this line no listener is called from the worker.
    m_impl->stop();
}

AdvertStandIn& AdvertStandIn::install(World& world, Options options) {
    auto* standIn = new AdvertStandIn(world, options);
    // Registered under AdvertService, the type the game looks up; under its own type
    // findSystem<AdvertService>() would not find it. The world owns it, and the reference returned
    // lasts as long as the world keeps it.
    world.addSystem<AdvertService>(std::unique_ptr<AdvertService>(standIn));
    // The banner's strip is reserved on the world's screen: a world without one of its own
    // (headless) gets the design screen as a system, so that the game lays itself out above
    // the strip there too.
    if (!world.findSystem<Screen>()) world.addSystem(std::make_unique<Screen>());
    return *standIn;
}

AdvertStandIn& AdvertStandIn::install(World& world) {
    return install(world, Options{});
}

AdvertStandIn* AdvertStandIn::of(const World& world) {
    // nullptr when the world's advertising service is of another kind.
    return dynamic_cast<AdvertStandIn*>(AdvertService::of(world));
}

// Checks the configuration now but answers through `done` on the worker after startSeconds, also
// when it refuses. A bad configuration takes precedence over a scripted failure in the message.
void AdvertStandIn::start(const AdvertConfig& config, StartCallback done) {
    std::string problem;
    if (!isAppId(config.appId))
        problem = "the advertising app id must be 1 to 20 digits";
    else if (!isAppName(config.appName))
        problem = "the advertising app name must be 1 to 64 printable bytes";
    std::lock_guard lock(m_impl->mutex);
    bool ok = problem.empty() && !m_impl->scriptNow.startFails;
    if (!problem.empty()) log::error("advert stand-in: start refused: " + problem);
    if (ok && m_impl->startAsked) {
        log::error("advert stand-in: started twice");
    }
    m_impl->startAsked = true;
    std::string message = !problem.empty() ? problem
                          : ok             ? "ok"
                                           : "the advertising network refused the start";
    m_impl->at(m_impl->options.startSeconds,
               [weak = std::weak_ptr<Impl>(m_impl), ok, message, done = std::move(done)] {
                   if (auto self = weak.lock()) {
                       // The lock covers only the flag and is released before `done` runs, so the
                       // callback can load at once and finds the service started.
                       std::lock_guard inner(self->mutex);
                       self->startedOk = ok;
                   }
                   if (done) done(ok, message);
               });
}

void AdvertStandIn::requestPermissions() {
    log::info("advert stand-in: permissions granted");
}

std::shared_ptr<AdLoader> AdvertStandIn::createLoader() {
    return std::make_shared<StandInLoader>(m_impl);
}

HostActivity AdvertStandIn::hostActivity() {
    // The world's address serves as the host. It is never null, so a banner shown with it passes
    // the host check.
    return HostActivity{&m_impl->world};
}

bool AdvertStandIn::networkReachable() {
    std::lock_guard lock(m_impl->mutex);
    // Only this answer follows the script's offline flag; loads do not look at it and fail by
    // videoLoad or bannerLoad.
    return !m_impl->scriptNow.offline;
}

void AdvertStandIn::tick(Phase phase) {
    // At the end of a frame, so that the game's layout changes between two frames and never
    // between the moment a press is aimed and the moment it lands.
    if (phase == Phase::EndOfFrame) reserveBannerStrip();
    if (phase != Phase::Input) return;
    // Tried again each frame until it succeeds, since the Input system may be added to the world
    // after this one.
    if (!m_overlay) {
        if (Input* input = m_impl->world.findSystem<Input>()) {
            m_overlay = std::make_shared<StandInOverlay>(m_impl);
            input->setOverlay(m_overlay);
        }
    }
    // Unscaled time, so that adverts go on while the game has set its time scale to 0. Posted work
    // has already run by the Input phase, so a pause posted by the worker here reaches the
    // components in the next frame.
    if (m_options.clock == Clock::Frames) m_impl->advance(m_impl->world.time().unscaledDeltaTime);
}

void AdvertStandIn::reserveBannerStrip() {
    // The shown banner's strip is kept free of the game: the game lays itself out above it.
    float strip = 0;
    {
        std::lock_guard lock(m_impl->mutex);
        if (m_impl->banners.count(m_impl->screenBanner)) strip = m_impl->layoutNow().banner.h;
    }
    Screen* screen = m_impl->world.findSystem<Screen>();
    // The strip comes from the same sum each time, so the exact comparison holds and the screen is
    // touched only on a change. A change put off below still differs at the end of the next frame
    // and is tried again then.
    if (!screen || screen->reservedBottom() == strip) return;
    // Not under a finger: the screen moves once the press in progress has ended, so that the
    // press lands on what it was aimed at.
    if (const Input* input = m_impl->world.findSystem<Input>(); input && input->pointerHeld())
        return;
    screen->setReservedBottom(strip);
}

void AdvertStandIn::setScript(const Script& script) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->scriptNow = script;
}

AdvertStandIn::Script AdvertStandIn::script() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->scriptNow;
}

bool AdvertStandIn::started() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->startedOk;
}

int AdvertStandIn::loadsRequested() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->loads;
}

double AdvertStandIn::now() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->clockNow();
}

AdvertStandIn::VideoView AdvertStandIn::video() const {
    std::lock_guard lock(m_impl->mutex);
    VideoView v;
    auto it = m_impl->videos.find(m_impl->screenVideo);
    if (it == m_impl->videos.end()) return v;
    v.shown = true;
    v.rewarded = it->second.state == Impl::VideoState::Rewarded;
    // For a video of 30 s shown at 2 s, the view at 12 s has 20 s left. It stays at 0 while a
    // finished video waits to be closed.
    v.secondsLeft =
        std::max(0.0, m_options.videoSeconds - (m_impl->clockNow() - it->second.shownAt));
    return v;
}

AdvertStandIn::BannerView AdvertStandIn::banner() const {
    std::lock_guard lock(m_impl->mutex);
    BannerView b;
    auto it = m_impl->banners.find(m_impl->screenBanner);
    if (it == m_impl->banners.end()) return b;
    b.shown = true;
    b.area = m_impl->layoutNow().banner;
    // How many intervals have passed since the banner was shown: with 30000 ms and 65 s gone it is
    // 2. Without an interval the content keeps its default, which also avoids dividing by 0.
    if (it->second.intervalMs > 0)
        b.content = int((m_impl->clockNow() - it->second.shownAt) * 1000 / it->second.intervalMs);
    return b;
}

AdvertStandIn::Layout AdvertStandIn::layout() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->layoutNow();
}

// Calls the listeners directly on the caller's thread, for every record that has one and whatever
// its state. No state changes: VideoClosed neither clears the screen nor brings the application
// back.
void AdvertStandIn::fire(TestEvent event) {
    std::vector<std::shared_ptr<RewardedVideoEvents>> videoEvents;
    std::vector<std::shared_ptr<BannerEvents>> bannerEvents;
    std::vector<std::shared_ptr<DislikeEvents>> dislikes;
    std::vector<AdSlot> slots;
    {
        // The listeners are copied under the lock and called after it is released. A handler may
        // then dispose of its own video, and the copy keeps the listener alive until the loop is
        // done.
        std::lock_guard lock(m_impl->mutex);
        for (auto& [id, v] : m_impl->videos)
            if (v.events) {
                videoEvents.push_back(v.events);
                // Kept in step with videoEvents, so that slots[i] is the slot of the video whose
                // listener is videoEvents[i].
                slots.push_back(v.slot);
            }
        for (auto& [id, b] : m_impl->banners) {
            if (b.events) bannerEvents.push_back(b.events);
            if (b.dislike) dislikes.push_back(b.dislike);
        }
    }
    for (size_t i = 0; i < videoEvents.size(); ++i) {
        RewardedVideoEvents& e = *videoEvents[i];
        switch (event) {
            case TestEvent::VideoShown:
                e.onShown();
                break;
            case TestEvent::VideoBarClick:
                e.onBarClicked();
                break;
            case TestEvent::VideoClosed:
                e.onClosed();
                break;
            case TestEvent::VideoCompleted:
                e.onCompleted();
                break;
            case TestEvent::VideoSkipped:
                e.onSkipped();
                break;
            case TestEvent::VideoError:
                e.onError();
                break;
            case TestEvent::VideoReward:
                e.onRewardVerified(true, slots[i].rewardAmount, slots[i].rewardName);
                break;
            default:
                break;
        }
    }
    for (auto& e : bannerEvents) {
        if (event == TestEvent::BannerClicked) e->onClicked();
        if (event == TestEvent::BannerShown) e->onShown();
        if (event == TestEvent::BannerClosed) e->onClosed();
    }
    if (event == TestEvent::BannerDisliked)
        for (auto& d : dislikes) d->onSelected(0, "not interested", false);
}

// --- analytics -----------------------------------------------------------------------------------

void AnalyticsStandIn::start(std::string_view appKey, std::string_view channel) {
    // The key is checked before the channel, and only its length is logged, never the key itself.
    // After a refusal the started flag and the channel keep their earlier values.
    if (!isAnalyticsKey(appKey)) {
        log::error(
            "analytics stand-in: start refused: the app key must be 24 lowercase "
            "hexadecimal characters (it has " +
            std::to_string(appKey.size()) + ")");
        return;
    }
    if (!isChannel(channel)) {
        log::error(
            "analytics stand-in: start refused: the channel must be 1 to 64 letters, "
            "digits, '.', '_' or '-'");
        return;
    }
    m_started = true;
    m_channel = std::string(channel);
    log::info("analytics stand-in: started for channel " + m_channel);
}

AnalyticsStandIn& AnalyticsStandIn::install(World& world) {
    auto* standIn = new AnalyticsStandIn();
    // As with the adverts, it is registered under the interface type that the game asks for, and
    // the world owns it.
    world.addSystem<AnalyticsService>(std::unique_ptr<AnalyticsService>(standIn));
    return *standIn;
}

}  // namespace rt
