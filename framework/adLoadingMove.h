// The advert-loading spinner: turns clockwise in real time, so it keeps turning while the game
// is paused.
#pragma once

#include "platform/component.h"
#include "platform/registry.h"

namespace game {

class adLoadingMove : public rt::Component {
public:
    RT_COMPONENT(adLoadingMove)

    /// Degrees per second of real (unscaled) time; negative turns clockwise.
    static constexpr float kSpeed = -200;

protected:
    void start() override;
    void update() override;

private:
    float m_angle = 0;
};

}  // namespace game
