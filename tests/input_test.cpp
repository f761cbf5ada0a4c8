// Pointer input: hit test order, dispatch of each event kind, clicks versus swipes, blockers and
// events handed on by pass-through components.
#include "platform/input.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/widgets.h"
#include "support/log_capture.h"

namespace {

using rt::EventKind;
using rt::PointerAction;
using rt::Vec2;

// One log shared by the recording components, filled in call order, so a test can check the order
// of events across several objects. Being static it outlives each test's world, which is why the
// fixture empties it before every test and some tests empty it between gestures.
std::vector<std::string>& events() {
    static std::vector<std::string> lines;
    return lines;
}

// Records every pointer event it gets as "<object> <kind>".
class Listener : public rt::Component,
                 public rt::PointerDownHandler,
                 public rt::PointerUpHandler,
                 public rt::PointerClickHandler,
                 public rt::BeginDragHandler,
                 public rt::DragHandler,
                 public rt::EndDragHandler {
public:
    RT_COMPONENT(Listener)
    void onPointerDown(rt::PointerEvent&) override { note("down"); }
    void onPointerUp(rt::PointerEvent&) override { note("up"); }
    void onPointerClick(rt::PointerEvent&) override { note("click"); }
    void onBeginDrag(rt::PointerEvent&) override { note("begin"); }
    void onDrag(rt::PointerEvent&) override {
        // Repeated drags of one object collapse into a single line, so expectations don't depend
        // on how many moves a gesture has: moves to 15 and then 30 leave one "a drag". Just the
        // last line is compared, so a drag that follows some other event is written again.
        if (events().empty() || events().back() != object().name() + " drag") note("drag");
    }
    void onEndDrag(rt::PointerEvent&) override { note("end"); }

private:
    void note(const char* what) { events().push_back(object().name() + " " + what); }
};

// Handles clicks only.
class ClickOnly : public rt::Component, public rt::PointerClickHandler {
public:
    RT_COMPONENT(ClickOnly)
    void onPointerClick(rt::PointerEvent&) override {
        events().push_back(object().name() + " click");
    }
};

// Hands pointer down, up and click on to the first object below it that takes them, the way a
// pass-through overlay does; a click goes on as a submit and then as a click.
class PassThrough : public rt::Component,
                    public rt::PointerDownHandler,
                    public rt::PointerUpHandler,
                    public rt::PointerClickHandler {
public:
    RT_COMPONENT(PassThrough)
    void onPointerDown(rt::PointerEvent& e) override { pass(e, {EventKind::PointerDown}); }
    void onPointerUp(rt::PointerEvent& e) override { pass(e, {EventKind::PointerUp}); }
    void onPointerClick(rt::PointerEvent& e) override {
        // The order matters: the target gets the submit first and the click second, both from the
        // same tap.
        pass(e, {EventKind::Submit, EventKind::PointerClick});
    }
    std::vector<std::string> reached;

private:
    // Casts again at the event's own position and walks the hits from front to back until one
    // object takes at least one of the kinds. It calls execute on the hit object itself, which
    // doesn't climb to ancestors, so an object without a handler is passed over even if its parent
    // has one.
    void pass(rt::PointerEvent& e, std::vector<EventKind> kinds) {
        std::vector<rt::RaycastHit> hits;
        world().system<rt::Input>().raycastAll(e.position, hits);
        for (auto& hit : hits) {
            // The overlay lies under the pointer too. Without this it would find itself among the
            // hits and call its own handler again without end.
            if (hit.object == &object()) continue;
            bool handled = false;
            // The execute call stands left of the || so that it runs for each kind. The other way
            // round, a submit that was taken would short-circuit the click away.
            for (EventKind k : kinds) handled = rt::execute(*hit.object, k, e) || handled;
            if (handled) {
                // One entry per event handed on, not per kind: a click sent as submit and click
                // adds a single name.
                reached.push_back(hit.object->name());
                return;
            }
        }
    }
};

// Hears only presses and releases.
class PressRecorder : public rt::Component,
                      public rt::PointerDownHandler,
                      public rt::PointerUpHandler {
public:
    RT_COMPONENT(PressRecorder)
    void onPointerDown(rt::PointerEvent&) override {
        events().push_back(object().name() + " down");
    }
    void onPointerUp(rt::PointerEvent&) override { events().push_back(object().name() + " up"); }
};

// Fails on the press, so that a test can see whether the object's other components and the later
// events still get through.
class Thrower : public rt::Component, public rt::PointerDownHandler {
public:
    RT_COMPONENT(Thrower)
    void onPointerDown(rt::PointerEvent&) override { throw std::runtime_error("broken handler"); }
};

// Each test gets a fresh world with an Input system and one scaled overlay canvas. Tests queue
// pointer or key input and then step the world, since queued input takes effect in a step; hit
// tests can be asked directly without one.
class InputTest : public ::testing::Test {
protected:
    InputTest() {
        rt::registerPlatformComponents();
        events().clear();
        // The world takes ownership of the system; the fixture keeps a plain pointer to it, valid
        // as long as the world holds it.
        input = &world.addSystem(std::make_unique<rt::Input>(world));
        canvas = world.createObject("Canvas");
        canvas->addComponent<rt::Canvas>();
        canvas->addComponent<rt::CanvasScaler>();
    }

