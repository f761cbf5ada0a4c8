/*
 * Copies the analytics key and channel from the service settings into statics when the first
 * instance is constructed, and hands them to the world's analytics service in Init. Later
 * instances reuse those statics until resetStatics clears them.
 */
#include "ads/AnalyticsManager.h"

#include "ads/ServiceSettings.h"
#include "platform/adverts.h"
#include "platform/log.h"
#include "platform/world.h"

namespace game {

std::string AnalyticsManager::APPKEY_VOLI;
std::string AnalyticsManager::CHANNELID;

namespace {
bool g_analyticsStaticsSet = false;
}  // namespace

AnalyticsManager::AnalyticsManager(rt::World& world) : m_world(world) {
    // The statics are set when the class is first used.
    if (!g_analyticsStaticsSet) {
        g_analyticsStaticsSet = true;
        APPKEY_VOLI = serviceSettings().analyticsKey;
        CHANNELID = serviceSettings().analyticsChannel;
    }
}

void AnalyticsManager::Init(const std::string&) {
    rt::AnalyticsService* analytics = rt::AnalyticsService::of(m_world);
    if (!analytics) {
        rt::log::error("no analytics service: analytics is off");
        return;
    }
    analytics->start(APPKEY_VOLI, CHANNELID);
}

void AnalyticsManager::resetStatics() {
    // Clearing the flag makes the next constructed instance read the settings again.
    g_analyticsStaticsSet = false;
    APPKEY_VOLI.clear();
    CHANNELID.clear();
}

}  // namespace game
