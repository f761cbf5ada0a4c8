// Widgets: canvas fitting, cameras and conversions, the scroll view and its scrollbar, buttons
// and their scene bindings, images and their materials, and widget fields in scene files.
#include "platform/widgets.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene_file.h"
#include "support/log_capture.h"

namespace {

using rt::Rect;
using rt::Vec2;
using rt::Vec3;

// Each component is compared on its own, so the tolerance bounds the error per axis, not the
// distance between the points. Callers dealing in pixels or rounded expectations pass a wider one
// than the default 1e-3.
void expectNear(Vec2 a, Vec2 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}
void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Every test gets its own world and screen. The helpers return objects owned by that world, so the
// pointers they hand out must not outlive the fixture or a destroy() followed by a step.
class WidgetsTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so the registration runs again and again in one
    // process and has to tolerate being repeated.
    WidgetsTest() {
        rt::registerPlatformComponents();
        // The world takes ownership of the Screen; the fixture keeps only its address, so that
        // tests can change the size later.
        screen = &world.addSystem(std::make_unique<rt::Screen>());
    }
    rt::Camera* camera(Vec3 position, float orthographicSize) {
        rt::Object* o = world.createObject("Main Camera");
        o->setLocalPosition(position);
        auto* c = o->addComponent<rt::Camera>();
        c->setOrthographicSize(orthographicSize);
        return c;
    }
    // Without a camera the render mode stays at its default, which the tests rely on being the
    // overlay. With one, the canvas is tied to that camera. The match value goes to the scaler: 0
    // follows the width, 1 the height.
    rt::Canvas* canvas(rt::Camera* cam = nullptr, float match = 0) {
        rt::Object* o = world.createObject("Canvas");
        auto* scaler = o->addComponent<rt::CanvasScaler>();
        scaler->setMatchWidthOrHeight(match);
        auto* c = o->addComponent<rt::Canvas>();
        if (cam) {
            c->setRenderMode(rt::CanvasRenderMode::Camera);
            c->setWorldCamera(cam);
        }
        // Laid out at once, so that size, scale and corners can be read without stepping the
        // world. The screen size and the camera's viewport must therefore be set before this
        // helper is called.
        c->applyLayout();
        return c;
    }
    // The position is that of the pivot relative to the anchor. The tests count on both starting
    // at the centre, so {0, 0} puts the rectangle in the middle of its parent.
    rt::Object* rect(const char* name, rt::Object* parent, Vec2 pos, Vec2 size) {
        rt::Object* o = world.createObject(name, parent);
        o->makeRect();
        o->setSizeDelta(size);
        o->setAnchoredPosition(pos);
        return o;
    }

    rt::World world;
    rt::Screen* screen = nullptr;
};

