// Start-up: reads the stored settings into the statics that the whole game reads.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/object.h"

namespace game {

/// On a main-scene object; acts once on creation and once on its first frame.
class init : public rt::Component {
public:
    RT_COMPONENT(init)
    static void describe(rt::TypeBuilder<init>& t);
    static void resetStatics();

    /// Debug switch of the scene; copied into isDebug on creation.
    bool isDebug_ = false;
    /// Language code used when none is stored.
    std::string defaultIanguage_ = "zh-Hans";
    /// Length of each endings string (at least the number of endings).
    int aNum = 59;
    /// The settings panel's two voice switches: child 0 the sound-on look, child 1 sound-off.
    rt::Ref<rt::Object> voiceSwitch;
    rt::Ref<rt::Object> voiceSwitch2;

    /// When set, the hint panel unlocks a step without an advert.
    static bool isDebug;
    /// The stored "Language", else the scene's default.
    static std::string defaultIanguage;
    /// The current language code.
    static std::string language;
    /// "true" / "false" switches: sound on, vibration on, the level-3 swipe hint and the level-1
    /// tutorial still pending.
    static std::string voice;
    static std::string shake;
    static std::string tip1;
    static std::string tip2;
    /// One character per ending: '1' reached / how-to text unlocked / seen in the book.
    static std::string achievementString;
    static std::string achievementAdString;
    static std::string achievementRedString;

protected:
    void awake() override;
    void start() override;

private:
    /// Brings the endings string under `key` to aNum characters, storing it when it changed.
    void fillEndings(const char* key, std::string& value, bool logGrowth);
};

}  // namespace game