    // An interface object with an image, centred at `pos` (canvas units from the canvas's
    // centre, which on the design screen is also screen pixels from the screen's centre).
    rt::Object* box(const char* name, rt::Object* parent, Vec2 pos, Vec2 size = {100, 100}) {
        // A null parent means the fixture's canvas. Objects are added as the last sibling, so of
        // two overlapping boxes with the same parent the one made later is in front.
        rt::Object* o = world.createObject(name, parent ? parent : canvas);
        o->makeRect();
        o->setSizeDelta(size);
        o->setAnchoredPosition(pos);
        // The image is what makes the box a target: a rectangle without a graphic is not hit.
        o->addComponent<rt::Image>();
        return o;
    }
    // Adds half of the 640 x 1136 design screen, so canvas point {0, 0} becomes screen point {320,
    // 568}. It doesn't fit a test that sets another screen size.
    static Vec2 screen(Vec2 canvasPos) { return canvasPos + Vec2{320, 568}; }

    // Steps the world after each action, so each one falls in a frame of its own. A gesture that
    // ends without an Up leaves the pointer pressed for the next call, which some tests rely on.
    void gesture(std::initializer_list<std::pair<PointerAction, Vec2>> steps) {
        for (auto& [action, pos] : steps) {
            input->queuePointer(action, screen(pos));
            world.step(1.0 / 60);
        }
    }
    void tapAt(Vec2 pos) { gesture({{PointerAction::Down, pos}, {PointerAction::Up, pos}}); }

    rt::World world;
    rt::Input* input = nullptr;
    rt::Object* canvas = nullptr;
};

// Seven boxes and a bare rectangle, of which three can be hit at the centre; the others each fail
// for one reason: inactive, not a raycast target, image disabled, out of reach or no graphic.
TEST_F(InputTest, HitTestListsFrontToBackAndSkipsWhatCannotBeHit) {
    rt::Object* back = box("back", nullptr, {0, 0}, {400, 400});
    rt::Object* child = box("child", back, {0, 0});
    // Reaches from -30 to 70 in x, so it still covers the centre although it is shifted.
    rt::Object* front = box("front", nullptr, {20, 0});
    box("hidden", nullptr, {0, 0})->setActive(false);
    box("noTarget", nullptr, {0, 0})->getComponent<rt::Image>()->setRaycastTarget(false);
    box("offImage", nullptr, {0, 0})->getComponent<rt::Image>()->setEnabled(false);
    box("elsewhere", nullptr, {300, 300});
    rt::Object* bare = world.createObject("bare", canvas);  // a rectangle without a graphic
    bare->makeRect();

    std::vector<rt::RaycastHit> hits;
    input->raycastAll(screen({0, 0}), hits);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.object->name());
    // A child is drawn over its parent, hence "child" before "back", and "front" as the later
    // sibling of "back" comes before both.
    EXPECT_EQ(names, (std::vector<std::string>{"front", "child", "back"}));
    EXPECT_EQ(hits[0].camera, nullptr);  // overlay canvas

