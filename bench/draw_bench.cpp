// Speed of drawing with the software renderer: a 300-object interface scene at the design size,
// and the real main scene with level 2 in play, its header, item bar and pictures.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/bootstrap.h"
#include "level_start.h"
#include "platform/content.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/desktop.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace {

namespace fs = std::filesystem;

/// Sprites of the benchmark scene in a data folder of its own.
fs::path makeSprites() {
    fs::path dir = fs::temp_directory_path() / ("draw_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sprites");
    auto write = [&](const char* name, int w, int h, Uint32 fill, Uint32 spot) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, fill);
        SDL_Rect inner{w / 4, h / 4, w / 2, h / 2};
        SDL_FillRect(s, &inner, spot);
        IMG_SavePNG(s, (dir / "sprites" / (std::string(name) + ".png")).c_str());
        SDL_FreeSurface(s);
    };
    write("bench_bg", 640, 1136, 0xFF3A6EA5, 0xFF5A8EC5);
    write("bench_icon", 64, 64, 0x80FFCB58, 0xFFFF8040);
    rt::setDataDir(dir);
    return dir;
}

rt::Object* rect(rt::World& world, rt::Object* parent, const std::string& name, rt::Vec2 pos,
                 rt::Vec2 size) {
    rt::Object* o = world.createObject(name, parent);
    o->makeRect();
    o->setSizeDelta(size);
    o->setAnchoredPosition(pos);
    return o;
}

rt::Image* image(rt::World& world, rt::Object* parent, const std::string& name, rt::Vec2 pos,
                 rt::Vec2 size, rt::Color color, const char* sprite) {
    auto* img = rect(world, parent, name, pos, size)->addComponent<rt::Image>();
    img->setColor(color);
    if (sprite) img->setSprite(sprite);
    return img;
}

/// A title-and-level-select kind of screen: a background, panels, 100 level cells of an icon and
/// a label, 40 placeholder buttons, 20 turned icons and a scroll view of 30 pictures: 301 objects.
void buildScene(rt::World& world) {
    rt::registerPlatformComponents();
    rt::Object* camObject = world.createObject("Main Camera");
    camObject->setLocalPosition({0, 0, -10});
    auto* cam = camObject->addComponent<rt::Camera>();
    cam->setOrthographicSize(5.68f);
    rt::Object* canvasObject = world.createObject("Canvas");
    canvasObject->makeRect();
    canvasObject->addComponent<rt::CanvasScaler>()->setMatchWidthOrHeight(1);
    auto* canvas = canvasObject->addComponent<rt::Canvas>();
    canvas->setRenderMode(rt::CanvasRenderMode::Camera);
    canvas->setWorldCamera(cam);

    image(world, canvasObject, "bg", {0, 0}, {640, 1136}, {1, 1, 1, 1}, "bench_bg");
    for (int i = 0; i < 6; ++i)
        image(world, canvasObject, "panel" + std::to_string(i), {0, 450.0f - i * 180}, {580, 150},
              {0, 0, 0, 0.35f}, nullptr);
    const char* labels[] = {"Level ", "第", "ステージ", "關卡 "};
    for (int i = 0; i < 100; ++i) {
        rt::Vec2 at{-270.0f + (i % 10) * 60, 500.0f - (i / 10) * 95};
        image(world, canvasObject, "cell" + std::to_string(i), at, {52, 52}, {1, 1, 1, 1},
              "bench_icon");
        rt::Object* label =
            rect(world, canvasObject, "label" + std::to_string(i), {at.x, at.y - 38}, {60, 24});
        auto* text = label->addComponent<rt::Text>();
        text->setText(std::string(labels[i % 4]) + std::to_string(i + 1));
        text->setFontSize(14);
        text->setAlignment(rt::TextAlignment::MiddleCenter);
        text->setColor({1, 1, 1, 1});
    }
    for (int i = 0; i < 40; ++i)
        image(world, canvasObject, "button" + std::to_string(i),
              {-260.0f + (i % 8) * 74, -440.0f - (i / 8) * 34}, {66, 28},
              {0.9f, 0.4f + 0.01f * i, 0.2f, 1}, nullptr);
    for (int i = 0; i < 20; ++i) {
        auto* img = image(world, canvasObject, "spin" + std::to_string(i), {-285.0f + i * 30, -390},
                          {28, 28}, {1, 1, 1, 1}, "bench_icon");
        img->object().setLocalEulerAngles({0, 0, 9.0f * i});
    }
    rt::Image* view =
        image(world, canvasObject, "Scroll View", {0, -60}, {600, 90}, {0, 0, 0, 0.5f}, nullptr);
    view->object().addComponent<rt::ScrollRect>();
    rt::Object* content = rect(world, &view->object(), "Content", {0, 0}, {30 * 80, 80});
    for (int i = 0; i < 29; ++i)
        image(world, content, "page" + std::to_string(i), {-1160.0f + i * 80, 0}, {70, 70},
              {1, 1, 1, 1}, "bench_icon");
}

// Goal: at most 4 ms per frame at 640 x 1136.
void BM_DrawInterfaceScene300(benchmark::State& state) {
    fs::path dir = makeSprites();
    {
        rt::World world;
        buildScene(world);
        rt::OffscreenRenderer offscreen(640, 1136);
        offscreen.draw(world);  // decodes the sprites and lays out the texts once
        for (auto _ : state) {
            offscreen.draw(world);
            benchmark::DoNotOptimize(offscreen.pixel(320, 568));
        }
    }
    rt::setDataDir({});
    fs::remove_all(dir);
}
BENCHMARK(BM_DrawInterfaceScene300)->Unit(benchmark::kMillisecond);

// Goal: drawing level 2 in play costs no more with the interface's pictures than with flat
// rectangles (the pictures are decoded once, on their first frame), about 1 ms at 450 x 800.
void BM_DrawMainSceneLevel2(benchmark::State& state) {
    rt::log::Sink previous = rt::log::setSink([](rt::log::Level, std::string_view) {});
    {
        game::GameOptions options;
        options.store = std::make_shared<rt::MemoryStore>();
        std::string error;
        std::unique_ptr<rt::World> world = game::makeWorld(options, &error);
        bench_support::LevelStart parts;
        if (!world) {
            state.SkipWithError(error.c_str());
        } else if (parts.find(*world, state)) {
            constexpr double kFrame = 1.0 / 60;
            parts.waitForStartUp(*world, kFrame);
            parts.menu->newLevel(1);
            for (int i = 0; i < 600; ++i) world->step(kFrame);
            rt::OffscreenRenderer offscreen(450, 800);
            offscreen.draw(*world);
            for (auto _ : state) {
                offscreen.draw(*world);
                benchmark::DoNotOptimize(offscreen.pixel(225, 400));
            }
        }
    }
    rt::log::setSink(std::move(previous));
}
BENCHMARK(BM_DrawMainSceneLevel2)->Unit(benchmark::kMillisecond);

}  // namespace
