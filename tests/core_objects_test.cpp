// Objects and components: lifecycle order, activity, finding, destroying, re-parenting.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "platform/headless.h"
#include "platform/scene_file.h"
#include "support/log_capture.h"
#include "support/recorder.h"

using testing_support::journal;
using testing_support::Recorder;

namespace {

// Fixture for the tests below. GoogleTest builds a new one for each test, so no objects carry over
// from one test to the next; the journal is shared by the whole process and has to be emptied by
// hand.
class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Scene text and addComponent("Recorder") refer to the class by a string, so the global
        // registry is told about it before a test body runs.
        rt::Registry::global().ensure<Recorder>();
        journal().clear();
    }
    std::shared_ptr<const rt::Template> compile(const std::string& text) {
        return world.templates().compile(text, "test.json", "test");
    }
    rt::World world;
    // Holds a reference to world, so it is declared after it: members are built in this order and
    // destroyed in reverse.
    rt::HeadlessRunner run{world};
};

// Four recorders, of which only "top" and "a" are active at first. "deep" has its own flag on but
// sits under "hidden", so it stays silent until "hidden" is shown.
const char* kTree = R"({
  "name": "top", "components": { "Recorder": {} },
  "children": [
    { "name": "a", "components": { "Recorder": {} } },
    { "name": "hidden", "active": false, "components": { "Recorder": {} },
      "children": [ { "name": "deep", "components": { "Recorder": {} } } ] }
  ]
})";

TEST_F(ObjectsTest, CreationAndEnableRunInsideInstantiateFirstFrameLater) {
    auto t = compile(kTree);
    // Stops the test here on a failed compile, as the next line dereferences the pointer.
    ASSERT_TRUE(t);
    world.instantiate(*t);
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"awake top", "enable top", "awake a", "enable a"}));
    journal().clear();
    run.frames(1);
    // The whole tree is started before anything is updated: the order is not start and update for
    // one object, then the next.
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"start top", "start a", "update top", "update a"}));
}

TEST_F(ObjectsTest, EveryCreationHandlerOfASceneRunsBeforeAnyFirstFrameHandler) {
    auto t = compile(kTree);
    // Two copies with no frame between them, so the journal holds eight creation and enable lines
    // before the first start can appear.
    world.instantiate(*t);
    world.instantiate(*t);
    run.frames(1);
    auto firstStart = std::find_if(journal().begin(), journal().end(),
                                   [](auto& l) { return l.starts_with("start"); });
    // Searches backwards. The base() of a reverse iterator points one past the element found,
    // which is why the check below adds 1 on the other side.
    auto lastAwake = std::find_if(journal().rbegin(), journal().rend(),
                                  [](auto& l) { return l.starts_with("awake"); });
    // With two copies the last "awake" is at index 6 and the first "start" at index 8, so this
    // compares 7 with 9.
    EXPECT_LT(lastAwake.base() - journal().begin(), firstStart - journal().begin() + 1);
}

TEST_F(ObjectsTest, ShowingAndHidingRunHandlersSynchronously) {
    auto t = compile(kTree);
    rt::Object* top = world.instantiate(*t);
    run.frames(1);
    journal().clear();
    rt::Object* hidden = top->find("hidden");
    hidden->setActive(true);  // first activation: creation, enable; first frame later
    // Each object is created and enabled before its child is touched, and all of it happens inside
    // setActive, with no frame in between.
    EXPECT_EQ(journal(), (std::vector<std::string>{"awake hidden", "enable hidden", "awake deep",
                                                   "enable deep"}));
    journal().clear();
    run.frames(1);
    EXPECT_EQ(journal()[0], "start hidden");
    journal().clear();
    top->setActive(false);
    // Hiding goes parent first too, and takes in "hidden" and "deep", which had been enabled
    // above.
    EXPECT_EQ(journal(), (std::vector<std::string>{"disable top", "disable a", "disable hidden",
                                                   "disable deep"}));
    // The object's own flag is kept apart from the state it inherits. Hiding an ancestor changes
    // only the latter, which is how showing "top" can bring "hidden" back.
    EXPECT_FALSE(hidden->activeInHierarchy());
    EXPECT_TRUE(hidden->activeSelf());
    journal().clear();
    top->setActive(true);  // again: enable only
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"enable top", "enable a", "enable hidden", "enable deep"}));
}

