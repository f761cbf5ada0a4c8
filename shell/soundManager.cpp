/*
 * Loads the audio package's clips into a dictionary and plays them by key through five audio
 * sources whose roles follow from their order. The sources and the dictionary are both set up in
 * awake; after that each play method looks its key up through clip and does nothing when there is
 * no such clip. Other components reach the manager through the static Instance, which can be null,
 * so they test it before use.
 */
#include "shell/soundManager.h"

#include "platform/audio.h"
#include "platform/content.h"
#include "platform/log.h"
#include "platform/world.h"
#include "shell/registerShell.h"

namespace game {

rt::Ref<soundManager> soundManager::Instance;

void soundManager::describe(rt::TypeBuilder<soundManager>& t) {
    t.action("PlayBGaudio", &soundManager::PlayBGaudio)
        .action("PlaySTaudio", &soundManager::PlaySTaudio);
}

void soundManager::resetStatics() {
    Instance = nullptr;
}

void soundManager::awake() {
    Instance = this;
    _soundDictionary.clear();
    // One line for a package that cannot be opened: what is wrong, and what the game goes without.
    std::string error;
    // A package that fails to open does not end awake: the sources are still set up, the
    // dictionary stays empty, and later play calls find no clip and return.
    std::shared_ptr<const rt::ContentPackage> package =
        rt::ContentPackage::open(packageFile("audio"), &error);
    if (!package)
        rt::log::error(error + "; the audio package could not be loaded: the game has no sounds");

    // A scene object carries one component of each type, so the sources are the object's own
    // followed by those of its direct children, in child order.
    audioSources.clear();
    auto collect = [this](rt::Object& o) {
        for (size_t i = 0; i < o.componentCount(); ++i)
            if (auto* source = dynamic_cast<rt::AudioSource*>(o.component(i)))
                audioSources.push_back(source);
    };
    collect(object());
    for (size_t i = 0; i < object().childCount(); ++i) collect(*object().child(i));
    if (audioSources.size() < 5) {
        rt::log::contentError("soundManager", object().path(), "AudioSource",
                              "needs five audio sources, has " +
                                  std::to_string(audioSources.size()) + "; adding the rest");
        while (audioSources.size() < 5)
            audioSources.push_back(object().addComponent<rt::AudioSource>());
    }
    // Roles go by position, so a sixth source and later ones are dropped here, and SetVolume,
    // which walks this list, leaves them as they are.
    audioSources.resize(5);
    auto at = [this](size_t i) { return i < audioSources.size() ? audioSources[i] : nullptr; };
    bgAudioSource = at(0);
    stAudioSource = at(1);
    audioSourceEffectRoom1 = at(2);
    audioSourceEffectRoom2 = at(3);
    audioSourceEffectRoom3 = at(4);
    if (bgAudioSource) bgAudioSource->setLoop(true);

    if (package) _soundDictionary = rt::AudioSystem::ensure(world()).loadClips(*package);
}

void soundManager::onDestroy() {
    // If another manager has run awake since, Instance points to that one and must survive the
    // destruction of this one.
    if (Instance.get() == this) Instance = nullptr;
}

// The map's transparent comparison lets find take the string_view without building a string; null
// stands for an unknown key.
std::shared_ptr<const rt::AudioClip> soundManager::clip(std::string_view name) const {
    auto it = _soundDictionary.find(name);
    return it == _soundDictionary.end() ? nullptr : it->second;
}

rt::AudioSource* soundManager::room(int roomId) const {
    switch (roomId) {
        case 1:
            return audioSourceEffectRoom1;
        case 2:
            return audioSourceEffectRoom2;
        case 3:
            return audioSourceEffectRoom3;
        default:
            return nullptr;
    }
}

void soundManager::PlayBGaudio(std::string audioName) {
    auto c = clip(audioName);
    if (!c || !bgAudioSource) return;
    bgAudioSource->setClip(c);
    bgAudioSource->setLoop(true);
    bgAudioSource->play();
}

void soundManager::PlaySTaudio(std::string audioName) {
    auto c = clip(audioName);
    if (c && stAudioSource) stAudioSource->playOneShot(c);
}

void soundManager::PlayAudioEffect(std::string audioEffectName, int roomId) {
    rt::AudioSource* source = room(roomId);
    // A room outside 1 to 3 gives no source, which leaves c null, so the single test below covers
    // both a bad room and an unknown key.
    auto c = source ? clip(audioEffectName) : nullptr;
    if (c) source->playOneShot(c);
}

// Room 0 means the three effect sources only: background music and interface sounds keep playing.
void soundManager::SetMute(int roomId, bool use) {
    if (roomId == 0) {
        for (int r = 1; r <= 3; ++r)
            if (rt::AudioSource* s = room(r)) s->setMute(use);
    } else if (rt::AudioSource* s = room(roomId)) {
        s->setMute(use);
    }
}

void soundManager::SetVolume(float volume) {
    for (rt::AudioSource* s : audioSources) s->setVolume(volume);
}

}  // namespace game
