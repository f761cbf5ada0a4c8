/*
 * Sends a fixed sound key from either animation event to the output that suits the current level.
 */
#include "framework/aniVoice.h"

#include "shell/plotManager.h"
#include "shell/soundManager.h"

namespace game {

void aniVoice::describe(rt::TypeBuilder<aniVoice>& t) {
    t.action("playVoiceRead", &aniVoice::playVoiceRead)
        .action("playVoiceSigh", &aniVoice::playVoiceSigh);
}

// A levelNow of 0 selects the interface source; without a sound manager nothing plays.
void aniVoice::play(const char* key) {
    soundManager* sound = soundManager::Instance.get();
    if (!sound) return;
    if (plotManager::levelNow != 0)
        sound->PlayAudioEffect(key, 1);
    else
        sound->PlaySTaudio(key);
}

void aniVoice::playVoiceRead() {
    play("0FanShu");
}

void aniVoice::playVoiceSigh(int) {
    play("0KanShuTanQi");
}

}  // namespace game