// An object shown and hidden again within one frame has its components created and enabled,
// then disabled; their first frame waits until the object is shown again.
TEST_F(ObjectsTest, ShownAndHiddenInOneFrameStartsNothingUntilShownAgain) {
    rt::Object* o = world.createObject("o");
    // Hidden before the component is added, so that its creation handler is put off. "awake o"
    // turning up after the clear below shows that it was.
    o->setActive(false);
    auto* r = o->addComponent<Recorder>();
    run.frames(1);
    journal().clear();
    o->setActive(true);
    o->setActive(false);
    // Two frames pass while the object is hidden; a start left queued by the brief showing would
    // be journalled here.
    run.frames(2);
    EXPECT_EQ(journal(), (std::vector<std::string>{"awake o", "enable o", "disable o"}));
    EXPECT_EQ(r->updates, 0);
    journal().clear();
    o->setActive(true);
    run.frames(1);
    // No second "awake": creation happens once, while the start that was held back now comes just
    // before the first update.
    EXPECT_EQ(journal(), (std::vector<std::string>{"enable o", "start o", "update o"}));
}

TEST_F(ObjectsTest, HiddenObjectsGetNoUpdatesAndDisabledComponentsNeither) {
    rt::Object* o = world.createObject("o");
    auto* r = o->addComponent<Recorder>();
    run.frames(2);
    EXPECT_EQ(r->updates, 2);
    // The count stays at 2 through two frames with the object hidden, then through two more with
    // the object shown and only the component off. Either switch alone is enough to stop updates.
    o->setActive(false);
    run.frames(2);
    EXPECT_EQ(r->updates, 2);
    o->setActive(true);
    r->setEnabled(false);
    run.frames(2);
    EXPECT_EQ(r->updates, 2);
    r->setEnabled(true);
    run.frames(1);
    // One frame after both switches are on gives 3: the missed frames are not made up.
    EXPECT_EQ(r->updates, 3);
}

// Records its updates and fixed steps, by its tag, into one list.
class Ticks : public rt::Component {
public:
    RT_COMPONENT(Ticks)
    std::vector<std::string>* out = nullptr;
    std::string tag;

protected:
    // Writes through out unchecked, so out must be set before the first frame after the component
    // is added.
    void update() override { out->push_back(tag); }
    // The prefix keeps the two kinds of call apart, as both go into the same list.
    void fixedUpdate() override { out->push_back("fixed " + tag); }
};

