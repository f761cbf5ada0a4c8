/*
 * Carries out the buttons of the settings, achievement, pause and level-end panels. Work is split
 * in two: Click notes the button's name in the static phase, and the next update takes it and runs
 * act, which switches layers, time scale, sound and levels. As phase holds a single name, a second
 * listed click before that update replaces the first.
 */
#include "shell/setting.h"

#include <array>
#include <string_view>

#include "platform/log.h"
#include "platform/store.h"
#include "platform/world.h"
#include "shell/choiceMenu.h"
#include "shell/choiceSelect.h"
#include "shell/init.h"
#include "shell/plotManager.h"
#include "shell/soundManager.h"

namespace game {

// Empty until the first click, "none" once a click has been taken, otherwise the name of the
// button waiting for update.
std::string setting::phase;

namespace {

// Object names that Click accepts. Each must match both the button object's name in the scene and
// a branch in act; a new button needs an entry in both places.
constexpr std::array<std::string_view, 12> kButtons = {"settingButton",
                                                       "closeButton",
                                                       "voiceOnButton",
                                                       "voiceCloseButton",
                                                       "shakeOnButton",
                                                       "shakeCloseButton",
                                                       "openAchievementButton",
                                                       "closeAchievementButton",
                                                       "suspendLayerCloseButton",
                                                       "restartButton",
                                                       "nextButton",
                                                       "backButton"};

// An unset reference is skipped, so a scene may leave out a layer.
void setShown(const rt::Ref<rt::Object>& o, bool shown) {
    if (o) o->setActive(shown);
}

}  // namespace

void setting::describe(rt::TypeBuilder<setting>& t) {
    t.field("gameLayer", &setting::gameLayer)
        .field("titleLayer", &setting::titleLayer)
        .field("gameChoiceLayer", &setting::gameChoiceLayer)
        .field("settingLayer", &setting::settingLayer)
        .field("voiceSwitch", &setting::voiceSwitch)
        .field("voiceSwitch2", &setting::voiceSwitch2)
        .field("shakeSwitch", &setting::shakeSwitch)
        .field("shakeSwitch2", &setting::shakeSwitch2)
        .field("achievementLayer", &setting::achievementLayer)
        .field("overLayer", &setting::overLayer)
        .field("suspendLayer", &setting::suspendLayer)
        .field("uiHeaderBg", &setting::uiHeaderBg)
        .field("itemLayer", &setting::itemLayer)
        .field("pageLayer", &setting::pageLayer)
        .action("Click", &setting::Click);
}

void setting::resetStatics() {
    phase.clear();
}

void setting::Click(rt::Object* sender) {
    // The sound comes before the checks, so a click from an unlisted button is heard too, though
    // it leaves phase as it was.
    if (soundManager::Instance) soundManager::Instance->PlaySTaudio("0AnNiuUi");
    if (!sender) return;
    for (std::string_view b : kButtons)
        if (sender->name() == b) phase = sender->name();
}

void setting::update() {
    if (phase.empty() || phase == "none") return;
    const std::string button = phase;
    // Cleared before act runs, so the button is handled once and a click noted during act is kept
    // for the next update. The copy above is needed because this overwrites the name.
    phase = "none";
    act(button);
}

// Logs the error itself, so callers just test for null.
choiceMenu* setting::menu() const {
    auto* m = gameChoiceLayer ? gameChoiceLayer->getComponent<choiceMenu>() : nullptr;
    if (!m)
        rt::log::contentError("setting", object().path(), "setting.gameChoiceLayer",
                              "no choiceMenu on the level select");
    return m;
}

void setting::showSwitch(const rt::Ref<rt::Object>& sw, bool on) {
    if (!sw || sw->childCount() < 2) return;
    sw->child(0)->setActive(on);
    sw->child(1)->setActive(!on);
}

void setting::destroyLevel() {
    // Every child, not only child 0: no level may live on beside the next one.
    if (gameLayer) choiceMenu::destroyLevels(*gameLayer);
}

// Clears the level and hides the layers around it, but shows nothing in their place: the caller
// must follow with a new level or the level select. The suspend and achievement layers are not
// among those hidden.
void setting::tearDownLevel() {
    if (choiceMenu* m = menu()) m->clearUI();
    for (auto* layer :
         {&itemLayer, &uiHeaderBg, &pageLayer, &overLayer, &settingLayer, &titleLayer})
        setShown(*layer, false);
    destroyLevel();
    setShown(gameLayer, false);
}

void setting::act(const std::string& button) {
    rt::Store& store = world().store();
    // May be null when there is no sound manager; the switches are still changed and stored then.
    soundManager* sound = soundManager::Instance.get();
    if (button == "settingButton") {
        // Stops scaled time while the panel is open. The other ways out of it, such as restart and
        // back, must set the scale to 1 again as the close button does.
        world().setTimeScale(0);
        setShown(settingLayer, true);
    } else if (button == "closeButton") {
        world().setTimeScale(1);
        setShown(settingLayer, false);
    } else if (button == "voiceOnButton") {
        // The button is named for the state it shows, not the one it brings: pressing the "on"
        // button turns the sound off.
        showSwitch(voiceSwitch, false);
        showSwitch(voiceSwitch2, false);
        if (sound) sound->SetVolume(0);
        // The static serves the running game and the stored value the next start, so both change
        // together.
        init::voice = "false";
        store.setString("Voice", "false");
    } else if (button == "voiceCloseButton") {
        showSwitch(voiceSwitch, true);
        showSwitch(voiceSwitch2, true);
        // Turning sound on sets the volume to 0.5, whatever it was before.
        if (sound) sound->SetVolume(0.5f);
        init::voice = "true";
        store.setString("Voice", "true");
    } else if (button == "shakeOnButton") {
        showSwitch(shakeSwitch, false);
        showSwitch(shakeSwitch2, false);
        init::shake = "false";
        store.setString("Shake", "false");
    } else if (button == "shakeCloseButton") {
        showSwitch(shakeSwitch, true);
        showSwitch(shakeSwitch2, true);
        init::shake = "true";
        store.setString("Shake", "true");
    } else if (button == "openAchievementButton") {
        setShown(achievementLayer, true);
    } else if (button == "closeAchievementButton") {
        setShown(achievementLayer, false);
    } else if (button == "suspendLayerCloseButton") {
        setShown(suspendLayer, false);
        world().setTimeScale(1);
    } else if (button == "restartButton") {
        world().setTimeScale(1);
        if (sound) sound->SetMute(0, true);
        tearDownLevel();
        if (choiceMenu* m = menu()) m->newLevel(m->nowLevel);
    } else if (button == "nextButton") {
        world().setTimeScale(1);
        choiceMenu* m = menu();
        if (!m) return;
        // Checked before anything is changed: with nowLevel at 5 the template of level 6 must
        // exist, otherwise nowLevel stays 5 and the finished level is torn down by the back
        // branch.
        if (!m->levelTemplate(m->nowLevel + 1)) {
            // No next level to place (logged): the player goes back to the level select instead
            // of being left on an empty screen without a button.
            act("backButton");
            return;
        }
        setShown(overLayer, false);
        m->nowLevel += 1;
        // The old level goes before the new one is made, because destroyLevel clears all the
        // levels under gameLayer and not one in particular.
        destroyLevel();
        m->newLevel(m->nowLevel);
    } else if (button == "backButton") {
        world().setTimeScale(1);
        if (sound) sound->SetMute(0, true);
        // Zero tells the rest of the game that no level is running.
        plotManager::levelNow = 0;
        tearDownLevel();
        // The locks are refreshed before the level select is shown, so a level opened during play
        // appears unlocked at once.
        if (auto* select =
                gameChoiceLayer ? gameChoiceLayer->getComponent<choiceSelect>() : nullptr)
            select->levelLockInit();
        setShown(gameChoiceLayer, true);
    }
}

}  // namespace game