    front->setAsFirstSibling();  // now drawn first, under everything else
    // The vector still holds the three earlier hits. A size of 3 afterwards shows that raycastAll
    // replaces the contents instead of adding to them.
    input->raycastAll(screen({0, 0}), hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].object, child);
    EXPECT_EQ(hits[2].object, front);

    // Rotated rectangles are hit where they are drawn.
    rt::Object* tilted = box("tilted", nullptr, {0, -300}, {200, 20});
    // Turned by 90 degrees, the 200 x 20 box covers x from -10 to 10 and y from -400 to -200. So
    // {0, -220} is inside, though it would miss the unturned box, and {50, -300} is outside,
    // though the unturned box would hold it. Both points lie below "back", which ends at y -200.
    tilted->setLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(input->raycast(screen({0, -220})).object, tilted);
    EXPECT_EQ(input->raycast(screen({50, -300})).object, nullptr);
}

TEST_F(InputTest, OverlayCanvasesAreAboveCameraCanvasesThenSortingOrderAndDepth) {
    auto* cameraObject = world.createObject("Main Camera");
    cameraObject->setLocalPosition({0, 0, -10});
    auto* camera = cameraObject->addComponent<rt::Camera>();
    camera->setOrthographicSize(5.68f);
    auto* levelCanvas = world.createObject("LevelCanvas");
    auto* lc = levelCanvas->addComponent<rt::Canvas>();
    lc->setRenderMode(rt::CanvasRenderMode::Camera);
    lc->setWorldCamera(camera);
    rt::Object* level = box("level", levelCanvas, {0, 0});
    // The camera canvas is later in the scene, yet the overlay canvas stays in front.
    rt::Object* ui = box("ui", nullptr, {0, 0});
    auto* topCanvas = world.createObject("Top");
    topCanvas->addComponent<rt::Canvas>()->setSortingOrder(5);
    rt::Object* top = box("top", topCanvas, {0, 0});
    // Puts this canvas first in the scene, so its place there can't be what brings it to the
    // front: that must come from the sorting order.
    topCanvas->setAsFirstSibling();

    std::vector<rt::RaycastHit> hits;
    input->raycastAll(screen({0, 0}), hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].object, top);
    EXPECT_EQ(hits[1].object, ui);
    EXPECT_EQ(hits[2].object, level);
    EXPECT_EQ(hits[2].camera, camera);

    // Outside the camera's viewport its canvas is not hit.
    camera->setViewport({0.5f, 0, 0.5f, 1});
    // The layout is redone by hand because no world step runs between the viewport change and the
    // hit test.
    lc->applyLayout();
    // x -200 is screen x 120, left of the viewport, which now begins at 320. The overlay boxes
    // reach just 50 from the centre, so they don't cover the point either.
    EXPECT_EQ(input->raycast(screen({-200, 0})).object, nullptr);
}

// The cases share one world and run in turn, so each must end with the pointer released. The
// wobble to {6, 5} is about 7.8 pixels long, under the threshold of 10, while 15 is over it. The
// swipe ends at 30, still inside "a", so it is the drag and not leaving the object that costs the
// click. In the release elsewhere no Move is queued: the Up's own change of position starts the
// drag.
TEST_F(InputTest, EachGestureReachesTheRightHandlers) {
    struct Case {
        const char* what;
        std::vector<std::pair<PointerAction, Vec2>> steps;
        std::vector<std::string> expected;
    } cases[] = {
        {"a tap is a click",
         {{PointerAction::Down, {0, 0}}, {PointerAction::Up, {0, 0}}},
         {"a down", "a up", "a click"}},
        {"a wobble under the threshold is still a click",
         {{PointerAction::Down, {0, 0}},
          {PointerAction::Move, {6, 5}},
          {PointerAction::Up, {6, 5}}},
         {"a down", "a up", "a click"}},
        {"a swipe is a drag and no click",
         {{PointerAction::Down, {0, 0}},
          {PointerAction::Move, {15, 0}},
          {PointerAction::Move, {30, 0}},
          {PointerAction::Up, {30, 0}}},
         {"a down", "a begin", "a drag", "a up", "a end"}},
        {"released elsewhere: the up goes to the pressed object, no click anywhere",
         {{PointerAction::Down, {0, 0}}, {PointerAction::Up, {200, 0}}},
         {"a down", "a begin", "a drag", "a up", "a end"}},
        {"a press on nothing reaches nobody",
         {{PointerAction::Down, {-250, -400}}, {PointerAction::Up, {0, 0}}},
         {}},
    };
    rt::Object* a = box("a", nullptr, {0, 0});
    a->addComponent<Listener>();
    // Lies under the release point {200, 0} of one case, to show that the object there hears
    // nothing of a press begun on "a".
    box("b", nullptr, {200, 0})->addComponent<Listener>();
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        events().clear();
        for (auto& [action, pos] : c.steps) {
            input->queuePointer(action, screen(pos));
            world.step(1.0 / 60);
        }
        EXPECT_EQ(events(), c.expected);
    }
}