// Updates and fixed steps run in the order of the tree as it is at the time, through moves,
// hiding and showing, switching off and on and components added later: depth first, an object's
// components before its children.
TEST_F(ObjectsTest, UpdatesFollowTheTreeThroughEveryChange) {
    // The components keep a pointer to this local, while the world belongs to the fixture and
    // outlives it. No frame may run once the test body has ended.
    std::vector<std::string> ran;
    rt::Object* room = world.createObject("room");
    rt::Object* a = world.createObject("a", room);
    rt::Object* b = world.createObject("b", room);
    rt::Object* c = world.createObject("c", room);
    std::map<std::string, Ticks*> ticks;
    // Adds a component, points it at the shared list and files it under its tag, so that later
    // steps can switch it off and on.
    auto add = [&](rt::Object* o, std::string tag) {
        auto* t = o->addComponent<Ticks>();
        t->out = &ran;
        t->tag = tag;
        ticks[tag] = t;
    };
    add(a, "a");
    add(b, "b");
    add(c, "c");
    // Added last, yet expected first in every order until "room" moves: the tree decides, not the
    // order of adding.
    add(room, "room");
    // Lets these four components start now. One that has not started takes no part in the fixed
    // step of its frame, as the "b2" step below shows.
    run.frames(1);  // first frames

    // One change to the tree and the order expected after it. Steps build on each other, so
    // inserting or moving one alters what the later ones should expect.
    struct Step {
        const char* what;
        std::function<void()> change;
        // Expected for the fixed step, and for the updates as well when the list after it is left
        // empty.
        std::vector<std::string> order;
        // When a component starts in this frame, after the fixed steps: the order of updates.
        std::vector<std::string> updates = {};
    } steps[] = {
        {"as made", [] {}, {"room", "a", "b", "c"}},
        {"c first", [&] { c->setAsFirstSibling(); }, {"room", "c", "a", "b"}},
        {"a under c", [&] { a->setParent(c); }, {"room", "c", "a", "b"}},
        {"c last", [&] { c->setAsLastSibling(); }, {"room", "b", "c", "a"}},
        {"c hidden", [&] { c->setActive(false); }, {"room", "b"}},
        {"c shown", [&] { c->setActive(true); }, {"room", "b", "c", "a"}},
        {"b off", [&] { ticks["b"]->setEnabled(false); }, {"room", "c", "a"}},
        {"b on", [&] { ticks["b"]->setEnabled(true); }, {"room", "b", "c", "a"}},
        {"a second component on b",
         [&] { add(b, "b2"); },
         {"room", "b", "c", "a"},
         {"room", "b", "b2", "c", "a"}},
        {"room after b",
         [&] {
             // Moving b first and then the room puts b ahead under "top", so both of b's
             // components run before the room's, and the room's children follow the room.
             rt::Object* top = world.createObject("top");
             b->setParent(top);
             room->setParent(top);
         },
         {"b", "b2", "room", "c", "a"}},
        {"a destroyed", [&] { a->destroy(); }, {"b", "b2", "room", "c", "a"}},
        {"", [] {}, {"b", "b2", "room", "c"}},
    };
    // A destroyed object still runs in the frame that destroys it, so "a" is expected in that
    // step. The last step changes nothing and is there to see "a" gone.
    for (auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        ran.clear();
        world.step(0.02);  // one fixed step, then the updates
        // For "c hidden" this builds "fixed room", "fixed b", "room", "b": all fixed steps come
        // before all updates.
        std::vector<std::string> expected;
        for (auto& t : step.order) expected.push_back("fixed " + t);
        const auto& updates = step.updates.empty() ? step.order : step.updates;
        expected.insert(expected.end(), updates.begin(), updates.end());
        EXPECT_EQ(ran, expected);
    }
}

// A component class that takes its registration from its base, and overrides a per-frame
// handler that the base does not, still has it called.
TEST_F(ObjectsTest, AnUnregisteredSubclassGetsItsUpdates) {
    struct Plain : rt::Component {
        RT_COMPONENT(Plain)
    };
    // Has no RT_COMPONENT of its own, so what it inherits describes Plain, which has no update
    // handler.
    struct Busy : Plain {
        int updates = 0;
        void update() override { ++updates; }
    };
    rt::Object* o = world.createObject("o");
    // A Plain goes in first. If the set of handlers were remembered per registered class from its
    // first instance, Busy would be taken for a component without updates.
    o->addComponent<Plain>();
    auto* busy = o->addComponent<Busy>();
    run.frames(3);
    EXPECT_EQ(busy->updates, 3);
}

TEST_F(ObjectsTest, FindSkipsInactiveObjectsButPathsDoNot) {
    auto t = compile(kTree);
    rt::Object* top = world.instantiate(*t);
    // A search by name from the world and a path from the object reach the same child.
    EXPECT_EQ(world.find("a"), top->find("a"));
    // "deep" is active itself, but its parent is not, and that is enough for a search by name to
    // pass over it.
    EXPECT_EQ(world.find("deep"), nullptr);
    EXPECT_NE(top->find("hidden/deep"), nullptr);
    // ".." steps up to the parent, so this path ends at "hidden".
    EXPECT_EQ(top->find("hidden/deep/.."), top->find("hidden"));
    EXPECT_EQ(top->find("nothing/here"), nullptr);
    EXPECT_EQ(world.find("top/a"), top->find("a"));
    // "top" and "a" both carry a Recorder; the one met first in the tree is returned.
    EXPECT_EQ(world.findComponent<Recorder>(), top->getComponent<Recorder>());
}

