// The tutorial spotlight: the mask hands taps on to the lit element only, and the circle opens
// wide on each new target and closes onto it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/EventPermeate.h"
#include "framework/Guide.h"
#include "framework/registerFramework.h"
#include "platform/input.h"
#include "platform/scene_file.h"
#include "platform/test_player.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "support/log_capture.h"

namespace {

/// Records which pointer events reach its object.
class PointerLog : public rt::Component,
                   public rt::PointerDownHandler,
                   public rt::PointerUpHandler,
                   public rt::PointerClickHandler,
                   public rt::BeginDragHandler,
                   public rt::DragHandler,
                   public rt::EndDragHandler,
                   public rt::SubmitHandler {
public:
    RT_COMPONENT(PointerLog)
    std::vector<rt::EventKind> seen;
    void onPointerDown(rt::PointerEvent&) override { seen.push_back(rt::EventKind::PointerDown); }
    void onPointerUp(rt::PointerEvent&) override { seen.push_back(rt::EventKind::PointerUp); }
    void onPointerClick(rt::PointerEvent&) override { seen.push_back(rt::EventKind::PointerClick); }
    void onBeginDrag(rt::PointerEvent&) override { seen.push_back(rt::EventKind::BeginDrag); }
    void onDrag(rt::PointerEvent&) override { seen.push_back(rt::EventKind::Drag); }
    void onEndDrag(rt::PointerEvent&) override { seen.push_back(rt::EventKind::EndDrag); }
    void onSubmit(rt::PointerEvent&) override { seen.push_back(rt::EventKind::Submit); }
};

// Three buttons under a full-screen mask; "tipButton" and "Button3" are the two spotlight
// targets, "other" lies beside them and overlaps "Button3"'s right end in front of it.
constexpr const char* kScene = R"({"name": "Canvas", "rect": [640, 1136],
  "components": {"Canvas": {}, "CanvasScaler": {}}, "children": [
  {"name": "tipButton", "rect": [100, 100], "pos": [-200, 300], "components": {"Image": {}, "Button": {}}},
  {"name": "Button3", "rect": [200, 60], "pos": [150, -200], "components": {"Image": {}, "Button": {}}},
  {"name": "other", "rect": [100, 100], "pos": [250, -200], "components": {"Image": {}, "Button": {}}},
  {"name": "mask", "rect": {"anchor": "stretch"},
   "components": {"Image": {"color": "#000000B0"}, "Guide": {}, "EventPermeate": {}}}]})";

class FrameworkGuide : public ::testing::Test {
protected:
    void build(int width = 640, int height = 1136) {
        rt::registerPlatformComponents();
        game::registerFrameworkComponents();
        world = std::make_unique<rt::World>();
        world->addSystem(std::make_unique<rt::Screen>(width, height));
        player = std::make_unique<rt::TestPlayer>(*world);
        std::string error;
        auto tmpl = world->templates().compile(kScene, "guide.json", "guide", &error);
        ASSERT_TRUE(tmpl) << error;
        canvas = world->instantiate(*tmpl);
        for (const char* name : {"tipButton", "Button3", "other"}) {
            rt::Object* o = canvas->find(name);
            logs.push_back(o->addComponent<PointerLog>());
            o->getComponent<rt::Button>()->addListener(*o,
                                                       [this, name] { clicks.push_back(name); });
        }
        player->frames(1);
    }
    rt::Object& at(const char* name) const { return *canvas->find(name); }
    game::Guide& guide() const { return *at("mask").getComponent<game::Guide>(); }
    rt::Material& material() const { return at("mask").getComponent<rt::Image>()->material(); }
    PointerLog& log(const char* name) const { return *at(name).getComponent<PointerLog>(); }
    /// Taps the screen point of canvas point (x, y) relative to the object's centre.
    void tapNear(const char* name, float dx, float dy) {
        rt::Vec2 p = rt::TestPlayer::screenPoint(at(name));
        const float scale = rt::Screen::of(*world).designScale();
        player->tapAt({p.x + dx * scale, p.y + dy * scale});
        player->frames(1);
    }

    std::unique_ptr<rt::World> world;
    std::unique_ptr<rt::TestPlayer> player;
    rt::Object* canvas = nullptr;
    std::vector<PointerLog*> logs;
    std::vector<std::string> clicks;
};

TEST_F(FrameworkGuide, OnlyTheSpotlitElementTakesTaps) {
    build();
    guide().p1();
    player->frames(1);
    EXPECT_EQ(at("mask").getComponent<game::EventPermeate>()->target.get(), &at("tipButton"));

    struct Tap {
        const char* on;
        float dx, dy;
        const char* clicked;  // nullptr: nothing reacts
    };
    // Before p2 only "tipButton" is lit, after it only "Button3"; "other" never is. The tap on
    // Button3's right end lands where "other" lies in front of it: the lit element still gets
    // it, and "other" does not.
    const std::vector<std::pair<const char*, std::vector<Tap>>> stages = {
        {"p1",
         {{"other", 0, 0, nullptr},
          {"Button3", 0, 0, nullptr},
          {"tipButton", 70, 0, nullptr},
          {"tipButton", 0, 0, "tipButton"},
          {"tipButton", 40, -40, "tipButton"}}},
        {"p2",
         {{"tipButton", 0, 0, nullptr},
          {"other", 30, 0, nullptr},
          {"Button3", -60, 0, "Button3"},
          {"Button3", 90, 0, "Button3"}}},
    };
    for (const auto& [stage, taps] : stages) {
        if (std::string(stage) == "p2") guide().p2();
        for (const Tap& tap : taps) {
            SCOPED_TRACE(std::string(stage) + ": tap " + tap.on + " + (" + std::to_string(tap.dx) +
                         ", " + std::to_string(tap.dy) + ")");
            clicks.clear();
            tapNear(tap.on, tap.dx, tap.dy);
            if (tap.clicked)
                EXPECT_EQ(clicks, std::vector<std::string>{tap.clicked});
            else
                EXPECT_TRUE(clicks.empty()) << clicks.front();
        }
    }
}

