// Screen fitting: the game camera and the interface canvas on screens of several shapes, and the
// main scene drawn and played on a landscape window.
#include <gtest/gtest.h>

#include <memory>

#include "app/bootstrap.h"
#include "app/walkthrough.h"
#include "platform/desktop.h"
#include "platform/store.h"
#include "platform/test_player.h"
#include "platform/widgets.h"
#include "shell/ScreenFiter.h"
#include "shell_fixture.h"

namespace {

/// A camera of orthographic size 5 with the fitter (its fields as given) and a canvas with a
/// scaler whose match is 0.3.
std::string scene(const std::string& fiterFields) {
    return R"({"name": "main", "children": [
      {"name": "Main Camera", "components": {"Camera": {"orthographicSize": 5},
                                             "ScreenFiter": {)" +
           fiterFields + R"(}}},
      {"name": "Canvas", "rect": [640, 1136], "components": {
         "Canvas": {"renderMode": "camera", "worldCamera": "Main Camera"},
         "CanvasScaler": {"matchWidthOrHeight": 0.3}, "UIFiter": {}}}]})";
}

struct Fitted {
    float orthographic;
    rt::Rect viewport;
    bool edgeShown;
    bool edgeExists;
    float match;
};

Fitted fit(int width, int height, const std::string& fiterFields = "") {
    shell_testing::GameSetup s;
    s.mainScene = scene(fiterFields);
    shell_testing::ShellGame game(s);
    // The screen is there before the first frame, as the window's is.
    game.world->addSystem(std::make_unique<rt::Screen>(width, height));
    game.player->frames(1);
    const auto* cam = game.at("main/Main Camera").getComponent<rt::Camera>();
    rt::Object* edge = game.world->root().find("Edge Camera");
    const auto* scaler = game.at("main/Canvas").getComponent<rt::CanvasScaler>();
    return {cam->orthographicSize(), cam->viewport(), edge && edge->activeSelf(), edge != nullptr,
            scaler->matchWidthOrHeight()};
}

void expectRect(const rt::Rect& got, const rt::Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
    EXPECT_NEAR(got.w, want.w, 1e-4) << what;
    EXPECT_NEAR(got.h, want.h, 1e-4) << what;
}

TEST(ScreenFit, TallerScreensShowMoreHeightAndWiderOnesGetBarsBesideADesignShapedView) {
    constexpr float a = 640.0f / 1136.0f;
    struct Case {
        const char* what;
        int width, height;
        Fitted want;
    };
    const Case cases[] = {
        {"1080 x 2340 phone",
         1080,
         2340,
         {2340.0f / (1080.0f / 640) / 100 * 0.5f, {0, 0, 1, 1}, false, true, 0.3f}},
        {"the design screen", 640, 1136, {5.68f, {0, 0, 1, 1}, false, true, 0.3f}},
        {"720 x 1280, just narrower",
         720,
         1280,
         {1280.0f / (720.0f / 640) / 100 * 0.5f, {0, 0, 1, 1}, false, true, 0.3f}},
        {"1536 x 2048 tablet", 1536, 2048, {5, {0.124413f, 0, 0.751174f, 1}, true, true, 0.7f}},
        {"1280 x 720 landscape",
         1280,
         720,
         {5, {(1 - a / (1280.0f / 720)) / 2, 0, a / (1280.0f / 720), 1}, true, true, 0.7f}},
    };
    for (const Case& c : cases) {
        const Fitted f = fit(c.width, c.height);
        EXPECT_NEAR(f.orthographic, c.want.orthographic, 1e-4) << c.what;
        expectRect(f.viewport, c.want.viewport, c.what);
        EXPECT_EQ(f.edgeShown, c.want.edgeShown) << c.what;
        EXPECT_NEAR(f.match, c.want.match, 1e-6) << c.what;
    }
    EXPECT_NEAR(fit(1080, 2340).orthographic, 6.93333f, 1e-4);
    EXPECT_NEAR(fit(720, 1280).orthographic, 5.68889f, 1e-4);
}