// The scale is screen over design size (640 x 1136), and the canvas size is the screen divided by
// it: 1080 / 640 = 1.6875 and 2340 / 1.6875 = 1386.667. A match of 0.5 blends geometrically: 1536
// / 640 = 2.4 and 2048 / 1136 = 1.8028, whose product has the square root 2.0801; the plain
// average, 2.1014, would fail.
TEST_F(WidgetsTest, CanvasScalerMatchesWidthOrHeight) {
    struct Case {
        int width, height;
        float match;
        float scale;
        Vec2 size;
    } cases[] = {
        {640, 1136, 0, 1, {640, 1136}},
        {1080, 2340, 0, 1.6875f, {640, 1386.667f}},
        {720, 1280, 0, 1.125f, {640, 1137.778f}},
        {1536, 2048, 1, 2048.0f / 1136, {851.9f, 1136}},
        {1536, 2048, 0.5f, 2.08013f, {738.4f, 984.55f}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Must come before canvas(), which computes its layout from the current screen.
        screen->setSize(c.width, c.height);
        rt::Canvas* cv = canvas(nullptr, c.match);
        EXPECT_NEAR(cv->scaleFactor(), c.scale, 1e-4);
        expectNear(cv->size(), c.size, 0.1f);
        // An overlay canvas covers the screen, in screen pixels.
        Vec3 corners[4];
        cv->object().worldCorners(corners);
        expectNear(corners[0], {0, 0, 0}, 0.01f);
        expectNear(corners[2], {static_cast<float>(c.width), static_cast<float>(c.height), 0},
                   0.01f);
        // Destruction is carried out by the step, so both lines are needed for the next case to
        // start without this canvas.
        cv->object().destroy();
        world.step(1.0 / 60);
    }
}

// The viewport is 0.75117 * 1536 = 1153.8 pixels wide and 2048 high. Matching the height gives the
// scale 2048 / 1136 = 1.8028, and 1153.8 / 1.8028 is 640, so the canvas gets the design width from
// the viewport and not from the whole screen.
TEST_F(WidgetsTest, CameraCanvasFillsItsCamerasViewport) {
    screen->setSize(1536, 2048);
    rt::Camera* cam = camera({0, 0, -10}, 5.68f);
    cam->setViewport({0.12441f, 0, 0.75117f, 1});
    rt::Canvas* cv = canvas(cam, 1);
    Vec3 corners[4];
    cv->object().worldCorners(corners);
    Rect px = cam->pixelRect();
    // Corner 0 is the bottom left and corner 2 the top right. Together they pin both the position
    // and the extent of the canvas inside the viewport.
    expectNear(rt::worldToScreenPoint(cam, corners[0]), {px.x, px.y}, 0.05f);
    expectNear(rt::worldToScreenPoint(cam, corners[2]), {px.x + px.w, px.y + px.h}, 0.05f);
    expectNear(cv->size(), {640, 1136}, 0.5f);         // the design shape, bars left and right
    EXPECT_NEAR(cv->object().position().z, 90, 1e-3);  // plane distance 100 in front
}

TEST_F(WidgetsTest, ACanvasInsideAnotherIsAPlainRectangle) {
    screen->setSize(1080, 2340);
    rt::Canvas* outer = canvas();
    rt::Object* card = rect("card", &outer->object(), {100, 50}, {300, 200});
    auto* inner = card->addComponent<rt::Canvas>();
    inner->applyLayout();
    world.step(1.0 / 60);
    EXPECT_EQ(rt::Canvas::rootCanvasOf(*card), outer);
    EXPECT_EQ(card->rectSize(), (Vec2{300, 200}));
    EXPECT_EQ(card->anchoredPosition(), (Vec2{100, 50}));
    expectNear(rt::screenPointOf(*card), Vec2{540, 1170} + Vec2{100, 50} * 1.6875f, 0.01f);
}

// The orthographic size is half the visible height: 2 * 5.68 / 1136 = 0.01 units per pixel. The
// point {2, 0, 5} is 1 right of and 2 below the camera, giving 320 + 100 and 568 - 200; the third
// component is the depth from the camera, 5 + 10 = 15, and is needed to convert back.
TEST_F(WidgetsTest, CameraConvertsBetweenWorldAndScreen) {
    rt::Camera* cam = camera({1, 2, -10}, 5.68f);  // 100 pixels per unit on the design screen
    EXPECT_NEAR(cam->unitsPerPixel(), 0.01f, 1e-6);
    expectNear(cam->worldToScreenPoint({1, 2, 0}), {320, 568, 10});
    expectNear(cam->worldToScreenPoint({2, 0, 5}), {420, 368, 15});
    expectNear(cam->screenToWorldPoint({420, 368, 15}), {2, 0, 5});
    cam->setViewport({0.5f, 0.5f, 0.5f, 0.5f});
    Rect r = cam->pixelRect();
    EXPECT_EQ(r.x, 320);
    EXPECT_EQ(r.h, 568);
    // A point straight ahead lands in the middle of the viewport, not of the screen: 320 + 320 / 2
    // = 480 and 568 + 568 / 2 = 852.
    expectNear(cam->worldToScreenPoint({1, 2, 0}), {480, 852, 10});
}

// Turned by 90 degrees and doubled, the 200 x 100 rectangle covers 200 across and 400 up the
// screen around {100, 200}. The point {100, 300} is 100 above the centre, which is 100 / 2 = 50
// along the local x axis.
TEST_F(WidgetsTest, ScreenPointsConvertIntoARectanglesPlane) {
    rt::Canvas* overlay = canvas();
    rt::Object* r = rect("r", &overlay->object(), {0, 0}, {200, 100});
    r->setPosition({100, 200, 0});
    r->setLocalEulerAngles({0, 0, 90});
    r->setLocalScale({2, 2, 1});
    Vec2 local;
    ASSERT_TRUE(rt::screenPointToLocalPointInRectangle(*r, {100, 300}, nullptr, local));
    expectNear(local, {50, 0});  // up the screen is +x of the turned rectangle, halved by scale
    Vec3 world;
    ASSERT_TRUE(rt::screenPointToWorldPointInRectangle(*r, {130, 260}, nullptr, world));
    expectNear(world, {130, 260, 0});
    // The long side now spans y from 0 to 400, so 390 is inside and 410 outside. An unturned test
    // would reject both.
    EXPECT_TRUE(rt::rectangleContainsScreenPoint(*r, {100, 390}, nullptr));
    EXPECT_FALSE(rt::rectangleContainsScreenPoint(*r, {100, 410}, nullptr));

    r->setLocalEulerAngles({0, 90, 0});  // edge-on: the ray never meets the plane
    EXPECT_FALSE(rt::screenPointToLocalPointInRectangle(*r, {100, 300}, nullptr, local));

    // Through a camera: the screen point of a rectangle's centre comes back as its centre.
    rt::Camera* cam = camera({0, 0, -10}, 5.68f);
    rt::Canvas* level = canvas(cam);
    rt::Object* item = rect("item", &level->object(), {-120, 300}, {80, 60});
    // Moving the pivot to the bottom-left corner without changing the anchored position shifts the
    // rectangle: {-120, 300} now places that corner. The centre is therefore 40 right and 30 up,
    // at {240, 898} on the screen.
    item->setPivot({0, 0});
    Vec2 s = rt::screenPointOf(*item);
    expectNear(s, {320 - 120 + 40, 568 + 300 + 30}, 0.01f);
    ASSERT_TRUE(rt::screenPointToLocalPointInRectangle(*item, s, cam, local));
    // Local points are measured from the pivot, so the centre of the 80 x 60 rectangle is {40, 30}
    // and not {0, 0}.
    expectNear(local, {40, 30}, 0.01f);
    ASSERT_TRUE(rt::screenPointToWorldPointInRectangle(*item, s, cam, world));
    expectNear(world, item->transformPoint({40, 30, 0}), 1e-4f);
}

// A 640 wide view over content three times as wide, which leaves 1920 - 640 = 1280 to scroll. In
// the view's space the content's left edge runs from -320 at the start to -1600 at the end.
class WidgetsScrollViewTest : public WidgetsTest {
protected:
    WidgetsScrollViewTest() {
        rt::Canvas* cv = canvas();
        view = rect("Scroll View", &cv->object(), {0, 0}, {640, 1136});
        view->addComponent<rt::Image>();
        content = rect("content", view, {0, 0}, {1920, 1136});
        // With the pivot on the left edge, the content's position is that edge, which
        // contentLeft() depends on. The anchored position then puts it flush with the view's left
        // side, half of 640 from the centre.
        content->setPivot({0, 0.5f});
        content->setAnchoredPosition({-320, 0});
        scroll = view->addComponent<rt::ScrollRect>();
        scroll->setContent(content);
        scrollbar = world.createObject("Scrollbar", &cv->object())->addComponent<rt::Scrollbar>();
        scroll->setHorizontalScrollbar(scrollbar);
    }
    // Where the content's left edge is, in the view's space.
    float contentLeft() const { return view->inverseTransformPoint(content->position()).x; }

    rt::Object* view = nullptr;
    rt::Object* content = nullptr;
    rt::ScrollRect* scroll = nullptr;
    rt::Scrollbar* scrollbar = nullptr;
};

// The left edge is -320 - 1280 * value, so 0.5 gives -960. Values outside 0 to 1 are clamped
// before they are stored, hence 1.5 reads back as 1 and -2 as 0.
TEST_F(WidgetsScrollViewTest, ContentFollowsTheScrollbarValue) {
    struct Case {
        float value;
        float left;
        float stored;
    } cases[] = {{0, -320, 0}, {0.5f, -960, 0.5f}, {1, -1600, 1}, {1.5f, -1600, 1}, {-2, -320, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.value);
        scrollbar->setValue(c.value);
        EXPECT_NEAR(contentLeft(), c.left, 1e-3);
        EXPECT_FLOAT_EQ(scrollbar->value(), c.stored);
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.stored, 1e-5);
    }
    // The link works the other way too: setting the scroll position updates the scrollbar at once,
    // without a step.
    scroll->setHorizontalNormalizedPosition(0.25f);
    EXPECT_FLOAT_EQ(scrollbar->value(), 0.25f);
    EXPECT_NEAR(contentLeft(), -640, 1e-3);

    // Moved by other means, the scrollbar catches up on the next frame.
    content->setAnchoredPosition({-320 - 1280 * 0.75f, 0});
    world.step(1.0 / 60);
    EXPECT_NEAR(scrollbar->value(), 0.75f, 1e-5);
}

