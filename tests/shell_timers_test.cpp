// Timer tasks on the fixed step, guarded notification of callback lists, and single components.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/world.h"
#include "shell/MyTools.h"
#include "shell/TimeMgr.h"
#include "support/log_capture.h"

namespace {

/// Counts fixed steps and owns member-function callbacks for the tasks.
class StepProbe : public rt::Component {
public:
    RT_COMPONENT(StepProbe)
    int steps = 0;
    // Each entry is the callback's name and the step count at the call, so "first@5" means first()
    // ran during the fifth fixed step. Tests read both order and timing from it.
    std::vector<std::string> fired;
    void first() { fired.push_back("first@" + std::to_string(steps)); }
    void second() { fired.push_back("second@" + std::to_string(steps)); }

protected:
    // Registered before TimeMgr's object, so it counts a step before the tasks of that step run.
    void fixedUpdate() override { ++steps; }
};

// Gives each test its own world holding the probe and one TimeMgr. TimeMgr keeps static state that
// outlives a world, so it is reset both before Instance() is asked for and after the test.
class ShellTimers : public ::testing::Test {
protected:
    ShellTimers() {
        game::TimeMgr::resetStatics();
        probe = world.createObject("probe")->addComponent<StepProbe>();
        timers = game::TimeMgr::Instance(world);
    }
    ~ShellTimers() override { game::TimeMgr::resetStatics(); }

    // Builds a new Action on each use. The lookups by task still match, because they compare the
    // bound object and method.
    game::Action<> call(void (StepProbe::*m)()) { return game::Action<>::bind(probe, m); }

