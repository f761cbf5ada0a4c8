// Moves its object round a circle about (-9, 38) in its parent (a rolling eye).
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/registry.h"

namespace game {

class chickenEye : public rt::Component {
public:
    RT_COMPONENT(chickenEye)
    static void describe(rt::TypeBuilder<chickenEye>& t);

    /// Radius of the circle.
    float r = 0;
    /// Radians per second of game time.
    float speed = 0;

    static constexpr rt::Vec2 kCentre{-9, 38};
    static constexpr float kStartAngle = 0.3f;

protected:
    void awake() override;
    void update() override;

private:
    float m_w = kStartAngle;
};

}  // namespace game