// While disabled, the scroll view must ignore both routes to the content: the scrollbar's value
// and the drag handlers called directly. After enabling, a new value moves it again: -320 - 1280 *
// 0.5 = -960.
TEST_F(WidgetsScrollViewTest, ADisabledScrollViewIgnoresItsScrollbarAndDrags) {
    scroll->setEnabled(false);
    scrollbar->setValue(1);
    EXPECT_NEAR(contentLeft(), -320, 1e-3);
    rt::PointerEvent e;
    e.pressPosition = {320, 568};
    scroll->onBeginDrag(e);
    e.position = {0, 568};
    scroll->onDrag(e);
    EXPECT_NEAR(contentLeft(), -320, 1e-3);

    scroll->setEnabled(true);
    scrollbar->setValue(0.5f);
    EXPECT_NEAR(contentLeft(), -960, 1e-3);
}

// The drag handlers are called directly, as another widget would when passing on a drag it
// received. The content moves by the pointer's horizontal distance from the press.
TEST_F(WidgetsScrollViewTest, ForwardedDragsMoveTheContentClampedToItsEdges) {
    rt::PointerEvent e;
    e.pressPosition = e.position = {320, 568};
    scroll->onBeginDrag(e);
    e.position = {20, 500};  // 300 to the left; the vertical part is ignored
    scroll->onDrag(e);
    EXPECT_NEAR(contentLeft(), -620, 1e-3);
    // 300 of the 1280 that can be scrolled, about 0.234.
    EXPECT_NEAR(scrollbar->value(), 300.0f / 1280, 1e-5);
    // 580 to the right of the press would put the left edge at 260; it stops at -320 instead, so
    // no gap opens on the left.
    e.position = {900, 568};  // past the left edge of the content
    scroll->onDrag(e);
    EXPECT_NEAR(contentLeft(), -320, 1e-3);
    EXPECT_FLOAT_EQ(scrollbar->value(), 0);
    scroll->onEndDrag(e);
    EXPECT_FALSE(scroll->dragging());
    e.position = {0, 568};
    scroll->onDrag(e);  // no drag in progress
    EXPECT_NEAR(contentLeft(), -320, 1e-3);

    // Content that fits inside the view does not scroll.
    content->setSizeDelta({640, 1136});
    scroll->onBeginDrag(e);
    e.position = {100, 568};
    scroll->onDrag(e);
    EXPECT_NEAR(contentLeft(), -320, 1e-3);
    // With nothing to scroll the range is 640 - 640 = 0, and the normalized position has to be a
    // plain 0 rather than the result of dividing by it.
    EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0);
}

