/*
 * Builds an endless sequence that waits 15 s before each song; restarting also sets the time scale
 * back to 1 after a pause.
 */
#include "framework/sing.h"

#include "shell/soundManager.h"

namespace game {

void sing::awake() {
    singSequence = rt::tween::sequence(object());
    singSequence->appendInterval(kStep)
        ->appendCallback([] {
            if (soundManager::Instance) soundManager::Instance->PlaySTaudio(kSong);
        })
        ->loops(-1);
}

void sing::restartSinging() {
    singSequence.restart();
    singSequence.timeScale(1);
}

void sing::pauseSinging() {
    singSequence.timeScale(-1);
}

}  // namespace game
