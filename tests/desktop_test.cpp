// The desktop backend: screenshots drawn with the software renderer (camera bars, the screen
// filter, the spotlight, flips, fill, clipping, texts, missing and corrupt sprites, the screenshot
// mode with a level started on the main scene), the window on SDL's dummy video driver (pointer,
// keys, focus), and the SDL_mixer sound device.
#include "platform/desktop.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "../platform/backends/sdl/sdl_assets.h"
#include "app/bootstrap.h"
#include "app/walkthrough.h"
#include "platform/content.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/screen_filter.h"
#include "platform/store.h"
#include "platform/texts.h"
#include "platform/widgets.h"
#include "support/log_capture.h"
#include "support/screenshots.h"
#include "support/temp_folder.h"
#include "support/wav.h"

namespace {

namespace fs = std::filesystem;

using testing_support::near;
using testing_support::Picture;
using testing_support::Rgb;

/// A world with a game camera and a camera canvas of the design size, built in code.
class DrawTest : public ::testing::Test {
protected:
    DrawTest() {
        rt::registerPlatformComponents();
        dir = fs::temp_directory_path() /
              ("desktop_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "sprites");
        rt::setDataDir(dir);
        // The sprite store is process-wide: pictures and logged failures of earlier tests go.
        rt::sdl::SpriteStore::instance().clear();
    }
    ~DrawTest() override {
        rt::setDataDir({});
        if (std::getenv("DESKTOP_TEST_KEEP")) return;  // keep the pictures to look at them
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    rt::Camera* addCamera(const char* name, float depth, rt::Rect viewport, rt::Color clear,
                          int culling = -1) {
        rt::Object* o = world.createObject(name);
        o->setLocalPosition({0, 0, -10});
        auto* cam = o->addComponent<rt::Camera>();
        cam->setDepth(depth);
        cam->setViewport(viewport);
        cam->setClearColor(clear);
        cam->setCullingMask(culling);
        cam->setOrthographicSize(5.68f);
        return cam;
    }
    rt::Object* addCanvas(const char* name, rt::Camera* cam, int order = 0) {
        rt::Object* o = world.createObject(name);
        o->makeRect();
        auto* scaler = o->addComponent<rt::CanvasScaler>();
        scaler->setMatchWidthOrHeight(1);
        auto* canvas = o->addComponent<rt::Canvas>();
        if (cam) {
            canvas->setRenderMode(rt::CanvasRenderMode::Camera);
            canvas->setWorldCamera(cam);
        }
        canvas->setSortingOrder(order);
        return o;
    }
    rt::Image* addImage(rt::Object* parent, const char* name, rt::Vec2 pos, rt::Vec2 size,
                        rt::Color color, std::string sprite = {}) {
        rt::Object* o = world.createObject(name, parent);
        o->makeRect();
        o->setSizeDelta(size);
        o->setAnchoredPosition(pos);
        auto* img = o->addComponent<rt::Image>();
        img->setColor(color);
        img->setSprite(std::move(sprite));
        return img;
    }
    rt::Image* fullScreen(rt::Object* parent, const char* name, rt::Color color) {
        rt::Image* img = addImage(parent, name, {0, 0}, {0, 0}, color);
        img->object().stretch();
        return img;
    }
    /// A PNG sprite: left half red, right half blue, top row green (to see flips both ways).
    void writeSprite(const std::string& name, int w = 40, int h = 20) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Rect left{0, 0, w / 2, h}, right{w / 2, 0, w - w / 2, h}, top{0, 0, w, h / 4};
        SDL_FillRect(s, &left, 0xFFFF0000);
        SDL_FillRect(s, &right, 0xFF0000FF);
        SDL_FillRect(s, &top, 0xFF00FF00);
        ASSERT_EQ(IMG_SavePNG(s, (dir / "sprites" / (name + ".png")).c_str()), 0);
        SDL_FreeSurface(s);
    }
    Picture shoot(int w, int h) {
        fs::path file = dir / "shot.png";
        EXPECT_TRUE(rt::renderScreenshot(world, w, h, file));
        return Picture(file);
    }

    fs::path dir;
    rt::World world;
};

constexpr rt::Color kBlack{0, 0, 0, 1};
constexpr rt::Color kWhite{1, 1, 1, 1};
constexpr rt::Color kRed{1, 0, 0, 1};
constexpr rt::Color kBlue{0, 0, 1, 1};

TEST_F(DrawTest, WideTabletGetsBlackBarsBesideTheGameViewport) {
    // The fitted cameras of a 1536 x 2048 screen: the edge camera paints the whole screen black,
    // the game camera draws a centred column of the design aspect.
    addCamera("Edge Camera", -100, {0, 0, 1, 1}, kBlack, 0);
    float a = 640.0f / 1136.0f, c = 1536.0f / 2048.0f;
    float w = a / c;
    rt::Camera* game = addCamera("Main Camera", 0, {(1 - w) / 2, 0, w, 1}, {0.5f, 0.5f, 0.5f, 1});
    rt::Object* canvas = addCanvas("Canvas", game);
    fullScreen(canvas, "bg", kBlue);

    Picture p = shoot(1536, 2048);
    ASSERT_TRUE(p.ok());
    int barWidth = static_cast<int>(0.12441f * 1536);  // 191 px each side
    for (int y : {0, 1024, 2047}) {
        EXPECT_TRUE(near(p.at(5, y), {0, 0, 0}));
        EXPECT_TRUE(near(p.at(barWidth - 3, y), {0, 0, 0}));
        EXPECT_TRUE(near(p.at(barWidth + 3, y), {0, 0, 255}));
        EXPECT_TRUE(near(p.at(768, y), {0, 0, 255}));
        EXPECT_TRUE(near(p.at(1536 - barWidth + 3, y), {0, 0, 0}));
        EXPECT_TRUE(near(p.at(1530, y), {0, 0, 0}));
    }
}

TEST_F(DrawTest, ScreenFilterMultipliesOnlyTheGameCamerasPicture) {
    rt::Camera* game = addCamera("Main Camera", 0, {0, 0, 1, 1}, kWhite);
    rt::Object* canvas = addCanvas("Canvas", game);
    addImage(canvas, "grey", {0, 0}, {200, 200}, {0.8f, 0.8f, 0.8f, 1});
    rt::Object* hud = addCanvas("HUD", nullptr);  // overlay: drawn after the filter
    rt::Image* badge = addImage(hud, "badge", {0, 0}, {40, 40}, kWhite);
    badge->object().setAnchors({0, 1}, {0, 1});
    badge->object().setAnchoredPosition({30, -30});
    game->object().addComponent<rt::ScreenFilter>()->setTint({0.64f, 0.22f, 0.10f, 1});

    Picture p = shoot(640, 1136);
    ASSERT_TRUE(p.ok());
    EXPECT_TRUE(near(p.at(10, 1100), {163, 56, 26}));  // white clear colour, tinted
    EXPECT_TRUE(near(p.at(320, 568), {131, 45, 20}));  // 0.8 grey, tinted
    EXPECT_TRUE(near(p.at(30, 30), {255, 255, 255}));  // the overlay canvas is not

    game->object().getComponent<rt::ScreenFilter>()->setTint(kWhite);
    Picture q = shoot(640, 1136);
    EXPECT_TRUE(near(q.at(10, 1100), {255, 255, 255}));
}

TEST_F(DrawTest, SpotlightDarkensOutsideTheCircleOnly) {
    rt::Camera* game = addCamera("Main Camera", 0, {0, 0, 1, 1}, kWhite);
    rt::Object* canvas = addCanvas("Canvas", game);
    rt::Image* mask = fullScreen(canvas, "bg", {0, 0, 0, 0.8f});
    // Centre 100 canvas units right of and 200 above the middle, radius 80.
    mask->material().setVector("_Center", {100, 200, 0, 0});
    mask->material().setFloat("_Silder", 80);

    Picture p = shoot(640, 1136);
    ASSERT_TRUE(p.ok());
    int cx = 320 + 100, cy = 568 - 200;
    EXPECT_TRUE(near(p.at(cx, cy), {255, 255, 255}));
    EXPECT_TRUE(near(p.at(cx + 60, cy), {255, 255, 255}));
    EXPECT_TRUE(near(p.at(cx, cy - 60), {255, 255, 255}));
    for (auto [x, y] : {std::pair{cx + 120, cy}, {cx, cy + 120}, {10, 10}, {630, 1126}, {320, 900}})
        EXPECT_TRUE(near(p.at(x, y), {51, 51, 51})) << x << ", " << y;

    // Radius past the farthest corner: the whole screen is lit.
    mask->material().setFloat("_Silder", 2000);
    Picture q = shoot(640, 1136);
    EXPECT_TRUE(near(q.at(10, 10), {255, 255, 255}));
}

TEST_F(DrawTest, SpritesFlipWithRotationAndFillFromTheLeft) {
    writeSprite("card");
    rt::Camera* game = addCamera("Main Camera", 0, {0, 0, 1, 1}, kBlack);
    rt::Object* canvas = addCanvas("Canvas", game);
    addImage(canvas, "plain", {-150, 300}, {200, 100}, kWhite, "card");
    rt::Image* mirrored = addImage(canvas, "mirrored", {150, 300}, {200, 100}, kWhite, "card");
    mirrored->object().setLocalEulerAngles({0, 180, 0});
    rt::Image* upsideDown = addImage(canvas, "upsideDown", {-150, 0}, {200, 100}, kWhite, "card");
    upsideDown->object().setLocalEulerAngles({180, 0, 0});
    rt::Image* turned = addImage(canvas, "turned", {150, 0}, {200, 100}, kWhite, "card");
    turned->object().setLocalEulerAngles({0, 0, 90});
    rt::Image* half = addImage(canvas, "half", {0, -300}, {200, 100}, kWhite, "card");
    half->setFillAmount(0.5f);
    addImage(canvas, "faded", {0, -430}, {200, 100}, {1, 1, 1, 0.5f}, "card");
    addImage(canvas, "veil", {0, 470}, {200, 60}, {1, 1, 1, 0.5f});

    Picture p = shoot(640, 1136);
    ASSERT_TRUE(p.ok());
    // Screen centre (320, 568); y of the picture grows downward.
    auto px = [&](float x, float y) { return p.at(int(320 + x), int(568 - y)); };
    EXPECT_TRUE(near(px(-200, 290), {255, 0, 0}));  // plain: red left,
    EXPECT_TRUE(near(px(-100, 290), {0, 0, 255}));  // blue right,
    EXPECT_TRUE(near(px(-150, 345), {0, 255, 0}));  // green on top
    EXPECT_TRUE(near(px(100, 290), {0, 0, 255}));   // mirrored about y: blue left
    EXPECT_TRUE(near(px(200, 290), {255, 0, 0}));
    EXPECT_TRUE(near(px(-150, -45), {0, 255, 0}));  // flipped about x: green at the bottom
    EXPECT_TRUE(near(px(-200, 40), {255, 0, 0}));
    EXPECT_TRUE(near(px(160, -80), {255, 0, 0}));  // a quarter turn: red below,
    EXPECT_TRUE(near(px(160, 80), {0, 0, 255}));   // blue above, green on the left
    EXPECT_TRUE(near(px(110, 0), {0, 255, 0}));
    EXPECT_TRUE(near(px(90, 0), {0, 0, 0}));        // and as narrow as the picture was high
    EXPECT_TRUE(near(px(-60, -310), {255, 0, 0}));  // half filled: the left half only
    EXPECT_TRUE(near(px(60, -310), {0, 0, 0}));
    EXPECT_TRUE(near(px(-60, -440), {128, 0, 0}));  // half transparent picture over black
    EXPECT_TRUE(near(px(60, -440), {0, 0, 128}));
    EXPECT_TRUE(near(px(0, 460), {128, 128, 128}));  // half transparent rectangle
}

// The interface's pictures are made at twice the design size. A picture drawn smaller on a still
// screen is shrunk once by averaging (a fine black and white checker reads grey, as the eye sees
// it) and then drawn pixel for pixel; one whose size changes every frame (a tween's pulse) is
// drawn from its own pixels and makes no copy for each size it passes.
TEST_F(DrawTest, SpritesDrawnSmallerOnAStillScreenAreAveraged) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            SDL_Rect dot{x, y, 1, 1};
            SDL_FillRect(s, &dot, (x + y) % 2 ? 0xFFFFFFFF : 0xFF000000);
        }
    ASSERT_EQ(IMG_SavePNG(s, (dir / "sprites" / "checker.png").c_str()), 0);
    SDL_FreeSurface(s);
    rt::Camera* game = addCamera("Main Camera", 0, {0, 0, 1, 1}, kBlue);
    rt::Object* canvas = addCanvas("Canvas", game);
    rt::Image* checker = addImage(canvas, "checker", {0, 0}, {20, 20}, kWhite, "checker");