TEST_F(ObjectsTest, DestroyIsDeferredToTheEndOfTheFrame) {
    rt::Object* keep = world.createObject("keep");
    // Destroys its victim from inside an update and notes what the world looks like straight
    // after, since by the time the test can check, the frame has ended.
    struct Destroyer : rt::Component {
        RT_COMPONENT(Destroyer)
        rt::Ref<rt::Object> victim;
        bool foundAfter = false;
        size_t countAfter = 0;
        void update() override {
            // The reference is empty until a victim is set, and again once the victim has been
            // freed.
            if (!victim) return;
            victim->destroy();
            foundAfter = world().find("victim") != nullptr;
            countAfter = world().root().childCount();
        }
    };
    rt::Object* victim = world.createObject("victim");
    victim->addComponent<Recorder>();
    world.createObject("child", victim);
    auto* d = keep->addComponent<Destroyer>();
    d->victim = victim;
    // These references turn empty when their objects are freed. The raw pointer does not, so it
    // must not be used after the frame.
    rt::Ref<rt::Object> handle = victim;
    rt::Ref<rt::Object> childHandle = victim->child(0);
    run.frames(1);
    EXPECT_TRUE(d->foundAfter);
    // Counts "keep" and "victim", still attached in mid-frame; "child" is not directly under the
    // root.
    EXPECT_EQ(d->countAfter, 2u);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(world.find("victim"), nullptr);
    // The handler ran in the same frame as the call to destroy, at its end.
    EXPECT_EQ(journal().back(), "destroy victim");
}

