// The scripted test player on a tiny scene: an item dragged onto a drop area, a button tapped,
// the rooms swiped, and the scene read back. Everything goes through pointer events.
#include "platform/test_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/overlap.h"
#include "platform/scene_file.h"
#include "platform/widgets.h"
#include "support/log_capture.h"

namespace {

using rt::Vec2;

// Follows the finger while dragged and springs back to where it was pressed, as bar items do.
class Carried : public rt::Component,
                public rt::PointerDownHandler,
                public rt::BeginDragHandler,
                public rt::DragHandler,
                public rt::EndDragHandler {
public:
    RT_COMPONENT(Carried)
    bool endFlag = false;
    bool beginDrag = false;

    void onPointerDown(rt::PointerEvent&) override {
        object().getComponent<rt::BoxArea>()->setEnabled(false);
        m_home = object().localPosition();
    }
    void onBeginDrag(rt::PointerEvent& e) override {
        object().getComponent<rt::BoxArea>()->setEnabled(true);
        endFlag = false;
        beginDrag = true;
        follow(e);
    }
    void onDrag(rt::PointerEvent& e) override { follow(e); }
    void onEndDrag(rt::PointerEvent& e) override {
        endFlag = true;
        beginDrag = false;
        follow(e);
        object().setLocalPosition(m_home);
    }

private:
    void follow(rt::PointerEvent& e) {
        rt::Vec3 p;
        if (rt::screenPointToWorldPointInRectangle(object(), e.position, e.pressEventCamera(), p))
            object().setPosition(p);
    }
    rt::Vec3 m_home;
};

// Accepts a carried object let go over it, in its own update.
class Drop : public rt::Component, public rt::OverlapHandler {
public:
    RT_COMPONENT(Drop)
    std::vector<std::string> log;
    void onTriggerEnter(rt::BoxArea& other) override {
        m_in = &other.object();
        log.push_back("enter " + other.object().name());
    }
    void onTriggerExit(rt::BoxArea& other) override {
        if (m_in == &other.object()) m_in = nullptr;
        log.push_back("exit " + other.object().name());
    }

protected:
    void update() override {
        rt::Object* in = m_in.get();
        auto* carried = in ? in->getComponent<Carried>() : nullptr;
        if (carried && carried->endFlag) {
            log.push_back("accepted " + in->name());
            carried->endFlag = false;
        }
    }

private:
    rt::Ref<rt::Object> m_in;
};

// Counts the taps of the button on its object.
class Counter : public rt::Component {
public:
    RT_COMPONENT(Counter)
    int taps = 0;

protected:
    void start() override {
        object().getComponent<rt::Button>()->addListener(*this, [this] { ++taps; });
    }
};

const char* kScene = R"({
  "name": "level",
  "children": [
    { "name": "Main Camera", "pos": [0, 0, -10],
      "components": { "Camera": { "orthographicSize": 6.9333 } } },
    { "name": "Canvas",
      "components": { "Canvas": { "renderMode": "camera", "worldCamera": "Main Camera" },
                      "CanvasScaler": { "matchWidthOrHeight": 0 } },
      "children": [
        { "name": "Scroll View", "rect": { "anchor": "stretch" },
          "components": { "Image": {},
                          "ScrollRect": { "content": "Canvas/Scroll View/content",
                                          "horizontalScrollbar": "Canvas/Scrollbar" } },
          "children": [
            { "name": "content", "rect": { "anchor": [0, 0, 0, 1], "pivot": [0, 0.5], "size": [1920, 0] },
              "children": [
                { "name": "target", "pos": [-660, 200], "rect": [160, 160],
                  "components": { "Image": {}, "BoxArea": { "isTrigger": true }, "Drop": {} } },
                { "name": "door", "pos": [-760, -200], "rect": [120, 200],
                  "components": { "Image": {}, "Button": {}, "Counter": {} } } ] } ] },
        { "name": "Scrollbar", "components": { "Scrollbar": {} } },
        { "name": "itemMount", "pos": [-200, -480], "rect": [100, 100],
          "children": [
            { "name": "itemApple", "rect": [90, 90],
              "components": { "Image": {}, "BoxArea": {}, "Carried": {} },
              "children": [ { "name": "label", "rect": [90, 20],
                              "components": { "Text": { "text": "Lv.10", "raycastTarget": false } } } ] } ] },
        { "name": "aniMask", "active": false, "rect": { "anchor": "stretch" },
          "components": { "Image": {}, "InputBlocker": {} } } ] } ]
})";

class TestPlayerTest : public ::testing::Test {
protected:
    TestPlayerTest() {
        rt::registerPlatformComponents();
        auto& registry = rt::Registry::global();
        registry.ensure<Carried>();
        registry.ensure<Drop>();
        registry.ensure<Counter>();
        // A tall phone, so that screen pixels, canvas units and world units all differ.
        world.addSystem(std::make_unique<rt::Screen>(1080, 2340));
        world.addSystem(std::make_unique<rt::Overlap>(world));
        auto tmpl = world.templates().compile(kScene, "level.json", "level");
        EXPECT_TRUE(tmpl) << (log.errors().empty() ? "" : log.errors()[0]);
        if (tmpl) world.instantiate(*tmpl);
        player.frames(1);
    }
    rt::Object& at(const char* path) {
        rt::Object* o = player.find(path);
        EXPECT_TRUE(o) << path;
        return *o;
    }

