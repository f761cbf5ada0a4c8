// Pictures of the animations, drawn by the software renderer: a flip-book's frame on screen, and
// the screen tint on the real main scene's game camera with a level started.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "../platform/backends/sdl/sdl_assets.h"
#include "app/walkthrough.h"
#include "framework/DGTAni.h"
#include "framework/ScreenTintFilter.h"
#include "platform/animation.h"
#include "platform/desktop.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "support/screenshots.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using testing_support::near;
using testing_support::pixelAt;
using testing_support::Rgb;

// A folder of the test's own with a sprites folder in it, removed however the test ends.
struct SpriteFolder : testing_support::TempFolder {
    explicit SpriteFolder(const std::string& what) : TempFolder(what) {
        fs::create_directories(path() / "sprites");
    }
};

TEST(DesktopAnimation, AFlipBookShowsItsFrameOnScreen) {
    SpriteFolder folder("desktop_flipbook");
    const fs::path& dir = folder.path();
    testing_support::writeSolidPicture(dir / "sprites" / "flameA.png", 8, 8, 0xFFFF0000);
    testing_support::writeSolidPicture(dir / "sprites" / "flameB.png", 8, 8, 0xFF0000FF);
    setenv("GAME_CONTENT_DIR", dir.c_str(), 1);
    rt::sdl::SpriteStore::instance().clear();
    rt::registerPlatformComponents();

    rt::World world;
    world.addSystem(std::make_unique<rt::TweenService>(world));
    world.addSystem(std::make_unique<rt::AnimationService>(world));
    rt::Object* camera = world.createObject("Main Camera");
    camera->setLocalPosition({0, 0, -10});
    auto* cam = camera->addComponent<rt::Camera>();
    cam->setOrthographicSize(5.68f);
    cam->setClearColor({0, 0, 0, 1});
    rt::Object* canvasObject = world.createObject("Canvas");
    canvasObject->makeRect();
    auto* canvas = canvasObject->addComponent<rt::Canvas>();
    canvas->setRenderMode(rt::CanvasRenderMode::Camera);
    canvas->setWorldCamera(cam);
    rt::Object* flame = world.createObject("flame", canvasObject);
    flame->makeRect();
    flame->setSizeDelta({200, 200});
    flame->addComponent<rt::Image>()->setSprite("flameA");
    auto* ani = flame->addComponent<game::DGTAni>();
    ani->spriteList = {"flameA", "flameB"};
    ani->spriteInterval = 0.25f;

    const fs::path shot = dir / "shot.png";
    world.step(1.0 / 60);
    ASSERT_TRUE(rt::renderScreenshot(world, 640, 1136, shot));
    EXPECT_TRUE(near(pixelAt(shot, 320, 568), {255, 0, 0}));
    EXPECT_TRUE(near(pixelAt(shot, 10, 10), {0, 0, 0}));
    for (int i = 0; i < 15; ++i) world.step(1.0 / 60);  // 0.27 s: the second frame
    ASSERT_TRUE(rt::renderScreenshot(world, 640, 1136, shot));
    EXPECT_TRUE(near(pixelAt(shot, 320, 568), {0, 0, 255}));
    for (int i = 0; i < 15; ++i) world.step(1.0 / 60);  // 0.52 s: back to the first
    ASSERT_TRUE(rt::renderScreenshot(world, 640, 1136, shot));
    EXPECT_TRUE(near(pixelAt(shot, 320, 568), {255, 0, 0}));

    unsetenv("GAME_CONTENT_DIR");
    rt::sdl::SpriteStore::instance().clear();
}

// Level 2 under the drifting tint: its background (#F7EBD9) and the header (#3B4A6B) are
// multiplied by the tint after 2 s, about (0.77, 0.51, 0.43); turned off, the next picture is
// untinted. The background is probed well inside the room, which the level start's banner draws a
// little smaller above its strip.
TEST(DesktopAnimation, TheTintDarkensTheMainScenesGameCameraAndGoesAwayAtOnce) {
    std::string error;
    std::unique_ptr<rt::World> world = testing_support::mainScene(&error);
    ASSERT_TRUE(world) << error;
    auto script = std::make_unique<game::Walkthrough>(
        "start", std::vector<game::WalkLine>{{0, "start", {"2"}}});
    testing_support::playOut(*script, *world);
    ASSERT_FALSE(script->failed()) << script->report();

    SpriteFolder folder("desktop_tint");
    const fs::path& dir = folder.path();
    const fs::path shot = dir / "shot.png";
    game::ScreenTintFilter::cameraColor = true;
    for (int i = 0; i < 120; ++i) world->step(1.0 / 60);
    const rt::Color t = game::ScreenTintFilter::current(*world);
    ASSERT_NEAR(t.r, 0.772f, 0.01f);
    ASSERT_TRUE(rt::renderScreenshot(*world, 450, 800, shot));
    auto tinted = [&](Rgb c) {
        return Rgb{int(c.r * t.r + 0.5f), int(c.g * t.g + 0.5f), int(c.b * t.b + 0.5f)};
    };
    EXPECT_TRUE(near(pixelAt(shot, 225, 600), tinted({0xF7, 0xEB, 0xD9})));
    EXPECT_TRUE(near(pixelAt(shot, 225, 20), tinted({0x3B, 0x4A, 0x6B})));

    game::ScreenTintFilter::cameraColor = false;
    world->step(1.0 / 60);
    ASSERT_TRUE(rt::renderScreenshot(*world, 450, 800, shot));
    EXPECT_TRUE(near(pixelAt(shot, 225, 600), {0xF7, 0xEB, 0xD9}));
}

}  // namespace