// Each object and component of a destroyed subtree hears its destroy handler once, whatever else
// was destroyed in the same frame and whatever the destroy handlers destroy in turn.
TEST_F(ObjectsTest, DestroysInOneFrameRunEachDestroyHandlerOnce) {
    struct OnDestroy : rt::Component {
        RT_COMPONENT(OnDestroy)
        std::function<void()> action;
        void onDestroy() override {
            // Empties action before calling what it held, so the action runs at most once even if
            // it leads back to this handler.
            if (action) std::exchange(action, {})();
        }
    };
    // A way of destroying a parent and its child. Each runs on a new pair, and must end with both
    // freed and one destroy line from each.
    struct Case {
        const char* name;
        std::function<void(rt::Object& parent, rt::Object& child)> act;
    } cases[] = {
        {"parent, then child",
         [](rt::Object& p, rt::Object& c) {
             p.destroy();
             c.destroy();
         }},
        {"child, then parent",
         [](rt::Object& p, rt::Object& c) {
             c.destroy();
             p.destroy();
         }},
        {"parent's handler destroys the child",
         [](rt::Object& p, rt::Object& c) {
             // The action runs at the end of the frame, after act has returned. The capture refers
             // to the object itself, which must therefore still exist while its parent's handler
             // runs.
             p.getComponent<OnDestroy>()->action = [&c] { c.destroy(); };
             p.destroy();
         }},
        {"parent's handler removes the child's component",
         [](rt::Object& p, rt::Object& c) {
             p.getComponent<OnDestroy>()->action = [&c] { c.getComponent<Recorder>()->destroy(); };
             p.destroy();
         }},
        {"child's component, then parent",
         [](rt::Object& p, rt::Object& c) {
             // The handlers cross over: each destroys the Recorder on the other object while both
             // objects are already going.
             p.getComponent<OnDestroy>()->action = [&c] { c.getComponent<Recorder>()->destroy(); };
             c.getComponent<OnDestroy>()->action = [&p] { p.getComponent<Recorder>()->destroy(); };
             p.destroy();
         }},
        // The subtree stays hidden: nothing of it is listed to run after it is freed.
        {"parent's handler shows the parent again",
         [](rt::Object& p, rt::Object& c) {
             p.getComponent<OnDestroy>()->action = [&p] {
                 // False first, so that the next call is a real change whatever the flag was
                 // before.
                 p.setActive(false);
                 p.setActive(true);
             };
             p.destroy();
         }},
        {"child's handler shows the parent again",
         [](rt::Object& p, rt::Object& c) {
             c.getComponent<OnDestroy>()->action = [&p] {
                 p.setActive(false);
                 p.setActive(true);
             };
             p.destroy();
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::Object* parent = world.createObject("parent");
        parent->addComponent<Recorder>();
        parent->addComponent<OnDestroy>();
        rt::Object* child = world.createObject("child", parent);
        child->addComponent<Recorder>();
        child->addComponent<OnDestroy>();
        // Gets the components past their first frame, so that the cases act on running objects and
        // the journal can be cleared of the setup.
        run.frames(1);
        journal().clear();
        rt::Ref<rt::Object> parentRef = parent, childRef = child;
        c.act(*parent, *child);
        // The first frame frees the pair; the second would run into anything of it still listed
        // for updates.
        run.frames(2);
        EXPECT_FALSE(parentRef);
        EXPECT_FALSE(childRef);
        EXPECT_EQ(std::count(journal().begin(), journal().end(), "destroy parent"), 1);
        EXPECT_EQ(std::count(journal().begin(), journal().end(), "destroy child"), 1);
        // Also means the next case starts from an empty world.
        EXPECT_EQ(world.root().childCount(), 0u);
    }
}

TEST_F(ObjectsTest, ReparentingModes) {
    rt::Object* a = world.createObject("a");
    a->setLocalPosition({100, 0, 0});
    a->setLocalScale({2, 2, 1});
    rt::Object* b = world.createObject("b");
    b->setLocalPosition({10, 20, 0});
    b->setLocalEulerAngles({0, 0, 30});

    // The local and world positions expected after the move. The parent sits at (100, 0) with
    // scale 2, so KeepLocal gives 100 + 2 * 10 = 120 and 2 * 20 = 40, and KeepWorld gives (10 -
    // 100) / 2 = -45 and 20 / 2 = 10.
    struct Case {
        rt::Reparent mode;
        rt::Vec3 local, world;
    } cases[] = {
        {rt::Reparent::KeepLocal, {10, 20, 0}, {120, 40, 0}},
        {rt::Reparent::Reset, {0, 0, 0}, {100, 0, 0}},
        {rt::Reparent::KeepWorld, {-45, 10, 0}, {10, 20, 0}},
    };
    for (auto& c : cases) {
        // Detaches first and then sets position, angles and scale again, because the previous mode
        // may have changed them; each case has to start from the same state.
        b->setParent(nullptr, rt::Reparent::KeepLocal);
        b->setLocalPosition({10, 20, 0});
        b->setLocalEulerAngles({0, 0, 30});
        b->setLocalScale({1, 1, 1});
        b->setParent(a, c.mode);
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_NEAR(b->localPosition().x, c.local.x, 1e-4);
        EXPECT_NEAR(b->localPosition().y, c.local.y, 1e-4);
        EXPECT_NEAR(b->position().x, c.world.x, 1e-4);
        EXPECT_NEAR(b->position().y, c.world.y, 1e-4);
        EXPECT_EQ(b->parent(), a);
    }
    // The last case was KeepWorld. The parent is not rotated, so the local angle is the same as
    // the world angle and must still be 30.
    EXPECT_EQ(b->localEulerAngles().z, 30);  // reset applies to Reset only
}

TEST_F(ObjectsTest, ReparentingIntoAHiddenParentRunsDisableHandlers) {
    rt::Object* hidden = world.createObject("hidden");
    hidden->setActive(false);
    rt::Object* o = world.createObject("o");
    o->addComponent<Recorder>();
    journal().clear();
    o->setParent(hidden, rt::Reparent::KeepLocal);
    // The handler runs inside setParent: the object's own flag was not touched and no frame has
    // run.
    EXPECT_EQ(journal(), (std::vector<std::string>{"disable o"}));
    EXPECT_EQ(world.find("o"), nullptr);
}

// A disable handler that moves a part of the hidden subtree under a shown object: that part is
// shown again and keeps its components enabled.
TEST_F(ObjectsTest, APartMovedOutWhileItsSubtreeIsBeingHiddenStaysEnabled) {
    struct MovesOut : rt::Component {
        RT_COMPONENT(MovesOut)
        rt::Ref<rt::Object> part, to;
        void onDisable() override {
            // Runs while the room is being hidden, so it changes the subtree in the middle of the
            // walk over it.
            if (part && to) part->setParent(to.get(), rt::Reparent::KeepLocal);
        }
    };
    rt::Object* room = world.createObject("room");
    // Sits on the room itself, whose components are disabled before its children are reached, so
    // the item has left by the time its turn would come.
    auto* mover = room->addComponent<MovesOut>();
    rt::Object* item = world.createObject("item", room);
    auto* rec = item->addComponent<Recorder>();
    mover->part = item;
    mover->to = world.createObject("bar");
    run.frames(1);
    journal().clear();
    room->setActive(false);
    EXPECT_TRUE(item->activeInHierarchy());
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "disable item"), 0);
    int updates = rec->updates;
    run.frames(1);
    // Exactly one more: the item neither dropped out of the updates nor got listed twice by the
    // move.
    EXPECT_EQ(rec->updates, updates + 1);
    journal().clear();
    item->setActive(false);
    // Hiding it now must still reach the handler, once, so its enabled state was not lost on the
    // way.
    EXPECT_EQ(journal(), (std::vector<std::string>{"disable item"}));
}

