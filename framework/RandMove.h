// Wanders its object inside a box: straight for a second or two in a random direction, then a
// new direction; it turns back at the box's edges.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/registry.h"

namespace game {

class RandMove : public rt::Component {
public:
    RT_COMPONENT(RandMove)
    static void describe(rt::TypeBuilder<RandMove>& t);

    /// The box in local coordinates.
    float minPos_x = -100;
    float maxPos_x = 100;
    float minPos_y = -100;
    float maxPos_y = 100;

    /// The largest step per frame along each axis.
    static constexpr float kMaxStep = 0.05f;

protected:
    void start() override;
    void update() override;

private:
    void draw();

    float m_moveTime = 1;  // whole seconds of the current motion
    float m_counter = 0;
    rt::Vec2 m_velocity;  // step per frame
};

}  // namespace game
