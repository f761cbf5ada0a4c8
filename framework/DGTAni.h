// Flip-book animator on a scene image: shows a list of pictures one after the other (steam,
// sprays, flames, blinking eyes, speech bubbles), optionally repeating a sound while its object is
// shown, and ends a finite play by swapping its object for other objects.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/tween.h"

namespace rt {
class Image;
}

namespace game {

class DGTAni : public rt::Component {
public:
    RT_COMPONENT(DGTAni)
    static void describe(rt::TypeBuilder<DGTAni>& t);

    /// The frames, frame 0 first (sprite names); at least one.
    std::vector<std::string> spriteList;
    /// Seconds each frame is shown.
    float spriteInterval = 0.1f;
    /// Seconds of pause after each cycle (0: none).
    float aniInterval = 0;
    /// Number of cycles; -1 plays endlessly.
    int loop = -1;
    /// Each cycle ends by going back to frame 0.
    bool toOne = true;
    /// Shown, with this object hidden, when a finite play ends (both may be absent).
    rt::Ref<rt::Object> endObject, endObject2;
    /// Sound key repeated while the object is shown; "" is silent.
    std::string soundName;
    /// Room (1 .. 3) whose effect source plays the sound.
    int roomName = 1;
    /// Seconds between two plays of the sound.
    float voiceInterval = 1;
    /// Every time the object is shown again the animation starts over from frame 0.
    bool isRestart = false;

    /// The animation playing now.
    rt::Sequence aniSequence;

    /// Restarts the animation from its beginning (an animation that has ended stays ended).
    void Restart();
    /// Plays one cycle from frame 0, without the pause, repeats or end objects.
    void NewRestart();
    /// One cycle, then this object hides and both end objects show.
    void DoPlay();
    /// Freezes the animation on its frame.
    void AniStop();
    /// Lets a frozen animation go on.
    void AniStart();

protected:
    void onEnable() override;
    void start() override;

private:
    /// Builds and plays the animation; `single` is one cycle without pause, repeats or end.
    void build(bool single);
    void showFrame(size_t index);
    /// Hides this object and shows the end objects that are set.
    void swapForEndObjects(bool needBoth);
    rt::Routine soundLoop();
    rt::Image* image();
    enum class Setting : unsigned { SpriteInterval, AniInterval, Loop };
    /// Logs a scene setting that cannot be played as it stands, once for each setting.
    void reportSetting(Setting setting, const char* field, const char* problem);

    /// `aniSequence` is a one-cycle play (NewRestart, DoPlay).
    bool m_single = false;
    /// A one-cycle play that a rebuild left to finish its cycle.
    rt::Sequence m_finishing;
    bool m_reportedNoImage = false;
    unsigned m_reportedSettings = 0;  // one bit for each Setting logged
};

}  // namespace game
