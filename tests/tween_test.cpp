// The tween service: loops, eases, sequences, controls, safe mode, jumps and shakes.
#include "platform/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "platform/widgets.h"
#include "support/log_capture.h"

using testing_support::LogCapture;

namespace {

constexpr double kFrame = 1.0 / 60.0;

/// A world with the tween service and one object, stepped in frames of 1/60 s or by chosen
/// amounts of time.
class TweenFixture : public ::testing::Test {
protected:
    TweenFixture() {
        tweens = &world.addSystem(std::make_unique<rt::TweenService>(world));
        obj = world.createObject("obj");
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) step(kFrame);
    }
    /// One frame that takes `seconds`; answers the game time the tweens have been given so far.
    double step(double seconds) {
        world.step(seconds);
        played += world.time().deltaTime;
        return played;
    }
    /// Steps one frame so that `played` reaches `t`.
    void stepTo(double t) { step(t - played); }

    rt::World world;
    rt::TweenService* tweens;
    rt::Object* obj;
    double played = 0;  // game time handed to the tweens, summed as the world hands it out
};

float angleMod360(float a) {
    float m = std::fmod(a, 360.0f);
    return m < 0 ? m + 360 : m;
}

// --- loops and eases -----------------------------------------------------------------------------

class TweenLoops : public TweenFixture {};

TEST_F(TweenLoops, EachLoopTypeEndsWhereItShouldAndCompletesOnceAfterTheLastLoop) {
    struct Case {
        int loops;
        rt::LoopType type;
        float endX;
    };
    const Case cases[] = {
        {3, rt::LoopType::Restart, 100},     {2, rt::LoopType::Yoyo, 0},
        {3, rt::LoopType::Yoyo, 100},        {3, rt::LoopType::Incremental, 300},
        {1, rt::LoopType::Incremental, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loops << " loops of type " << int(c.type));
        obj->setLocalPosition({0, 7, 0});
        int completions = 0;
        auto t = rt::tween::moveLocalX(*obj, 100, 0.5f);
        t->loops(c.loops, c.type)->onComplete([&] { ++completions; });
        frames(30 * c.loops - 1);
        EXPECT_EQ(completions, 0);
        EXPECT_TRUE(t.active());
        frames(1);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(t.active());
        EXPECT_FLOAT_EQ(obj->localPosition().x, c.endX);
        EXPECT_FLOAT_EQ(obj->localPosition().y, 7);
        frames(40);
        EXPECT_EQ(completions, 1);
        EXPECT_FLOAT_EQ(obj->localPosition().x, c.endX);
    }
}

TEST_F(TweenLoops, YoyoWayBackRetracesTheEasedCurveInReverse) {
    // Out-quad is lopsided, so playing it back any other way (say 1 - ease) shows at once.
    auto t = rt::tween::moveLocalX(*obj, 100, 1.0f);
    t->loops(2, rt::LoopType::Yoyo);
    std::vector<float> xs;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        xs.push_back(obj->localPosition().x);
    }
    // xs[i] is the value at (i + 1) / 60 s.
    EXPECT_NEAR(xs[29], 100 * rt::easeValue(rt::Ease::OutQuad, 0.5f), 1e-3);
    for (int j = 1; j < 60; ++j)
        EXPECT_NEAR(xs[59 + j], xs[59 - j], 1e-3) << "at " << j << " frames past the turn";
    EXPECT_FLOAT_EQ(xs.back(), 0);
}

TEST_F(TweenLoops, IncrementalLoopsKeepGoingFromWhereTheLastEnded) {
    // An endless scroll of a material parameter: each repeat adds the same change again.
    float scroll = 0;
    int key = 0;
    auto t = rt::tween::to(
        *obj, [&] { return scroll; }, [&](float v) { scroll = v; }, 0.5f, 1.0f, &key);
    t->ease(rt::Ease::Linear)->loops(-1, rt::LoopType::Incremental);
    frames(150);  // 2.5 s
    EXPECT_NEAR(scroll, 1.25f, 1e-4);
    EXPECT_EQ(tweens->killTweensOf(&key), 1);
    frames(10);
    EXPECT_NEAR(scroll, 1.25f, 1e-4);
}

TEST_F(TweenLoops, RestartLoopsReplayFromTheFirstStartValues) {
    // A drip: falls to -45; its completion puts it back up at 40, but each repeat starts from
    // where the drip first started (100), not from 40.
    obj->setLocalPosition({16.5f, 100, 0});
    int completions = 0;
    auto s = rt::tween::sequence(*obj);
    s->append(rt::tween::moveLocalY(*obj, -45, 1.0f)->ease(rt::Ease::Linear)->onComplete([&] {
         obj->setLocalPosition({16.5f, 40, 0});
         ++completions;
     }))->loops(-1);
    frames(59);
    EXPECT_NEAR(obj->localPosition().y, -45 + 145 / 60.0f, 1e-3);
    frames(7);  // the end of pass 1, then 0.1 s into pass 2
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(obj->localPosition().y, 100 - 14.5f, 1e-3);
}

TEST_F(TweenLoops, EachRepeatOfASequenceStartsFromItsFirstValuesEvenBeforeAnItemIsReached) {
    // A bubble that waits 0.5 s, then grows; a new repeat shows it small again at once, not
    // only when the growing step comes round.
    obj->setLocalScale({0.2f, 0.2f, 0.2f});
    auto s = rt::tween::sequence(*obj);
    s->appendInterval(0.5f)->append(rt::tween::scale(*obj, 1, 0.5f))->loops(-1);
    frames(45);
    EXPECT_GT(obj->localScale().x, 0.5f);
    frames(30);  // 0.25 s into the second repeat
    EXPECT_FLOAT_EQ(obj->localScale().x, 0.2f);
}

