#include "framework/RandMove.h"

#include "platform/object.h"
#include "platform/random.h"
#include "platform/world.h"

namespace game {

void RandMove::describe(rt::TypeBuilder<RandMove>& t) {
    t.field("minPos_x", &RandMove::minPos_x)
        .field("maxPos_x", &RandMove::maxPos_x)
        .field("minPos_y", &RandMove::minPos_y)
        .field("maxPos_y", &RandMove::maxPos_y);
}

void RandMove::draw() {
    m_moveTime = static_cast<float>(rt::random().range(1, 3));
    m_velocity = {rt::random().range(-kMaxStep, kMaxStep), rt::random().range(-kMaxStep, kMaxStep)};
}

void RandMove::start() {
    draw();
}

void RandMove::update() {
    const float dt = world().deltaTime();
    // The step is per frame, not per second, so it would go on while the game is paused; a frame
    // without game time leaves the object where it is, as every other animation does.
    if (!(dt > 0)) return;
    rt::Object& o = object();
    m_counter += dt;
    if (m_counter < m_moveTime) {
        // Along the object's own axes.
        rt::Affine turn = rt::Affine::trs({}, o.localEulerAngles(), {1, 1, 1});
        o.setLocalPosition(o.localPosition() + turn.applyVector({m_velocity.x, m_velocity.y, 0}));
    } else {
        draw();
        m_counter = 0;
    }
    rt::Vec3 p = o.localPosition();
    rt::Vec3 held = p;
    if (p.x > maxPos_x) {
        m_velocity.x = -m_velocity.x;
        held.x = maxPos_x;
    } else if (p.x < minPos_x) {
        m_velocity.x = -m_velocity.x;
        held.x = minPos_x;
    }
    if (p.y > maxPos_y) {
        m_velocity.y = -m_velocity.y;
        held.y = maxPos_y;
    } else if (p.y < minPos_y) {
        m_velocity.y = -m_velocity.y;
        held.y = minPos_y;
    }
    if (!(held == p)) o.setLocalPosition(held);
}

}  // namespace game
