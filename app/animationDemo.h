// Switches for the animation demo scene (content/scenes/test/animation.json), where game code
// would otherwise flip them: the dusk tint, a state machine's parameter and the game's pause.
#pragma once

#include "platform/animation.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/registry.h"

namespace game {

class animationDemo : public rt::Component {
public:
    RT_COMPONENT(animationDemo)
    static void describe(rt::TypeBuilder<animationDemo>& t);

    /// The state machine whose "hasHammer" ToggleHammer flips.
    rt::Ref<rt::AnimationStateMachine> digger;

    /// Turns the screen tint's drift toward the dusk on or off.
    void ToggleDusk();
    /// Flips "hasHammer" of `digger`.
    void ToggleHammer();
    /// Time scale 0 and back to 1, as the settings panel does.
    void TogglePause();
};

}  // namespace game
