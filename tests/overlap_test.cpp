// 2D overlap: enter and exit between moving and trigger areas, exits when an area goes away,
// and the box test itself.
#include "platform/overlap.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using rt::Vec2;

std::vector<std::string>& reports() {
    static std::vector<std::string> lines;
    return lines;
}

// Records "<own object> enter|exit <other object>".
class Watcher : public rt::Component, public rt::OverlapHandler {
public:
    RT_COMPONENT(Watcher)
    void onTriggerEnter(rt::BoxArea& other) override {
        reports().push_back(object().name() + " enter " + other.object().name());
    }
    void onTriggerExit(rt::BoxArea& other) override {
        reports().push_back(object().name() + " exit " + other.object().name());
    }
};

class OverlapTest : public ::testing::Test {
protected:
    OverlapTest() {
        reports().clear();
        world.addSystem(std::make_unique<rt::Overlap>(world));
    }
    // An object with a rectangle of `size` at `pos` and an area over it.
    rt::BoxArea* area(const char* name, Vec2 pos, bool trigger, Vec2 size = {100, 100}) {
        rt::Object* o = world.createObject(name);
        o->makeRect();
        o->setSizeDelta(size);
        o->setAnchoredPosition(pos);
        auto* a = o->addComponent<rt::BoxArea>();
        a->setTrigger(trigger);
        o->addComponent<Watcher>();
        return a;
    }
    void frame() { world.step(1.0 / 60); }

    rt::World world;
};

TEST_F(OverlapTest, MovingAreasEnterAndLeaveTriggersOncePerChange) {
    rt::BoxArea* item = area("item", {0, 0}, false);
    area("target", {300, 0}, true);
    area("otherTarget", {330, 0}, true);  // overlaps "target": triggers ignore each other
    area("otherItem", {-60, 0}, false);   // overlaps "item": moving areas ignore each other
    frame();
    EXPECT_TRUE(reports().empty());

    item->object().setAnchoredPosition({220, 0});  // touches "target" only
    frame();
    frame();
    EXPECT_EQ(reports(), (std::vector<std::string>{"target enter item", "item enter target"}));

    reports().clear();
    item->object().setAnchoredPosition({280, 0});  // now inside both
    frame();
    item->object().setAnchoredPosition({420, 0});  // out of "target", still in "otherTarget"
    frame();
    item->object().setAnchoredPosition({800, 0});
    frame();
    EXPECT_EQ(reports(),
              (std::vector<std::string>{"otherTarget enter item", "item enter otherTarget",
                                        "target exit item", "item exit target",
                                        "otherTarget exit item", "item exit otherTarget"}));
}

TEST_F(OverlapTest, AnAreaThatGoesAwayReportsItsExitsAtOnce) {
    struct Case {
        const char* what;
        bool gone;  // the item's area is gone for good (no enter after it comes back)
        void (*remove)(rt::BoxArea& item);
        std::vector<std::string> expected;
    } cases[] = {
        {"turned off",
         false,
         [](rt::BoxArea& a) { a.setEnabled(false); },
         {"target exit item", "item exit target"}},
        // The item's handler comes after its area, so its own disable handler has not run yet
        // when the area reports: it hears the exit too.
        {"object hidden",
         false,
         [](rt::BoxArea& a) { a.object().setActive(false); },
         {"target exit item", "item exit target"}},
        {"object destroyed",
         true,
         [](rt::BoxArea& a) { a.object().destroy(); },
         {"target exit item", "item exit target"}},
    };
    area("target", {0, 0}, true);
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        rt::BoxArea* item = area("item", {10, 10}, false);
        frame();
        reports().clear();
        c.remove(*item);
        if (c.gone) frame();  // destroyed at the end of the frame
        EXPECT_EQ(reports(), c.expected);
        reports().clear();
        frame();
        EXPECT_TRUE(reports().empty());
        if (!c.gone) {
            item->setEnabled(true);
            item->object().setActive(true);
            frame();
            EXPECT_EQ(reports(),
                      (std::vector<std::string>{"target enter item", "item enter target"}));
            item->object().destroy();
            frame();
        }
    }
}

// Turns off every area it is told of when something enters it.
class Closer : public rt::Component, public rt::OverlapHandler {
public:
    RT_COMPONENT(Closer)
    void onTriggerEnter(rt::BoxArea& other) override {
        object().getComponent<rt::BoxArea>()->setEnabled(false);
    }
};

// Several triggers entered in one frame report in the order of the tree at that time, through
// moves and hiding.
TEST_F(OverlapTest, EntersInOneFrameFollowTheTree) {
    rt::BoxArea* item = area("item", {1000, 0}, false);
    rt::BoxArea* t1 = area("t1", {0, 0}, true);
    area("t2", {10, 0}, true);
    rt::BoxArea* t3 = area("t3", {20, 0}, true);
    auto enterOrder = [&] {
        reports().clear();
        item->object().setAnchoredPosition({10, 0});
        frame();
        std::vector<std::string> order;
        for (auto& r : reports())
            if (r.ends_with("enter item")) order.push_back(r.substr(0, r.find(' ')));
        item->object().setAnchoredPosition({1000, 0});
        frame();
        return order;
    };
    EXPECT_EQ(enterOrder(), (std::vector<std::string>{"t1", "t2", "t3"}));
    t3->object().setAsFirstSibling();
    EXPECT_EQ(enterOrder(), (std::vector<std::string>{"t3", "t1", "t2"}));
    t1->object().setActive(false);
    t1->object().setActive(true);
    t3->object().setParent(&t1->object(), rt::Reparent::KeepWorld);
    EXPECT_EQ(enterOrder(), (std::vector<std::string>{"t1", "t3", "t2"}));
}

