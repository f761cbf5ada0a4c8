/*
 * Adds each frame's turn to one angle and writes it as the whole local rotation, with x and y at
 * 0.
 */
#include "framework/adLoadingMove.h"

#include "platform/object.h"
#include "platform/world.h"

namespace game {

void adLoadingMove::start() {
    m_angle = 0;
}

void adLoadingMove::update() {
    m_angle += kSpeed * world().time().unscaledDeltaTime;
    object().setLocalEulerAngles({0, 0, m_angle});
}

}  // namespace game
