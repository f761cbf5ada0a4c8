// The in-level settings panel and the end screens' buttons.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/object.h"

namespace game {

/// Every panel and end-screen button calls Click with itself; the button's action runs in the
/// next per-frame update, which also runs while the game is paused.
class setting : public rt::Component {
public:
    RT_COMPONENT(setting)
    static void describe(rt::TypeBuilder<setting>& t);
    static void resetStatics();

    /// The layer that holds the running level as its child 0 (and only child).
    rt::Ref<rt::Object> gameLayer;
    rt::Ref<rt::Object> titleLayer;
    /// The level select; carries choiceMenu.
    rt::Ref<rt::Object> gameChoiceLayer;
    rt::Ref<rt::Object> settingLayer;
    /// Voice and vibration switches: child 0 the on look, child 1 the off look.
    rt::Ref<rt::Object> voiceSwitch;
    rt::Ref<rt::Object> voiceSwitch2;
    rt::Ref<rt::Object> shakeSwitch;
    rt::Ref<rt::Object> shakeSwitch2;
    /// The endings book.
    rt::Ref<rt::Object> achievementLayer;
    /// The level's end screens.
    rt::Ref<rt::Object> overLayer;
    /// A pause layer that only its close button hides.
    rt::Ref<rt::Object> suspendLayer;
    rt::Ref<rt::Object> uiHeaderBg;
    rt::Ref<rt::Object> itemLayer;
    rt::Ref<rt::Object> pageLayer;

    /// The button to act on in the next update; "none" after each action.
    static std::string phase;

    /// Plays the button sound and records the sender's name when it is one of the panel's
    /// buttons.
    void Click(rt::Object* sender);

protected:
    void update() override;

private:
    void act(const std::string& button);
    /// Clears the interface, hides the in-level layers and destroys the level.
    void tearDownLevel();
    /// Destroys the running level, and any other left under the game layer.
    void destroyLevel();
    class choiceMenu* menu() const;
    void showSwitch(const rt::Ref<rt::Object>& sw, bool on);
};

}  // namespace game
