#include "framework/textDownMove.h"

#include "platform/object.h"
#include "platform/world.h"

namespace game {

void textDownMove::update() {
    rt::Object& o = object();
    rt::Vec2 p = o.anchoredPosition();
    if (p.y < kSnap) {
        // Also on every later frame in which something has moved it below the line again.
        o.setAnchoredPosition({0, 0});
        m_arrived = true;
        return;
    }
    if (!m_arrived)
        o.setAnchoredPosition(rt::lerp(p, rt::Vec2{0, 0}, kFactor * world().deltaTime()));
}

}  // namespace game
