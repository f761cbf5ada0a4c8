/*
 * Runs one advert item from load to disposal. A load request fills a slot and gives the service a
 * listener; the listener posts the answer to the main thread, where the item takes the advert and
 * LoadedNotify reports it ready. Playing events travel the same way, stamped with the generation
 * of the advert they came from, so that those of a released advert can be told apart and dropped.
 * Releasing an advert raises the generation and fires AdCloseNotify, on which the manager starts
 * the next load. The held pointer and the generation therefore have to change together, on the
 * main thread.
 */
#include "ads/ADItem.h"

#include "platform/log.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/TimeMgr.h"

namespace game {

namespace {

/// What every listener holds: the world to post to and its item, weakly.
struct Binding {
    // A plain pointer, used on the service's thread to post, so the world must outlive the
    // listeners that hold it.
    rt::World* world;
    rt::Ref<ADItem> item;

    /// Runs `work` with the item on the main thread, if the item still exists then.
    template <class F>
    void toMain(F work) const {
        // The weak reference is copied into the posted task and resolved only when that task runs.
        // An item destroyed between the event and the task makes the task do nothing, and a
        // waiting task does not keep the item alive.
        world->post([item = item, work = std::move(work)]() mutable {
            if (ADItem* i = item.get()) work(*i);
        });
    }
};

}  // namespace

// --- listeners, called on the service's thread ---------------------------------------------------

class ADItem::RewardVideoAdListener final : public rt::RewardedVideoLoadListener {
public:
    explicit RewardVideoAdListener(Binding b) : m_b(std::move(b)) {}
    void onError(int code, const std::string& message) override {
        // The message is captured by value because the task runs after this call has returned,
        // when the service's string may no longer exist.
        m_b.toMain([message](ADItem& item) { item.onRewardLoadFailed(message); });
    }
    void onLoaded(std::shared_ptr<rt::RewardedVideo> video) override {
        m_b.toMain([video](ADItem& item) { item.onRewardLoaded(video); });
    }
    void onCached() override {
        // Caching and express loading are only logged; the item takes its video from onLoaded
        // alone.
        m_b.toMain([](ADItem&) { rt::log::info("rewarded video cached"); });
    }
    void onExpressLoaded(std::shared_ptr<rt::RewardedVideo>) override {
        m_b.toMain([](ADItem&) { rt::log::info("express rewarded video loaded"); });
    }

private:
    Binding m_b;
};

class ADItem::RewardAdInteractionListener final : public rt::RewardedVideoEvents {
public:
    // The generation is fixed when the listener is made, so every event it sends names the video
    // it was attached to, whatever the item holds by then.
    RewardAdInteractionListener(Binding b, unsigned generation)
        : m_b(std::move(b)), m_generation(generation) {}
    void onShown() override { send(AdPlayData(ADState::StartShow)); }
    void onBarClicked() override { send(AdPlayData(ADState::ViedeoBarClick)); }
    void onCompleted() override { send(AdPlayData(ADState::Completed)); }
    void onError() override { send(AdPlayData(ADState::Error)); }
    void onRewardVerified(bool verified, int amount, const std::string& name) override {
        // Amount and name travel with both outcomes; only the state tells a granted reward from a
        // refused one.
        send(AdPlayData(verified ? ADState::Reward : ADState::RewardFail, amount, name));
    }
    void onClosed() override {
        // Closing has its own path instead of send(), because the item must also dispose the video
        // once the result handlers have heard of it.
        m_b.toMain([g = m_generation](ADItem& item) { item.onRewardClosed(g); });
    }
    void onSkipped() override {}

private:
    void send(AdPlayData data) {
        // Both values are copied into the task. An event sent with generation 1 that runs after
        // the item has moved on to 2 is dropped by onRewardEvent.
        m_b.toMain([g = m_generation, data](ADItem& item) { item.onRewardEvent(g, data); });
    }
    Binding m_b;
    unsigned m_generation;
};

class ADItem::ExpressAdListener final : public rt::BannerLoadListener {
public:
    ExpressAdListener(Binding b, int type) : m_b(std::move(b)), m_type(type) {}
    void onError(int code, const std::string& message) override {
        m_b.toMain([message](ADItem&) { rt::log::info("---- onExpressAdError ------" + message); });
    }
    void onLoaded(std::vector<std::shared_ptr<rt::Banner>> banners) override {
        // The list is moved into the task, which keeps the banners alive until the item has chosen
        // one and destroyed the rest.
        m_b.toMain([banners = std::move(banners)](ADItem& item) { item.onBannersLoaded(banners); });
    }

private:
    Binding m_b;
    int m_type;
};

class ADItem::ExpressAdInteractionListener final : public rt::BannerEvents {
public:
    ExpressAdInteractionListener(Binding b, int type, unsigned generation)
        : m_b(std::move(b)), m_type(type), m_generation(generation) {}
    void onClicked() override { note("banner clicked"); }
    void onShown() override { note("banner shown"); }
    void onRenderFailed(const std::string& message, int code) override {
        note("banner render error " + std::to_string(code) + ": " + message);
    }
    void onRendered(float width, float height) override { note("banner rendered"); }
    void onClosed() override {
        m_b.toMain([g = m_generation](ADItem& item) { item.onBannerClosed(g); });
    }
    void onRemoved() override {}

private:
    // Logging also goes through the main thread, so a line is written only if the item still
    // exists by then.
    void note(std::string line) {
        m_b.toMain([line = std::move(line)](ADItem&) { rt::log::info(line); });
    }
    Binding m_b;
    int m_type;
    unsigned m_generation;
};

class ADItem::ExpressAdDislikeCallback final : public rt::DislikeEvents {
public:
    ExpressAdDislikeCallback(Binding b, int type, unsigned generation)
        : m_b(std::move(b)), m_type(type), m_generation(generation) {}
    void onCancel() override {
        m_b.toMain([](ADItem&) { rt::log::info("express dislike cancelled"); });
    }
    void onShown() override {}
    void onRefused() override {}
    void onSelected(int index, const std::string& reason, bool enforce) override {
        // Picking a dislike reason ends the banner, so it carries the generation as closing does;
        // cancelling leaves the banner in place.
        m_b.toMain([g = m_generation, reason](ADItem& item) { item.onBannerDisliked(g, reason); });
    }

private:
    Binding m_b;
    int m_type;
    unsigned m_generation;
};

class ADItem::AppDownloadListener final : public rt::AdDownloadListener {
public:
    // Download progress is ignored, so nothing is posted and the listener needs no binding.
    void onDownload(rt::DownloadState, const std::string&) override {}
};

// --- the item ------------------------------------------------------------------------------------

rt::AdLoader* ADItem::loader() {
    // The loader is kept after the first success. When the service is absent nothing is stored, so
    // the next load asks for it again; callers must accept a null result.
    if (!adNative) {
        rt::AdvertService* sdk = rt::AdvertService::of(world());
        if (!sdk) {
            rt::log::error("no advertising service: the advert cannot be loaded");
            return nullptr;
        }
        adNative = sdk->createLoader();
    }
    return adNative.get();
}

void ADItem::AndroidRewardAd(std::shared_ptr<rt::RewardedVideo> video) {
    // Assigned before any notification, so handlers that look at the item already see its new
    // state.
    m_AndroidRewardAd = std::move(video);
    if (m_AndroidRewardAd) {
        MyTools::Notify(LoadedNotify, this);
        return;
    }
    // Raised on release, so events of the old video that are still queued no longer match.
    ++m_videoGeneration;
    MyTools::Notify(AdCloseNotify, this);
    // Cleared last, so the next player subscribes to an empty list; a handler left over from this
    // video would otherwise also hear the results of the next.
    PlayResoultNotify = {};
}

void ADItem::AndroidExpressBannerAd(std::shared_ptr<rt::Banner> banner) {
    m_AndroidExpressBannerAd = std::move(banner);
    if (m_AndroidExpressBannerAd) {
        MyTools::Notify(LoadedNotify, this);
        return;
    }
    // Late close and dislike events of the released banner stop matching from here, before the
    // manager is told to load another.
    ++m_bannerGeneration;
    MyTools::Notify(AdCloseNotify, this);
}

void ADItem::LoadExpressRewardAd(const ADManager::CodeDataReward& data) {
    // Stops a load only when a video is already held. Two loads may still be under way together;
    // onRewardLoaded then keeps the first video and disposes the second.
    if (m_AndroidRewardAd) {
        rt::log::error("------广告已经加载---------");
        return;
    }
    rt::AdLoader* ads = loader();
    if (!ads) return;
    const rt::Screen& screen = rt::Screen::of(world());
    rt::AdSlot slot;
    slot.slotId = data.RewardADID();
    slot.deepLinks = true;
    slot.imageWidth = screen.width();
    slot.imageHeight = screen.height();
    slot.rewardName = data.Name();
    slot.rewardAmount = data.Amount();
    slot.userId = data.UserID();
    slot.extra = data.ExtraStr();
    slot.orientation = rt::AdOrientation::Horizontal;
    ads->loadRewardedVideo(slot, std::make_shared<RewardVideoAdListener>(Binding{&world(), this}));
}

void ADItem::onRewardLoaded(std::shared_ptr<rt::RewardedVideo> video) {
    if (!video) return;
    if (m_AndroidRewardAd) {
        // A second answer for an item that already holds a video: the new one is given back.
        video->dispose();
        return;
    }
    // Together with the rise on release, each video gets a number of its own: the first plays as
    // 1, its release makes 2, and the next video plays as 3.
    const unsigned generation = ++m_videoGeneration;
    // Listeners are attached before the video is handed over below, because LoadedNotify puts the
    // item in the manager's queue, from where it can be shown.
    video->setEvents(
        std::make_shared<RewardAdInteractionListener>(Binding{&world(), this}, generation));
    video->setDownloadListener(std::make_shared<AppDownloadListener>());
    AndroidRewardAd(std::move(video));
}

void ADItem::onRewardLoadFailed(const std::string& message) {
    rt::log::info("---- OnRewardError------" + rt::log::excerpt(message));
    // A failure that arrives while a video is held is only logged; reporting it would make the
    // manager plan a reload for an item that needs none.
    if (m_AndroidRewardAd) return;
    MyTools::Notify(LoadFailedNotify, this);
}

void ADItem::onRewardEvent(unsigned generation, AdPlayData data) {
    if (generation != m_videoGeneration || !m_AndroidRewardAd) {
        rt::log::info("rewarded video: an event of a video this item no longer holds is dropped");
        return;
    }
    MyTools::Notify(PlayResoultNotify, data);
}

void ADItem::onRewardClosed(unsigned generation) {
    if (generation != m_videoGeneration || !m_AndroidRewardAd) {
        rt::log::info("rewarded video: a close of a video this item no longer holds is dropped");
        return;
    }
    // The result goes out before disposal, since disposal clears the result handlers and the close
    // would then reach nobody.
    MyTools::Notify(PlayResoultNotify, AdPlayData(ADState::Colsed));
    DisposedRewardAD();
}

void ADItem::ShowExpressRewardAd() {
    if (!m_AndroidRewardAd) {
        rt::log::error("请先加载广告");
        return;
    }
    m_AndroidRewardAd->show();
}

void ADItem::DisposedRewardAD() {
    // Makes a second call harmless: without a held video there is no further AdCloseNotify and so
    // no extra load.
    if (!m_AndroidRewardAd) return;
    // Must come before the next line, which lets go of the item's reference to the video.
    m_AndroidRewardAd->dispose();
    AndroidRewardAd(nullptr);
}

void ADItem::LoadExpressBannerAd(const ADManager::CodeDataBanner& data) {
    rt::log::error("log-->" + rt::log::excerpt(data.CodeAD()) + "  data.W :" +
                   std::to_string(int(data.W())) + "  data.H :" + std::to_string(int(data.H())));
    rt::AdLoader* ads = loader();
    if (!ads) return;
    const rt::Screen& screen = rt::Screen::of(world());
    rt::AdSlot slot;
    slot.slotId = data.CodeAD();
    slot.expressWidth = data.W();
    slot.expressHeight = data.H();
    slot.deepLinks = true;
    slot.imageWidth = screen.width();
    slot.imageHeight = screen.height();
    slot.adCount = 1;
    slot.orientation = rt::AdOrientation::Horizontal;
    ads->loadBanner(slot,
                    std::make_shared<ExpressAdListener>(Binding{&world(), this}, data.Type()));
}

void ADItem::onBannersLoaded(std::vector<std::shared_ptr<rt::Banner>> banners) {
    rt::log::info("banners loaded: " + std::to_string(banners.size()));
    if (banners.empty()) return;
    // The item already holds a banner, perhaps one on screen, so it stays and the whole new list
    // is destroyed.
    if (m_AndroidExpressBannerAd) {
        for (auto& b : banners) b->destroy();
        return;
    }
    // Only the first banner of the list is held; the others are let go.
    for (size_t i = 1; i < banners.size(); ++i) banners[i]->destroy();
    // Numbers the new banner before it is announced; ShowExpressBannerAd passes this number to the
    // listeners it creates.
    ++m_bannerGeneration;
    AndroidExpressBannerAd(banners.front());
}

void ADItem::ShowExpressBannerAd(bool intervalPlay, int interValTime) {
    if (!m_AndroidExpressBannerAd) {
        rt::log::error("请先加载广告");
        return;
    }
    // The interval arrives in seconds and is multiplied by 1000: 30 becomes 30000. Without
    // intervalPlay the banner's own setting is left alone.
    if (intervalPlay) m_AndroidExpressBannerAd->setRotationInterval(interValTime * 1000);
    // Fetched on the first show and reused; while it is still empty, each show asks the service
    // again.
    if (!m_Activity)
        if (rt::AdvertService* sdk = rt::AdvertService::of(world()))
            m_Activity = sdk->hostActivity();
    Binding b{&world(), this};
    m_AndroidExpressBannerAd->setDownloadListener(std::make_shared<AppDownloadListener>());
    m_AndroidExpressBannerAd->show(
        m_Activity, std::make_shared<ExpressAdInteractionListener>(b, 1, m_bannerGeneration),
        std::make_shared<ExpressAdDislikeCallback>(b, 1, m_bannerGeneration));
}

void ADItem::reshowBannerLater() {
    TimeMgr* timers = TimeMgr::Instance(world());
    if (!timers) return;
    // The task holds the world, not this item: after 180 s the manager plays whichever banner is
    // free, and that need not be this item's.
    rt::World* w = &world();
    timers->AddTask(180.0f, false, Action<>([w] {
                        rt::log::info("手动关闭自动再次播放Banner");
                        if (ADManager* m = ADManager::Instance(*w))
                            m->PlayBanner(ADManager::BannerType::Banner1, true, 30);
                    }),
                    false);
}

void ADItem::onBannerClosed(unsigned generation) {
    // Close and dislike can both be reported for one banner. The first to run releases it and
    // raises the generation, so the other is dropped and only one reshow is planned.
    if (generation != m_bannerGeneration || !m_AndroidExpressBannerAd) return;
    rt::log::info("关闭广告回调");
    reshowBannerLater();
    // Fires AdCloseNotify, on which the manager starts loading the next banner, so that one can be
    // ready when the reshow is due.
    DisposedBannerAD(true);
}

void ADItem::onBannerDisliked(unsigned generation, std::string text) {
    if (generation != m_bannerGeneration) return;
    rt::log::info("关闭广告回调");
    reshowBannerLater();
    rt::log::error("express dislike OnSelected:" + text);
    if (m_AndroidExpressBannerAd) {
        m_AndroidExpressBannerAd->destroy();
        AndroidExpressBannerAd(nullptr);
    }
}

void ADItem::DisposedBannerAD(bool isPlayerCloseBanner) {
    rt::log::info("程序关闭banner");
    // With no banner held only the log line above is written, and AdCloseNotify does not fire.
    if (!m_AndroidExpressBannerAd) return;
    m_AndroidExpressBannerAd->destroy();
    AndroidExpressBannerAd(nullptr);
}

}  // namespace game
