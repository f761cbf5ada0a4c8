// The frame loop: time, fixed steps, posted work and timed routines.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "platform/headless.h"
#include "platform/random.h"
#include "platform/routine_scheduler.h"
#include "support/log_capture.h"
#include "support/recorder.h"

using testing_support::Recorder;

namespace {

/// Hosts routines for the tests and records when each one reached which point.
class Host : public rt::Component {
public:
    RT_COMPONENT(Host)
    std::vector<std::string> marks;

    rt::Routine waitThenMark(float seconds, std::string mark) {
        co_await rt::WaitSeconds{seconds};
        marks.push_back(mark + "@" + std::to_string(world().time().frame));
    }
    rt::Routine twoSteps() {
        marks.push_back("begin@" + std::to_string(world().time().frame));
        co_await rt::NextFrame{};
        marks.push_back("next@" + std::to_string(world().time().frame));
        co_await waitThenMark(0.05f, "nested");
        marks.push_back("after-nested@" + std::to_string(world().time().frame));
    }
    rt::Routine until(bool& flag) {
        co_await rt::WaitUntil{[&flag] { return flag; }};
        marks.push_back("until@" + std::to_string(world().time().frame));
    }
    rt::Routine failing() {
        co_await rt::NextFrame{};
        throw std::runtime_error("bad step");
    }
};

class FrameTest : public ::testing::Test {
protected:
    FrameTest() {
        rt::Object* o = world.createObject("host");
        host = o->addComponent<Host>();
        rec = o->addComponent<Recorder>();
        run.frames(1);  // frame 1: first-frame handlers
    }
    rt::World world;
    rt::HeadlessRunner run{world};
    Host* host;
    Recorder* rec;
};

TEST_F(FrameTest, WaitsEndOnTheFirstFrameTheirTimeHasPassed) {
    // Started in frame 1; at 60 fps 0.5 s have passed at frame 31, a tiny wait at frame 2.
    struct Case {
        float seconds;
        uint64_t frame;
    } cases[] = {{0.5f, 31}, {0.0f, 2}, {0.001f, 2}, {1.0f / 60, 2}, {0.02f, 3}};
    for (auto& c : cases)
        host->startRoutine(host->waitThenMark(c.seconds, std::to_string(c.seconds)));
    run.frames(40);
    std::vector<std::string> expected;
    for (auto& c : cases)
        expected.push_back(std::to_string(c.seconds) + "@" + std::to_string(c.frame));
    std::sort(expected.begin(), expected.end());
    auto got = host->marks;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
}

TEST_F(FrameTest, RoutinesRunAtOnceToTheirFirstWaitAndNest) {
    host->startRoutine(host->twoSteps());
    EXPECT_EQ(host->marks, (std::vector<std::string>{"begin@1"}));
    run.frames(10);
    EXPECT_EQ(host->marks,
              (std::vector<std::string>{"begin@1", "next@2", "nested@5", "after-nested@5"}));
}

// A routine that waits for a nested one goes on in the frame the nested one ends, however deep
// the nesting.
TEST_F(FrameTest, NestedRoutinesResumeTheirParentsInTheFrameTheyEnd) {
    std::vector<std::string> marks;
    auto level = [&](auto& self, int depth) -> rt::Routine {
        if (depth == 0) {
            co_await rt::WaitSeconds{0.05f};  // 3 frames
        } else {
            co_await self(self, depth - 1);
        }
        marks.push_back(std::to_string(depth) + "@" + std::to_string(world.time().frame));
    };
    host->startRoutine(level(level, 3));
    run.frames(6);
    EXPECT_EQ(marks, (std::vector<std::string>{"0@4", "1@4", "2@4", "3@4"}));
}

// Stopping a routine stops the nested routines it waits for, however deep: none of them goes on.
TEST_F(FrameTest, StoppingARoutineStopsTheRoutinesNestedInIt) {
    std::vector<std::string> marks;
    auto level = [&](auto& self, int depth) -> rt::Routine {
        if (depth == 0) {
            co_await rt::WaitSeconds{0.05f};
        } else {
            co_await self(self, depth - 1);
        }
        marks.push_back(std::to_string(depth));
    };
    const rt::RoutineId outer = host->startRoutine(level(level, 3));
    run.frames(1);
    host->stopRoutine(outer);
    run.frames(10);
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(world.routines().count(), 0u);
}

// Long waits are measured on the world's clock, in double: every length from 12 s to 42 s in
// steps of 10 ms ends on the first frame at which it has passed, at 60 frames a second.
TEST_F(FrameTest, LongWaitsEndOnTheRightFrame) {
    constexpr int kLengths = 3000;
    std::vector<uint64_t> ended(kLengths, 0);
    auto wait = [&](int i) -> rt::Routine {
        co_await rt::WaitSeconds{static_cast<float>(12.0 + i / 100.0)};
        ended[static_cast<size_t>(i)] = world.time().frame;
    };
    for (int i = 0; i < kLengths; ++i) host->startRoutine(wait(i));
    run.frames(2600);
    int wrong = 0;
    for (int i = 0; i < kLengths; ++i) {
        // (1200 + i) hundredths of a second are (1200 + i) * 3 / 5 frames, rounded up; the waits
        // began with frame 1.
        const uint64_t frames = static_cast<uint64_t>(((1200 + i) * 3 + 4) / 5);
        if (ended[static_cast<size_t>(i)] != 1 + frames) {
            if (++wrong <= 5)
                ADD_FAILURE() << "a wait of " << 12.0 + i / 100.0 << " s ended on frame "
                              << ended[static_cast<size_t>(i)] << ", not " << 1 + frames;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(FrameTest, WaitUntilAndStoppingOneOfSeveral) {
    bool flag = false;
    host->startRoutine(host->until(flag));
    rt::RoutineId slow = host->startRoutine(host->waitThenMark(0.1f, "stopped"));
    host->startRoutine(host->waitThenMark(0.1f, "kept"));
    run.frames(2);
    host->stopRoutine(slow);
    flag = true;
    run.frames(10);
    EXPECT_EQ(host->marks, (std::vector<std::string>{"until@4", "kept@7"}));
}

// A wait that owns what it reads (a shared_ptr here) keeps it while it waits and lets go of it
// once, however the wait ends: the condition holds, the routine is stopped, the host goes, or the
// owner is a nested routine. (g++ 12 freed a condition twice that was built by aggregate
// initialization inside the co_await; see routine.h.)
TEST_F(FrameTest, WhatAWaitOwnsIsReleasedOnceHoweverTheWaitEnds) {
    auto byCondition = [](std::shared_ptr<bool> flag) -> rt::Routine {
        auto set = [flag = std::move(flag)] { return *flag; };
        co_await rt::WaitUntil{set};
    };
    auto byNested = [](std::shared_ptr<bool> flag) -> rt::Routine {
        auto nested = [](std::shared_ptr<bool> f) -> rt::Routine {
            co_await rt::WaitUntil{[&f] { return *f; }};
        };
        co_await nested(std::move(flag));
    };
    struct Case {
        const char* name;
        bool nested;
        std::function<void(rt::RoutineId)> end;
    } cases[] = {
        {"the condition holds", false, {}},
        {"the routine is stopped", false, [&](rt::RoutineId id) { host->stopRoutine(id); }},
        {"the host is hidden", false, [&](rt::RoutineId) { host->object().setActive(false); }},
        {"a nested routine's condition holds", true, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->object().setActive(true);
        auto flag = std::make_shared<bool>(false);
        std::weak_ptr<bool> watch = flag;
        rt::RoutineId id =
            host->startRoutine(c.nested ? byNested(std::move(flag)) : byCondition(std::move(flag)));
        run.frames(3);
        ASSERT_FALSE(watch.expired());
        if (c.end)
            c.end(id);
        else
            *watch.lock() = true;
        run.frames(2);
        EXPECT_EQ(world.routines().count(), 0u);
        EXPECT_TRUE(watch.expired());
    }
    // In place, a condition that owns something is refused at compile time; by name it is taken.
    auto owning = [flag = std::make_shared<bool>()] { return *flag; };
    static_assert(!std::is_constructible_v<rt::WaitUntil, decltype(owning)>);
    static_assert(std::is_constructible_v<rt::WaitUntil, decltype(owning)&>);
    static_assert(std::is_constructible_v<rt::WaitUntil, decltype([] { return true; })>);
}

TEST_F(FrameTest, HidingOrDestroyingTheHostEndsItsRoutines) {
    host->startRoutine(host->waitThenMark(0.1f, "never"));
    EXPECT_EQ(world.routines().count(), 1u);
    host->object().setActive(false);
    EXPECT_EQ(world.routines().count(), 0u);
    host->object().setActive(true);
    run.frames(20);
    EXPECT_TRUE(host->marks.empty());
    testing_support::LogCapture log;
    host->object().setActive(false);
    EXPECT_EQ(host->startRoutine(host->waitThenMark(0.1f, "x")), 0u);
    EXPECT_TRUE(log.hasError({"inactive", "host"}));
    host->object().setActive(true);
    host->startRoutine(host->waitThenMark(0.1f, "never"));
    host->object().destroy();
    run.frames(20);
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(FrameTest, AFailingRoutineIsLoggedAndEnds) {
    testing_support::LogCapture log;
    host->startRoutine(host->failing());
    run.frames(3);
    EXPECT_TRUE(log.hasError({"routine", "bad step"}));
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(FrameTest, TimeScaleZeroFreezesFixedStepsAndRoutinesButNotUpdates) {
    host->startRoutine(host->waitThenMark(0.1f, "late"));
    int updates = rec->updates, steps = rec->fixedSteps;
    world.setTimeScale(0);
    run.frames(60);
    EXPECT_EQ(rec->updates, updates + 60);
    EXPECT_EQ(rec->fixedSteps, steps);
    EXPECT_TRUE(host->marks.empty());
    EXPECT_EQ(world.time().deltaTime, 0);
    EXPECT_NEAR(world.time().unscaledDeltaTime, 1.0 / 60, 1e-9);
    world.setTimeScale(1);
    run.frames(6);  // the wait goes on where it stopped: 0.1 s = 6 frames
    EXPECT_EQ(host->marks.size(), 1u);
}

TEST_F(FrameTest, FixedStepsFollowGameTime) {
    int steps = rec->fixedSteps;
    run.frames(60);  // one second: 50 steps of 0.02 s
    EXPECT_EQ(rec->fixedSteps - steps, 50);
    world.setTimeScale(0.5f);
    steps = rec->fixedSteps;
    run.frames(60);
    EXPECT_EQ(rec->fixedSteps - steps, 25);
    world.setTimeScale(1);
    steps = rec->fixedSteps;
    world.step(5.0);  // a long stall is capped
    EXPECT_EQ(rec->fixedSteps - steps, rt::Time::kMaxFixedStepsPerFrame);
}

TEST_F(FrameTest, PostedWorkRunsOnTheMainThreadAtTheTopOfTheFrame) {
    std::vector<int> seen;
    std::thread other([&] {
        for (int i = 0; i < 100; ++i) world.post([&seen, i] { seen.push_back(i); });
    });
    other.join();
    EXPECT_TRUE(seen.empty());
    run.frames(1);
    ASSERT_EQ(seen.size(), 100u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

// A routine's host may go away from inside the routine machinery itself: a wait condition that
// hides the host, or a destroy handler that starts one more routine. Either way the routines end
// with the host and nothing runs on a freed host.
TEST_F(FrameTest, RoutinesEndWithTheirHostWhenTheMachineryItselfRemovesIt) {
    struct LastWish : Host {
        RT_COMPONENT(LastWish)
        void onDestroy() override { startRoutine(waitThenMark(0.05f, "too late")); }
    };
    auto* wish = host->object().addComponent<LastWish>();
    bool hide = false;
    auto hidesItsHost = [&]() -> rt::Routine {
        co_await rt::WaitUntil{[&] {
            if (hide) host->object().setActive(false);
            return hide;
        }};
        host->marks.push_back("after the hiding wait");
    };
    host->startRoutine(hidesItsHost());
    host->startRoutine(host->waitThenMark(1, "hidden before"));
    run.frames(2);
    wish->destroy();
    run.frames(10);
    hide = true;
    run.frames(3);
    EXPECT_TRUE(host->marks.empty());
    EXPECT_EQ(world.routines().count(), 0u);
}

// No exception leaves the frame loop, whatever a piece of game code throws.
TEST_F(FrameTest, NothingThrownLeavesTheFrame) {
    struct Throwing : rt::System {
        bool armed = false;
        void tick(rt::Phase phase) override {
            if (armed && phase == rt::Phase::Tweens) throw 3;
        }
    };
    auto& service = world.addSystem(std::make_unique<Throwing>());
    struct Case {
        const char* name;
        std::function<void()> arm;
    } cases[] = {
        {"posted work", [&] { world.post([] { throw 1; }); }},
        {"wait condition",
         [&] {
             host->startRoutine(
                 []() -> rt::Routine { co_await rt::WaitUntil{[]() -> bool { throw 2; }}; }());
         }},
        {"frame service", [&] { service.armed = true; }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LogCapture log;
        int updates = rec->updates;
        c.arm();
        EXPECT_NO_THROW(run.frames(2));
        service.armed = false;
        EXPECT_EQ(rec->updates, updates + 2);
        EXPECT_FALSE(log.errors().empty());
        EXPECT_EQ(world.routines().count(), 0u);
    }
}

TEST(RandomTest, RangeEdges) {
    rt::Random r(42);
    EXPECT_EQ(r.range(3, 3), 3);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int up = r.range(0, 3);
        EXPECT_GE(up, 0);
        EXPECT_LT(up, 3);
        int down = r.range(3, 0);  // (0, 3]
        EXPECT_GT(down, 0);
        EXPECT_LE(down, 3);
        float f = r.range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
        sawLow |= up == 0;
        sawHigh |= down == 3;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    rt::Random a(7), b(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}

}  // namespace
