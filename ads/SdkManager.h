// Start-up of the advertising and analytics services.
#pragma once

#include "shell/Singleton.h"

namespace game {

/// On a main-scene object: fills the advertising configuration on creation and starts the advert
/// manager and the analytics service on its first frame.
class SdkManager : public Singleton<SdkManager> {
public:
    RT_COMPONENT(SdkManager)

protected:
    void awake() override;
    void start() override;
};

}  // namespace game
