// Level start from the level select through real taps, the teardown of the previous level's
// interface, and the binding of a level's script by the level's name.
#include <gtest/gtest.h>

#include "framework/itemControl.h"
#include "levels/levels.h"
#include "platform/registry.h"
#include "platform/scene_file.h"
#include "platform/widgets.h"
#include "shell/choiceMenu.h"
#include "shell/plotManager.h"
#include "shell_fixture.h"
#include "support/log_capture.h"

namespace {

// The template "levels/one" holds a plot1 component, so the level types have to be registered
// before a world is made from it. This runs again for every ShellLevel test, because each fixture
// builds its own setup.
void ensurePlot1() {
    game::registerLevels();
}

// Supplies a template only for the first entry of the scene's levelList. "levels/missing" stays
// without a file on purpose, which the content error test relies on.
shell_testing::GameSetup levelSetup() {
    ensurePlot1();
    shell_testing::GameSetup s;
    s.mainScene = shell_testing::shellScene();
    s.templates["levels/one"] = shell_testing::kLevelOne;
    s.clips = {{"0AnNiuUi", 0.2}};
    return s;
}

class ShellLevel : public ::testing::Test {
protected:
    // The world is built in the initializer, and one frame runs before the test body so that a tap
    // meets a scene that has already been updated once.
    ShellLevel() : game(levelSetup()) { game.player->frames(1); }
    rt::Object& gameLayer() const { return game.at("main/Canvas/gameLayer"); }
    // The result is dereferenced unchecked: shellScene() puts a choiceMenu on gameChoiceLayer, and
    // at() throws if the path is gone.
    game::choiceMenu& menu() const {
        return *game.at("main/Canvas/gameChoiceLayer").getComponent<game::choiceMenu>();
    }
    shell_testing::ShellGame game;
};

TEST_F(ShellLevel, TappingLevelOnePlacesItFirstInTheGameLayerAndBindsItsScript) {
    // Something already in the game layer: the level becomes child 0, and its only child once
    // the frame is over.
    rt::Ref<rt::Object> backdrop(game.world->createObject("backdrop", &gameLayer()));
    ASSERT_TRUE(game.player->tap(game.at("main/Canvas/gameChoiceLayer/level1")));
    // The Ref turns false once its object is destroyed. No frame is run by hand here, so the tap
    // itself must have carried the frame to its end.
    EXPECT_FALSE(backdrop);
    ASSERT_EQ(gameLayer().childCount(), 1u);
    rt::Object* level = gameLayer().child(0);
    // The template's root is called "levelRoot", so this name comes from the level start, and the
    // binding depends on it.
    EXPECT_EQ(level->name(), "level1");
    EXPECT_EQ(level->localScale(), (rt::Vec3{1, 1, 1}));
    EXPECT_EQ(level->rectSize(), gameLayer().rectSize()) << "stretched over the game layer";
    // nowLevel counts from 0, like the button's "int" argument, while levelNow below counts from
    // 1: the first button gives 0 here and 1 there.
    EXPECT_EQ(menu().nowLevel, 0);
    EXPECT_TRUE(gameLayer().activeSelf());
    EXPECT_TRUE(game.at("main/Canvas/uiLayer").activeSelf());
    EXPECT_TRUE(game.at("main/Canvas/pageLayer").activeSelf());

    game.player->frames(1);
    EXPECT_EQ(game::plotManager::levelNow, 1);
    rt::Component* script = level->find("script")->getComponent("plot1");
    ASSERT_NE(script, nullptr);
    auto* binding = level->getComponentInChildren<game::plotManager>();
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->pubPlot.get(), script);
    EXPECT_EQ(binding->pubType, rt::Registry::global().find("plot1"));
}