    Picture p = shoot(640, 1136);
    ASSERT_TRUE(p.ok());
    EXPECT_TRUE(near(p.at(320, 568), {128, 128, 128})) << "the checker is not averaged";

    rt::OffscreenRenderer offscreen(640, 1136);
    for (int frame = 0; frame < 6; ++frame) {
        checker->object().setSizeDelta({20.0f + 2 * frame, 20.0f + 2 * frame});
        offscreen.draw(world);
        const std::uint32_t centre = offscreen.pixel(320, 568) & 0xFFFFFF;
        EXPECT_TRUE(centre == 0 || centre == 0xFFFFFF)
            << "frame " << frame << ": a pulsing picture was shrunk: " << std::hex << centre;
    }
}

TEST_F(DrawTest, ScrollViewClipsItsContent) {
    rt::Camera* game = addCamera("Main Camera", 0, {0, 0, 1, 1}, kBlack);
    rt::Object* canvas = addCanvas("Canvas", game);
    rt::Image* view = addImage(canvas, "Scroll View", {0, 0}, {200, 200}, {0.2f, 0.2f, 0.2f, 1});
    view->object().addComponent<rt::ScrollRect>();
    addImage(&view->object(), "content", {0, 0}, {600, 100}, kRed);
    addImage(canvas, "beside", {0, -200}, {600, 50}, kBlue);  // not inside the view: not clipped

    Picture p = shoot(640, 1136);
    ASSERT_TRUE(p.ok());
    EXPECT_TRUE(near(p.at(320, 568), {255, 0, 0}));
    EXPECT_TRUE(near(p.at(320 + 90, 568), {255, 0, 0}));
    EXPECT_TRUE(near(p.at(320 + 150, 568), {0, 0, 0}));
    EXPECT_TRUE(near(p.at(320, 568 + 80), {51, 51, 51}));
    EXPECT_TRUE(near(p.at(320 + 250, 568 + 200), {0, 0, 255}));
}

