// The game's one audio component: background music, interface sounds and one effect source per
// room, playing clips of the audio package by sound key.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"

namespace rt {
class AudioClip;
class AudioSource;
}  // namespace rt

namespace game {

/// On a main-scene object whose five audio sources (its own, then its children's) are, in order:
/// background (looping), interface, and the effect sources of rooms 1, 2 and 3.
class soundManager : public rt::Component {
public:
    RT_COMPONENT(soundManager)
    static void describe(rt::TypeBuilder<soundManager>& t);
    static void resetStatics();

    /// The sound manager of the running scene; set on creation.
    static rt::Ref<soundManager> Instance;

    /// Every clip of the audio package by its sound key (exact case).
    std::map<std::string, std::shared_ptr<const rt::AudioClip>, std::less<>> _soundDictionary;
    /// The five audio sources in order.
    std::vector<rt::AudioSource*> audioSources;
    rt::AudioSource* bgAudioSource = nullptr;
    rt::AudioSource* stAudioSource = nullptr;
    rt::AudioSource* audioSourceEffectRoom1 = nullptr;
    rt::AudioSource* audioSourceEffectRoom2 = nullptr;
    rt::AudioSource* audioSourceEffectRoom3 = nullptr;

    /// Makes the clip the looping background music; a key without a clip keeps the music on.
    void PlayBGaudio(std::string audioName);
    /// Plays the clip once on the interface source, over what it already plays.
    void PlaySTaudio(std::string audioName);
    /// Plays the clip once on the effect source of room 1, 2 or 3; other rooms play nothing.
    void PlayAudioEffect(std::string audioEffectName, int roomId);
    /// Mutes or unmutes room 1, 2 or 3, or all three rooms with 0.
    void SetMute(int roomId, bool use);
    /// Sets the volume of all five sources.
    void SetVolume(float volume);

protected:
    void awake() override;
    void onDestroy() override;

private:
    std::shared_ptr<const rt::AudioClip> clip(std::string_view name) const;
    rt::AudioSource* room(int roomId) const;
};

}  // namespace game