TEST(ScreenFit, TheBarsChoicesOfTheFitter) {
    constexpr float a = 640.0f / 1136.0f;
    // Bars above and below on a taller screen: a centred band of height c / a.
    const float c = 1080.0f / 2340;
    Fitted f = fit(1080, 2340, R"("showEdgeOnTopAndBottom": true)");
    EXPECT_NEAR(f.orthographic, 5, 1e-6) << "the scene's size";
    expectRect(f.viewport, {0, (1 - c / a) / 2, 1, c / a}, "top and bottom bars");
    EXPECT_TRUE(f.edgeShown);
    // No bars beside a wider screen: the camera stays as the scene set it.
    f = fit(1536, 2048, R"("showEdgeOnLeftAndRight": false)");
    expectRect(f.viewport, {0, 0, 1, 1}, "no side bars");
    EXPECT_NEAR(f.orthographic, 5, 1e-6);
    EXPECT_FALSE(f.edgeShown);
    // Without the edge camera the view is narrowed all the same.
    f = fit(1536, 2048, R"("edgeRendering": false)");
    EXPECT_FALSE(f.edgeExists);
    expectRect(f.viewport, {0.124413f, 0, 0.751174f, 1}, "no edge camera");
}

TEST(ScreenFit, TheEdgeCameraOnlyClearsInTheEdgeColourBehindEverything) {
    shell_testing::GameSetup s;
    s.mainScene = scene(R"("edgeColor": "#102030FF")");
    shell_testing::ShellGame game(s);
    game.world->addSystem(std::make_unique<rt::Screen>(1536, 2048));
    game.player->frames(1);
    rt::Object* edge = game.world->root().find("Edge Camera");
    ASSERT_NE(edge, nullptr);
    const auto* cam = edge->getComponent<rt::Camera>();
    EXPECT_EQ(cam->cullingMask(), 0);
    EXPECT_EQ(cam->clearMode(), rt::CameraClear::SolidColor);
    EXPECT_EQ(cam->clearColor(), *rt::parseHexColor("#102030FF"));
    EXPECT_EQ(cam->depth(), -100);
    // Fitted once: a later change of the screen is not followed.
    game.world->system<rt::Screen>().setSize(640, 1136);
    game.player->frames(2);
    expectRect(game.at("main/Main Camera").getComponent<rt::Camera>()->viewport(),
               {0.124413f, 0, 0.751174f, 1}, "after a resize");
}

// The main scene on a landscape window: bars left and right, the interface in the middle at its
// design shape, and taps land on what is drawn there.
TEST(ScreenFit, TheMainSceneFitsALandscapeWindowAndTakesTapsWhereItIsDrawn) {
    game::GameOptions options;
    options.dataDir = std::filesystem::path(GAME_BINARY_DIR) / "data";
    options.store = std::make_shared<rt::MemoryStore>();
    options.beforeScene = [](rt::World& world, std::string&) {
        world.addSystem(std::make_unique<rt::Screen>(1280, 720));
        return true;
    };
    std::string error;
    auto world = game::makeWorld(options, &error);
    ASSERT_TRUE(world) << error;
    rt::TestPlayer player(*world);
    player.seconds(3.2);
    rt::Object* title = game::findForWalk(*world, "Canvas/titleLayer");
    ASSERT_TRUE(title && title->activeInHierarchy());
    // The title fills a centred column 720 x 640 / 1136 = 405.6 pixels wide.
    rt::Vec3 corners[4];
    title->worldCorners(corners);
    const rt::Camera* cam = rt::Canvas::rootCanvasOf(*title)->eventCamera();
    const rt::Vec2 lowerLeft = rt::worldToScreenPoint(cam, corners[0]);
    const rt::Vec2 upperRight = rt::worldToScreenPoint(cam, corners[2]);
    EXPECT_NEAR(upperRight.x - lowerLeft.x, 720.0f * 640 / 1136, 0.5);
    EXPECT_NEAR(lowerLeft.x, (1280 - 720.0f * 640 / 1136) / 2, 0.5);
    EXPECT_NEAR(lowerLeft.y, 0, 0.5);
    EXPECT_NEAR(upperRight.y, 720, 0.5);

    rt::OffscreenRenderer picture(1280, 720);
    ASSERT_TRUE(picture.ok());
    picture.draw(*world);
    EXPECT_EQ(picture.pixel(40, 360), 0xFF000000u) << "the bar on the left";
    EXPECT_EQ(picture.pixel(1240, 360), 0xFF000000u) << "the bar on the right";
    EXPECT_NE(picture.pixel(640, 300), 0xFF000000u) << "the title in the middle";

    // A tap on a bar reaches nothing; the book button takes its tap.
    player.tapAt({40, 360});
    player.frames(1);
    EXPECT_TRUE(title->activeInHierarchy());
    ASSERT_TRUE(player.tap(*game::findForWalk(*world, "Canvas/titleLayer/bookButton")));
    player.frames(1);
    EXPECT_TRUE(game::findForWalk(*world, "Canvas/achievementLayer")->activeInHierarchy());
}

}  // namespace