TEST_F(DrawTest, HeatHazeSwaysTheImageSideways) {
    rt::Camera* game = addCamera("Main Camera", 0, {0, 0, 1, 1}, kBlack);
    rt::Object* canvas = addCanvas("Canvas", game);
    rt::Image* air = addImage(canvas, "air", {0, 0}, {400, 400}, kWhite);
    air->material().setFloat("_DistortionPower", 0.05f);  // 20 px of sway
    // The left edge sits at x = 120 without haze; with it, some rows start left of that and
    // some right.
    Picture p = shoot(640, 1136);
    ASSERT_TRUE(p.ok());
    int left = 0, right = 0;
    for (int y = 380; y < 760; y += 4) {
        if (p.at(110, y).r > 128) ++left;
        if (p.at(130, y).r < 128) ++right;
    }
    EXPECT_GT(left, 5);
    EXPECT_GT(right, 5);
}

TEST_F(DrawTest, TextsInEveryLanguageWithLineBreaks) {
    rt::Camera* game = addCamera("Main Camera", 0, {0, 0, 1, 1}, kBlack);
    rt::Object* canvas = addCanvas("Canvas", game);
    auto addText = [&](const char* name, rt::Vec2 pos, const char* text) {
        rt::Object* o = world.createObject(name, canvas);
        o->makeRect();
        o->setSizeDelta({300, 120});
        o->setAnchoredPosition(pos);
        auto* t = o->addComponent<rt::Text>();
        t->setText(text);
        t->setFontSize(30);
        t->setColor(kWhite);
        return t;
    };
    addText("one", {-160, 400}, "Line");
    addText("two", {160, 400}, "Line\nLine");
    addText("zh", {-160, 200}, "中");
    addText("tw", {160, 200}, "國");
    addText("jap", {-160, 0}, "あ");
    addText("en", {160, 0}, "Hello");

    Picture p = shoot(640, 1136);
    ASSERT_TRUE(p.ok());
    // Inked rows and the ink pattern of each text's rectangle.
    auto ink = [&](rt::Vec2 centre, int& rows, std::vector<bool>& pattern) {
        rows = 0;
        pattern.clear();
        int x0 = int(320 + centre.x - 150), y0 = int(568 - centre.y - 60);
        for (int y = y0; y < y0 + 120; ++y) {
            bool any = false;
            for (int x = x0; x < x0 + 300; ++x) {
                bool on = p.at(x, y).r > 128;
                pattern.push_back(on);
                any = any || on;
            }
            rows += any;
        }
    };
    int oneRows, twoRows, zhRows, twRows, japRows, enRows;
    std::vector<bool> zh, tw, jap, scratch;
    ink({-160, 400}, oneRows, scratch);
    ink({160, 400}, twoRows, scratch);
    ink({-160, 200}, zhRows, zh);
    ink({160, 200}, twRows, tw);
    ink({-160, 0}, japRows, jap);
    ink({160, 0}, enRows, scratch);
    EXPECT_GT(oneRows, 10);
    EXPECT_GT(twoRows, oneRows * 3 / 2);  // the line break makes a second line
    EXPECT_GT(enRows, 10);
    // Real glyphs, not the same missing-glyph box for every character.
    EXPECT_GT(zhRows, 10);
    EXPECT_GT(twRows, 10);
    EXPECT_GT(japRows, 10);
    EXPECT_NE(zh, tw);
    EXPECT_NE(zh, jap);
}

// Wrapped Chinese and Japanese lines follow the Unicode line-breaking rules: closing punctuation
// stays with the character before it instead of starting the next line, and nothing is lost.
TEST(DesktopFonts, WrappedChineseAndJapaneseLinesNeverStartWithClosingPunctuation) {
    rt::sdl::Libraries libraries;
    ASSERT_TRUE(libraries.fontsReady());
    rt::sdl::Fonts fonts;
    struct Case {
        const char* language;
        const char* text;
        const char* fitting;  // the start of the text that just fills the wrap width
    } cases[] = {
        {"jap", "あいう。えおか", "あいう"},     {"jap", "ドーナツ、本", "ドーナツ"},
        {"zh-Hans", "你好吗，我很好", "你好吗"}, {"tw-Hans", "這個提示、還沒有", "這個提示"},
        {"zh-Hans", "甜甜圈」。好", "甜甜圈"},
    };
    const std::u32string closing = U"、。，」）！？";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.text);
        rt::sdl::SurfacePtr fit =
            fonts.render(c.fitting, 30, 0, rt::TextAlignment::UpperLeft, c.language);
        ASSERT_TRUE(fit);
        const auto lines = fonts.layout(c.text, 30, fit->w, c.language);
        ASSERT_GE(lines.size(), 2u);
        std::u32string joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            ASSERT_FALSE(lines[i].empty());
            if (i > 0) {
                EXPECT_EQ(closing.find(lines[i][0]), std::u32string::npos) << "line " << i;
            }
            joined += lines[i];
        }
        EXPECT_EQ(joined, rt::sdl::decodeUtf8(c.text));
    }
    // Latin text still wraps between words only.
    const auto words = fonts.layout("Tap the book to pick it up.", 30, 120, "en");
    for (const auto& line : words) EXPECT_NE(line.back(), U' ');
    EXPECT_GE(words.size(), 3u);
}

