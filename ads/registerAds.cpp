/*
 * Enters the advert components in the global registry, and calls the resets of the advert classes
 * when a new world is made.
 */
#include "ads/registerAds.h"

#include "ads/ADConfig.h"
#include "ads/ADItem.h"
#include "ads/ADManager.h"
#include "ads/AnalyticsManager.h"
#include "ads/GiftMenu.h"
#include "ads/SdkManager.h"
#include "ads/ServiceSettings.h"
#include "platform/registry.h"

namespace game {

void registerAdsComponents() {
    rt::Registry& r = rt::Registry::global();
    r.ensure<ADManager>();
    r.ensure<ADItem>();
    r.ensure<SdkManager>();
    r.ensure<GiftMenu>();
    r.ensure<AutoDestroy>();
}

void resetAdsStatics() {
    ADManager::resetStatics();
    SdkManager::resetStatics();
    ADConfig::resetStatics();
    AnalyticsManager::resetStatics();
    // Without this, a new world would go on using the accounts read from the previous data folder.
    resetServiceSettings();
}

}  // namespace game
