// Spins its object about the vertical axis, in world angles.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/registry.h"

namespace game {

class Rotate : public rt::Component {
public:
    RT_COMPONENT(Rotate)

    /// Degrees per second of game time added to the y angle.
    static constexpr float kSpeed = 100;

protected:
    void start() override;
    void update() override;

private:
    /// The world angles, read once on the first frame and turned on from there.
    rt::Vec3 m_angles;
};

}  // namespace game