// Simplified Chinese, Traditional Chinese and Japanese each draw the characters they share with
// their own face of Noto Sans CJK, so each shows its own forms.
TEST(DesktopFonts, EachChineseAndJapaneseLanguageUsesItsOwnFace) {
    rt::sdl::Libraries libraries;
    ASSERT_TRUE(libraries.fontsReady());
    rt::sdl::Fonts fonts;
    EXPECT_EQ(fonts.cjkFaceName("zh-Hans"), "Noto Sans CJK SC");
    EXPECT_EQ(fonts.cjkFaceName("tw-Hans"), "Noto Sans CJK TC");
    EXPECT_EQ(fonts.cjkFaceName("jap"), "Noto Sans CJK JP");
    // A character whose forms differ: the pictures differ by language.
    auto pixels = [&](const char* language) {
        rt::sdl::SurfacePtr s = fonts.render("骨", 48, 0, rt::TextAlignment::UpperLeft, language);
        std::vector<std::uint32_t> out;
        if (!s) return out;
        SDL_LockSurface(s.get());
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
            out.insert(out.end(), row, row + s->w);
        }
        SDL_UnlockSurface(s.get());
        return out;
    };
    const auto sc = pixels("zh-Hans"), jp = pixels("jap");
    ASSERT_FALSE(sc.empty());
    EXPECT_NE(sc, jp);
}

TEST_F(DrawTest, MissingOrCorruptSpritesAreNamedOnceAndDrawnAsPlaceholders) {
    {
        std::ofstream bad(dir / "sprites" / "broken.png", std::ios::binary);
        bad << "\x89PNG\r\n\x1a\n not really";
    }
    rt::Camera* game = addCamera("Main Camera", 0, {0, 0, 1, 1}, kBlack);
    rt::Object* canvas = addCanvas("Canvas", game);
    std::string missing = "nowhere_" + std::to_string(::getpid());
    addImage(canvas, "ghost", {-150, 0}, {200, 200}, {0, 0.5f, 0, 1}, missing);
    addImage(canvas, "junk", {150, 0}, {200, 200}, {0.5f, 0, 0, 1}, "broken");
    addImage(canvas, "sneaky", {0, 300}, {100, 100}, kWhite, "../../etc/passwd");

    testing_support::LogCapture log;
    Picture p = shoot(640, 1136);
    ASSERT_TRUE(p.ok());
    shoot(640, 1136);  // a second frame logs nothing new
    EXPECT_EQ(log.errors().size(), 3u);
    EXPECT_TRUE(log.hasError({"sprite '" + missing + "'"}));
    EXPECT_TRUE(log.hasError({"sprite 'broken'", "broken.png"}));
    EXPECT_TRUE(log.hasError({"sprite '../../etc/passwd'", "not a usable sprite name"}));
    EXPECT_TRUE(near(p.at(320 - 150 + 60, 568 + 60), {0, 128, 0}));  // placeholder colours
    EXPECT_TRUE(near(p.at(320 + 150 + 60, 568 + 60), {128, 0, 0}));
}

// A PNG of `width` x `height` grey pixels: with `pixels`, a whole picture; without, only the
// chunks a decoder reads first (as a file that claims a huge picture does).
std::vector<std::uint8_t> makePng(std::uint32_t width, std::uint32_t height, bool pixels) {
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto put32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
    };
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& body) {
        put32(std::uint32_t(body.size()));
        const std::size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), body.begin(), body.end());
        put32(std::uint32_t(::crc32(0, out.data() + start, uInt(out.size() - start))));
    };
    std::vector<std::uint8_t> header;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(std::uint8_t(v >> shift));
    header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, no interlace
    chunk("IHDR", header);
    std::vector<std::uint8_t> rows;
    if (pixels)
        for (std::uint32_t y = 0; y < height; ++y) {
            rows.push_back(0);  // no filter
            rows.insert(rows.end(), width, 0x80);
        }
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::vector<std::uint8_t> packed(packedSize);
    EXPECT_EQ(::compress(packed.data(), &packedSize, rows.data(), uLong(rows.size())), Z_OK);
    packed.resize(packedSize);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return out;
}

