// The title character's singing: every 15 s of game time the "0HaoChi" song sounds on the
// interface source, endlessly. The title screen restarts it and pauses it.
#pragma once

#include "platform/component.h"
#include "platform/registry.h"
#include "platform/tween.h"

namespace game {

class sing : public rt::Component {
public:
    RT_COMPONENT(sing)

    /// Seconds from the start of a pass to its song.
    static constexpr float kStep = 15;
    static constexpr const char* kSong = "0HaoChi";

    /// The endless loop; made on creation.
    rt::Sequence singSequence;

    /// Starts the loop over from its beginning (the next song is 15 s away) and lets it run.
    void restartSinging();
    /// Holds the loop where it is, silently (time scale -1), until it is restarted.
    void pauseSinging();

protected:
    void awake() override;
};

}  // namespace game
