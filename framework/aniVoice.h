// Two sounds for a reading character, called by animation events: turning a page and a sigh.
#pragma once

#include "platform/component.h"
#include "platform/registry.h"

namespace game {

class aniVoice : public rt::Component {
public:
    RT_COMPONENT(aniVoice)
    static void describe(rt::TypeBuilder<aniVoice>& t);

    /// Plays "0FanShu": in a level as an effect of room 1, on the title screen on the interface
    /// source.
    void playVoiceRead();
    /// Plays "0KanShuTanQi" the same way; the room is always 1 in a level, whatever is passed.
    void playVoiceSigh(int roomId);

private:
    static void play(const char* key);
};

}  // namespace game