// Pictures are read as PNG only, and only of a size that fits the screen: other formats named
// .png reached decoders that guess from the bytes (a "gimp xcf" file grew the game to 20 GB),
// and a small PNG that claims 24000 x 24000 pixels crashed it.
TEST(DesktopPictures, OnlyPngOfAFittingSizeIsDecoded) {
    auto bytes = [](std::string_view text) {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    const struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* why;  // nullptr: decodes
    } cases[] = {
        {"2 x 3 grey", makePng(2, 3, true), nullptr},
        {"4096 x 1, the widest", makePng(4096, 1, true), nullptr},
        {"4097 x 1", makePng(4097, 1, false), "4097 x 1 pixels"},
        {"24000 x 24000", makePng(24000, 24000, false), "24000 x 24000 pixels"},
        {"1 x 30000", makePng(1, 30000, false), "1 x 30000 pixels"},
        {"0 x 5", makePng(0, 5, false), "0 x 5 pixels"},
        {"a gimp picture", bytes(std::string("gimp xcf v011") + std::string(51, '\0')),
         "not a PNG picture"},
        {"SVG", bytes("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\"/>"),
         "not a PNG picture"},
        {"BMP", bytes(std::string("BM") + std::string(60, '\x7f')), "not a PNG picture"},
        {"empty", {}, "empty picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        rt::sdl::SurfacePtr surface = rt::sdl::decodePicture(c.bytes, why);
        if (!c.why) {
            ASSERT_TRUE(surface) << why;
            continue;
        }
        EXPECT_FALSE(surface);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST_F(DrawTest, ScreenshotModeRunsFramesThenWrites) {
    rt::Camera* game = addCamera("Main Camera", 0, {0, 0, 1, 1}, kRed);
    addCanvas("Canvas", game);
    rt::DesktopOptions options;
    std::string file = (dir / "mode.png").string();
    options.screenshotPath = file;
    options.windowWidth = 90;
    options.windowHeight = 160;
    options.screenshotFrames = 3;
    EXPECT_EQ(rt::runScreenshotMode(world, options), 0);
    EXPECT_EQ(world.time().frame, 3u);
    Picture p(file);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.width(), 90);
    EXPECT_EQ(p.height(), 160);
    EXPECT_TRUE(near(p.at(45, 80), {255, 0, 0}));

    testing_support::LogCapture log;
    EXPECT_FALSE(rt::renderScreenshot(world, 10, 10, dir / "no" / "such" / "folder" / "x.png"));
    EXPECT_EQ(log.errors().size(), 1u);
}

// The game's `--screenshot FILE --screenshot-frames 400 --level 2` on the real main scene: the
// `start 2` line is played before the frames, so the picture shows level 2 under the header and
// the item bar, not the title layer that covers the scene until a level is started.
TEST(DesktopScreenshot, LevelStartedBeforeTheShotShowsTheLevelHeaderAndItemBar) {
    std::string error;
    std::unique_ptr<rt::World> world = testing_support::mainScene(&error);
    ASSERT_TRUE(world) << error;
    auto script = std::make_unique<game::Walkthrough>(
        "--level", std::vector<game::WalkLine>{{0, "start", {"2"}}});

    // In a folder of its own, which goes however the test ends.
    testing_support::TempFolder folder("desktop-level2");
    std::string file = (folder.path() / "level2.png").string();
    rt::DesktopOptions options;
    options.screenshotPath = file;
    options.windowWidth = 450;
    options.windowHeight = 800;
    options.screenshotFrames = 400;
    // As the game does: the script plays out first (its start waits for the background loads,
    // which take real time), then the screenshot's frames count.
    testing_support::playOut(*script, *world);
    ASSERT_TRUE(script->finished()) << "the start line did not finish";
    EXPECT_FALSE(script->failed()) << script->report();
    ASSERT_EQ(rt::runScreenshotMode(*world, options), 0);

    Picture p(file);
    ASSERT_TRUE(p.ok());
    EXPECT_TRUE(near(p.at(225, 20), {0x3B, 0x4A, 0x6B}));   // the header
    EXPECT_TRUE(near(p.at(225, 650), {0xF7, 0xEB, 0xD9}));  // level 2's background
    EXPECT_TRUE(near(p.at(225, 140), {0xF7, 0xEB, 0xD9}));
    EXPECT_TRUE(near(p.at(225, 730), {0x6B, 0x4F, 0x36}));  // the item bar's wooden shelf
    // The level start asked for the advert banner: the stand-in's strip covers the foot.
    EXPECT_TRUE(near(p.at(225, 780), {45, 156, 219}));
}

// `--data D`: scenes, packages, texts, sprites and fonts all come from D, and the hint pictures
// are drawn from the package the game loaded, not from a second open of the file (removed here
// once loaded). D's own font is truncated: one error line names it and the next font serves.
TEST(DesktopDataFolder, EverythingComesFromTheOneDataFolder) {
    // A copy of the whole data folder: it goes however the test ends, and the game's data
    // folder is set back, so that an early failure leaves neither behind.
    testing_support::TempFolder folder("desktop-data");
    const fs::path data = folder.path() / "data";
    struct DataDirBack {
        ~DataDirBack() { rt::setDataDir({}); }
    } dataDirBack;
    fs::copy(fs::path(GAME_BINARY_DIR) / "data", data, fs::copy_options::recursive);
    fs::create_directories(data / "sprites");
    fs::create_directories(data / "fonts");
    // Pictures of their own, so that a picture drawn from the default data folder shows.
    testing_support::writeSolidPicture(data / "sprites" / "marker.png", 20, 20, 0xFF12C456);
    testing_support::writeSolidPicture(data / "hint.png", 256, 192, 0xFF3366AA);
    {
        std::ifstream in(data / "hint.png", std::ios::binary);
        std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        ASSERT_TRUE(rt::writePackage(data / "tip.pak", {{"2-1", rt::Bytes(png.begin(), png.end())}},
                                     &error))
            << error;
        std::ifstream font(rt::sdl::latinFontCandidates().back(), std::ios::binary);
        std::string head(2000, '\0');
        font.read(head.data(), std::streamsize(head.size()));
        std::ofstream(data / "fonts" / "DejaVuSans.ttf", std::ios::binary) << head;
    }

    testing_support::LogCapture log;
    game::GameOptions options;
    options.dataDir = data;
    options.store = std::make_shared<rt::MemoryStore>();
    std::string error;
    std::unique_ptr<rt::World> world = game::makeWorld(options, &error);
    ASSERT_TRUE(world) << error;
    rt::HeadlessRunner runner(*world);
    // The background load takes real time; a hang guard, not a speed goal.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!rt::ContentPackage::loaded(data / "tip.pak") &&
           std::chrono::steady_clock::now() < giveUp) {
        runner.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(rt::ContentPackage::loaded(data / "tip.pak"), nullptr) << "the game loads the hints";
    fs::remove(data / "tip.pak");
    EXPECT_EQ(rt::TextResources().folder(), data / "texts");

    // An overlay canvas in pixels over the main scene: a hint picture at its native size, the
    // data folder's sprite and a text.
    rt::Object* canvas = world->createObject("probe");
    canvas->makeRect();
    canvas->addComponent<rt::Canvas>()->setSortingOrder(100);
    auto place = [&](const char* name, rt::Vec2 pos, rt::Vec2 size) {
        rt::Object* o = world->createObject(name, canvas);
        o->makeRect();
        o->setAnchors({0, 1}, {0, 1});
        o->setPivot({0, 1});
        o->setAnchoredPosition(pos);
        o->setSizeDelta(size);
        return o;
    };
    place("hint", {0, 0}, {256, 192})->addComponent<rt::Image>()->setSprite("2-1");
    place("marker", {300, 0}, {20, 20})->addComponent<rt::Image>()->setSprite("marker");
    auto* text = place("words", {0, -300}, {300, 80})->addComponent<rt::Text>();
    text->setText("Hello");
    text->setFontSize(40);
    text->setColor({1, 1, 1, 1});

    const fs::path shot = data / "shot.png";
    ASSERT_TRUE(rt::renderScreenshot(*world, 450, 800, shot));
    Picture p(shot);
    ASSERT_TRUE(p.ok());
    for (auto [x, y] : {std::pair{10, 10}, {128, 96}, {250, 190}})
        EXPECT_TRUE(near(p.at(x, y), {0x33, 0x66, 0xAA})) << "hint picture at " << x << ", " << y;
    EXPECT_TRUE(near(p.at(310, 10), {0x12, 0xC4, 0x56})) << "the data folder's sprite";
    int ink = 0;
    for (int y = 300; y < 380; ++y)
        for (int x = 0; x < 300; ++x) ink += p.at(x, y).r > 200 && p.at(x, y).b > 200;
    EXPECT_GT(ink, 100) << "the text is drawn with the next font";
    EXPECT_EQ(log.errors().size(), 1u) << testing::PrintToString(log.errors());
    EXPECT_TRUE(log.hasError({(data / "fonts" / "DejaVuSans.ttf").string(), "cannot be opened"}));

    world.reset();
}

TEST(DesktopOptions, WindowSizes) {
    struct Case {
        const char* text;
        bool ok;
        int w, h;
    };
    for (auto c :
         {Case{"450x800", true, 450, 800}, Case{"640X1136", true, 640, 1136},
          Case{"x800", false, 0, 0}, Case{"450x", false, 0, 0}, Case{"0x800", false, 0, 0},
          Case{"-4x5", false, 0, 0}, Case{"45 x 80", false, 0, 0}, Case{"99999x5", false, 0, 0}}) {
        auto size = rt::parseWindowSize(c.text);
        EXPECT_EQ(size.has_value(), c.ok) << c.text;
        if (size) {
            EXPECT_EQ(*size, (std::pair{c.w, c.h})) << c.text;
        }
    }
}

// Any window size, asked for or the default, fits the display's usable area with room for the
// title bar, keeping its shape.
TEST(DesktopOptions, WindowSizeIsFittedToTheDisplayKeepingItsShape) {
    struct Case {
        int w, h, usableW, usableH, fitW, fitH;
    };
    for (auto c : {Case{450, 800, 1920, 1080, 450, 800},    // fits as it is
                   Case{900, 1600, 800, 1000, 528, 940},    // too tall: the header stays on screen
                   Case{450, 800, 1920, 700, 360, 640},     // the default on a low display
                   Case{2000, 300, 1000, 1080, 1000, 150},  // too wide
                   Case{640, 1136, 640, 1196, 640, 1136}}) {  // exactly fits
        auto [w, h] = rt::fitWindowSize(c.w, c.h, c.usableW, c.usableH);
        EXPECT_EQ(w, c.fitW) << c.w << "x" << c.h << " on " << c.usableW << "x" << c.usableH;
        EXPECT_EQ(h, c.fitH) << c.w << "x" << c.h << " on " << c.usableW << "x" << c.usableH;
        EXPECT_NEAR(double(w) / h, double(c.w) / c.h, 0.01);
    }
}

// --- the window on the dummy video driver
// ----------------------------------------------------------

class PauseProbe : public rt::Component {
public:
    RT_COMPONENT(PauseProbe)
    std::vector<bool> pauses;

protected:
    void onApplicationPause(bool paused) override { pauses.push_back(paused); }
};

class WindowTest : public ::testing::Test {
protected:
    WindowTest() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    /// Window options asking for `width` x `height` pixels.
    static rt::DesktopOptions windowOf(int width, int height) {
        rt::DesktopOptions options;
        options.windowWidth = width;
        options.windowHeight = height;
        return options;
    }

    /// A canvas over the whole screen with a button on its upper half, `inset` pixels inside
    /// each of that half's edges, counting its clicks in `clicks`; returns the button's object.
    static rt::Object* addUpperHalfButton(rt::World& world, float inset, int& clicks) {
        rt::Object* canvasObject = world.createObject("Canvas");
        canvasObject->makeRect();
        canvasObject->addComponent<rt::Canvas>();
        rt::Object* top = world.createObject("top", canvasObject);
        top->makeRect();
        top->setAnchors({0, 0.5f}, {1, 1});
        top->setSizeDelta({-2 * inset, -2 * inset});
        top->addComponent<rt::Image>();
        top->addComponent<rt::Button>()->addListener(*top, [&clicks] { ++clicks; });
        return top;
    }

    /// Queues a left click (button down, then up) on window pixel (x, y).
    static void pushClick(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
    }

    /// Queues a window event of the kind `event`.
    static void pushWindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }
};

TEST_F(WindowTest, MouseTouchKeysAndFocusReachTheWorld) {
    rt::World world;
    rt::DesktopApp app(world, windowOf(180, 320));
    ASSERT_TRUE(app.open()) << app.error();
    EXPECT_EQ(app.width(), 180);
    EXPECT_EQ(app.height(), 320);

    int clicks = 0;
    rt::Object* top = addUpperHalfButton(world, 0, clicks);
    auto* probe = top->addComponent<PauseProbe>();

    pushClick(90, 40);  // window y grows downward: this is in the upper half
    ASSERT_TRUE(app.frame());
    EXPECT_EQ(clicks, 1);

    pushClick(90, 300);  // the lower half: nothing there
    app.frame();
    EXPECT_EQ(clicks, 1);

    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;  // a finger, in normalised window coordinates
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.1f;
    push(e);
    e.type = SDL_FINGERUP;
    push(e);
    app.frame();
    EXPECT_EQ(clicks, 2);

    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    push(e);
    app.frame();
    EXPECT_TRUE(world.system<rt::Input>().keyDown(rt::Key::Escape));

    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_HIDDEN;
    push(e);
    e.window.event = SDL_WINDOWEVENT_SHOWN;
    push(e);
    app.frame();
    EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));
    EXPECT_NE(world.findSystem<rt::AudioSystem>(), nullptr);

    e = {};
    e.type = SDL_QUIT;
    push(e);
    EXPECT_FALSE(app.frame());
}