TEST_F(InputTest, EventsGoToTheNearestAncestorThatHandlesTheirKind) {
    rt::Object* panel = box("panel", nullptr, {0, 0}, {400, 400});
    panel->addComponent<Listener>();
    rt::Object* row = box("row", panel, {0, 0}, {300, 100});
    row->addComponent<ClickOnly>();
    box("icon", row, {0, 0}, {50, 50});  // handles nothing itself

    tapAt({0, 0});
    // The press goes to the panel (the nearest down handler), the click would need the pressed
    // object to be the nearest click handler too: it is not, so no click.
    EXPECT_EQ(events(), (std::vector<std::string>{"panel down", "panel up"}));

    events().clear();
    // With no down handler left on the way up from the icon, the press settles on the nearest
    // click handler, the row. Pressed object and click handler are then the same, so the click
    // comes through.
    panel->getComponent<Listener>()->setEnabled(false);  // disabled handlers take nothing
    tapAt({0, 0});
    EXPECT_EQ(events(), (std::vector<std::string>{"row click"}));

    events().clear();
    gesture({{PointerAction::Down, {0, 0}},
             {PointerAction::Move, {40, 0}},
             {PointerAction::Up, {40, 0}}});
    EXPECT_TRUE(events().empty());  // the swipe cancelled the click; nobody takes drags
}

TEST_F(InputTest, PressCarriesPositionsAndTheCameraOfThePress) {
    struct Probe : rt::Component, rt::PointerDownHandler, rt::DragHandler, rt::PointerUpHandler {
        RT_COMPONENT(Probe)
        std::vector<rt::PointerEvent> seen;
        // Stores a copy, so each entry keeps the values the event had at that call, whatever later
        // moves do to it.
        void onPointerDown(rt::PointerEvent& e) override { seen.push_back(e); }
        void onDrag(rt::PointerEvent& e) override { seen.push_back(e); }
        void onPointerUp(rt::PointerEvent& e) override { seen.push_back(e); }
    };
    auto* cameraObject = world.createObject("Main Camera");
    cameraObject->setLocalPosition({0, 0, -10});
    auto* camera = cameraObject->addComponent<rt::Camera>();
    auto* levelCanvas = world.createObject("LevelCanvas");
    auto* lc = levelCanvas->addComponent<rt::Canvas>();
    lc->setRenderMode(rt::CanvasRenderMode::Camera);
    lc->setWorldCamera(camera);
    auto* probe = box("probe", levelCanvas, {0, 0}, {600, 600})->addComponent<Probe>();

    gesture({{PointerAction::Down, {0, 0}},
             {PointerAction::Move, {20, 5}},
             {PointerAction::Up, {25, 5}}});
    ASSERT_EQ(probe->seen.size(), 4u);  // down, drag, drag (on the release's last move), up
    for (auto& e : probe->seen) {
        // The press position stays at the start of the gesture while position and delta follow the
        // pointer.
        EXPECT_EQ(e.pressPosition, screen({0, 0}));
        EXPECT_EQ(e.pressEventCamera(), camera);
    }
    EXPECT_EQ(probe->seen[1].position, screen({20, 5}));
    EXPECT_EQ(probe->seen[1].delta, (Vec2{20, 5}));
    // The delta is measured from the previous position, not from the press: {25, 5} less {20, 5}
    // gives {5, 0}.
    EXPECT_EQ(probe->seen[2].delta, (Vec2{5, 0}));
    EXPECT_NE(probe->seen[0].pressId, 0u);
}