    // Must stay declared before run, which is constructed from it.
    rt::World world;
    rt::HeadlessRunner run{world};
    StepProbe* probe = nullptr;
    game::TimeMgr* timers = nullptr;
};

TEST_F(ShellTimers, NoTaskCountsDownWhileTheTimeScaleIsZero) {
    timers->AddTask(0.5f, false, call(&StepProbe::first), false);
    run.seconds(0.3);
    world.setTimeScale(0);
    run.seconds(5);
    EXPECT_TRUE(probe->fired.empty());
    world.setTimeScale(1);
    // 0.3 s had run before the pause, so this makes 0.45 s of the 0.5 s delay. The 0.1 s after it
    // passes the end.
    run.seconds(0.15);
    EXPECT_TRUE(probe->fired.empty()) << "the countdown goes on where it stopped, not from zero";
    run.seconds(0.1);
    EXPECT_EQ(probe->fired.size(), 1u);
}

TEST_F(ShellTimers, TasksAddedTogetherFireInOneStepInTheirOrder) {
    // second() is added first on purpose, so that the expected order can only come from the order
    // of adding. A step is 0.02 s, so 0.5 s ends at step 25.
    timers->AddTask(0.5f, false, call(&StepProbe::second), false);
    timers->AddTask(0.5f, false, call(&StepProbe::first), false);
    run.seconds(1);
    EXPECT_EQ(probe->fired, (std::vector<std::string>{"second@25", "first@25"}));
    EXPECT_TRUE(timers->tasks().empty()) << "one-shot tasks are dropped after firing";
}

TEST_F(ShellTimers, ExecuteNowRunsAtOnceAndAgainAfterEachDelay) {
    // The last argument asks for a call inside AddTask itself, before any step has run, hence
    // "first@0".
    timers->AddTask(0.1f, true, call(&StepProbe::first), true);
    ASSERT_EQ(probe->fired, (std::vector<std::string>{"first@0"}));
    // Ten steps take 0.2 s; the extra 0.01 s keeps the end off the step boundary. The next firing
    // would be at step 15.
    run.seconds(0.21);
    EXPECT_EQ(probe->fired, (std::vector<std::string>{"first@0", "first@5", "first@10"}));
}

TEST_F(ShellTimers, DelaysAtOrBelowZeroFireOnTheNextFixedStep) {
    for (float delay : {0.0f, -1.0f}) {
        SCOPED_TRACE(delay);
        probe->fired.clear();
        // One frame need not contain a fixed step, so the loop below runs frames until the count
        // moves. The first pass starts at 0 and expects "first@1".
        const int before = probe->steps;
        timers->AddTask(delay, false, call(&StepProbe::first), false);
        EXPECT_TRUE(probe->fired.empty());
        while (probe->steps == before) run.frames(1);
        EXPECT_EQ(probe->fired, (std::vector<std::string>{"first@" + std::to_string(before + 1)}));
    }
}

TEST_F(ShellTimers, ARepeatingTaskShorterThanAStepFiresOncePerStep) {
    int count = 0;
    // The delay fits four times into a 0.02 s step, yet the surplus is not caught up: one call per
    // step, not four.
    timers->AddTask(0.005f, true, game::Action<>([&] { ++count; }), false);
    run.seconds(1);
    // Without this check, the comparison below would also pass if no step had run at all.
    EXPECT_GT(probe->steps, 40);
    EXPECT_EQ(count, probe->steps);
}

TEST_F(ShellTimers, AThrowingListenerIsLoggedAndTheNextStillRuns) {
    testing_support::LogCapture log;
    bool secondRan = false;
    game::Action<> callbacks([] { throw std::runtime_error("broken listener"); });
    callbacks += game::Action<>([&] { secondRan = true; });
    timers->AddTask(0.1f, false, callbacks, false);
    run.seconds(0.2);
    EXPECT_TRUE(log.hasError({"action通知异常-->broken listener"}));
    EXPECT_TRUE(secondRan);
    EXPECT_TRUE(timers->tasks().empty()) << "the task is dropped as usual";
}

TEST_F(ShellTimers, NotifyPassesValuesToEveryListener) {
    testing_support::LogCapture log;
    std::vector<int> got;
    game::Action<int, bool> a([&](int v, bool) { got.push_back(v); });
    // An int carries no what() text, so only the fixed prefix of the log line is expected further
    // down.
    a += game::Action<int, bool>([](int, bool) { throw 7; });
    a += game::Action<int, bool>([&](int v, bool b) { got.push_back(b ? v * 10 : v); });
    game::MyTools::Notify(a, 4, true);
    // The first listener stores 4 and the third 4 * 10 = 40, which shows that the throw between
    // them did not end the round.
    EXPECT_EQ(got, (std::vector<int>{4, 40}));
    EXPECT_TRUE(log.hasError({"action通知异常-->"}));
    game::MyTools::Notify(game::Action<>{});  // an empty list does nothing
}

TEST_F(ShellTimers, TasksAreFoundByObjectAndMethod) {
    testing_support::LogCapture log;
    timers->AddTask(0.1f, false, call(&StepProbe::first), false);
    EXPECT_TRUE(timers->ContainsTask(call(&StepProbe::first)));
    EXPECT_FALSE(timers->ContainsTask(call(&StepProbe::second)));

    EXPECT_TRUE(timers->PauseTask(call(&StepProbe::first)));
    run.seconds(0.5);
    EXPECT_TRUE(probe->fired.empty()) << "a paused task does not count down";
    EXPECT_FALSE(timers->PauseTask(call(&StepProbe::second)));
    EXPECT_TRUE(log.hasError({"没有找到该任务，暂停失败"}));
    EXPECT_FALSE(timers->ResumeTask(call(&StepProbe::second)));
    EXPECT_TRUE(log.hasError({"没有找到该任务，继续失败"}));

    EXPECT_TRUE(timers->ResumeTask(call(&StepProbe::first)));
    // The pause came before any countdown, so the full 0.1 s was still left.
    run.seconds(0.15);
    EXPECT_EQ(probe->fired.size(), 1u);

    timers->AddTask(1, true, call(&StepProbe::second), false);
    EXPECT_TRUE(timers->RemoveTask(call(&StepProbe::second)));
    EXPECT_FALSE(timers->RemoveTask(call(&StepProbe::second)));
    // Drops the errors logged by the failed pause and resume above, so that the check below sees
    // only the next RemoveTask.
    log.clear();
    EXPECT_FALSE(timers->RemoveTask(call(&StepProbe::second)));
    EXPECT_TRUE(log.errors().empty()) << "remove answers false silently";
}

TEST_F(ShellTimers, ACallbackOfADestroyedOwnerDoesNothing) {
    rt::Object* other = world.createObject("other");
    auto* owner = other->addComponent<StepProbe>();
    timers->AddTask(0.1f, false, game::Action<>::bind(owner, &StepProbe::first), false);
    // The task is still pending here; it runs out at 0.1 s with its owner gone, and must still
    // leave the list.
    other->destroy();
    run.seconds(0.3);  // must not touch the freed component
    EXPECT_TRUE(timers->tasks().empty());
}

// Uses no fixture, since ShellTimers would already have created the TimeMgr whose absence is
// checked first.
TEST(ShellSingleton, InstanceCreatesOneObjectNamedAfterTheTypeAndAnswersNullOnceDestroyed) {
    game::TimeMgr::resetStatics();
    rt::World world;
    rt::HeadlessRunner run{world};
    EXPECT_EQ(world.find("TimeMgr"), nullptr);
    game::TimeMgr* first = game::TimeMgr::Instance(world);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->object(), world.find("TimeMgr"));
    EXPECT_EQ(game::TimeMgr::Instance(world), first);
    EXPECT_EQ(world.root().childCount(), 1u) << "asked again, it makes no second object";

    first->object().destroy();
    run.frames(1);
    EXPECT_TRUE(game::TimeMgr::IsDestoried);
    // The world is still alive, but the static flag makes Instance() answer null until
    // resetStatics() clears it.
    EXPECT_EQ(game::TimeMgr::Instance(world), nullptr);
    EXPECT_EQ(world.find("TimeMgr"), nullptr) << "no new object after destruction";
    game::TimeMgr::resetStatics();
}

TEST(ShellSingleton, InstanceFindsTheOneInTheScene) {
    game::TimeMgr::resetStatics();
    rt::World world;
    // The object's name differs from the type's, so Instance() has to find the component itself; a
    // lookup by the name "TimeMgr" would miss it.
    auto* placed = world.createObject("timers")->addComponent<game::TimeMgr>();
    EXPECT_EQ(game::TimeMgr::Instance(world), placed);
    EXPECT_EQ(world.find("TimeMgr"), nullptr);
    game::TimeMgr::resetStatics();
}

}  // namespace
