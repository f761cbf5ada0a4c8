// The game camera's full-screen tint: white unless `cameraColor` is on, then drifting toward a
// warm dusk colour (the scene darkens slowly while the brother plays the console in level 17).
#pragma once

#include "platform/math.h"
#include "platform/registry.h"
#include "platform/screen_filter.h"

namespace game {

class ScreenTintFilter : public rt::ScreenFilter {
public:
    RT_COMPONENT(ScreenTintFilter)
    using Base = rt::ScreenFilter;
    static void resetStatics();

    /// On: the tint drifts toward the dusk colour; off: the tint is white. Off at program start.
    static bool cameraColor;

    static constexpr rt::Color kDusk{0.64f, 0.22f, 0.10f, 1};
    /// Share of the remaining way to the dusk colour covered per second of game time.
    static constexpr float kBlendRate = 0.5f;

    /// One step of the drift toward the dusk colour, by this frame's game time.
    void ChangeColor();
    /// Makes the tint white at once.
    void ChangeColorOne();

    /// The tint of the running scene's game camera (white when it has none).
    static rt::Color current(const rt::World& world);

protected:
    void update() override;
};

}  // namespace game
