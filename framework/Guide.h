// The level-1 tutorial spotlight: the dark mask over the scene keeps a circle open on the one
// interface element the player is to tap next. The mask's material draws it from two
// parameters: "_Center" (x, y of the circle centre in the root canvas's local units, then 0, 0)
// and "_Silder" (the circle's radius in the same units).
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/widgets.h"

namespace game {

/// On the spotlight mask, next to its Image and its EventPermeate.
class Guide : public rt::Component {
public:
    RT_COMPONENT(Guide)
    static void describe(rt::TypeBuilder<Guide>& t);

    /// The spotlit element.
    rt::Ref<rt::Image> target;
    /// The mask image's material; set by change(), used while the mask image lives.
    rt::Material* material = nullptr;
    /// The radius the circle closes to: half the target's diagonal, in canvas units.
    float diameter = 0;
    /// The radius shown now; it only grows in change(), so each spotlight starts wide.
    float current = 0;
    /// Work array of rectangle corners: lower left, upper left, upper right, lower right.
    rt::Vec3 corners[4];
    /// Speed state of the radius smoothing.
    float yVelocity = 0;

    /// Spotlight on the active object named "tipButton".
    void p1();
    /// Spotlight on the active object named "Button3".
    void p2();
    /// Places the spotlight on `target`: hands the mask's taps to it, centres the circle on it
    /// and opens the circle to the farthest screen corner, from where it closes onto the target.
    void change();

protected:
    void update() override;

private:
    void spotlight(const char* name);
    /// A world point in the root canvas's local units.
    rt::Vec2 toCanvas(const rt::Object& canvas, const rt::Camera* camera, rt::Vec3 world) const;
    /// Whether `material` still belongs to a live mask image.
    bool materialAlive() const { return material && m_materialOwner; }

    rt::Ref<rt::Image> m_materialOwner;  // the mask image whose material `material` is
};

}  // namespace game