// Runs window frames until `done` (at most a few seconds of real time).
template <typename Done>
void framesUntil(rt::DesktopApp& app, Done done) {
    for (int i = 0; i < 300 && !done(); ++i) app.frame();
}

// A minimized window is the app in the background, as on a phone: the pause reaches the game,
// game time and the sounds stop, and both come back on restore. Losing the focus alone is no
// background: no pause reaches the game (its pause menu would lose its stopped time on the
// resume) and it runs on. No resume is ever sent without a pause before it.
TEST_F(WindowTest, MinimizedWindowStopsTheGameAndFocusLossChangesNothing) {
    rt::World world;
    rt::DesktopApp app(world, windowOf(180, 320));
    ASSERT_TRUE(app.open()) << app.error();
    auto* probe = world.createObject("probe")->addComponent<PauseProbe>();
    auto& audio = world.system<rt::AudioSystem>();
    auto music = audio.loadClip("music", testing_support::makeWav(0.3));
    ASSERT_TRUE(music);
    ASSERT_NE(audio.device().start(music, 1, true), 0u);
    const bool mixer = audio.device().name() == "sdl";

    // Start-up: the window is shown and gets the focus; the game was never paused.
    pushWindowEvent(SDL_WINDOWEVENT_SHOWN);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    framesUntil(app, [&] { return world.time().time > 0.05; });
    EXPECT_TRUE(probe->pauses.empty()) << "a resume without a pause";

    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    app.frame();
    EXPECT_TRUE(app.inBackground());
    EXPECT_EQ(probe->pauses, (std::vector<bool>{true}));
    const double minimizedAt = world.time().time;
    const uint64_t frameAt = world.time().frame;
    for (int i = 0; i < 3; ++i) app.frame();
    EXPECT_EQ(world.time().time, minimizedAt) << "game time went on in the background";
    EXPECT_EQ(world.time().frame, frameAt);
    if (mixer) {
        EXPECT_GE(Mix_Paused(-1), 1) << "the music went on in the background";
    }

    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    framesUntil(app, [&] { return world.time().time > minimizedAt + 0.05; });
    EXPECT_FALSE(app.inBackground());
    EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));
    EXPECT_GT(world.time().time, minimizedAt);
    EXPECT_LT(world.time().time, minimizedAt + 1.0) << "the time in the background counted";
    if (mixer) {
        EXPECT_EQ(Mix_Paused(-1), 0);
    }

    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    app.frame();
    EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false})) << "the focus sent a resume";

    // Focus lost alone: nothing is sent; the game runs on.
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    app.frame();
    const double unfocusedAt = world.time().time;
    framesUntil(app, [&] { return world.time().time > unfocusedAt + 0.05; });
    EXPECT_GT(world.time().time, unfocusedAt);
    EXPECT_FALSE(app.inBackground());
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    app.frame();
    EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));
}