// A disable handler that shows its own object again: the components after it were never
// disabled, so they stay enabled and keep running.
TEST_F(ObjectsTest, AnObjectShownAgainByItsOwnDisableHandlerKeepsTheRestEnabled) {
    struct ShowsAgain : rt::Component {
        RT_COMPONENT(ShowsAgain)
        void onDisable() override { object().setActive(true); }
    };
    rt::Object* o = world.createObject("o");
    // Added before the Recorder, so that its disable handler runs while the Recorder is still
    // enabled.
    o->addComponent<ShowsAgain>();
    auto* rec = o->addComponent<Recorder>();
    run.frames(1);
    journal().clear();
    o->setActive(false);
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_TRUE(journal().empty());
    int updates = rec->updates;
    run.frames(1);
    EXPECT_EQ(rec->updates, updates + 1);
    // Its disable handler runs when the object is hidden for good.
    o->getComponent<ShowsAgain>()->setEnabled(false);
    // The component that would show the object again is switched off, so nothing interrupts the
    // hiding and the Recorder is reached.
    o->setActive(false);
    EXPECT_EQ(journal(), (std::vector<std::string>{"disable o"}));
}

// A component destroyed while its object is hidden gets no enable handler when the object is
// shown again before the frame ends, and so runs nothing; its destroy handler ends it.
TEST_F(ObjectsTest, AComponentDestroyedWhileHiddenDoesNotRunWhenShownAgain) {
    struct Counted : rt::Component {
        RT_COMPONENT(Counted)
        int* updates = nullptr;
        void onEnable() override { journal().push_back("enable"); }
        void update() override { ++*updates; }
        void fixedUpdate() override { ++*updates; }
        void onDisable() override { journal().push_back("disable"); }
        void onDestroy() override { journal().push_back("destroy"); }
    };
    int updates = 0;
    rt::Object* o = world.createObject("o");
    o->addComponent<Counted>()->updates = &updates;
    run.frames(1);
    journal().clear();
    o->setActive(false);
    // Destroying is deferred, so the component is still attached when the object is shown again on
    // the next line.
    o->getComponent<Counted>()->destroy();
    o->setActive(true);
    // Taken as a baseline because fixed steps count too, so the number after the first frame is
    // not simply 1.
    const int before = updates;
    run.frames(1);
    EXPECT_EQ(updates, before);
    // "disable" comes from hiding the object. There is no "enable" from showing it, and no second
    // "disable" before "destroy".
    EXPECT_EQ(journal(), (std::vector<std::string>{"disable", "destroy"}));
    EXPECT_EQ(o->componentCount(), 0u);
}

