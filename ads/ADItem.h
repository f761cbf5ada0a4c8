// One pooled advert: a rewarded video ("ReWards") or an express banner ("Banner") under the
// advert manager. It loads its advert, shows it on request, turns the service's events into the
// game's notifications and disposes the advert when the player is done with it.
//
// The service calls the listeners below on a thread of its own. Each listener only hands its
// event to the main thread (World::post); there the event is dropped when its item is gone or
// when the advert it belongs to is no longer the one the item holds (a late event of a video
// that was given up, for instance).
#pragma once

#include <memory>
#include <vector>

#include "ads/ADManager.h"
#include "ads/AdPlayData.h"
#include "platform/adverts.h"
#include "platform/component.h"
#include "shell/MyTools.h"

namespace game {

class ADItem : public rt::Component {
public:
    RT_COMPONENT(ADItem)

    /// Called with this item when its advert has loaded.
    Action<ADItem*> LoadedNotify;
    /// Called with this item when its advert has been disposed.
    Action<ADItem*> AdCloseNotify;
    /// Called with this item when a load of its rewarded video failed (an error or no fill).
    Action<ADItem*> LoadFailedNotify;
    /// The result handlers of the rewarded video being shown.
    Action<AdPlayData> PlayResoultNotify;

    /// The service's advert loader, made on first use.
    std::shared_ptr<rt::AdLoader> adNative;
    /// The host window banners are shown in, fetched once.
    rt::HostActivity m_Activity;
    std::shared_ptr<rt::RewardedVideo> m_AndroidRewardAd;
    std::shared_ptr<rt::Banner> m_AndroidExpressBannerAd;

    void LoadExpressRewardAd(const ADManager::CodeDataReward& data);
    /// Shows the loaded video; without one logs "请先加载广告".
    void ShowExpressRewardAd();
    void DisposedRewardAD();
    void LoadExpressBannerAd(const ADManager::CodeDataBanner& data);
    /// Shows the loaded banner; without one logs "请先加载广告".
    void ShowExpressBannerAd(bool intervalPlay, int interValTime);
    /// Destroys the held banner; the game always passes true.
    void DisposedBannerAD(bool isPlayerCloseBanner);

    /// Holding a video (or none) notifies LoadedNotify (or AdCloseNotify, then clears the result
    /// handlers).
    void AndroidRewardAd(std::shared_ptr<rt::RewardedVideo> video);
    /// Holding a banner (or none) notifies LoadedNotify (or AdCloseNotify).
    void AndroidExpressBannerAd(std::shared_ptr<rt::Banner> banner);

    class RewardVideoAdListener;
    class RewardAdInteractionListener;
    class ExpressAdListener;
    class ExpressAdInteractionListener;
    class ExpressAdDislikeCallback;
    class AppDownloadListener;

    // --- events, on the main thread ----------------------------------------------------------
    void onRewardLoaded(std::shared_ptr<rt::RewardedVideo> video);
    void onRewardLoadFailed(const std::string& message);
    void onRewardEvent(unsigned generation, AdPlayData data);
    void onRewardClosed(unsigned generation);
    void onBannersLoaded(std::vector<std::shared_ptr<rt::Banner>> banners);
    void onBannerClosed(unsigned generation);
    void onBannerDisliked(unsigned generation, std::string text);

private:
    rt::AdLoader* loader();
    /// Asks for the banner again 180 s of game time from now.
    void reshowBannerLater();

    unsigned m_videoGeneration = 0;   // changes whenever the held video does
    unsigned m_bannerGeneration = 0;  // changes whenever the held banner does
};

}  // namespace game