TEST_F(ShellLevel, RestartClearsTheBarTheCardsTheBackdropTheHintPanelAndTheOldClock) {
    game.player->tap(game.at("main/Canvas/gameChoiceLayer/level1"));
    game.player->frames(1);
    rt::Object* oldLevel = gameLayer().child(0);
    ASSERT_NE(oldLevel->find("clock"), nullptr);

    // What a play leaves behind: an item in the bar, two open cards over a dark backdrop, the
    // hint panel open.
    rt::Object& slot0 = game.at("main/Canvas/uiLayer/itemLayer/itemMount/slot0");
    slot0.setActive(true);
    rt::Object* item = game.world->createObject("itemApple", &slot0);
    // The item was created directly in the slot, so the static count is set by hand to match the
    // bar.
    game::itemControl::itemNum = 1;
    rt::Object& cards = game.at("main/Canvas/uiLayer/itemLayer/uiItemList");
    rt::Object* card = game.world->createObject("card", &cards);
    rt::Ref<rt::Object> newerCard(game.world->createObject("newerCard", &cards));
    rt::Object& mask = game.at("main/Canvas/uiLayer/itemLayer/itemMask");
    mask.setActive(true);
    game.at("main/Canvas/tipsLayer/tipsMount").setActive(true);
    // Refs are taken before the restart because they can report destruction, which the raw
    // pointers cannot.
    rt::Ref<rt::Object> itemRef(item), cardRef(card), oldRef(oldLevel);
    rt::Ref<rt::Object> oldClock(oldLevel->find("clock"));

    menu().newLevel(0);  // what the restart button ends with
    // The checks up to the next frame cover what newLevel does within the call. Destroyed objects
    // are checked only after that frame.
    EXPECT_EQ(game::itemControl::itemNum, 0);
    EXPECT_FALSE(mask.activeSelf());
    // The scene gives the mask an alpha of 0.5, so this shows that the colour is reset as well as
    // the object hidden.
    EXPECT_EQ(mask.getComponent<rt::Image>()->color(), (rt::Color{0, 0, 0, 0}));
    EXPECT_FALSE(game.at("main/Canvas/tipsLayer/tipsMount").activeSelf());
    EXPECT_NE(gameLayer().child(0), oldLevel) << "a fresh copy is placed first";
    game.player->frames(1);
    EXPECT_FALSE(itemRef);
    EXPECT_FALSE(cardRef);
    EXPECT_FALSE(newerCard) << "every open card goes";
    EXPECT_FALSE(oldClock) << "the previous clock is destroyed";
    EXPECT_FALSE(oldRef) << "the start replaces the level that was running";
    EXPECT_EQ(gameLayer().childCount(), 1u);
}

TEST_F(ShellLevel, ABadLevelListEntryIsAContentErrorAndTheSelectStaysUsable) {
    struct Case {
        const char* button;
        const char* expected;
    };
    for (const Case& c : {Case{"level2", "levelList[1]"}, Case{"level3", "levels/missing"}}) {
        SCOPED_TRACE(c.button);
        // A new capture for each case keeps the error logged for level2 from satisfying the check
        // for level3.
        testing_support::LogCapture log;
        game.player->tap(game.at(std::string("main/Canvas/gameChoiceLayer/") + c.button));
        EXPECT_TRUE(log.hasError({"content error", c.expected})) << c.button;
        EXPECT_EQ(gameLayer().childCount(), 0u);
        EXPECT_FALSE(gameLayer().activeSelf());
    }
    game.player->tap(game.at("main/Canvas/gameChoiceLayer/level1"));
    ASSERT_EQ(gameLayer().childCount(), 1u);
    EXPECT_EQ(gameLayer().child(0)->name(), "level1");
}

TEST_F(ShellLevel, ANameOutsideLevelOneToThirtyBindsNothing) {
    game.player->tap(game.at("main/Canvas/gameChoiceLayer/level1"));
    game.player->frames(1);
    // A valid level has to set levelNow to 1 first, otherwise the loop could not show that bad
    // names leave it alone.
    ASSERT_EQ(game::plotManager::levelNow, 1);
    auto tmpl = game.world->templates().get("levels/one");
    ASSERT_TRUE(tmpl);
    for (const char* name : {"level0", "level31", "level01", "Level1", "level1x", "level", "x"}) {
        SCOPED_TRACE(name);
        // The binding reads the name of its parent, the level's root.
        rt::Object* root = game.world->instantiate(*tmpl, &gameLayer());
        // The rename must come before the frame in which the binding reads the name.
        root->setName(name);
        game.player->frames(1);
        EXPECT_EQ(game::plotManager::levelNow, 1) << "levelNow keeps its value";
        auto* binding = root->getComponentInChildren<game::plotManager>();
        ASSERT_NE(binding, nullptr);
        EXPECT_FALSE(binding->pubPlot);
        EXPECT_EQ(binding->pubType, nullptr);
        root->destroy();
    }
}

TEST(ShellLevelNames, LevelNumbersAreReadFromWholeNames) {
    struct Case {
        const char* name;
        int number;
    };
    // Zero means "not a level name". The range ends are 1 and 30, and a leading zero, a sign, a
    // trailing space or another prefix each give 0, so "level01" is not read as 1.
    const Case cases[] = {{"level1", 1}, {"level9", 9},  {"level10", 10}, {"level30", 30},
                          {"level0", 0}, {"level31", 0}, {"level01", 0},  {"level-1", 0},
                          {"level", 0},  {"level1 ", 0}, {"plot1", 0},    {"level300", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(game::plotManager::levelNumberOf(c.name), c.number) << c.name;
}

}  // namespace
