/*
 * Shakes the object on a tap, reading the resting place only while no shake runs, so a displaced
 * position is never stored as m_rest.
 */
#include "framework/shock.h"

namespace game {

void shock::describe(rt::TypeBuilder<shock>& t) {
    t.field("shakeDuration", &shock::shakeDuration).field("shakePosition", &shock::shakePosition);
}

void shock::OnClick() {
    if (!acceptClick) return;
    if (m_shake.active()) {
        m_shake.kill();
        object().setLocalPosition(m_rest);
    } else {
        m_rest = object().localPosition();
    }
    m_shake = rt::tween::shakePosition(object(), shakeDuration, shakePosition, 10, 90, false, true);
}

}  // namespace game
