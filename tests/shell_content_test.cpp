// Background loading of the item and hint-picture packages at start.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "framework/itemControl.h"
#include "framework/tipsControl.h"
#include "platform/scene_file.h"
#include "shell_fixture.h"
#include "support/log_capture.h"

namespace {

/// Runs frames until `done` holds; the loads run on worker threads in real time.
bool runUntil(shell_testing::ShellGame& game, const std::function<bool()>& done) {
    // Gives up after 5000 rounds, at least five seconds given the sleep in each. The condition is
    // tested before each frame, so one that already holds runs no frame.
    for (int i = 0; i < 5000 && !done(); ++i) {
        game.player->frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked again because the loop can also end by running out of rounds.
    return done();
}

shell_testing::GameSetup loaderSetup() {
    shell_testing::GameSetup s;
    // The loader refers to its sibling simply as "itemMount": paths in a file start at the root
    // object, here main, not at the object holding the component.
    s.mainScene = R"({"name": "main", "children": [
      {"name": "itemMount", "components": {"itemControl": {}}},
      {"name": "loader", "components": {"loadab": {"itemLayer": "itemMount"}}}]})";
    // itemBroken names a type that is not registered, so it cannot compile; itemApple beside it
    // must still arrive.
    s.items = {{"itemApple", R"({"name": "itemApple"})"},
               {"itemBroken", R"({"name": "itemBroken", "components": {"noSuchType": {}}})"}};
    return s;
}

TEST(ShellContent, TheItemPackageIsHandedToTheBarAndItsTemplatesRegisteredByName) {
    testing_support::LogCapture log;
    shell_testing::ShellGame game(loaderSetup());
    auto* bar = game.at("main/itemMount").getComponent<game::itemControl>();
    // Asserted, not just expected, because the next line dereferences itemAb.
    ASSERT_TRUE(runUntil(game, [&] { return bar->itemAb != nullptr; }));
    EXPECT_TRUE(bar->itemAb->has("itemApple"));
    ASSERT_TRUE(game.world->templates().has("itemApple"));
    // Two copies of one template are independent objects.
    auto tmpl = game.world->templates().get("itemApple");
    rt::Object* a = game.world->instantiate(*tmpl);
    rt::Object* b = game.world->instantiate(*tmpl);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "itemApple");
    EXPECT_FALSE(game.world->templates().has("itemBroken")) << "a bad template is left out";
    EXPECT_TRUE(log.hasError({"itemBroken", "unknown component type"}));
}

TEST(ShellContent, AMissingPackageIsAClearErrorAndTheGameGoesOn) {
    testing_support::LogCapture log;
    shell_testing::GameSetup s = loaderSetup();
    s.items.clear();  // no item package at all; no tip package either
    shell_testing::ShellGame game(s);
    // The two packages can fail in different frames, so the wait lasts until both messages are
    // there.
    ASSERT_TRUE(runUntil(game, [&] {
        return log.hasError({"item package could not be loaded"}) &&
               log.hasError({"tip package could not be loaded"});
    }));
    EXPECT_TRUE(log.hasError({"item package could not be loaded"}));
    EXPECT_TRUE(log.hasError({"tip package could not be loaded"}));
    // tipAb is static and can be read without an object; itemAb belongs to the bar in the scene.
    EXPECT_FALSE(game::tipsControl::tipAb);
    EXPECT_FALSE(game.at("main/itemMount").getComponent<game::itemControl>()->itemAb);
}

}  // namespace
