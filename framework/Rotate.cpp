#include "framework/Rotate.h"

#include "platform/object.h"
#include "platform/world.h"

namespace game {
namespace {
// The angles of the object's ancestors together. World angles are the object's own plus these:
// exact while the ancestors turn about one axis at most, which holds for the scene's images.
rt::Vec3 ancestorAngles(const rt::Object& o) {
    rt::Vec3 sum;
    for (const rt::Object* p = o.parent(); p; p = p->parent()) sum = sum + p->localEulerAngles();
    return sum;
}
}  // namespace

void Rotate::start() {
    m_angles = object().localEulerAngles() + ancestorAngles(object());
}

void Rotate::update() {
    m_angles.y += kSpeed * world().deltaTime();
    object().setLocalEulerAngles(m_angles - ancestorAngles(object()));
}

}  // namespace game