TEST_F(TweenLoops, EasesHitTheirEndsAndKnownMiddles) {
    struct Case {
        rt::Ease ease;
        float atHalf;
    };
    const Case cases[] = {
        {rt::Ease::Linear, 0.5f},       {rt::Ease::InSine, 1 - std::sqrt(0.5f)},
        {rt::Ease::InCubic, 0.125f},    {rt::Ease::InOutCubic, 0.5f},
        {rt::Ease::InQuint, 1 / 32.0f}, {rt::Ease::OutQuint, 31 / 32.0f},
        {rt::Ease::OutQuad, 0.75f},     {rt::Ease::OutBounce, 0.765625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.ease));
        EXPECT_EQ(rt::easeValue(c.ease, 0), 0);
        EXPECT_EQ(rt::easeValue(c.ease, 1), 1);
        EXPECT_NEAR(rt::easeValue(c.ease, 0.5f), c.atHalf, 1e-5);
    }
    EXPECT_NEAR(rt::easeValue(rt::Ease::InOutCubic, 0.25f), 0.0625f, 1e-6);
    EXPECT_NEAR(rt::easeValue(rt::Ease::OutBounce, 0.9f), 0.988125f, 1e-5);
}

// --- sequences -----------------------------------------------------------------------------------

class TweenSequence : public TweenFixture {};

TEST_F(TweenSequence, ABigStepBringsEachPassedItemToItsEndAndFiresEveryCallbackInOrder) {
    rt::Object* other = world.createObject("other");
    std::vector<std::string> calls;
    auto note = [&](std::string what) { return [&calls, what] { calls.push_back(what); }; };
    auto s = rt::tween::sequence(*obj);
    s->append(rt::tween::moveLocalX(*obj, 10, 0.2f)->onComplete(note("move")))  // 0 .. 0.2
        ->appendCallback(note("first"))                                         // 0.2
        ->appendInterval(0.3f)                                                  // .. 0.5
        ->appendCallback(note("second"))                                        // 0.5
        ->append(rt::tween::scale(*other, 2, 0.2f)->onComplete(note("scale")))  // 0.5 .. 0.7
        ->insert(0.3f, rt::tween::moveLocalY(*obj, 5, 0.1f)->onComplete(note("inserted")))
        ->appendCallback(note("third"))  // 0.7
        ->onComplete(note("done"));
    step(0.25);
    EXPECT_EQ(calls, (std::vector<std::string>{"move", "first"}));
    EXPECT_FLOAT_EQ(obj->localPosition().x, 10);
    step(5.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"move", "first", "inserted", "second", "scale",
                                               "third", "done"}));
    EXPECT_FLOAT_EQ(obj->localPosition().y, 5);
    EXPECT_FLOAT_EQ(other->localScale().x, 2);
    EXPECT_FALSE(s.active());
}

TEST_F(TweenSequence, FlipBookFramesShowOnTimeAndNestedCompletionsFireOnEveryPass) {
    // Three frames of 0.2 s and a 1 s pause, endless: frame 1 at 0.2 s, 2 at 0.4 s, 0 at 0.6 s,
    // then frame 1 again at 1.8 s.
    std::vector<std::pair<int, uint64_t>> shown;
    auto s = rt::tween::sequence(*obj);
    for (int frame : {1, 2, 0})
        s->append(rt::tween::moveLocalZ(*obj, 0.1f, 0.2f)->onComplete([&, frame] {
            shown.emplace_back(frame, world.time().frame);
        }));
    s->appendInterval(1)->loops(-1);
    frames(110);
    EXPECT_EQ(shown, (std::vector<std::pair<int, uint64_t>>{{1, 12}, {2, 24}, {0, 36}, {1, 108}}));
}