TEST_F(InputTest, DragThresholdIsInDesignPixels) {
    auto screenSize = std::make_unique<rt::Screen>(1280, 2272);  // twice the design size
    // The screen arrives after Input was built, so the threshold has to follow the current screen
    // size and can't be fixed in Input's constructor.
    world.addSystem(std::move(screenSize));
    // 20 screen pixels on a screen of twice the design size are 10 design pixels.
    EXPECT_FLOAT_EQ(input->dragThresholdPixels(), 20);
    rt::Object* a = box("a", nullptr, {0, 0});
    a->addComponent<Listener>();
    Vec2 centre{640, 1136};
    // All three actions are queued before a single step: a whole tap within one frame must still
    // give down, up and click in order.
    input->queuePointer(PointerAction::Down, centre);
    input->queuePointer(PointerAction::Move, centre + Vec2{15, 0});  // 7.5 design pixels
    input->queuePointer(PointerAction::Up, centre + Vec2{15, 0});
    world.step(1.0 / 60);
    EXPECT_EQ(events(), (std::vector<std::string>{"a down", "a up", "a click"}));
}

TEST_F(InputTest, ASwipeFromAButtonInAScrollViewScrollsAndDoesNotClick) {
    rt::Object* view = box("Scroll View", nullptr, {0, 0}, {640, 1136});
    rt::Object* content = world.createObject("content", view);
    content->makeRect();
    content->setSizeDelta({1920, 1136});
    content->setPivot({0, 0.5f});
    // With the pivot at its left edge, -320 puts that edge on the left edge of the 640 wide view.
    // The content is 1920 wide, so 1280 of it hang over on the right, which is the full scroll
    // range.
    content->setAnchoredPosition({-320, 0});
    auto* scroll = view->addComponent<rt::ScrollRect>();
    scroll->setContent(content);
    // In the middle of the view: 320 from the content's left edge (its pivot); the anchors sit
    // at the content's middle, 960 from that edge.
    rt::Object* buttonObject = box("button", content, {320 - 960, 0}, {200, 200});
    auto* button = buttonObject->addComponent<rt::Button>();
    buttonObject->addComponent<PressRecorder>();
    int clicks = 0;
    button->addListener(*buttonObject, [&] { ++clicks; });

    gesture({{PointerAction::Down, {0, 0}},
             {PointerAction::Move, {-100, 0}},
             {PointerAction::Move, {-300, 0}},
             {PointerAction::Up, {-300, 0}}});
    EXPECT_EQ(clicks, 0);
    // The button let go when the scroll view took the drag, and heard nothing more.
    EXPECT_EQ(events(), (std::vector<std::string>{"button down", "button up"}));
    EXPECT_FALSE(button->pressed());
    // The content moved by the whole 300 of the swipe, with nothing taken off for the drag
    // threshold.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 300.0f / 1280, 1e-4);

    tapAt({0, 0});  // the button went left with the content: this is the bare view
    EXPECT_EQ(clicks, 0);
    // After the scroll the button is centred at -300 and covers -400 to -200, so this tap finds it
    // while the one at the centre didn't.
    tapAt({-300, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, AnInputBlockerTakesTapsAndDragsWithoutHandlers) {
    rt::Object* view = box("Scroll View", nullptr, {0, 0}, {640, 1136});
    view->addComponent<Listener>();
    rt::Object* buttonObject = box("button", view, {0, 0});
    int clicks = 0;
    buttonObject->addComponent<rt::Button>()->addListener(*buttonObject, [&] { ++clicks; });
    // Made after the button under the same parent, so it lies in front of it, and it fills the
    // whole design screen.
    rt::Object* mask = box("aniMask", view, {0, 0}, {640, 1136});
    mask->addComponent<rt::InputBlocker>();

    tapAt({0, 0});
    gesture({{PointerAction::Down, {0, 0}},
             {PointerAction::Move, {100, 0}},
             {PointerAction::Up, {100, 0}}});
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(events().empty());  // not even the blocker's ancestor heard of it
    rt::PointerEvent e;
    // The blocker reports the click as handled although nothing comes of it; that is what keeps a
    // search for a handler from going past it.
    EXPECT_TRUE(rt::execute(*mask, EventKind::PointerClick, e));

    // The same tap as before now reaches the button, so it was the mask that held it back.
    mask->setActive(false);
    tapAt({0, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, HandedOnEventsReachOnlyTheirTarget) {
    rt::Object* panel = box("panel", nullptr, {0, 0}, {400, 400});
    panel->addComponent<Listener>();
    rt::Object* buttonObject = box("button", panel, {0, 0});
    int clicks = 0;
    buttonObject->addComponent<rt::Button>()->addListener(*buttonObject, [&] { ++clicks; });
    rt::Object* plain = box("plain", panel, {0, 0});  // over the button, handles nothing
    // A later child of the canvas than the panel and of the same size, so the overlay gets each
    // press first.
    rt::Object* overlay = box("overlay", nullptr, {0, 0}, {400, 400});
    auto* pass = overlay->addComponent<PassThrough>();

    tapAt({0, 0});
    // Down, up and click each went past "plain" to the button; the submit and the click of the
    // one tap made one press of the button, and the panel behind heard nothing.
    EXPECT_EQ(pass->reached, (std::vector<std::string>{"button", "button", "button"}));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(events().empty());

    rt::PointerEvent e;
    // execute asks the given object alone: the panel above it handles clicks, yet the result is
    // false and the panel hears nothing.
    EXPECT_FALSE(rt::execute(*plain, EventKind::PointerClick, e));
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(rt::execute(*panel, EventKind::PointerDown, e));
    EXPECT_EQ(events(), (std::vector<std::string>{"panel down"}));
    // findHandler, unlike execute, climbs through the ancestors. The button is a sibling of
    // "plain" and so is not considered, though it lies under the same point.
    EXPECT_EQ(rt::findHandler(*plain, EventKind::PointerDown), panel);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, AThrowingHandlerIsLoggedAndInputGoesOn) {
    rt::Object* a = box("a", nullptr, {0, 0});
    // Added ahead of the Listener on the same object; the "a down" expected below shows that the
    // exception doesn't cost the other component its event.
    a->addComponent<Thrower>();
    a->addComponent<Listener>();
    // Has to exist before the tap, as the error is logged while the tap is dispatched.
    testing_support::LogCapture log;
    tapAt({0, 0});
    EXPECT_TRUE(log.hasError({"pointer down", "Thrower", "Canvas/a", "broken handler"}));
    EXPECT_EQ(events(), (std::vector<std::string>{"a down", "a up", "a click"}));
}

TEST_F(InputTest, ObjectsDestroyedOrHiddenMidPressAreLeftAlone) {
    rt::Object* a = box("a", nullptr, {0, 0});
    a->addComponent<Listener>();
    // No Up here: the press and its drag are still open when the object is hidden.
    gesture({{PointerAction::Down, {0, 0}}, {PointerAction::Move, {30, 0}}});
    a->setActive(false);
    gesture({{PointerAction::Move, {60, 0}}, {PointerAction::Up, {60, 0}}});
    // Neither "a up" nor "a end" follows, so a hidden object isn't told that its press is over.
    EXPECT_EQ(events(), (std::vector<std::string>{"a down", "a begin", "a drag"}));

    a->setActive(true);
    events().clear();
    gesture({{PointerAction::Down, {0, 0}}});
    // The press is still held here. The pointer `a` must not be used from now on, and the moves
    // and the release that follow must not reach the object either.
    a->destroy();
    world.step(1.0 / 60);
    gesture({{PointerAction::Move, {40, 0}}, {PointerAction::Up, {40, 0}}});
    EXPECT_EQ(events(), (std::vector<std::string>{"a down"}));
}

// A queued key isn't seen until the next step, holds for that one frame and is gone after the step
// that follows, without a key-up being queued.
TEST_F(InputTest, KeyDownHoldsForTheFrameAfterItWasQueued) {
    input->queueKeyDown(rt::Key::W);
    EXPECT_FALSE(input->keyDown(rt::Key::W));
    world.step(1.0 / 60);
    EXPECT_TRUE(input->keyDown(rt::Key::W));
    EXPECT_FALSE(input->keyDown(rt::Key::Escape));
    world.step(1.0 / 60);
    EXPECT_FALSE(input->keyDown(rt::Key::W));
}

}  // namespace