    testing_support::LogCapture log;
    rt::World world;
    rt::TestPlayer player{world};
};

TEST_F(TestPlayerTest, AnItemDraggedOntoADropAreaEntersItAndIsAccepted) {
    rt::Object& item = at("level/Canvas/itemMount/itemApple");
    rt::Object& target = at("level/Canvas/Scroll View/content/target");
    rt::Vec3 home = item.localPosition();
    EXPECT_TRUE(player.drag(item, target));
    // Let go over the target: the item is back in its slot by the target's update, which still
    // sees it inside with its end flag set; the exit follows after the updates.
    EXPECT_EQ(
        target.getComponent<Drop>()->log,
        (std::vector<std::string>{"enter itemApple", "accepted itemApple", "exit itemApple"}));
    EXPECT_EQ(item.localPosition(), home);
    EXPECT_TRUE(log.errors().empty());
}

// A drop target that takes the item and is gone before the finger lets go (a consumed spot):
// the drag ends where the target was last seen.
TEST_F(TestPlayerTest, ADragEndsWhereItsTargetWasWhenTheTargetIsDestroyedOnTheWay) {
    struct Vanishing : rt::Component, rt::OverlapHandler {
        RT_COMPONENT(Vanishing)
        void onTriggerEnter(rt::BoxArea&) override { object().destroy(); }
    };
    rt::Object& item = at("level/Canvas/itemMount/itemApple");
    rt::Object& target = at("level/Canvas/Scroll View/content/target");
    target.addComponent<Vanishing>();
    rt::Ref<rt::Object> targetRef = &target;
    rt::Vec3 home = item.localPosition();
    EXPECT_TRUE(player.drag(item, target));
    EXPECT_FALSE(targetRef);
    EXPECT_FALSE(player.input().pointerHeld());
    EXPECT_EQ(item.localPosition(), home);
}

TEST_F(TestPlayerTest, ATapOnAButtonFiresItsListenerOnceAndABlockerStopsIt) {
    rt::Object& door = at("level/Canvas/Scroll View/content/door");
    auto* counter = door.getComponent<Counter>();
    EXPECT_TRUE(player.tap(door));
    EXPECT_EQ(counter->taps, 1);

    at("level/Canvas/aniMask").setActive(true);
    EXPECT_FALSE(player.tap(door));  // the blocker was frontmost
    EXPECT_EQ(counter->taps, 1);
    // A swipe over the blocker moves nothing either.
    EXPECT_FALSE(player.swipe(door, {-300, 0}));
    EXPECT_EQ(world.find("Scrollbar")->getComponent<rt::Scrollbar>()->value(), 0);
}

TEST_F(TestPlayerTest, ASwipeMovesTheRoomsByItsDistanceInCanvasUnits) {
    rt::Object& view = at("level/Canvas/Scroll View");
    auto* scrollbar = at("level/Canvas/Scrollbar").getComponent<rt::Scrollbar>();
    auto* counter = at("level/Canvas/Scroll View/content/door").getComponent<Counter>();
    float range = 1920 - view.rectSize().x;
    // A swipe that starts on the button scrolls, and is no tap.
    rt::Object& door = at("level/Canvas/Scroll View/content/door");
    EXPECT_TRUE(player.swipe(door, {-300, 0}));
    EXPECT_NEAR(scrollbar->value(), 300 / range, 1e-3);
    EXPECT_EQ(counter->taps, 0);
    EXPECT_TRUE(player.swipe(view, {200, 0}));
    EXPECT_NEAR(scrollbar->value(), 100 / range, 1e-3);
}

TEST_F(TestPlayerTest, ReadsTheSceneAndDrivesTime) {
    EXPECT_EQ(player.textOf("level/Canvas/itemMount/itemApple"), "Lv.10");
    EXPECT_EQ(player.textOf("level/Canvas/itemMount/itemApple/label"), "Lv.10");
    EXPECT_EQ(player.textOf("level/Canvas/nope"), "");
    EXPECT_EQ(player.find("level/Canvas/nope"), nullptr);
    rt::Object& mask = at("level/Canvas/aniMask");  // found though hidden
    EXPECT_FALSE(rt::TestPlayer::isShown(mask));
    at("level/Canvas").setActive(false);
    mask.setActive(true);
    EXPECT_TRUE(rt::TestPlayer::isShown(mask));
    EXPECT_FALSE(rt::TestPlayer::isVisible(mask));
    EXPECT_FALSE(player.isVisible("level/Canvas/aniMask"));
    EXPECT_TRUE(player.isVisible("level/Main Camera"));

    uint64_t frame = world.time().frame;
    player.seconds(0.5);
    EXPECT_EQ(world.time().frame, frame + 30);
    player.pressKey(rt::Key::W);
    EXPECT_TRUE(player.input().keyDown(rt::Key::W));
}

}  // namespace