TEST_F(TweenSequence, ItemsStartFromWhereTheyAreWhenTheSequenceReachesThem) {
    // Two moves of the same axis one after the other: the second starts where the first ended,
    // and a move inserted later in time wins while it runs.
    auto s = rt::tween::sequence(*obj);
    s->append(rt::tween::moveLocalY(*obj, 263, 0.3f)->ease(rt::Ease::Linear))
        ->append(rt::tween::rotateLocal(*obj, {0, 0, -270}, 0.5f))
        ->insert(0.5f, rt::tween::moveLocalY(*obj, 270, 0.05f))
        ->insert(0.6f, rt::tween::moveLocalY(*obj, 30, 0.4f)->ease(rt::Ease::Linear));
    stepTo(0.15);
    EXPECT_NEAR(obj->localPosition().y, 131.5f, 1e-3);
    stepTo(0.8);
    EXPECT_NEAR(obj->localPosition().y, 270 - 240 * 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(angleMod360(obj->localEulerAngles().z), 90);
    stepTo(1.0);
    EXPECT_FLOAT_EQ(obj->localPosition().y, 30);
    EXPECT_FALSE(s.active());
}

TEST_F(TweenSequence, YoyoSequencePlaysItsTimelineBackAndFiresCallbacksOnTheWayBack) {
    std::vector<std::string> calls;
    auto note = [&](std::string what) {
        return [&calls, what, this] {
            calls.push_back(what + "@" + std::to_string(world.time().frame));
        };
    };
    auto s = rt::tween::sequence(*obj);
    s->appendCallback(note("start"))
        ->append(rt::tween::moveLocalX(*obj, 50, 0.5f)
                     ->ease(rt::Ease::Linear)
                     ->onComplete(note("moved")))
        ->appendCallback(note("mid"))
        ->append(rt::tween::moveLocalX(*obj, 100, 0.5f)->ease(rt::Ease::Linear))
        ->appendCallback(note("end"))
        ->loops(3, rt::LoopType::Yoyo);
    frames(75);  // 1.25 s: a quarter of the way back
    EXPECT_NEAR(obj->localPosition().x, 75, 1e-3);
    frames(45);
    EXPECT_NEAR(obj->localPosition().x, 0, 1e-3);
    frames(60);
    EXPECT_FLOAT_EQ(obj->localPosition().x, 100);
    EXPECT_FALSE(s.active());
    // A callback at a turning point fires once per turn, one in the middle on every pass; a
    // nested completion only on the way out.
    EXPECT_EQ(calls, (std::vector<std::string>{"start@1", "moved@30", "mid@30", "end@60", "mid@90",
                                               "start@120", "moved@150", "mid@150", "end@180"}));
}

TEST_F(TweenSequence, BuildingMistakesAreLoggedAndChangeNothing) {
    LogCapture log;
    auto s = rt::tween::sequence(*obj);
    auto running = rt::tween::moveLocalX(*obj, 10, 1);
    auto endless = rt::tween::moveLocalY(*obj, 10, 0.5f);
    endless->loops(-1, rt::LoopType::Yoyo);
    s->append(endless)->appendCallback([] {});
    frames(1);
    s->append(running);  // the sequence runs already
    EXPECT_TRUE(log.hasError({"cannot change once it runs"}));
    EXPECT_TRUE(log.hasError({"endless tween inside a sequence plays once"}));
    auto other = rt::tween::sequence(*obj);
    other->append(running);  // running has run on its own
    EXPECT_TRUE(log.hasError({"already run"}));
    other->append(rt::Tween{});
    EXPECT_TRUE(log.hasError({"ended"}));
    frames(60);
    EXPECT_FLOAT_EQ(obj->localPosition().x, 10);  // `running` went on by itself
    EXPECT_FLOAT_EQ(obj->localPosition().y, 10);  // one pass of the endless item, then done
    EXPECT_FALSE(s.active());
}

// --- controls ------------------------------------------------------------------------------------

class TweenControl : public TweenFixture {};

TEST_F(TweenControl, KillByIdMidYoyoLeavesTheValueWhereItIsAndFiresNothing) {
    bool completed = false;
    auto t = rt::tween::scale(*obj, 0.95f, 0.6f);
    t->loops(-1, rt::LoopType::Yoyo)->id("LevelPageAni")->onComplete([&] { completed = true; });
    frames(50);  // on the way back
    rt::Vec3 now = obj->localScale();
    EXPECT_GT(now.x, 0.95f);
    EXPECT_LT(now.x, 1.0f);
    EXPECT_EQ(rt::tween::kill(world, "LevelPageAni"), 1);
    EXPECT_EQ(rt::tween::kill(world, "LevelPageAni"), 0);
    frames(30);
    EXPECT_EQ(obj->localScale(), now);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(t.active());
}

TEST_F(TweenControl, KillingEveryTweenOfAnObjectLeavesOtherObjectsPlaying) {
    rt::Object* other = world.createObject("other");
    auto a = rt::tween::moveLocalX(*obj, 100, 1);
    auto b = rt::tween::scale(*obj, 3, 1);
    auto s = rt::tween::sequence(*other);
    s->append(rt::tween::rotateLocal(*obj, {0, 0, 90}, 1));  // acts on obj too
    auto c = rt::tween::moveLocalX(*other, 100, 1);
    frames(30);
    rt::Vec3 pos = obj->localPosition();
    EXPECT_EQ(rt::tween::killTweensOf(*obj), 3);
    frames(30);
    EXPECT_EQ(obj->localPosition(), pos);
    EXPECT_FALSE(a.active() || b.active() || s.active());
    EXPECT_FLOAT_EQ(other->localPosition().x, 100);
}

TEST_F(TweenControl, StartValuesAreReadWhenTheTweenFirstRunsAfterItsDelay) {
    auto t = rt::tween::moveLocalX(*obj, 100, 1);
    t->ease(rt::Ease::Linear)->delay(0.5f);
    frames(15);
    EXPECT_FLOAT_EQ(obj->localPosition().x, 0);  // waiting: untouched
    obj->setLocalPosition({50, 0, 0});
    frames(15 + 30);  // the delay, then half the move
    EXPECT_NEAR(obj->localPosition().x, 75, 1e-3);
}

// One long frame (a stall) that covers a tween's delay and all of its loops ends the tween in
// that frame, at its end value, with its completion.
TEST_F(TweenControl, OneFrameOverTheDelayAndTheWholeTweenEndsIt) {
    struct Case {
        float delay, duration;
        int loops;
        rt::LoopType type;
        double frame;
        float endX;
    } cases[] = {
        {0.5f, 1, 1, rt::LoopType::Restart, 1.5, 100},
        {0.5f, 1, 1, rt::LoopType::Restart, 4, 100},
        {0.25f, 0.5f, 3, rt::LoopType::Yoyo, 1.75, 100},
        {0.25f, 0.5f, 2, rt::LoopType::Yoyo, 1.25, 0},
        {1, 0.2f, 2, rt::LoopType::Incremental, 1.4, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.delay) + " s delay, " + std::to_string(c.loops) + " x " +
                     std::to_string(c.duration) + " s, one frame of " + std::to_string(c.frame));
        obj->setLocalPosition({0, 0, 0});
        int completed = 0;
        auto t = rt::tween::moveLocalX(*obj, 100, c.duration);
        t->delay(c.delay)->loops(c.loops, c.type)->onComplete([&] { ++completed; });
        step(c.frame);
        EXPECT_FALSE(t.active());
        EXPECT_EQ(completed, 1);
        EXPECT_FLOAT_EQ(obj->localPosition().x, c.endX);
    }
}

