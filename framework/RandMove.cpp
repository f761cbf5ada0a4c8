#include "framework/RandMove.h"

#include "platform/object.h"
#include "platform/random.h"
#include "platform/world.h"

namespace game {

namespace {

// One axis of the bounds: a coordinate past `lo` or `hi` turns the velocity along the axis
// round and is held at that bound; one within them stays where it is.
float bounce(float at, float lo, float hi, float& velocity) {
    if (at > hi) {
        velocity = -velocity;
        return hi;
    }
    if (at < lo) {
        velocity = -velocity;
        return lo;
    }
    return at;
}

}  // namespace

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
        // Along the object's own axes (turned with it when it is turned).
        rt::Vec3 step{m_velocity.x, m_velocity.y, 0};
        if (const rt::Vec3 angles = o.localEulerAngles(); !(angles == rt::Vec3{}))
            step = rt::Affine::trs({}, angles, {1, 1, 1}).applyVector(step);
        o.setLocalPosition(o.localPosition() + step);
    } else {
        draw();
        m_counter = 0;
    }
    rt::Vec3 p = o.localPosition();
    rt::Vec3 held = p;
    held.x = bounce(p.x, minPos_x, maxPos_x, m_velocity.x);
    held.y = bounce(p.y, minPos_y, maxPos_y, m_velocity.y);
    if (!(held == p)) o.setLocalPosition(held);
}

}  // namespace game