// Publishes actions for button bindings.
class Panel : public rt::Component {
public:
    RT_COMPONENT(Panel)
    std::vector<std::string> calls;
    // The names given here are what a binding's "action" is matched against. The method's
    // parameter decides which argument the binding must carry: none, "int", "string" or "sender".
    static void describe(rt::TypeBuilder<Panel>& t) {
        t.action("OnClose", &Panel::OnClose)
            .action("OnLevel", &Panel::OnLevel)
            .action("OnLanguage", &Panel::OnLanguage)
            .action("OnButton", &Panel::OnButton);
    }
    void OnClose() { calls.push_back("close"); }
    void OnLevel(int level) { calls.push_back("level " + std::to_string(level)); }
    void OnLanguage(std::string code) { calls.push_back("language " + code); }
    // A null sender is recorded with an empty name instead of being dereferenced.
    void OnButton(rt::Object* sender) {
        calls.push_back("sender " + (sender ? sender->name() : ""));
    }
};

TEST_F(WidgetsTest, ButtonListenersRunInOrderWhileTheirOwnersLive) {
    rt::Object* o = world.createObject("button");
    auto* button = o->addComponent<rt::Button>();
    rt::Object* card1 = world.createObject("card1");
    rt::Object* card2 = world.createObject("card2");
    auto* owner = card2->addComponent<Panel>();
    std::vector<std::string> calls;
    // A listener is tied to an owner, either an object or a component, and runs only while that
    // owner lives. The lambdas write to a local vector, so the button must not be pressed after
    // this test's scope ends.
    button->addListener(*card1, [&] { calls.push_back("card1"); });
    button->addListener(*owner, [&] { calls.push_back("card2"); });
    button->addListener(*o, [&] { calls.push_back("self"); });
    button->press();
    EXPECT_EQ(calls, (std::vector<std::string>{"card1", "card2", "self"}));

    calls.clear();
    card1->destroy();  // already counts as gone while its destruction is pending
    button->press();
    world.step(1.0 / 60);
    card2->destroy();
    world.step(1.0 / 60);
    button->press();
    // The first press skips card1 and records "card2" and "self". By the second, card2 is gone
    // along with the Panel on it that owned the listener, leaving just "self".
    EXPECT_EQ(calls, (std::vector<std::string>{"card2", "self", "self"}));

    calls.clear();
    rt::PointerEvent tap;
    // The press id lets the button recognise a submit and a click that stem from one press. The
    // click refused while not interactable does not use the id up, since the submit after it still
    // activates the button.
    tap.pressId = 7;
    button->setInteractable(false);
    button->onPointerClick(tap);
    button->setInteractable(true);
    button->onSubmit(tap);
    button->onPointerClick(tap);  // the same press: no second activation
    EXPECT_EQ(calls, (std::vector<std::string>{"self"}));
    button->removeAllListeners();
    // A fresh id, so that the silence can only come from the removed listeners and not from the
    // check for a repeated press.
    tap.pressId = 8;
    button->onPointerClick(tap);
    EXPECT_EQ(calls.size(), 1u);
}

