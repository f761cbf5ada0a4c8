// The analytics service's settings and its start; the game reports nothing else to it.
#pragma once

#include <string>

namespace rt {
class World;
}

namespace game {

class AnalyticsManager {
public:
    /// The analytics application key, 24 lowercase hexadecimal characters (a setting).
    static std::string APPKEY_VOLI;
    /// The distribution channel id (a setting).
    static std::string CHANNELID;

    explicit AnalyticsManager(rt::World& world);
    /// Starts the analytics service with APPKEY_VOLI and CHANNELID; `appkey` is not used.
    void Init(const std::string& appkey);

    static void resetStatics();

private:
    rt::World& m_world;
};

}  // namespace game