TEST_F(TweenControl, RestartGoesBackToTheFirstStartValuesAndWaitsOutTheDelayAgain) {
    obj->setLocalPosition({10, 0, 0});
    auto t = rt::tween::moveLocalX(*obj, 110, 1);
    t->ease(rt::Ease::Linear)->delay(0.25f);
    frames(15 + 30);
    EXPECT_NEAR(obj->localPosition().x, 60, 1e-3);
    obj->setLocalPosition({500, 0, 0});  // moved by someone else: not a new start value
    t->restart();
    EXPECT_FLOAT_EQ(obj->localPosition().x, 10);
    frames(15);
    EXPECT_FLOAT_EQ(obj->localPosition().x, 10);  // the delay again
    frames(30);
    EXPECT_NEAR(obj->localPosition().x, 60, 1e-3);
}

TEST_F(TweenControl, RestartingASequenceRewindsItsItemsAndReplaysItsCallbacks) {
    std::vector<std::string> calls;
    obj->setLocalPosition({0, 0, 0});
    auto s = rt::tween::sequence(*obj);
    s->appendCallback([&] { calls.push_back("begin"); })
        ->append(rt::tween::moveLocalX(*obj, 100, 0.5f))
        ->append(rt::tween::scale(*obj, 2, 0.5f))
        ->appendCallback([&] { calls.push_back("end"); });
    frames(45);
    s->restart();
    EXPECT_FLOAT_EQ(obj->localPosition().x, 0);
    EXPECT_FLOAT_EQ(obj->localScale().x, 1);
    frames(60);
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "begin", "end"}));
    EXPECT_FLOAT_EQ(obj->localScale().x, 2);
}