// A mouse position names a pixel; it stands for the pixel's centre. A button whose edges lie a
// third of a pixel inside the window's edges takes clicks on the window's first and last rows
// and columns, as every pixel it covers the most of does.
TEST_F(WindowTest, ThePointerMapsThePixelCentre) {
    rt::World world;
    rt::DesktopApp app(world, windowOf(333, 577));
    ASSERT_TRUE(app.open()) << app.error();
    int clicks = 0;
    addUpperHalfButton(world, 0.3f, clicks);
    for (auto [x, y] : {std::pair{0, 0}, {332, 0}, {0, 287}, {166, 100}}) {
        pushClick(x, y);
        const int before = clicks;
        app.frame();
        EXPECT_EQ(clicks, before + 1) << "pixel " << x << ", " << y;
    }
}

// The window opened last in this process.
SDL_Window* newestWindow() {
    SDL_Window* newest = nullptr;
    for (Uint32 id = 1; id < 10000; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) newest = w;
    return newest;
}

// A window resized after it opened (by the player, or by a window manager that fills the
// display, as the CI's does) keeps the screen the game was fitted to: the picture is scaled to
// fit with bars beside it, and the pointer is mapped back into it. A window of exactly twice the
// size is scaled as well, not drawn unscaled into its corner.
TEST_F(WindowTest, AResizedWindowKeepsItsScreenAndScalesThePicture) {
    struct Click {
        int x, y;
        bool hits;
    };
    struct Size {
        const char* what;
        int w, h;
        std::vector<Click> clicks;
        std::vector<std::pair<int, int>> red, black;  // window pixels of the button, of no picture
    };
    const Size sizes[] = {
        // Twice as wide, a quarter taller: the picture is 225x400, from x 67 to 292.
        {"wider",
         360,
         400,
         {{180, 100, true},
          {70, 10, true},
          {289, 190, true},
          {20, 100, false},
          {340, 100, false},
          {180, 300, false}},
         {{180, 100}},
         {{20, 100}, {340, 100}}},
        // Exactly twice the size: the picture fills the window at twice its scale.
        {"twice",
         360,
         640,
         {{300, 50, true}, {350, 300, true}, {180, 330, false}, {300, 600, false}},
         {{300, 50}, {350, 300}, {10, 10}},
         {{300, 600}, {10, 400}}},
    };
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.what);
        rt::World world;
        rt::DesktopApp app(world, windowOf(180, 320));
        ASSERT_TRUE(app.open()) << app.error();
        int clicks = 0;
        addUpperHalfButton(world, 0, clicks)->getComponent<rt::Image>()->setColor(kRed);

        SDL_Window* window = newestWindow();
        ASSERT_NE(window, nullptr);
        SDL_SetWindowSize(window, size.w, size.h);
        for (int i = 0; i < 3; ++i) app.frame();
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        ASSERT_EQ(w, size.w);
        ASSERT_EQ(h, size.h);
        EXPECT_EQ(app.width(), 180) << "the game's screen follows the window";
        EXPECT_EQ(app.height(), 320);

        for (Click c : size.clicks) {
            pushClick(c.x, c.y);
            const int before = clicks;
            app.frame();
            EXPECT_EQ(clicks, before + (c.hits ? 1 : 0)) << "window pixel " << c.x << ", " << c.y;
        }

        // What the window shows: the red upper half inside the picture, black around it.
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        ASSERT_NE(surface, nullptr);
        SDL_Surface* shown = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        ASSERT_NE(shown, nullptr);
        auto at = [&](std::pair<int, int> p) {
            return static_cast<const Uint32*>(
                       shown->pixels)[p.second * shown->pitch / 4 + p.first] &
                   0xFFFFFF;
        };
        for (auto p : size.red) EXPECT_EQ(at(p), 0xFF0000u) << p.first << ", " << p.second;
        for (auto p : size.black) EXPECT_EQ(at(p), 0x000000u) << p.first << ", " << p.second;
        SDL_FreeSurface(shown);
    }
}

// The frame loop keeps to about 60 frames a second by the clock, even where the renderer says
// it waits for vertical sync and does not (SDL's software renderer, as on the dummy display).
// Only a lower bound is checked: a busy machine makes frames slower, never faster. The first
// frame is one frame long, however long the game took to load after the window opened.
TEST_F(WindowTest, FramesKeepToSixtyASecondWhateverTheRendererSays) {
    rt::World world;
    rt::DesktopApp app(world, windowOf(180, 320));
    ASSERT_TRUE(app.open()) << app.error();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // loading the game
    app.frame();
    EXPECT_NEAR(world.time().unscaledTime, 1.0 / 60, 1e-6) << "the loading counted as game time";
    const auto begun = std::chrono::steady_clock::now();
    for (int i = 0; i < 30; ++i) app.frame();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begun;
    EXPECT_GE(took.count(), 30 * 0.015) << "30 frames ran uncapped";
}

