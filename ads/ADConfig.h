// What the advertising service is started with; filled by the SDK manager at start-up.
#pragma once

#include <string>

namespace game {

class ADConfig {
public:
    /// The application id registered with the advertising network (a setting).
    static std::string ADAPPID;
    /// The application name registered with the advertising network (a setting).
    static std::string ADAPPNAME;
    /// The advertising service's own debug switch.
    static bool ADDEBUG;

    static void resetStatics();
};

}  // namespace game