// Destroy handlers cannot move a part out of the subtree being freed (it would live on with its
// components destroyed) nor move an object into it (it would be freed without its handlers).
TEST_F(ObjectsTest, NothingMovesOutOfOrIntoASubtreeBeingFreed) {
    // Moves its part when it is destroyed, which here means while the room's subtree is being
    // freed.
    struct Mover : rt::Component {
        RT_COMPONENT(Mover)
        rt::Ref<rt::Object> part, to;
        void onDestroy() override {
            if (part) part->setParent(to.get(), rt::Reparent::KeepLocal);
        }
    };
    for (bool out : {true, false}) {
        SCOPED_TRACE(out ? "out" : "in");
        rt::Object* room = world.createObject("room");
        rt::Object* part = world.createObject("part", room);
        rt::Object* bar = world.createObject("bar");
        // A reference rather than a pointer, because the cleanup below has to find out whether the
        // component still exists.
        rt::Ref<Mover> mover = room->addComponent<Mover>();
        // Going out, the room's own part is sent to "bar"; going in, "bar" is sent under the part.
        // Only "bar" lies outside the subtree.
        mover->part = out ? part : bar;
        mover->to = out ? bar : part;
        run.frames(1);
        rt::Ref<rt::Object> roomRef = room, partRef = part, barRef = bar;
        room->destroy();
        // A programmer's error: it asserts; without assertions the move is refused.
        EXPECT_DEBUG_DEATH(run.frames(1), "subtree being freed");
#ifdef NDEBUG
        // The part goes with the room in both directions, while "bar" stays at the top level and
        // gains no child.
        EXPECT_FALSE(partRef);
        EXPECT_TRUE(barRef && barRef->parent() == nullptr && barRef->childCount() == 0);
#endif
        // With assertions the frame ran in a child process: the room is still here.
        if (mover) mover->part = nullptr;
        // With the mover's part cleared, its handler does nothing this time, so the cleanup frame
        // does not assert.
        if (roomRef) roomRef->destroy();
        barRef->destroy();
        run.frames(1);
    }
}

TEST_F(ObjectsTest, SiblingOrder) {
    rt::Object* p = world.createObject("p");
    for (auto n : {"x", "y", "z"}) world.createObject(n, p);
    p->find("z")->setAsFirstSibling();
    // After z moves to the front, x is already at index 1, so this call must leave the order as it
    // is.
    p->find("x")->setSiblingIndex(1);
    std::string order;
    for (size_t i = 0; i < p->childCount(); ++i) order += p->child(i)->name();
    EXPECT_EQ(order, "zxy");
    // From "zxy" to "xyz", which puts z at index 2.
    p->find("z")->setAsLastSibling();
    EXPECT_EQ(p->child(2)->name(), "z");
}

TEST_F(ObjectsTest, RectanglesFollowAnchorsAndParentSize) {
    rt::Object* canvas = world.createObject("canvas");
    canvas->makeRect();
    canvas->setSizeDelta({640, 1136});
    rt::Object* full = world.createObject("full", canvas);
    full->makeRect();
    full->stretch();
    rt::Object* corner = world.createObject("corner", full);
    corner->makeRect();
    corner->setAnchors({1, 1}, {1, 1});
    corner->setPivot({1, 1});
    corner->setSizeDelta({100, 50});
    corner->setAnchoredPosition({0, 0});
    // Stretched with no insets, it takes the whole size of the canvas.
    EXPECT_EQ(full->rectSize(), (rt::Vec2{640, 1136}));
    // The pivot (its upper right corner) sits on the parent's upper right corner.
    EXPECT_NEAR(corner->position().x, 320, 1e-3);
    // The canvas is centred on the origin, so its upper right corner is at half its size: 640 / 2
    // = 320 and 1136 / 2 = 568.
    EXPECT_NEAR(corner->position().y, 568, 1e-3);
    canvas->setSizeDelta({1000, 1136});  // children anchored to the edge move with it
    EXPECT_NEAR(corner->position().x, 500, 1e-3);
    rt::Vec3 c[4];
    corner->worldCorners(c);
    // Corner 0 is the lower left one: 500 - 100 = 400 and 568 - 50 = 518. Corner 2 is the upper
    // right one, at the pivot.
    EXPECT_NEAR(c[0].x, 400, 1e-3);
    EXPECT_NEAR(c[0].y, 518, 1e-3);
    EXPECT_NEAR(c[2].x, 500, 1e-3);
}