TEST_F(FrameworkGuide, TapReachesTheLitElementAsDownUpSubmitClickAndDragsDoNot) {
    build();
    guide().p1();
    player->frames(1);
    tapNear("tipButton", 0, 0);
    EXPECT_EQ(log("tipButton").seen,
              (std::vector<rt::EventKind>{rt::EventKind::PointerDown, rt::EventKind::PointerUp,
                                          rt::EventKind::Submit, rt::EventKind::PointerClick}));
    EXPECT_EQ(clicks, std::vector<std::string>{"tipButton"});

    // A drag that starts on the lit element hands on its press and release, nothing else.
    log("tipButton").seen.clear();
    clicks.clear();
    rt::Vec2 from = rt::TestPlayer::screenPoint(at("tipButton"));
    player->swipeScreen(from, {from.x + 30, from.y});
    player->frames(1);
    EXPECT_EQ(log("tipButton").seen,
              (std::vector<rt::EventKind>{rt::EventKind::PointerDown, rt::EventKind::PointerUp}));
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(log("other").seen.empty());
    EXPECT_TRUE(log("Button3").seen.empty());
}

TEST_F(FrameworkGuide, WithoutASpotlightTargetTheMaskPassesNothing) {
    build();
    tapNear("tipButton", 0, 0);
    EXPECT_TRUE(log("tipButton").seen.empty());

    // No shown "Button3": a logged content error, and the mask keeps its old target.
    guide().p1();
    at("Button3").setActive(false);
    testing_support::LogCapture capture;
    guide().p2();
    EXPECT_TRUE(capture.hasError({"Button3"}))
        << (capture.errors().empty() ? "" : capture.errors()[0]);
    EXPECT_EQ(at("mask").getComponent<game::EventPermeate>()->target.get(), &at("tipButton"));
    player->frames(1);
    tapNear("tipButton", 0, 0);
    EXPECT_EQ(clicks, std::vector<std::string>{"tipButton"});
}

struct ScreenCase {
    int width, height;
};

class FrameworkGuideScreens : public FrameworkGuide,
                              public ::testing::WithParamInterface<ScreenCase> {};

// The circle centres on the target in canvas units, opens to the farthest screen corner and
// closes to half the target's diagonal on the next frame; the next target opens it wide again.
TEST_P(FrameworkGuideScreens, CircleOpensWideAndClosesOntoEachTarget) {
    build(GetParam().width, GetParam().height);
    auto* cv = canvas->getComponent<rt::Canvas>();
    const rt::Vec2 half = cv->size() / 2;
    auto farthest = [&](rt::Vec2 c) {
        float d = 0;
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                d = std::max(d, (rt::Vec2{sx * half.x, sy * half.y} - c).length());
        return d;
    };
    struct Step {
        void (game::Guide::*spot)();
        rt::Vec2 centre;
        float closed;
    } steps[] = {
        {&game::Guide::p1, {-200, 300}, std::sqrt(100.0f * 100 + 100 * 100) / 2},
        {&game::Guide::p2, {150, -200}, std::sqrt(200.0f * 200 + 60 * 60) / 2},
        {&game::Guide::p1, {-200, 300}, std::sqrt(100.0f * 100 + 100 * 100) / 2},
    };
    for (const Step& s : steps) {
        (guide().*s.spot)();
        const rt::Vec4 c = material().getVector("_Center");
        EXPECT_NEAR(c.x, s.centre.x, 0.05f);
        EXPECT_NEAR(c.y, s.centre.y, 0.05f);
        EXPECT_EQ(c.z, 0);
        EXPECT_EQ(c.w, 0);
        EXPECT_NEAR(material().getFloat("_Silder"), farthest(s.centre), 0.05f);
        EXPECT_NEAR(guide().diameter, s.closed, 0.05f);
        // Closed on the first frame, to well under a pixel, and settled a few frames later.
        player->frames(1);
        EXPECT_NEAR(material().getFloat("_Silder"), s.closed, 0.1f);
        player->frames(3);
        EXPECT_NEAR(material().getFloat("_Silder"), s.closed, 0.01f);
        EXPECT_NEAR(guide().current, s.closed, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(FrameworkGuide, FrameworkGuideScreens,
                         ::testing::Values(ScreenCase{640, 1136}, ScreenCase{1080, 2340},
                                           ScreenCase{1536, 2048}),
                         [](const ::testing::TestParamInfo<ScreenCase>& p) {
                             return std::to_string(p.param.width) + "x" +
                                    std::to_string(p.param.height);
                         });

}  // namespace
