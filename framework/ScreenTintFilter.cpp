#include "framework/ScreenTintFilter.h"

#include "platform/world.h"

namespace game {

bool ScreenTintFilter::cameraColor = false;

void ScreenTintFilter::resetStatics() {
    cameraColor = false;
}

void ScreenTintFilter::update() {
    if (cameraColor)
        ChangeColor();
    else
        ChangeColorOne();
}

void ScreenTintFilter::ChangeColor() {
    // The factor is clamped, so a long frame lands on the dusk colour instead of overshooting.
    setTint(rt::lerp(tint(), kDusk, kBlendRate * world().deltaTime()));
}

void ScreenTintFilter::ChangeColorOne() {
    setTint(rt::Color::white());
}

rt::Color ScreenTintFilter::current(const rt::World& world) {
    auto* filter = world.findComponent<ScreenTintFilter>();
    return filter ? filter->tint() : rt::Color::white();
}

}  // namespace game
