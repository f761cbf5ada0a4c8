// A tappable scene object that shakes when tapped.
#pragma once

#include "framework/scrollPassClick.h"
#include "platform/math.h"
#include "platform/tween.h"

namespace game {

class shock : public scrollPassClick {
public:
    RT_COMPONENT(shock)
    static void describe(rt::TypeBuilder<shock>& t);

    /// Length of the shake in seconds.
    float shakeDuration = 2;
    /// Strength of the shake along each axis.
    rt::Vec3 shakePosition{3, 3, 3};

    /// Shakes the object around its resting place.
    void OnClick() override;

private:
    rt::Tween m_shake;
    /// Where the object rests; a tap during a shake restarts it from here, so it never drifts.
    rt::Vec3 m_rest;
};

}  // namespace game
