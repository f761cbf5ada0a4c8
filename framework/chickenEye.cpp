/*
 * Advances an angle by game time and places the object at that point of the circle, keeping its z.
 */
#include "framework/chickenEye.h"

#include <cmath>

#include "platform/object.h"
#include "platform/world.h"

namespace game {

void chickenEye::describe(rt::TypeBuilder<chickenEye>& t) {
    t.field("r", &chickenEye::r).field("speed", &chickenEye::speed);
}

void chickenEye::awake() {
    m_w = kStartAngle;
}

void chickenEye::update() {
    m_w += speed * world().deltaTime();
    rt::Vec3 p = object().localPosition();
    // With r 10, an angle of 0 gives (1, 38).
    object().setLocalPosition({r * std::cos(m_w) + kCentre.x, r * std::sin(m_w) + kCentre.y, p.z});
}

}  // namespace game
