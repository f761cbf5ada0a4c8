/*
 * Defines the shared advertising start-up values and resets them to empty strings with debug off.
 */
#include "ads/ADConfig.h"

namespace game {

std::string ADConfig::ADAPPID;
std::string ADConfig::ADAPPNAME;
bool ADConfig::ADDEBUG = false;

void ADConfig::resetStatics() {
    ADAPPID.clear();
    ADAPPNAME.clear();
    ADDEBUG = false;
}

}  // namespace game