// An overlap service added to a world that already has areas takes them in.
TEST(OverlapLate, AServiceAddedLaterSeesTheAreasThereAlready) {
    reports().clear();
    rt::World world;
    for (const char* name : {"item", "target"}) {
        rt::Object* o = world.createObject(name);
        o->makeRect();
        o->addComponent<rt::BoxArea>()->setTrigger(std::string_view(name) == "target");
        o->addComponent<Watcher>();
    }
    world.addSystem(std::make_unique<rt::Overlap>(world));
    world.step(1.0 / 60);
    EXPECT_EQ(reports(), (std::vector<std::string>{"target enter item", "item enter target"}));
}

TEST_F(OverlapTest, HandlersMayTurnAreasOffWhileReportsAreDelivered) {
    rt::BoxArea* target = area("target", {0, 0}, true);
    target->object().addComponent<Closer>();
    area("item", {0, 0}, false);
    frame();
    // The target closed itself on the enter: the item hears neither a stale enter nor an exit
    // of an enter it never heard.
    EXPECT_EQ(reports(), (std::vector<std::string>{"target enter item", "target exit item"}));
    reports().clear();
    frame();
    EXPECT_TRUE(reports().empty());
}

// An exit handler that hides the other area while the exit is being reported: that area's own
// handler (after it on its object, so not yet disabled) still hears the exit.
TEST_F(OverlapTest, AnAreaHiddenWhileItsExitIsReportedStillHearsIt) {
    struct HidesOnExit : rt::Component, rt::OverlapHandler {
        RT_COMPONENT(HidesOnExit)
        void onTriggerExit(rt::BoxArea& other) override { other.object().setActive(false); }
    };
    rt::BoxArea* target = area("target", {0, 0}, true);
    target->object().addComponent<HidesOnExit>();
    rt::BoxArea* item = area("item", {0, 0}, false);
    frame();
    reports().clear();
    item->object().setAnchoredPosition({1000, 0});
    frame();
    EXPECT_EQ(reports(), (std::vector<std::string>{"target exit item", "item exit target"}));
    EXPECT_FALSE(item->object().activeSelf());
}

TEST_F(OverlapTest, AreasUseASetSizeAndOffsetOrTheRectangle) {
    rt::BoxArea* item = area("item", {0, 0}, false, {100, 100});
    rt::BoxArea* target = area("target", {200, 0}, true, {20, 20});
    target->setSize({40, 40});
    target->setOffset({-140, 0});  // the area sits at x 40 .. 80 of the world
    rt::Rect local = target->localArea();
    EXPECT_EQ(local.x, -160);
    EXPECT_EQ(local.w, 40);
    frame();
    EXPECT_EQ(reports(), (std::vector<std::string>{"target enter item", "item enter target"}));

    // An object with neither a size nor a rectangle has no area.
    reports().clear();
    rt::Object* bare = world.createObject("bare");
    bare->addComponent<rt::BoxArea>()->setTrigger(true);
    bare->addComponent<Watcher>();
    frame();
    EXPECT_TRUE(reports().empty());
    EXPECT_FALSE(world.system<rt::Overlap>().touching(*item, *bare->getComponent<rt::BoxArea>()));
    EXPECT_TRUE(world.system<rt::Overlap>().touching(*item, *target));
}

TEST(OverlapBoxes, SeparatingAxesDecideOverlap) {
    auto box = [](float cx, float cy, float w, float h, float degrees) {
        std::array<Vec2, 4> p;
        float r = degrees * 3.14159265f / 180, c = std::cos(r), s = std::sin(r);
        Vec2 local[4] = {{-w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}};
        for (int i = 0; i < 4; ++i)
            p[i] = {cx + local[i].x * c - local[i].y * s, cy + local[i].x * s + local[i].y * c};
        return p;
    };
    struct Case {
        const char* what;
        std::array<Vec2, 4> a, b;
        bool overlap;
    } cases[] = {
        {"apart", box(0, 0, 10, 10, 0), box(20, 0, 10, 10, 0), false},
        {"crossing", box(0, 0, 10, 10, 0), box(8, 3, 10, 10, 0), true},
        {"touching edges", box(0, 0, 10, 10, 0), box(10, 0, 10, 10, 0), true},
        {"inside", box(0, 0, 100, 100, 0), box(5, 5, 2, 2, 0), true},
        // The corners' bounding boxes overlap, the turned squares do not.
        {"turned, corner gap", box(0, 0, 10, 10, 45), box(10.5f, 10.5f, 10, 10, 45), false},
        {"turned, corner in", box(0, 0, 10, 10, 45), box(7.5f, 0, 2, 2, 0), true},
        {"flat", box(0, 0, 10, 0, 0), box(0, 0, 10, 10, 0), false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rt::boxesOverlap(c.a.data(), c.b.data()), c.overlap);
        EXPECT_EQ(rt::boxesOverlap(c.b.data(), c.a.data()), c.overlap);
    }
}

}  // namespace
