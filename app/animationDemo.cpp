/*
 * Offers three actions that a scene can call by name, each flipping a state held elsewhere: a
 * static of the tint filter, a bool of the linked state machine, or the world's time scale.
 */
#include "app/animationDemo.h"

#include "framework/ScreenTintFilter.h"
#include "platform/world.h"

namespace game {

void animationDemo::describe(rt::TypeBuilder<animationDemo>& t) {
    t.field("digger", &animationDemo::digger)
        .action("ToggleDusk", &animationDemo::ToggleDusk)
        .action("ToggleHammer", &animationDemo::ToggleHammer)
        .action("TogglePause", &animationDemo::TogglePause);
}

void animationDemo::ToggleDusk() {
    ScreenTintFilter::cameraColor = !ScreenTintFilter::cameraColor;
}

void animationDemo::ToggleHammer() {
    // With no state machine linked the toggle does nothing.
    if (rt::AnimationStateMachine* m = digger.get())
        m->setBool("hasHammer", !m->getBool("hasHammer"));
}

void animationDemo::TogglePause() {
    // Resuming sets exactly 1, so a scale of 0.5 comes back as 1 after a pause.
    world().setTimeScale(world().timeScale() > 0 ? 0 : 1);
}

}  // namespace game