// An owner whose destruction is pending counts as gone, whether it was destroyed itself, as a
// component on its own, or with an object above it.
TEST_F(WidgetsTest, ButtonListenersOfOwnersBeingDestroyedDoNothing) {
    // Destroying just the component leaves its object alive, so the card's own listener still
    // runs. Destroying the card or the level above it silences both.
    struct Case {
        const char* name;
        std::function<void(rt::Object& level, rt::Object& card, Panel& panel)> destroy;
        std::vector<std::string> calls;  // of the listeners owned by the panel and by its card
    } cases[] = {
        {"the owner component",
         [](rt::Object&, rt::Object&, Panel& panel) { panel.destroy(); },
         {"card"}},
        {"the owner's object", [](rt::Object&, rt::Object& card, Panel&) { card.destroy(); }, {}},
        {"an object above the owner",
         [](rt::Object& level, rt::Object&, Panel&) { level.destroy(); },
         {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::Object* o = world.createObject("button");
        auto* button = o->addComponent<rt::Button>();
        rt::Object* level = world.createObject("level");
        rt::Object* card = world.createObject("card", level);
        auto* panel = card->addComponent<Panel>();
        std::vector<std::string> calls;
        // Added first, so the destruction happens in the middle of the press. Whether an owner
        // lives must then be checked as each listener's turn comes, not once before the first.
        button->addListener(*o, [&] { c.destroy(*level, *card, *panel); });
        button->addListener(*panel, [&] { calls.push_back("panel"); });
        button->addListener(*card, [&] { calls.push_back("card"); });
        button->press();
        world.step(1.0 / 60);
        EXPECT_EQ(calls, c.calls);
        o->destroy();
        world.step(1.0 / 60);
    }
}

TEST_F(WidgetsTest, SceneBindingsCallActionsByNameAndBadOnesAreLeftOut) {
    // The template refers to Panel by name, so the type has to be registered before compile().
    rt::Registry::global().ensure<Panel>();
    testing_support::LogCapture log;
    auto tmpl = world.templates().compile(R"({
      "name": "settings", "components": { "Panel": {} },
      "children": [
        { "name": "zh", "rect": [100, 40], "components": {
            "Image": {},
            "Button": { "onClick": [
                { "target": ".", "action": "OnClose" },
                { "target": ".", "component": "Panel", "action": "OnLanguage", "string": "zh-Hans" },
                { "target": ".", "action": "OnMissing" },
                { "target": ".", "action": "OnLevel", "string": "3" },
                { "target": ".", "action": "OnLevel", "int": 3 },
                { "target": ".", "action": "OnButton", "sender": true },
                { "target": "other", "action": "OnClose" } ] } } },
        { "name": "other", "components": { "Panel": {} } } ]
    })",
                                          "ui/settings.json", "ui/settings");
    // An unknown action or a wrong argument type does not fail the template: it still compiles,
    // and only the binding concerned is dropped with an error.
    ASSERT_TRUE(tmpl);
    rt::Object* settings = world.instantiate(*tmpl);
    // Two of the seven bindings are bad: OnMissing does not exist, and OnLevel takes an int but is
    // given the string "3", which is not converted.
    EXPECT_TRUE(log.hasError({"ui/settings.json", "settings/zh", "Button.onClick", "OnMissing"}));
    EXPECT_TRUE(log.hasError({"ui/settings.json", "settings/zh", "'OnLevel' takes (int)"}));
    EXPECT_EQ(log.errors().size(), 2u);

    auto* button = settings->find("zh")->getComponent<rt::Button>();
    button->press();
    // Targets are found from the template's root, so "." is settings and not the button's own
    // object, while the sender is the button's object, zh. The surviving bindings run in the order
    // of the file.
    EXPECT_EQ(settings->getComponent<Panel>()->calls,
              (std::vector<std::string>{"close", "language zh-Hans", "level 3", "sender zh"}));
    EXPECT_EQ(settings->find("other")->getComponent<Panel>()->calls,
              (std::vector<std::string>{"close"}));
    EXPECT_EQ(log.errors().size(), 2u);  // the left-out bindings are not reported again

    // A binding whose target is gone is reported and skipped; the others still run.
    settings->find("other")->destroy();
    world.step(1.0 / 60);
    button->press();
    EXPECT_TRUE(log.hasError({"settings/zh", "Button.onClick", "the target of 'OnClose' is gone"}));
    // Four calls from the first press and four from the second: the missing target costs only its
    // own binding.
    EXPECT_EQ(settings->getComponent<Panel>()->calls.size(), 8u);

    // Malformed bindings are refused with the template.
    std::string error;
    // Unlike a bad action name, a binding of the wrong shape fails the whole compile. Here it
    // carries two arguments, although an action takes one at the most.
    EXPECT_FALSE(world.templates().compile(
        R"({"name": "x", "components": {"Button": {"onClick": [{"target": ".", "action": "A", "int": 1, "string": "s"}]}}})",
        "bad.json", "bad", &error));
    EXPECT_NE(error.find("at most one"), std::string::npos) << error;
    EXPECT_FALSE(world.templates().compile(
        R"({"name": "x", "components": {"Button": {"onClick": [{"action": "A"}]}}})", "bad.json",
        "bad", &error));
    EXPECT_NE(error.find("target"), std::string::npos) << error;
    // 4294967297 is 2^32 + 1. Cut down to 32 bits it would pass silently as 1, so the range has to
    // be checked before narrowing.
    EXPECT_FALSE(world.templates().compile(
        R"({"name": "x", "components": {"Button": {"onClick": [{"target": ".", "action": "A", "int": 4294967297}]}}})",
        "bad.json", "bad", &error));
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
}