TEST_F(TweenControl, TimeScalesOfTheGameAndOfEachTween) {
    struct Case {
        float scale;
        float x;  // after 0.25 s at 1 and 0.25 s at `scale`
        bool callbackFired;
    };
    // 0 freezes; a negative scale freezes too (it never plays backwards) and fires nothing.
    const Case cases[] = {{1, 50, true}, {2, 75, true}, {0, 25, false}, {-1, 25, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        obj->setLocalPosition({});
        bool fired = false;
        auto s = rt::tween::sequence(*obj);
        s->append(rt::tween::moveLocalX(*obj, 50, 0.5f)->ease(rt::Ease::Linear))
            ->appendCallback([&] { fired = true; })
            ->append(rt::tween::moveLocalX(*obj, 100, 0.5f)->ease(rt::Ease::Linear));
        frames(15);
        s->timeScale(c.scale);
        EXPECT_FLOAT_EQ(s->timeScale(), c.scale);
        frames(15);
        EXPECT_NEAR(obj->localPosition().x, c.x, 1e-3);
        EXPECT_EQ(fired, c.callbackFired);
        s->kill();
    }
    // The game's time scale 0 stops every tween; they go on when it returns.
    auto t = rt::tween::moveLocalY(*obj, 100, 1);
    t->ease(rt::Ease::Linear);
    frames(30);
    world.setTimeScale(0);
    frames(100);
    EXPECT_NEAR(obj->localPosition().y, 50, 1e-3);
    world.setTimeScale(1);
    frames(30);
    EXPECT_FLOAT_EQ(obj->localPosition().y, 100);
    EXPECT_EQ(t->timeScale(), 0);  // a tween that has ended reads 0
}

TEST_F(TweenControl, HandlesOfEndedTweensAreSafeToUse) {
    auto t = rt::tween::moveLocalX(*obj, 1, 0.1f);
    frames(10);
    EXPECT_FALSE(t);
    t->ease(rt::Ease::Linear)->loops(3)->delay(1)->id("x")->timeScale(2)->onComplete([] {});
    t->restart();
    t->kill();
    rt::Tween empty;
    empty->kill();
    EXPECT_FALSE(empty.active());
    EXPECT_EQ(tweens->activeCount(), 0u);
}

TEST_F(TweenControl, ThrowingCallbackIsLoggedAndTheServiceGoesOn) {
    LogCapture log;
    auto bad = rt::tween::moveLocalX(*obj, 1, 0.1f);
    bad->onComplete([] { throw std::runtime_error("broken step"); });
    rt::Object* other = world.createObject("other");
    auto good = rt::tween::moveLocalX(*other, 100, 0.5f);
    frames(30);
    EXPECT_TRUE(log.hasError({"tween callback failed", "broken step"}));
    EXPECT_FLOAT_EQ(other->localPosition().x, 100);
    EXPECT_FLOAT_EQ(obj->localPosition().x, 1);
}

TEST_F(TweenControl, BadNumbersAreLoggedAndPlayedSafely) {
    LogCapture log;
    auto t = rt::tween::moveLocalX(*obj, 10, -1);  // plays at once
    t->loops(0);
    auto nan = rt::tween::scale(*obj, 2, std::nanf(""));
    frames(1);
    EXPECT_TRUE(log.hasError({"bad duration"}));
    EXPECT_TRUE(log.hasError({"bad loop count"}));
    EXPECT_FLOAT_EQ(obj->localPosition().x, 10);
    EXPECT_FLOAT_EQ(obj->localScale().x, 2);
    auto endlessZero = rt::tween::rotateLocal(*obj, {0, 0, 30}, 0);
    endlessZero->loops(-1);
    frames(1);
    EXPECT_TRUE(log.hasError({"endless tween of no length"}));
    EXPECT_FLOAT_EQ(obj->localEulerAngles().z, 30);
    EXPECT_FALSE(endlessZero.active());
}

// --- safe mode -----------------------------------------------------------------------------------

class TweenSafeMode : public TweenFixture {};

TEST_F(TweenSafeMode, TweensOfADestroyedObjectEndQuietly) {
    rt::Object* level = world.createObject("level");
    rt::Object* item = world.createObject("item", level);
    rt::Object* keeper = world.createObject("keeper");
    bool fired = false;
    auto own = rt::tween::moveLocalX(*item, 100, 1);
    own->onComplete([&] { fired = true; });
    // A sequence kept by an object that lives on, animating one that does not.
    auto s = rt::tween::sequence(*keeper);
    s->append(rt::tween::scale(*item, 2, 1))->appendCallback([&] { fired = true; });
    auto survivor = rt::tween::moveLocalX(*keeper, 100, 1);
    frames(10);
    level->destroy();
    frames(1);  // the tweens run this frame still; the level is freed at its end
    frames(80);
    EXPECT_FALSE(fired);
    EXPECT_FALSE(own.active());
    EXPECT_FALSE(s.active());
    EXPECT_FLOAT_EQ(keeper->localPosition().x, 100);
    EXPECT_EQ(tweens->activeCount(), 0u);
}

TEST_F(TweenSafeMode, TweensEndWithTheirObjectEvenWhenSomethingStillHoldsIt) {
    bool fired = false;
    auto held = obj->sharedSelf();  // keeps the memory, not the object's place in the scene
    rt::tween::moveLocalX(*obj, 5, 0.5f)->onComplete([&] { fired = true; });
    frames(5);
    obj->destroy();
    frames(60);
    EXPECT_FALSE(fired);
    EXPECT_EQ(tweens->activeCount(), 0u);
}

TEST_F(TweenSafeMode, ATweenMadeForAnObjectAboutToBeFreedEndsWithIt) {
    // Made in the frame the object is destroyed, before it is freed at the end of the frame.
    bool fired = false;
    obj->destroy();
    rt::tween::moveLocalX(*obj, 5, 0.1f)->onComplete([&] { fired = true; });
    frames(20);
    EXPECT_FALSE(fired);
    EXPECT_EQ(tweens->activeCount(), 0u);
}

// --- kinds ---------------------------------------------------------------------------------------

class TweenKinds : public TweenFixture {};

TEST_F(TweenKinds, JumpFollowsTheParabolaRule) {
    const rt::Vec3 from{10, 20, 5}, to{110, -80, 15};
    const float power = 50;
    const int jumps = 2;
    for (bool linear : {true, false}) {
        SCOPED_TRACE(linear ? "linear" : "default ease");
        obj->setLocalPosition(from);
        auto t = rt::tween::jumpLocal(*obj, to, power, jumps, 1);
        if (linear) t->ease(rt::Ease::Linear);
        for (int frame = 1; frame <= 60; ++frame) {
            frames(1);
            float f = frame / 60.0f;
            float s = linear ? f : rt::easeValue(rt::Ease::OutQuad, f);
            float g = s * jumps - std::floor(s * jumps);
            rt::Vec3 expect{from.x + (to.x - from.x) * s,
                            from.y + (to.y - from.y) * rt::easeValue(rt::Ease::OutQuad, s) +
                                4 * power * g * (1 - g),
                            from.z + (to.z - from.z) * s};
            rt::Vec3 p = obj->localPosition();
            ASSERT_NEAR(p.x, expect.x, 2e-3) << "frame " << frame;
            ASSERT_NEAR(p.y, expect.y, 2e-3) << "frame " << frame;
            ASSERT_NEAR(p.z, expect.z, 2e-3) << "frame " << frame;
        }
        EXPECT_EQ(obj->localPosition(), to);
        EXPECT_FALSE(t.active());
    }
}

TEST_F(TweenKinds, RotationTurnsTheShorterWayOrThroughTheWholeAngle) {
    struct Case {
        float from, to;
        float atHalf;  // the angle half way, linear ease
    };
    const Case cases[] = {
        {0, -90, -45}, {0, -270, 45}, {350, 10, 0}, {10, 350, 0}, {0, -3600, -1800}, {90, 720, 405},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        obj->setLocalEulerAngles({0, 0, c.from});
        auto t = rt::tween::rotateLocal(*obj, {0, 0, c.to}, 1);
        t->ease(rt::Ease::Linear);
        frames(30);
        float z = obj->localEulerAngles().z;
        if (std::abs(c.to) > 360)
            EXPECT_NEAR(z, c.atHalf, 1e-2);
        else
            EXPECT_NEAR(angleMod360(z + 0.001f), angleMod360(c.atHalf + 0.001f), 1e-2);
        frames(30);
        EXPECT_FLOAT_EQ(obj->localEulerAngles().z, c.to);
    }
}

TEST_F(TweenKinds, OneAxisTweensLeaveTheOtherAxesToOtherTweens) {
    // Falling leaves: an x sway and a y fall on one object at once.
    obj->setLocalPosition({0, 0, 3});
    rt::tween::moveLocalX(*obj, 25, 0.25f)->ease(rt::Ease::Linear)->loops(8, rt::LoopType::Yoyo);
    rt::tween::moveLocalY(*obj, -350, 2)->ease(rt::Ease::Linear);
    rt::tween::scaleX(*obj, 1.1f, 0.5f);
    rt::tween::scaleY(*obj, 0.5f, 1);
    frames(60);
    EXPECT_NEAR(obj->localPosition().x, 0, 1e-3);
    EXPECT_NEAR(obj->localPosition().y, -175, 1e-2);
    EXPECT_EQ(obj->localPosition().z, 3);
    EXPECT_EQ(obj->localScale(), (rt::Vec3{1.1f, 0.5f, 1}));
    frames(60);
    EXPECT_FLOAT_EQ(obj->localPosition().y, -350);
}

TEST_F(TweenKinds, WorldMovesLandOnTheWorldPosition) {
    rt::Object* parent = world.createObject("parent");
    parent->setLocalPosition({100, 50, 0});
    parent->setLocalScale({2, 2, 1});
    rt::Object* child = world.createObject("child", parent);
    rt::Object* other = world.createObject("other", parent);
    rt::tween::move(*child, {300, 250, 0}, 0.5f);
    rt::tween::moveY(*other, -50, 0.5f);
    frames(30);
    EXPECT_NEAR(child->position().x, 300, 1e-3);
    EXPECT_NEAR(child->position().y, 250, 1e-3);
    EXPECT_NEAR(child->localPosition().x, 100, 1e-3);
    EXPECT_NEAR(other->position().y, -50, 1e-3);
    EXPECT_NEAR(other->position().x, 100, 1e-3);  // x stays where it was
}

TEST_F(TweenKinds, PropertyTweensGoThroughTheirGetterAndSetter) {
    rt::Color color{1, 1, 1, 1};
    rt::Vec2 size{100, 100};
    float alphaSeen = -1;
    rt::tween::to(
        *obj, [&] { return color; }, [&](rt::Color c) { color = c; },
        rt::Color{0.2f, 0.4f, 0.6f, 1}, 0.5f);
    // A fade touches alpha only, so it can run beside a colour tween.
    rt::tween::to(
        *obj, [&] { return color.a; },
        [&](float a) {
            color.a = a;
            alphaSeen = a;
        },
        0.3f, 0.5f)
        ->delay(0.6f);
    rt::tween::to(
        *obj, [&] { return size; }, [&](rt::Vec2 v) { size = v; }, rt::Vec2{40, 10}, 0.5f);
    frames(30);
    EXPECT_EQ(color, (rt::Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(size, (rt::Vec2{40, 10}));
    EXPECT_EQ(alphaSeen, -1);  // still in its delay
    frames(60);
    EXPECT_FLOAT_EQ(color.a, 0.3f);
    EXPECT_FLOAT_EQ(color.r, 0.2f);
    LogCapture log;
    EXPECT_FALSE(rt::tween::to(
                     *obj, std::function<float()>{}, [](float) {}, 1, 1)
                     .active());
    EXPECT_TRUE(log.hasError({"getter and a setter"}));
}

// --- widgets ------------------------------------------------------------------------------------

class TweenWidgets : public TweenFixture {};

TEST_F(TweenWidgets, ColourFadeFillAndSizeTweensReachTheirEnds) {
    obj->makeRect();
    auto* image = obj->addComponent<rt::Image>();
    image->setFillAmount(0);
    rt::tween::color(*image, {0.2f, 0.4f, 0.6f, 1}, 0.5f);
    rt::tween::fade(*image, 0, 0.4f)->delay(0.6f);  // starts once the colour has arrived
    rt::tween::fillAmount(*image, 1, 1)->ease(rt::Ease::Linear);
    rt::tween::sizeDelta(*obj, {300, 20}, 1);
    frames(30);
    EXPECT_EQ(image->color(), (rt::Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_NEAR(image->fillAmount(), 0.5f, 1e-3);
    frames(30);
    EXPECT_EQ(image->color(), (rt::Color{0.2f, 0.4f, 0.6f, 0}));
    EXPECT_FLOAT_EQ(image->fillAmount(), 1);
    EXPECT_EQ(obj->rectLayout().sizeDelta, (rt::Vec2{300, 20}));

    LogCapture log;
    rt::Object* plain = world.createObject("plain");
    EXPECT_FALSE(rt::tween::sizeDelta(*plain, {1, 1}, 1).active());
    EXPECT_TRUE(log.hasError({"plain", "no interface rectangle"}));
}

TEST_F(TweenWidgets, MaterialTweensBelongToTheSharedMaterial) {
    // A heat haze: two images share one material; the scroll runs on the material, and killing
    // the material's tweens through either image stops it for both.
    auto* a = obj->addComponent<rt::Image>();
    auto* b = world.createObject("other")->addComponent<rt::Image>();
    a->setMaterial("haze");
    b->setMaterial("haze");
    a->material().setFloat("_DistortionScrollX", 0);
    rt::tween::materialFloat(*a, "_DistortionScrollX", 0.3f, 1)
        ->ease(rt::Ease::Linear)
        ->loops(-1, rt::LoopType::Incremental);
    frames(90);
    EXPECT_NEAR(b->material().getFloat("_DistortionScrollX"), 0.45f, 1e-4);
    EXPECT_EQ(rt::tween::killTweensOf(world, b->material()), 1);
    frames(30);
    EXPECT_NEAR(a->material().getFloat("_DistortionScrollX"), 0.45f, 1e-4);
}

TEST_F(TweenWidgets, ARemovedImageTakesItsTweensWithIt) {
    auto* image = obj->addComponent<rt::Image>();
    bool fired = false;
    rt::tween::fade(*image, 0, 0.5f)->onComplete([&] { fired = true; });
    frames(5);
    image->destroy();
    frames(60);
    EXPECT_FALSE(fired);
    EXPECT_EQ(tweens->activeCount(), 0u);
}

// --- shakes --------------------------------------------------------------------------------------

class TweenShake : public TweenFixture {
protected:
    /// The offsets from `start` at the moments the shake should reach each waypoint: segment i
    /// lasts in proportion to i + 1 with fade out, equally long without.
    std::vector<rt::Vec3> sampleWaypoints(rt::Vec3 start, float duration, int n, bool fadeOut) {
        std::vector<rt::Vec3> out;
        double sum = fadeOut ? n * (n + 1) / 2.0 : n, done = 0;
        for (int i = 0; i < n; ++i) {
            done += fadeOut ? i + 1 : 1;
            stepTo(duration * done / sum);
            out.push_back(obj->localPosition() - start);
        }
        return out;
    }
    static float turnDegrees(rt::Vec3 a, rt::Vec3 b) {
        float d = std::atan2(b.y, b.x) - std::atan2(a.y, a.x);
        float deg = d * 180 / std::numbers::pi_v<float>;
        return angleMod360(deg);
    }
};

TEST_F(TweenShake, FadingShakeSlowsDownShrinksAndEndsExactlyAtTheStart) {
    tweens->shakeRandom().seed(7);
    const rt::Vec3 start{10, 20, 0}, strength{4, 4, 4};
    obj->setLocalPosition(start);
    auto t = rt::tween::shakePosition(*obj, 2, strength, 10, 90, false, true);
    const int n = 20;  // 10 swings per second for 2 s
    auto points = sampleWaypoints(start, 2, n, true);
    for (int i = 0; i + 1 < n; ++i)
        EXPECT_NEAR(points[i].length(), strength.length() * (1 - float(i) / n), 1e-2)
            << "waypoint " << i;
    EXPECT_EQ(obj->localPosition(), start);  // exactly, not nearly
    EXPECT_FALSE(t.active());
}

TEST_F(TweenShake, SegmentsAreStraightAndEquallyLongWithoutFadeOut) {
    tweens->shakeRandom().seed(11);
    const rt::Vec3 start{0, 0, 0}, strength{6, 3, 0};
    auto t = rt::tween::shakePosition(*obj, 1, strength, 8, 90, false, false);
    const int n = 8;
    std::vector<rt::Vec3> points, middles;
    rt::Vec3 prev{};
    for (int i = 0; i < n; ++i) {
        stepTo((i + 0.5) / n);
        middles.push_back(obj->localPosition() - start);
        stepTo((i + 1.0) / n);
        points.push_back(obj->localPosition() - start);
        rt::Vec3 mid = (prev + points.back()) * 0.5f;
        EXPECT_NEAR(middles.back().x, mid.x, 1e-3) << "segment " << i;
        EXPECT_NEAR(middles.back().y, mid.y, 1e-3) << "segment " << i;
        prev = points.back();
    }
    for (int i = 0; i + 1 < n; ++i)
        EXPECT_NEAR(points[i].length(), strength.length(), 1e-2) << "waypoint " << i;
    EXPECT_EQ(obj->localPosition(), start);
}

TEST_F(TweenShake, EachSwingTurnsAboutHalfARoundWithinTheRandomness) {
    for (float randomness : {0.0f, 30.0f}) {
        SCOPED_TRACE(randomness);
        tweens->shakeRandom().seed(3);
        played = 0;
        obj->setLocalPosition({});
        const rt::Vec3 strength{5, 5, 0};
        rt::tween::shakePosition(*obj, 3, strength, 10, randomness, false, true);
        const int n = 30;
        auto points = sampleWaypoints({}, 3, n, true);
        // From the waypoint on whose magnitude fits inside the strength box, clamping changes
        // nothing and the turn between swings is exactly 180 degrees give or take the randomness.
        int checked = 0;
        for (int i = 0; i + 2 < n; ++i) {
            if (strength.length() * (1 - float(i) / n) > 5) continue;
            float turn = turnDegrees(points[i], points[i + 1]);
            EXPECT_GE(turn, 180 - randomness - 0.05f) << "waypoint " << i;
            EXPECT_LE(turn, 180 + randomness + 0.05f) << "waypoint " << i;
            ++checked;
        }
        EXPECT_GT(checked, n / 2);
    }
}

TEST_F(TweenShake, ReplaysFollowTheSamePathAndASeedGivesTheSamePath) {
    auto record = [&](int count) {
        std::vector<rt::Vec3> path;
        for (int i = 0; i < count; ++i) {
            frames(1);
            path.push_back(obj->localPosition());
        }
        return path;
    };
    tweens->shakeRandom().seed(99);
    auto t = rt::tween::shakePosition(*obj, 0.5f, {3, 3, 2}, 10, 90, false, true);
    t->loops(2);
    auto expectSame = [](const std::vector<rt::Vec3>& a, const std::vector<rt::Vec3>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_NEAR(a[i].x, b[i].x, 1e-3) << "frame " << i;
            EXPECT_NEAR(a[i].y, b[i].y, 1e-3) << "frame " << i;
            EXPECT_NEAR(a[i].z, b[i].z, 1e-3) << "frame " << i;
        }
    };
    auto first = record(30);
    auto second = record(30);
    expectSame(first, second);
    EXPECT_FALSE(t.active());

    auto again = rt::tween::shakePosition(*obj, 0.5f, {3, 3, 2}, 10, 90, false, true);
    auto third = record(10);
    again->restart();
    auto fourth = record(10);
    expectSame(third, fourth);

    // The same seed draws the same waypoints.
    tweens->shakeRandom().seed(99);
    again->kill();
    obj->setLocalPosition({});
    rt::tween::shakePosition(*obj, 0.5f, {3, 3, 2}, 10, 90, false, true);
    expectSame(record(30), first);
}

TEST_F(TweenShake, ARotationShakeWithAScalarStrengthTurnsAboutZOnly) {
    tweens->shakeRandom().seed(5);
    obj->setLocalEulerAngles({0, 0, 20});
    rt::tween::shakeRotation(*obj, 3, 15, 50, 90, true);
    const int n = 150;
    double sum = n * (n + 1) / 2.0, done = 0;
    for (int i = 0; i < n; ++i) {
        done += i + 1;
        stepTo(3 * done / sum);
        rt::Vec3 e = obj->localEulerAngles();
        ASSERT_EQ(e.x, 0);
        ASSERT_EQ(e.y, 0);
        if (i + 1 < n) {
            ASSERT_NEAR(std::abs(e.z - 20), 15 * (1 - float(i) / n), 1e-2);
        }
    }
    EXPECT_EQ(obj->localEulerAngles(), (rt::Vec3{0, 0, 20}));
}

TEST_F(TweenShake, SnappingKeepsTheShakeOnWholeNumbers) {
    obj->setLocalPosition({3, 4, 0});
    rt::tween::shakePosition(*obj, 1, {5, 5, 0}, 10, 90, true, true);
    for (int i = 0; i < 60; ++i) {
        frames(1);
        rt::Vec3 p = obj->localPosition();
        ASSERT_EQ(p.x, std::round(p.x));
        ASSERT_EQ(p.y, std::round(p.y));
    }
    EXPECT_EQ(obj->localPosition(), (rt::Vec3{3, 4, 0}));
}

}  // namespace

// --- routines that await a tween -----------------------------------------------------------------

namespace {

/// Hosts routines that await tweens and records, by frame, what they saw.
class TweenWaiter : public rt::Component {
public:
    RT_COMPONENT(TweenWaiter)
    std::vector<std::string> marks;
    /// Where the marks also go, for a host that is removed before they are read.
    std::vector<std::string>* sink = nullptr;

    void mark(const std::string& what) {
        marks.push_back(what + "@" + std::to_string(world().time().frame));
        if (sink) sink->push_back(marks.back());
    }
    rt::Routine awaitTween(rt::Tween tween) {
        co_await rt::finished(tween);
        mark("resumed x=" + std::to_string(int(std::lround(object().localPosition().x))));
    }
    rt::Routine awaitSequence(rt::Sequence sequence) {
        co_await rt::finished(sequence);
        mark("resumed");
    }
    rt::Routine outer(rt::Tween tween) {
        co_await awaitTween(tween);
        mark("outer");
    }
};

class TweenAwait : public TweenFixture {
protected:
    TweenAwait() { waiter = obj->addComponent<TweenWaiter>(); }
    TweenWaiter* waiter;
};

}  // namespace

// The routine resumes in the frame the tween completes, right after the tween's own completion
// call and with the value at its end: not a frame later, as a check of the tween once per frame
// would. Nested, its parent goes on in that frame too.
TEST_F(TweenAwait, ARoutineResumesInTheFrameItsTweenCompletes) {
    for (bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "nested" : "direct");
        waiter->marks.clear();
        obj->setLocalPosition({0, 0, 0});
        rt::Tween t = rt::tween::moveLocalX(*obj, 10, 0.5f);
        t->onComplete([this] { waiter->mark("completed"); });
        waiter->startRoutine(nested ? waiter->outer(t) : waiter->awaitTween(t));
        frames(40);
        const std::string f = waiter->marks.empty() ? "?" : waiter->marks[0].substr(10);
        std::vector<std::string> expected = {"completed@" + f, "resumed x=10@" + f};
        if (nested) expected.push_back("outer@" + f);
        EXPECT_EQ(waiter->marks, expected);
    }
}

// A sequence is awaited the same way; a tween killed before its end (or gone with its object)
// ends the wait on the next frame instead of never; a handle that has ended does not wait.
TEST_F(TweenAwait, KilledOrEndedTweensEndTheWaitAndSequencesAreAwaitedToo) {
    rt::Sequence s = rt::tween::sequence(*obj);
    s->appendInterval(0.2f)->appendCallback([this] { waiter->mark("last step"); });
    waiter->startRoutine(waiter->awaitSequence(s));
    frames(20);
    ASSERT_EQ(waiter->marks.size(), 2u);
    EXPECT_EQ(waiter->marks[0].substr(waiter->marks[0].find('@')),
              waiter->marks[1].substr(waiter->marks[1].find('@')));

    waiter->marks.clear();
    rt::Tween killed = rt::tween::moveLocalX(*obj, 50, 1.0f);
    waiter->startRoutine(waiter->awaitTween(killed));
    frames(3);
    const uint64_t killedAt = world.time().frame;
    killed.kill();
    frames(2);
    EXPECT_EQ(waiter->marks.size(), 1u);
    EXPECT_NE(waiter->marks.at(0).find("@" + std::to_string(killedAt + 1)), std::string::npos)
        << waiter->marks.at(0);

    waiter->marks.clear();
    waiter->startRoutine(waiter->awaitTween(killed));
    EXPECT_EQ(waiter->marks.size(), 1u) << "an ended tween made the routine wait";
}

// A host removed while its routine awaits a tween: the completion that comes later in the same
// frame resumes nothing (the routine is gone with its host at the end of the frame, and a tween
// of another object may still complete after that).
TEST_F(TweenAwait, ARoutineGoneWithItsHostIsNotResumedByItsTween) {
    std::vector<std::string> seen;
    waiter->sink = &seen;
    rt::Object* other = world.createObject("other");
    rt::Tween t = rt::tween::moveLocalX(*other, 10, 0.1f);
    waiter->startRoutine(waiter->awaitTween(t));
    obj->destroy();
    frames(20);
    EXPECT_FALSE(t.active());
    EXPECT_EQ(other->localPosition().x, 10);
    EXPECT_TRUE(seen.empty());
}
