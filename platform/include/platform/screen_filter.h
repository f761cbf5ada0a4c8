// A full-screen colour filter on a camera: the window backend multiplies everything the camera
// draws, channel by channel, by the filter's tint. A white tint leaves the picture unchanged.
//
// Put it on the game camera's object (or derive the game's own filter component from it, with
// `using Base = rt::ScreenFilter;`) and set the tint each frame.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/registry.h"

namespace rt {

class ScreenFilter : public Component {
public:
    RT_COMPONENT(ScreenFilter)
    static void describe(TypeBuilder<ScreenFilter>& t) { t.field("tint", &ScreenFilter::m_tint); }

    /// The multiplier of the camera's picture; white at first.
    Color tint() const { return m_tint; }
    void setTint(Color tint) { m_tint = tint; }

private:
    Color m_tint = Color::white();
};

}  // namespace rt