// Within one world a material name stands for a single shared instance, so a change through one
// image shows in every image using that name. Images without a name do not share, and a property
// never set reads as 0.
TEST_F(WidgetsTest, ImagesShareNamedMaterialsAndSizeToTheirSprites) {
    rt::Object* a = world.createObject("a");
    rt::Object* b = world.createObject("b");
    rt::Object* c = world.createObject("c");
    auto* ia = a->addComponent<rt::Image>();
    auto* ib = b->addComponent<rt::Image>();
    auto* ic = c->addComponent<rt::Image>();
    ia->setMaterial("HotAir");
    ib->setMaterial("HotAir");
    ia->material().setFloat("_DistortionPower", 0.2f);
    EXPECT_EQ(&ia->material(), &ib->material());
    EXPECT_FLOAT_EQ(ib->material().getFloat("_DistortionPower"), 0.2f);
    EXPECT_NE(&ic->material(), &ia->material());  // no name: its own material
    ic->material().setVector("_Center", {1, 2, 0, 0});
    EXPECT_EQ(ic->material().getVector("_Center"), (rt::Vec4{1, 2, 0, 0}));
    EXPECT_EQ(ic->material().getFloat("_Silder"), 0);
    rt::World other;
    auto* io = other.createObject("o")->addComponent<rt::Image>();
    io->setMaterial("HotAir");
    EXPECT_NE(&io->material(), &ia->material());  // materials belong to one world

    ia->setFillAmount(1.5f);
    EXPECT_EQ(ia->fillAmount(), 1);
    ia->setColor({1, 0, 0, 1});
    // Replaces the alpha and keeps the other three channels.
    ia->setAlpha(0.5f);
    EXPECT_EQ(ia->color(), (rt::Color{1, 0, 0, 0.5f}));

    a->makeRect();
    a->setSizeDelta({10, 10});
    ia->setSprite("tv2");
    ia->setNativeSize();  // headless: no sprite sizes, the size stays
    EXPECT_EQ(a->rectSize(), (Vec2{10, 10}));
    // The lookup is static, shared by all images in the process, and reports an unknown sprite
    // with nullopt.
    rt::Image::setSpriteSizeLookup([](std::string_view name) -> std::optional<Vec2> {
        if (name == "tv2") return Vec2{320, 240};
        return std::nullopt;
    });
    ia->setNativeSize();
    EXPECT_EQ(a->rectSize(), (Vec2{320, 240}));
    // A sprite without a known size leaves the rectangle as it was, at 320 x 240, rather than
    // collapsing it to zero.
    ia->setSprite("unknown");
    ia->setNativeSize();
    EXPECT_EQ(a->rectSize(), (Vec2{320, 240}));
    // Cleared because it outlives this test's world; left in place, it would give later tests
    // sprite sizes they do not expect.
    rt::Image::setSpriteSizeLookup({});
}

