/*
 * Puts the advert id and name into ADConfig in awake, ahead of start, which initialises the advert
 * manager and then analytics.
 */
#include "ads/SdkManager.h"

#include "ads/ADConfig.h"
#include "ads/ADManager.h"
#include "ads/AnalyticsManager.h"
#include "ads/ServiceSettings.h"
#include "platform/world.h"

namespace game {

void SdkManager::awake() {
    Singleton<SdkManager>::awake();
    ADConfig::ADAPPID = serviceSettings().advertAppId;
    ADConfig::ADAPPNAME = serviceSettings().advertAppName;
}

void SdkManager::start() {
    if (ADManager* ads = ADManager::Instance(world())) ads->Init();
    AnalyticsManager analytics(world());
    // The key and channel come from the statics, not from this argument.
    analytics.Init("");
}

}  // namespace game