// Sizes of stretched rectangles follow every change above them, however they were read before.
TEST_F(ObjectsTest, StretchedSizesFollowEveryChangeAbove) {
    rt::Object* a = world.createObject("a");
    rt::Object* mid = world.createObject("mid", a);
    rt::Object* leaf = world.createObject("leaf", mid);
    mid->makeRect();
    // Insets of 10 on the left and right make it 20 narrower than its parent; the leaf fills it,
    // so reading the leaf tests both levels.
    mid->stretch({10, 0}, {-10, 0});
    leaf->makeRect();
    leaf->stretch();
    EXPECT_EQ(leaf->rectSize(), (rt::Vec2{-20, 0})) << "a parent without a rectangle has no size";
    a->makeRect();
    a->setSizeDelta({200, 100});
    // 200 - 20 = 180. The leaf's size was read just above, so a size kept from that read would
    // show here.
    EXPECT_EQ(leaf->rectSize(), (rt::Vec2{180, 100}));
    rt::Object* b = world.createObject("b");
    b->makeRect();
    b->setSizeDelta({400, 300});
    mid->localPosition();  // read between the changes: the middle one's world matrix stays dirty
    mid->setParent(b, rt::Reparent::KeepLocal);
    EXPECT_EQ(leaf->rectSize(), (rt::Vec2{380, 300}));
    b->setAnchors({0, 0}, {0, 0});  // keeps its size
    EXPECT_EQ(leaf->rectSize(), (rt::Vec2{380, 300}));
    b->stretch();  // over a parent without a rectangle
    EXPECT_EQ(leaf->rectSize(), (rt::Vec2{-20, 0}));
    // Stretched over a parent of no size, b is exactly as big as its size delta: 50 by 60.
    b->setSizeDelta({50, 60});
    // The width stays 50 - 20 = 30. The anchors now span half of b, which is 25, so the remaining
    // 5 becomes the fixed part.
    mid->setAnchors({0, 0}, {0.5f, 1});  // keeps its size
    EXPECT_EQ(leaf->rectSize(), (rt::Vec2{30, 60}));
    b->setSizeDelta({100, 60});  // now half of it, and 5 more
    // 100 / 2 + 5 = 55; the height spans all of b and stays 60.
    EXPECT_EQ(leaf->rectSize(), (rt::Vec2{55, 60}));
}

TEST_F(ObjectsTest, ComponentsByTypeAndByNameAndAtRunTime) {
    rt::Object* o = world.createObject("o");
    // An unknown type name gives null and adds nothing.
    EXPECT_EQ(o->addComponent("NoSuchType"), nullptr);
    rt::Component* c = o->addComponent("Recorder");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(o->getComponent<Recorder>(), c);
    EXPECT_EQ(o->getComponent("Recorder"), c);
    // Adding to an active object runs both handlers before addComponent returns.
    EXPECT_EQ(journal(), (std::vector<std::string>{"awake o", "enable o"}));
    rt::Ref<Recorder> weak = o->getComponent<Recorder>();
    c->destroy();
    // Still valid after destroy, as the component is freed only at the end of the frame.
    EXPECT_TRUE(weak);
    run.frames(1);
    EXPECT_FALSE(weak);
    EXPECT_EQ(o->componentCount(), 0u);
}

TEST_F(ObjectsTest, FailingHandlersAreLoggedAndTheFrameGoesOn) {
    struct Thrower : rt::Component {
        RT_COMPONENT(Thrower)
        void update() override { throw std::runtime_error("boom"); }
    };
    testing_support::LogCapture log;
    rt::Object* o = world.createObject("o");
    // Placed ahead of the Recorder on the same object, so an exception that broke off the round of
    // updates would cost the Recorder its count.
    o->addComponent<Thrower>();
    auto* r = o->addComponent<Recorder>();
    run.frames(2);
    EXPECT_EQ(r->updates, 2);
    // The logged error has to name both the handler with its class and the text of the exception.
    EXPECT_TRUE(log.hasError({"update of Thrower", "boom"}));
}

TEST_F(ObjectsTest, PauseEventsReachActiveComponents) {
    rt::Object* o = world.createObject("o");
    auto* r = o->addComponent<Recorder>();
    run.frames(1);
    world.sendApplicationPause(true);
    // Checked with no frame in between, so the event is delivered inside the call.
    EXPECT_TRUE(r->paused);
    world.sendApplicationPause(false);
    EXPECT_FALSE(r->paused);
}

}  // namespace