// Follows fields from the JSON through compile() and instantiate() to the getters, including names
// turned into enum values and an object path turned into a component pointer.
TEST_F(WidgetsTest, WidgetFieldsLoadFromSceneFiles) {
    testing_support::LogCapture log;
    auto tmpl = world.templates().compile(R"({
      "name": "root",
      "children": [
        { "name": "Camera", "pos": [0, 0, -10], "components": { "Camera": {
            "orthographicSize": 6.5, "viewport": [0.1, 0, 0.8, 1], "depth": -100,
            "clearColor": "#102030FF", "clearMode": "solidColor", "cullingMask": 0 } } },
        { "name": "Canvas", "components": {
            "Canvas": { "renderMode": "camera", "worldCamera": "Camera", "sortingOrder": 2 },
            "CanvasScaler": { "referenceResolution": [640, 1136], "matchWidthOrHeight": 1 } },
          "children": [
            { "name": "pic", "rect": [50, 50], "components": { "Image": {
                "sprite": "tv1", "color": [1, 1, 1, 0.5], "raycastTarget": false,
                "fillAmount": 0.25, "material": "Spotlight" } } },
            { "name": "label", "rect": [200, 40], "components": { "Text": {
                "text": "Lv.{0}\nnext", "fontSize": 30, "alignment": "middleCenter",
                "font": "main" } } },
            { "name": "blocker", "rect": { "anchor": "stretch" },
              "components": { "Image": {}, "InputBlocker": {} } } ] } ]
    })",
                                          "scene.json", "scene");
    // The message shows the first logged error, guarded because indexing an empty list would be
    // undefined behaviour.
    ASSERT_TRUE(tmpl) << (log.errors().empty() ? "" : log.errors()[0]);
    rt::Object* root = world.instantiate(*tmpl);
    auto* cam = root->find("Camera")->getComponent<rt::Camera>();
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 6.5f);
    // The viewport array is x, y, width, height, so its third number is the width.
    EXPECT_FLOAT_EQ(cam->viewport().w, 0.8f);
    EXPECT_EQ(cam->depth(), -100);
    EXPECT_EQ(cam->cullingMask(), 0);
    auto* cv = root->find("Canvas")->getComponent<rt::Canvas>();
    EXPECT_EQ(cv->renderMode(), rt::CanvasRenderMode::Camera);
    // "Camera" in the file is a path from the root; after instantiation it must be the camera
    // component of this very instance.
    EXPECT_EQ(cv->eventCamera(), cam);
    EXPECT_EQ(cv->sortingOrder(), 2);
    auto* pic = root->find("Canvas/pic")->getComponent<rt::Image>();
    EXPECT_EQ(pic->sprite(), "tv1");
    EXPECT_FALSE(pic->raycastTarget());
    EXPECT_FLOAT_EQ(pic->color().a, 0.5f);
    EXPECT_FLOAT_EQ(pic->fillAmount(), 0.25f);
    EXPECT_EQ(pic->material().name(), "Spotlight");
    auto* label = root->find("Canvas/label")->getComponent<rt::Text>();
    // The text is kept as written: "{0}" is not filled in, and the JSON escape \n inside the raw
    // string becomes a real line break.
    EXPECT_EQ(label->text(), "Lv.{0}\nnext");
    EXPECT_EQ(label->fontSize(), 30);
    EXPECT_EQ(label->alignment(), rt::TextAlignment::MiddleCenter);
    EXPECT_TRUE(root->find("Canvas/blocker")->getComponent("InputBlocker"));
    EXPECT_TRUE(log.errors().empty());

    std::string error;
    // An unknown enum name fails the compile, and the error has to give both the field and the
    // accepted names, so that a scene's author can correct it.
    EXPECT_FALSE(world.templates().compile(
        R"({"name": "x", "components": {"Canvas": {"renderMode": "world"}}})", "bad.json", "bad",
        &error));
    EXPECT_NE(error.find("Canvas.renderMode"), std::string::npos) << error;
    EXPECT_NE(error.find("\"overlay\""), std::string::npos) << error;
}

}  // namespace
