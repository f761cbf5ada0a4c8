// The settings panel and the end-screen buttons, pressed through real taps: each acts in the
// update after the press, also while the game is paused.
#include <gtest/gtest.h>

#include "levels/levels.h"
#include "platform/registry.h"
#include "shell/TimeMgr.h"
#include "shell/choiceMenu.h"
#include "shell/init.h"
#include "shell/plotManager.h"
#include "shell/setting.h"
#include "shell/soundManager.h"
#include "shell_fixture.h"

namespace {

// Presses the shell's buttons through the test player and reads the outcome from the scene tree,
// the store, the silent mixer and the static state of the shell classes. The fixture builds a
// world with one filled level entry and enters level 1 from the level select, so test bodies begin
// with that level under `gameLayer`. Checks follow a `tap` directly, which works because the
// button's action is complete when `tap` returns. End screens are switched on by hand instead of
// being played to.
shell_testing::GameSetup panelSetup() {
    game::registerLevels();
    shell_testing::GameSetup s;
    s.mainScene = shell_testing::shellScene();
    s.templates["levels/one"] = shell_testing::kLevelOne;
    s.clips = {{"0AnNiuUi", 0.2}, {"knock", 2.0}};
    return s;
}

class ShellSetting : public ::testing::Test {
protected:
    ShellSetting() : game(panelSetup()) {
        game.player->frames(1);
        game.player->tap(game.at("main/Canvas/gameChoiceLayer/level1"));
        game.player->frames(1);
    }
    bool tap(const std::string& path) { return game.player->tap(game.at("main/Canvas/" + path)); }
    // Reads the object's own flag only: a switch half inside a hidden panel still counts as shown,
    // so this doesn't tell whether the player can see it.
    bool shown(const std::string& path) const {
        return game.at("main/Canvas/" + path).activeSelf();
    }
    rt::Object& gameLayer() const { return game.at("main/Canvas/gameLayer"); }
    shell_testing::ShellGame game;
};

TEST_F(ShellSetting, OpeningThePanelPausesTimersWhileItsButtonsStillWork) {
    int fired = 0;
    game::TimeMgr::Instance(*game.world)
        ->AddTask(0.2f, false, game::Action<>([&] { ++fired; }), false);
    ASSERT_TRUE(tap("uiLayer/uiHeaderBg/settingButton"));
    EXPECT_EQ(game.world->timeScale(), 0.0f);
    EXPECT_TRUE(shown("settingLayer"));
    EXPECT_FALSE(game.audio().voicesOf("0AnNiuUi").empty()) << "the button sound plays";

    // One second is five times the task's 0.2 s delay, so a timer that ignored the pause would
    // have fired by now.
    game.player->seconds(1);
    EXPECT_EQ(fired, 0);
    ASSERT_TRUE(tap("settingLayer/voiceOnButton"));  // works while paused
    EXPECT_EQ(game.store->getString("Voice"), "false");
    ASSERT_TRUE(tap("settingLayer/closeButton"));
    EXPECT_EQ(game.world->timeScale(), 1.0f);
    EXPECT_FALSE(shown("settingLayer"));
    // At normal speed 0.3 s covers the whole 0.2 s delay, even if none of it had passed before the
    // pause. A count of exactly 1 also shows that the task didn't repeat.
    game.player->seconds(0.3);
    EXPECT_EQ(fired, 1);
}

TEST_F(ShellSetting, SoundOffThenOnComesBackAtHalfVolume) {
    tap("uiLayer/uiHeaderBg/settingButton");
    // Despite the names, `voiceOnButton` turns the sound off and `voiceCloseButton` turns it on
    // again. The two shake buttons work the same way round.
    ASSERT_TRUE(tap("settingLayer/voiceOnButton"));
    for (const char* sw : {"settingLayer/voiceSwitch", "settingLayer/voiceSwitch2"}) {
        EXPECT_FALSE(shown(std::string(sw) + "/on"));
        EXPECT_TRUE(shown(std::string(sw) + "/off"));
    }
    EXPECT_EQ(game::init::voice, "false");
    // Started after the switch-off, so this shows that new sounds are silent too, not just those
    // already running.
    game::soundManager::Instance->PlayAudioEffect("knock", 1);
    EXPECT_FALSE(game.audio().audible("knock"));

    ASSERT_TRUE(tap("settingLayer/voiceCloseButton"));
    EXPECT_TRUE(shown("settingLayer/voiceSwitch/on"));
    EXPECT_FALSE(shown("settingLayer/voiceSwitch2/off"));
    EXPECT_EQ(game::init::voice, "true");
    EXPECT_EQ(game.store->getString("Voice"), "true");
    // Switching the sound on sets one fixed volume on all sources. 0.5 has an exact float value,
    // so comparing with EXPECT_EQ holds.
    for (auto* source : game::soundManager::Instance->audioSources)
        EXPECT_EQ(source->volume(), 0.5f);
}

TEST_F(ShellSetting, TheVibrationSwitchChangesOnlyItsLooksAndTheStoredValue) {
    tap("uiLayer/uiHeaderBg/settingButton");
    ASSERT_TRUE(tap("settingLayer/shakeOnButton"));
    EXPECT_TRUE(shown("settingLayer/shakeSwitch/off"));
    EXPECT_TRUE(shown("settingLayer/shakeSwitch2/off"));
    EXPECT_EQ(game::init::shake, "false");
    EXPECT_EQ(game.store->getString("Shake"), "false");
    ASSERT_TRUE(tap("settingLayer/shakeCloseButton"));
    EXPECT_TRUE(shown("settingLayer/shakeSwitch/on"));
    EXPECT_EQ(game.store->getString("Shake"), "true");
    EXPECT_TRUE(shown("settingLayer/voiceSwitch/on")) << "the voice switches are untouched";
}

TEST_F(ShellSetting, RestartRebuildsTheLevelMutedAtFullSpeed) {
    // The reference turns false once its object is destroyed. The new level has the same name as
    // the old one, so the name alone couldn't tell a rebuilt level from a kept one.
    rt::Ref<rt::Object> old(gameLayer().child(0));
    game.at("main/Canvas/uiLayer/overLayer").setActive(true);  // the failure screen
    // Time is stopped by hand here, so the scale of 1 after the tap can only come from the restart
    // button.
    game.world->setTimeScale(0);
    ASSERT_TRUE(tap("uiLayer/overLayer/restartButton"));
    EXPECT_EQ(game.world->timeScale(), 1.0f);
    EXPECT_FALSE(old);
    ASSERT_EQ(gameLayer().childCount(), 1u);
    EXPECT_EQ(gameLayer().child(0)->name(), "level1");
    EXPECT_TRUE(gameLayer().activeSelf());
    EXPECT_FALSE(shown("uiLayer/overLayer"));
    for (int room : {1, 2, 3}) game::soundManager::Instance->PlayAudioEffect("knock", room);
    EXPECT_FALSE(game.audio().audible("knock")) << "every room is muted until its pager unmutes it";
    game.player->frames(1);
    EXPECT_EQ(game::plotManager::levelNow, 1);
}

TEST_F(ShellSetting, BackReturnsToTheLevelSelectWithNoLevelRunning) {
    // Hidden first, otherwise the later check that the level select is shown would pass without
    // the button doing anything.
    game.at("main/Canvas/gameChoiceLayer").setActive(false);
    game.at("main/Canvas/uiLayer/overLayer").setActive(true);
    ASSERT_TRUE(tap("uiLayer/overLayer/backButton"));
    EXPECT_EQ(game::plotManager::levelNow, 0);
    EXPECT_TRUE(shown("gameChoiceLayer"));
    EXPECT_FALSE(shown("gameLayer"));
    for (const char* layer : {"uiLayer/itemLayer", "uiLayer/uiHeaderBg", "pageLayer",
                              "uiLayer/overLayer", "settingLayer", "titleLayer"})
        EXPECT_FALSE(shown(layer)) << layer;
    // The level has to be destroyed, not merely hidden along with its layer.
    EXPECT_EQ(gameLayer().childCount(), 0u);
    EXPECT_EQ(game::setting::phase, "none");
}

TEST_F(ShellSetting, NextStartsTheFollowingLevelOrGoesBackWhenThereIsNone) {
    struct Case {
        const char* name;
        bool nextExists;  // entry 2 of the level list holds a template
    };
    // Both cases run in one world, so the end of each pass must bring back what the fixture set
    // up: level 1 running and list entry 2 empty.
    for (const Case& c : {Case{"nextLevel", true}, Case{"noNextLevel", false}}) {
        SCOPED_TRACE(c.name);
        auto& menu = *game.at("main/Canvas/gameChoiceLayer").getComponent<game::choiceMenu>();
        // Level 2 borrows level 1's template. Its object is still called "level2" below, so the
        // name comes from the place in the list and not from the template.
        if (c.nextExists) menu.levelList[1] = menu.levelList[0];
        game.at("main/Canvas/gameChoiceLayer").setActive(false);
        game.at("main/Canvas/uiLayer/overLayer").setActive(true);  // the success screen
        rt::Ref<rt::Object> old(gameLayer().child(0));
        ASSERT_TRUE(tap("uiLayer/overLayer/nextButton"));
        game.player->frames(1);
        EXPECT_FALSE(old);
        EXPECT_FALSE(shown("uiLayer/overLayer"));
        if (c.nextExists) {
            // `nowLevel` counts from 0, so 1 means level 2, whereas `plotManager::levelNow` counts
            // from 1 and uses 0 for no level.
            EXPECT_EQ(menu.nowLevel, 1);
            ASSERT_EQ(gameLayer().childCount(), 1u);
            EXPECT_EQ(gameLayer().child(0)->name(), "level2");
            EXPECT_FALSE(shown("gameChoiceLayer"));
        } else {
            // Level 2's entry is empty in this scene: the player is back at the level select
            // instead of on an empty screen.
            EXPECT_EQ(menu.nowLevel, 0);
            EXPECT_TRUE(shown("gameChoiceLayer"));
            EXPECT_FALSE(shown("gameLayer"));
            EXPECT_EQ(gameLayer().childCount(), 0u);
            EXPECT_EQ(game::plotManager::levelNow, 0);
        }
        // The next play starts from the level select, with level 1.
        menu.levelList[1] = {};
        // After the first case level 2 is running and the level select is hidden, so the back
        // button must come first. In the other case the next button has already led back.
        if (c.nextExists) {
            game.at("main/Canvas/uiLayer/overLayer").setActive(true);
            ASSERT_TRUE(tap("uiLayer/overLayer/backButton"));
        }
        game.player->tap(game.at("main/Canvas/gameChoiceLayer/level1"));
        game.player->frames(1);
    }
}

}  // namespace
