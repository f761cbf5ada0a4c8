// The room in view fills the game's picture from side to side: no strip of the neighbouring room
// and no empty strip shows beside it, at the level start and after every swipe, on screens of
// several shapes, while the banner keeps its strip at the foot of the screen and after the player
// closed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads_fixture.h"
#include "framework/SliderControl.h"
#include "platform/advert_standin.h"
#include "platform/headless.h"
#include "platform/test_player.h"
#include "platform/widgets.h"
#include "support/main_scene.h"

namespace {

struct Span {
    float left, right;
};

/// The screen columns an interface object covers.
Span screenSpan(const rt::Object& o) {
    rt::Vec3 corners[4];
    o.worldCorners(corners);
    const rt::Canvas* canvas = rt::Canvas::rootCanvasOf(o);
    const rt::Camera* camera = canvas ? canvas->eventCamera() : nullptr;
    Span s{1e9f, -1e9f};
    for (const rt::Vec3& c : corners) {
        const float x = rt::worldToScreenPoint(camera, c).x;
        s.left = std::min(s.left, x);
        s.right = std::max(s.right, x);
    }
    return s;
}

class RoomsGame {
public:
    RoomsGame(int width, int height) {
        game::GameOptions options;
        options.dataDir = testing_support::kBuildData;
        options.store = std::make_shared<rt::MemoryStore>();
        options.adverts = ads_testing::shortAdverts();
        options.beforeScene = [width, height](rt::World& w, std::string&) {
            w.addSystem(std::make_unique<rt::Screen>(width, height));
            return true;
        };
        std::string error;
        world = game::makeWorld(options, &error);
        EXPECT_TRUE(world) << error;
        if (world) player = std::make_unique<rt::TestPlayer>(*world);
    }

    /// Plays walkthrough lines to their end, giving background package loads real time.
    void walk(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        std::vector<game::WalkLine> parsed;
        std::string error;
        ASSERT_TRUE(game::parseWalkthrough(text, "rooms", parsed, &error)) << error;
        game::Walkthrough script("rooms", std::move(parsed));
        for (int frame = 0; frame < 100000 && script.step(*world); ++frame) {
            rt::HeadlessRunner(*world).frames(1);
            if (rt::pendingPackageLoads() > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(script.finished()) << script.report();
        ASSERT_FALSE(script.failed()) << script.report();
    }

    /// Checks that the room the pager settled on is `room` and that it covers, from its left
    /// edge to its right, exactly the columns the game camera draws.
    void expectRoomFills(int room) const {
        rt::Object* view = game::findForWalk(*world, "Scroll View");
        ASSERT_TRUE(view);
        auto* pager = view->getComponent<game::SliderControl>();
        ASSERT_TRUE(pager);
        EXPECT_EQ(pager->roomNow, room);
        ASSERT_GE(pager->roomList.size(), size_t(room));
        const rt::Object* shown = pager->roomList[size_t(room - 1)].get();
        ASSERT_TRUE(shown);
        const rt::Object* camera = game::findForWalk(*world, "Main Camera");
        ASSERT_TRUE(camera && camera->getComponent<rt::Camera>());
        const rt::Rect picture = camera->getComponent<rt::Camera>()->pixelRect();
        const Span r = screenSpan(*shown);
        EXPECT_NEAR(r.left, picture.x, 0.5f) << "room " << room << "'s left edge";
        EXPECT_NEAR(r.right, picture.x + picture.w, 0.5f) << "room " << room << "'s right edge";
        // The view clips the rooms to itself: it must not be wider than the room in it.
        const Span v = screenSpan(*view);
        EXPECT_NEAR(v.right - v.left, r.right - r.left, 0.5f) << "the scroll view's width";
    }

    std::unique_ptr<rt::World> world;
    std::unique_ptr<rt::TestPlayer> player;
};

struct Screen {
    int width, height;
};

class RoomsInView : public ::testing::TestWithParam<Screen> {};

// The default window, a small phone window, the design screen, a tall phone, a tablet (bars
// beside the game) and a landscape window.
INSTANTIATE_TEST_SUITE_P(Screens, RoomsInView,
                         ::testing::Values(Screen{450, 800}, Screen{360, 640}, Screen{640, 1136},
                                           Screen{1080, 2340}, Screen{1536, 2048},
                                           Screen{1280, 720}),
                         [](const ::testing::TestParamInfo<Screen>& p) {
                             return std::to_string(p.param.width) + "x" +
                                    std::to_string(p.param.height);
                         });

// Level 22 has two rooms and level 6 three; each swipe is long enough to reach the next room.
TEST_P(RoomsInView, TheRoomInViewFillsThePictureWithAndWithoutTheBanner) {
    struct Level {
        int number;
        std::vector<std::pair<std::string, int>> swipes;  // the swipe, the room it reaches
    };
    const Level levels[] = {
        {22, {{"swipe -300", 2}, {"swipe 300", 1}}},
        {6, {{"swipe -300", 2}, {"swipe -300", 3}, {"swipe 300", 2}, {"swipe 300", 1}}},
    };
    for (const Level& level : levels) {
        SCOPED_TRACE("level " + std::to_string(level.number));
        RoomsGame g(GetParam().width, GetParam().height);
        ASSERT_TRUE(g.world);
        ASSERT_NO_FATAL_FAILURE(g.walk({"start " + std::to_string(level.number)}));
        rt::AdvertStandIn* ads = rt::AdvertStandIn::of(*g.world);
        ASSERT_TRUE(ads);
        for (int i = 0; i < 600 && !ads->banner().shown; ++i) g.player->frames(1);
        ASSERT_TRUE(ads->banner().shown) << "the level start shows the banner";
        g.player->frames(2);
        ASSERT_GT(rt::Screen::of(*g.world).reservedBottom(), 0) << "the banner keeps its strip";
        {
            SCOPED_TRACE("with the banner");
            g.expectRoomFills(1);
            for (const auto& [swipe, room] : level.swipes) {
                SCOPED_TRACE(swipe);
                ASSERT_NO_FATAL_FAILURE(g.walk({swipe, "wait 1"}));
                g.expectRoomFills(room);
            }
        }
        // The player closes the banner: its strip goes and the game takes the whole screen.
        g.player->tapAt(ads->layout().bannerClose.center());
        g.player->frames(3);
        ASSERT_FALSE(ads->banner().shown);
        ASSERT_EQ(rt::Screen::of(*g.world).reservedBottom(), 0);
        SCOPED_TRACE("without the banner");
        g.expectRoomFills(1);
        for (const auto& [swipe, room] : level.swipes) {
            SCOPED_TRACE(swipe);
            ASSERT_NO_FATAL_FAILURE(g.walk({swipe, "wait 1"}));
            g.expectRoomFills(room);
        }
    }
}

}  // namespace
