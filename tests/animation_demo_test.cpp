// The animation demo scene plays from its scene data alone: it loads without a content error, its
// flip-books turn their frames and end, and its buttons reach the players, the tint and the pause.
#include <gtest/gtest.h>

#include "app/bootstrap.h"
#include "framework/ScreenTintFilter.h"
#include "platform/animation.h"
#include "platform/store.h"
#include "platform/test_player.h"
#include "platform/widgets.h"
#include "support/log_capture.h"

namespace {

namespace fs = std::filesystem;

TEST(AnimationDemo, PlaysFromItsSceneDataAndAnswersItsButtons) {
    testing_support::LogCapture log;
    game::GameOptions options;
    options.dataDir = fs::path(GAME_BINARY_DIR) / "data";
    options.sceneFile =
        fs::path(GAME_SOURCE_DIR) / "content" / "scenes" / "test" / "animation.json";
    options.store = std::make_shared<rt::MemoryStore>();
    std::string error;
    auto world = game::makeWorld(options, &error);
    ASSERT_TRUE(world) << error;
    rt::TestPlayer player(*world);
    auto at = [&](const char* path) {
        return world->root().find(std::string("animationDemo/Canvas/") + path);
    };
    auto sprite = [&](const char* path) { return at(path)->getComponent<rt::Image>()->sprite(); };

    player.frames(1);
    EXPECT_EQ(sprite("flame"), "demo/flame0");
    player.seconds(0.13);
    EXPECT_EQ(sprite("flame"), "demo/flame1");
    player.seconds(5);  // four cycles of 0.8 s and a pause of 0.4 s each
    EXPECT_FALSE(at("burst")->activeSelf());
    EXPECT_TRUE(at("burntOut")->activeSelf());

    ASSERT_TRUE(player.tap(*at("jumpButton")));
    EXPECT_TRUE(at("chick")->getComponent<rt::ClipPlayer>()->isPlaying());
    ASSERT_TRUE(player.tap(*at("hammerButton")));
    EXPECT_EQ(at("digger")->getComponent<rt::AnimationStateMachine>()->currentState(), "dig");
    ASSERT_TRUE(player.tap(*at("duskButton")));
    EXPECT_TRUE(game::ScreenTintFilter::cameraColor);
    player.seconds(1);
    EXPECT_LT(game::ScreenTintFilter::current(*world).r, 0.95f);

    ASSERT_TRUE(player.tap(*at("pauseButton")));
    EXPECT_EQ(world->timeScale(), 0);
    const float coin = at("coin")->localEulerAngles().y;
    const float spinner = at("spinner")->localEulerAngles().z;
    player.seconds(1);
    EXPECT_EQ(at("coin")->localEulerAngles().y, coin);
    EXPECT_LT(at("spinner")->localEulerAngles().z, spinner - 150);
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    game::ScreenTintFilter::cameraColor = false;
}

}  // namespace