TEST(DesktopNoDisplay, OpenFailsWithAClearMessage) {
    // Asked for X11 without a display, and left to SDL's choice, which then falls back to a
    // driver that draws nowhere: both are no display for a person.
    struct SavedEnv {
        std::vector<std::pair<std::string, std::optional<std::string>>> saved;
        SavedEnv() {
            for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
                const char* v = std::getenv(name);
                saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            }
        }
        ~SavedEnv() {
            for (auto& [name, value] : saved) {
                if (value)
                    setenv(name.c_str(), value->c_str(), 1);
                else
                    unsetenv(name.c_str());
            }
        }
    } restoreAfterwards;
    for (const char* driver : {"x11", ""}) {
        SCOPED_TRACE(driver);
        if (*driver)
            setenv("SDL_VIDEODRIVER", driver, 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        rt::World world;
        rt::DesktopApp app(world);
        testing_support::LogCapture log;
        EXPECT_FALSE(app.open());
        EXPECT_EQ(app.error(), "no display found: set DISPLAY or run with --headless");
        EXPECT_TRUE(log.hasError({"no display found"}));
        EXPECT_FALSE(app.frame());
        EXPECT_EQ(app.run(), 1);
    }
    // Failed attempts must not leave SDL's video running with a driver that draws nowhere.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// --- SDL_mixer
// --------------------------------------------------------------------------------------

TEST(DesktopAudio, MixerPlaysClipsAndRefusesCorruptOnes) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::unique_ptr<rt::AudioDevice> device = rt::createDesktopAudioDevice();
    ASSERT_TRUE(device);
    std::string error;
    auto clip = device->decode("tone", testing_support::makeWav(0.3), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_NEAR(clip->length(), 0.3, 0.01);
    EXPECT_EQ(device->decode("junk", std::vector<std::uint8_t>{'R', 'I', 'F', 'F', 0, 0}, error),
              nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(device->decode("empty", {}, error), nullptr);

    rt::VoiceId a = device->start(clip, 0.5f, false);
    rt::VoiceId b = device->start(clip, 0.0f, true);  // silent, still playing
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_TRUE(device->playing(a));
    EXPECT_TRUE(device->playing(b));
    device->setGain(b, 1);
    device->stop(b);
    EXPECT_FALSE(device->playing(b));
    device->stop(a);
    EXPECT_FALSE(device->playing(a));

    // Through a source, the same as on the silent mixer.
    rt::World world;
    auto& audio = world.addSystem(std::make_unique<rt::AudioSystem>(world, std::move(device)));
    auto* source = world.createObject("sound")->addComponent<rt::AudioSource>();
    auto music = audio.loadClip("music", testing_support::makeWav(0.2));
    ASSERT_TRUE(music);
    source->setClip(music);
    source->setMute(true);
    source->play();
    EXPECT_TRUE(source->isPlaying());
    source->stop();
    EXPECT_FALSE(source->isPlaying());
}

// Both sound devices check a clip the same way: a damaged clip is refused by each with the same
// reason, and loading it is one error line naming it.
TEST(DesktopAudio, BothDevicesRefuseTheSameDamagedClipsWithOneLineEach) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const auto good = testing_support::makeWav(0.3);
    auto with32 = [&](std::size_t at, std::uint32_t v) {
        auto b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
        return b;
    };
    auto with16 = [&](std::size_t at, std::uint16_t v) {
        auto b = good;
        b[at] = std::uint8_t(v);
        b[at + 1] = std::uint8_t(v >> 8);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"cut to 60 bytes", std::vector<std::uint8_t>(good.begin(), good.begin() + 60)},
        {"data size 0x7fffffff", with32(40, 0x7fffffff)},
        {"no RIFF header", std::vector<std::uint8_t>{'R', 'I', 'F', 'X', 0, 0, 0, 0}},
        {"zero rate", with32(24, 0)},
        {"unknown encoding", with16(20, 0x55)},
        {"format chunk cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 30)},
        // Format fields that the mixer cannot decode: the silent mixer used to take these, and
        // the window only said so at the clip's first play.
        {"no channels", with16(22, 0)},
        {"nine channels", with16(22, 9)},
        {"12-bit samples", with16(34, 12)},
        {"no bits per sample", with16(34, 0)},
        {"16-bit floating point", with16(20, 3)},
        {"block size of one and a half samples", with16(32, 3)},
        {"block size of half a sample", with16(32, 1)},
        {"rate beyond the mixer's", with32(24, 0x80000000u)},
        {"extensible header without its extension", with16(20, 0xFFFE)},
        {"extensible header of an unknown encoding",
         [] {
             auto b = testing_support::makeWavOf({.extensible = true}, 0.3);
             b[44] = 0x55;  // the sub-format GUID's encoding
             return b;
         }()},
    };
    rt::World sdlWorld, silentWorld;
    auto& sdl = sdlWorld.addSystem(
        std::make_unique<rt::AudioSystem>(sdlWorld, rt::createDesktopAudioDevice()));
    auto& silent = silentWorld.addSystem(std::make_unique<rt::AudioSystem>(
        silentWorld, std::make_unique<rt::HeadlessAudioDevice>()));
    ASSERT_EQ(sdl.device().name(), "sdl") << "the mixer did not open on the dummy audio driver";
    for (const Case& c : cases) {
        std::string sdlWhy, silentWhy;
        EXPECT_EQ(sdl.device().decode("clip", c.bytes, sdlWhy), nullptr) << c.what;
        EXPECT_EQ(silent.device().decode("clip", c.bytes, silentWhy), nullptr) << c.what;
        EXPECT_EQ(sdlWhy, silentWhy) << c.what;
        testing_support::LogCapture log;
        EXPECT_EQ(sdl.loadClip("L4,8ZhaZhiJi", c.bytes, "audio.pak"), nullptr) << c.what;
        ASSERT_EQ(log.errors().size(), 1u) << c.what;
        EXPECT_TRUE(log.hasError({"'L4,8ZhaZhiJi'", "audio.pak"})) << c.what;
    }
    // Good clips of each kind the mixer decodes: the same length on both, and each plays without
    // an error line (none is refused when it is first played).
    using testing_support::WavFormat;
    const WavFormat formats[] = {
        {},
        {.channels = 2, .rate = 44100},
        {.bits = 8},
        {.bits = 24},
        {.bits = 32},
        {.encoding = 3, .bits = 32},
        {.channels = 6, .rate = 48000},
        {.extensible = true},
        {.encoding = 3, .channels = 2, .bits = 32, .extensible = true},
    };
    for (const WavFormat& f : formats) {
        const std::string what = "encoding " + std::to_string(f.encoding) + ", " +
                                 std::to_string(f.channels) + " channels of " +
                                 std::to_string(f.bits) + " bits" +
                                 (f.extensible ? ", extensible" : "");
        const auto bytes = testing_support::makeWavOf(f, 0.25);
        std::string why;
        testing_support::LogCapture log;
        auto a = sdl.device().decode("tone", bytes, why);
        auto b = silent.device().decode("tone", bytes, why);
        ASSERT_TRUE(a && b) << what << ": " << why;
        EXPECT_DOUBLE_EQ(a->length(), b->length()) << what;
        EXPECT_NEAR(a->length(), 0.25, 1e-3) << what;
        EXPECT_NE(sdl.device().start(a, 1, false), 0u) << what;
        EXPECT_TRUE(log.errors().empty()) << what << ": " << log.errors().front();
    }
}

}  // namespace
