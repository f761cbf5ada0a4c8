// Animation players: keyframes at and between keys, events once per pass, restarts, what is
// logged for missing clips, methods and bad clip data, clips dying with their objects, the state
// machine's transitions and the scene-set tween.
#include "platform/animation.h"

#include <gtest/gtest.h>

#include "platform/scene_file.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "support/log_capture.h"

using testing_support::LogCapture;

namespace {

// Sixty of these make one second, so frame counts below read as clip time: frames(30) is 0.5 s and
// frames(15) is 0.25 s.
constexpr double kFrame = 1.0 / 60.0;

/// Receives animation events and counts them by name.
class Listener : public rt::Component {
public:
    RT_COMPONENT(Listener)
    static void describe(rt::TypeBuilder<Listener>& t) {
        // Scene data reaches the methods through these names. An event whose action is not listed
        // here is reported when the scene loads, as the test with "Wave" shows.
        t.action("Ping", &Listener::Ping).action("Say", &Listener::Say);
    }
    // Entries stay in the order they came and pile up until a test clears them, so tests with
    // several cases clear the list before each one.
    std::vector<std::string> heard;
    void Ping() { heard.push_back("ping@" + std::to_string(timeOf())); }
    void Say(std::string what) { heard.push_back(what); }
    int count(std::string_view prefix) const {
        int n = 0;
        for (auto& h : heard) n += h.rfind(prefix, 0) == 0;
        return n;
    }

private:
    double timeOf() const { return world().time().time; }
};

// A fresh world for each test, with the tween and animation services that the components need.
// Tests build a scene from JSON text, start something on it and move time forward with frames(),
// so nothing here depends on the real clock.
class AnimationFixture : public ::testing::Test {
protected:
    AnimationFixture() {
        // The component types have to be known before build() compiles a scene that names them.
        // The registry is global while this constructor runs for every test, hence ensure for the
        // Listener.
        rt::registerPlatformComponents();
        rt::Registry::global().ensure<Listener>();
        world.addSystem(std::make_unique<rt::TweenService>(world));
        // The world owns the service; the pointer kept here is only for asking how many players
        // are still listed, and is good as long as the world is.
        service = &world.addSystem(std::make_unique<rt::AnimationService>(world));
    }
    /// Builds `text` as the scene; answers its root.
    rt::Object* build(const std::string& text, std::string* error = nullptr) {
        // Answers null when the text does not compile, with the reason in `error` if the caller
        // passed one. Tests of good scenes therefore assert the root before using it.
        auto t = world.templates().compile(text, "anim.json", "anim", error);
        return t ? world.instantiate(*t) : nullptr;
    }
    // The length is that of each single frame, not the total: frames(4, 0.5) runs two seconds, and
    // frames(1, 2.75) puts several passes of a clip into one step.
    void frames(int count, double seconds = kFrame) {
        for (int i = 0; i < count; ++i) world.step(seconds);
    }
    rt::World world;
    rt::AnimationService* service = nullptr;
};

// A player on "actor" with a clip of every kind of curve, and a listener on the scene's root.
constexpr const char* kScene = R"({"name": "root", "components": {"Listener": {}}, "children": [
  {"name": "actor", "rect": [100, 100], "components": {"Image": {"sprite": "idle"}, "ClipPlayer": {"clips": {
    "all": {"length": 3, "curves": [
      {"property": "pos.x", "keys": [[0, 0], [1, 100], [2, 100], [3, -50]]},
      {"property": "rot", "keys": [[0, 0], [2, 90]]},
      {"property": "scale", "step": true, "keys": [[0, 1], [1.5, 2]]},
      {"property": "alpha", "keys": [[1, 1], [3, 0]]},
      {"property": "sprite", "keys": [[0, "a"], [1, "b"], [2.5, "c"]]},
      {"property": "active", "target": "actor/ghost", "keys": [[0, false], [2, true]]}]},
    "jump": {"curves": [{"property": "pos.y", "keys": [[0, 0], [1, 60]]}],
             "events": [{"time": 1, "target": ".", "action": "Say", "string": "landed"}]},
    "beat": {"length": 1, "loop": true,
             "events": [{"time": 0, "target": ".", "action": "Ping"},
                        {"time": 0.5, "target": ".", "action": "Say", "string": "half"}]}}}},
   "children": [{"name": "ghost", "rect": [10, 10]}]}]})";

// Loads kScene and looks up the parts that the tests below share. The listener sits on the root,
// not on the actor, so it can still be asked what it heard after the actor is hidden or destroyed.
class ClipPlay : public AnimationFixture {
protected:
    void SetUp() override {
        root = build(kScene);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointers below without checking them.
        ASSERT_TRUE(root);
        actor = root->find("actor");
        player = actor->getComponent<rt::ClipPlayer>();
        listener = root->getComponent<Listener>();
    }
    rt::Object* root = nullptr;
    // These point into the scene, which the world owns. A test that destroys the actor must not
    // touch `actor` or `player` afterwards.
    rt::Object* actor = nullptr;
    rt::ClipPlayer* player = nullptr;
    Listener* listener = nullptr;
};

TEST_F(ClipPlay, KeyframesHoldAtTheirKeysAndInterpolateBetweenThem) {
    const rt::AnimationClip& clip = player->clips().at("all");
    struct Case {
        double t;
        float x, rotZ, scale, alpha;
        const char* sprite;
        bool ghost;
    };
    // At 2.25 s pos.x is a quarter of the way from 100 to -50, so 62.5, and alpha has done 1.25 of
    // its 2 s, so 0.375. Before its first key at 1 s alpha already has that key's value, and at 4
    // s all curves keep their last one. Sprites change at their keys without blending. The last
    // row goes back in time: a pose depends on the time given, not on earlier samples.
    const Case cases[] = {
        {0, 0, 0, 1, 1, "a", false},
        {0.5, 50, 22.5f, 1, 1, "a", false},
        {1, 100, 45, 1, 1, "b", false},
        {1.5, 100, 67.5f, 2, 0.75f, "b", false},
        {2.25, 62.5f, 90, 2, 0.375f, "b", true},
        {3, -50, 90, 2, 0, "c", true},
        {4, -50, 90, 2, 0, "c", true},
        {0.25, 25, 11.25f, 1, 1, "a", false},
    };
    for (const Case& c : cases) {
        // Sampled directly on the object, without playing: no frame passes between the cases.
        rt::sampleClip(clip, c.t, *actor);
        SCOPED_TRACE("t = " + std::to_string(c.t));
        EXPECT_NEAR(actor->anchoredPosition().x, c.x, 1e-4);
        EXPECT_NEAR(actor->localEulerAngles().z, c.rotZ, 1e-4);
        EXPECT_FLOAT_EQ(actor->localScale().x, c.scale);
        // One number scales all axes, so z has to follow x.
        EXPECT_FLOAT_EQ(actor->localScale().z, c.scale);
        EXPECT_NEAR(actor->getComponent<rt::Image>()->color().a, c.alpha, 1e-5);
        EXPECT_EQ(actor->getComponent<rt::Image>()->sprite(), c.sprite);
        EXPECT_EQ(actor->find("ghost")->activeSelf(), c.ghost);
    }
}

TEST_F(ClipPlay, PlayStartsFromTimeZeroEvenMidPlayAndStopsOnTheLastPose) {
    ASSERT_TRUE(player->play("jump"));
    EXPECT_FLOAT_EQ(actor->anchoredPosition().y, 0);
    frames(30);
    // Half of the one-second rise to 60.
    EXPECT_NEAR(actor->anchoredPosition().y, 30, 1e-3);
    ASSERT_TRUE(player->play("jump"));  // again, half-way: back to the start at once
    EXPECT_FLOAT_EQ(actor->anchoredPosition().y, 0);
    EXPECT_EQ(player->time(), 0);
    // 59 frames stop just short of the end at 1 s, where the event sits too. The clip gives no
    // length of its own; its last key sets the end. The next frame must both finish the clip and
    // deliver the event.
    frames(59);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(listener->count("landed"), 0);
    frames(1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FLOAT_EQ(actor->anchoredPosition().y, 60);
    EXPECT_EQ(listener->count("landed"), 1);
    // Half a second after the end neither the pose nor the event count may change: a finished clip
    // is not sampled again.
    frames(30);
    EXPECT_FLOAT_EQ(actor->anchoredPosition().y, 60);
    EXPECT_EQ(listener->count("landed"), 1);
    // A player that has finished leaves the service's list, so idle players cost nothing per
    // frame.
    EXPECT_EQ(service->listedCount(), 0u);
}

TEST_F(ClipPlay, EventsFireOncePerPassWhateverTheFrameLength) {
    struct Case {
        double frame;
        int frames;
        int atStart, atHalf;
    };
    // An event at the very end of a frame belongs to that frame and must not come again in the
    // next. Four frames of 0.5 s reach 2 s exactly: pings at 0, 1 and 2 make three, halves at 0.5
    // and 1.5 make two. With 2.75 s in one frame, the pings at 0, 1, 2 and the halves at 0.5, 1.5,
    // 2.5 all have to be made up for.
    const Case cases[] = {
        {kFrame, 170, 3, 3},  // 2.83 s: passes starting at 0, 1 and 2
        {2.75, 1, 3, 3},      // the same passes in one long frame
        {0.5, 4, 3, 2},       // frames ending on the events' own times: 0.5, 1, 1.5, 2
    };
    for (const Case& c : cases) {
        listener->heard.clear();
        // The loop of the case before is still running; playing it again starts it at time 0, so
        // the counts do not depend on where it was.
        player->play("beat");
        frames(c.frames, c.frame);
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        EXPECT_EQ(listener->count("ping"), c.atStart);
        EXPECT_EQ(listener->count("half"), c.atHalf);
    }
}

TEST_F(ClipPlay, TimeScaleZeroAndHidingHoldTheClipWhereItIs) {
    player->play("jump");
    frames(15);
    // A quarter of a second into the jump, so about 15.
    const float y = actor->anchoredPosition().y;
    world.setTimeScale(0);
    frames(60);
    EXPECT_FLOAT_EQ(actor->anchoredPosition().y, y);
    world.setTimeScale(1);
    actor->setActive(false);
    frames(60);
    EXPECT_FLOAT_EQ(actor->anchoredPosition().y, y);
    actor->setActive(true);
    // Fifteen more frames give 30, half of the rise. Had the clip caught up on the two seconds
    // spent paused or hidden, it would have ended long before.
    frames(15);
    EXPECT_NEAR(actor->anchoredPosition().y, 30, 1e-3);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(ClipPlay, AMissingClipIsLoggedAndWhatPlaysGoesOn) {
    player->play("jump");
    // Captured only from here, after the good play(), so the error can only come from the missing
    // clip.
    LogCapture log;
    EXPECT_FALSE(player->play("chickenJump"));
    EXPECT_TRUE(log.hasError({"root/actor", "ClipPlayer.clips", "no clip named 'chickenJump'"}));
    EXPECT_EQ(player->currentClip(), "jump");
    // The failed request must not have stopped or restarted the jump, which still ends at 60.
    frames(60);
    EXPECT_FLOAT_EQ(actor->anchoredPosition().y, 60);
}

TEST_F(ClipPlay, TheClipDiesWithItsObject) {
    player->play("beat");
    frames(10);
    // The two seconds that follow would bring two more pings if the clip were still running, so an
    // unchanged count shows that it went with the actor.
    const int heard = listener->count("ping");
    actor->destroy();
    frames(120);
    EXPECT_EQ(listener->count("ping"), heard);
    EXPECT_EQ(service->listedCount(), 0u);
}

TEST_F(ClipPlay, ACurveWhoseTargetIsDestroyedIsSkipped) {
    player->play("all");
    actor->find("ghost")->destroy();
    // 200 frames are 3.33 s, past the ghost's key at 2 s and the end at 3 s. The curves of the
    // actor itself must go on to their last keys.
    frames(200);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FLOAT_EQ(actor->anchoredPosition().x, -50);
}

TEST_F(AnimationFixture, AClipThatHidesItsOwnObjectEndsThereAndLetsItBeShownAgain) {
    rt::Object* root = build(R"({"name": "root", "components": {"Listener": {}}, "children": [
      {"name": "actor", "rect": [10, 10], "components": {"ClipPlayer": {"clips": {
        "vanish": {"length": 1, "curves": [{"property": "active", "keys": [[0, true], [0.5, false]]},
                                           {"property": "pos.x", "keys": [[0, 0], [1, 100]]}],
                   "events": [{"time": 0.5, "target": ".", "action": "Say", "string": "gone"},
                              {"time": 0.8, "target": ".", "action": "Say", "string": "late"}]},
        "gone": {"curves": [{"property": "active", "keys": [[0, false]]}]}}}}}]})");
    ASSERT_TRUE(root);
    rt::Object* actor = root->find("actor");
    auto* player = actor->getComponent<rt::ClipPlayer>();
    auto* listener = root->getComponent<Listener>();
    struct Case {
        const char* clip;
        int frames;
        double frame;
        float x;
        int gone, late;
    };
    // The clip ends on the frame that hides the object, at the pose of that frame: small frames
    // stop at 0.5 s with x at 50, one frame of 0.6 s at 60. The event at 0.8 s only comes if that
    // same frame reaches it, as one of 0.9 s does. The clip "gone" has no events, so its counts
    // are 0.
    const Case cases[] = {
        {"vanish", 40, kFrame, 50, 1, 0},
        {"vanish", 1, 0.6, 60, 1, 0},
        {"vanish", 1, 0.9, 90, 1, 1},  // the events of the frame that hides it still come
        {"gone", 1, kFrame, 0, 0, 0},  // hidden by its first pose
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + ", frames of " + std::to_string(c.frame));
        actor->setActive(true);
        // The clip "gone" has no position curve, so without this it would keep the 90 left by the
        // case before.
        actor->setLocalPosition({});
        listener->heard.clear();
        player->play(c.clip);
        frames(c.frames, c.frame);
        EXPECT_FALSE(actor->activeSelf());
        EXPECT_FALSE(player->isPlaying());
        actor->setActive(true);  // shown again by the level: it stays as it is put
        // A clip that had only been held by the hiding would go on now, move x and hide the object
        // again. A second of frames shows that it has really ended.
        frames(60);
        EXPECT_TRUE(actor->activeSelf());
        EXPECT_NEAR(actor->localPosition().x, c.x, 1e-3);
        EXPECT_EQ(listener->count("gone"), c.gone);
        EXPECT_EQ(listener->count("late"), c.late);
    }
    EXPECT_EQ(service->listedCount(), 0u);
}

TEST_F(AnimationFixture, AnEventWhoseMethodIsMissingIsLoggedAtLoadAndSkipped) {
    // Has to be in place before build(), as the missing method is reported while loading.
    LogCapture log;
    rt::Object* root = build(R"({"name": "root", "components": {"Listener": {}}, "children": [
      {"name": "actor", "components": {"ClipPlayer": {"clips": {"wave": {"length": 1,
        "events": [{"time": 0.5, "target": ".", "action": "Wave"},
                   {"time": 0.6, "target": ".", "action": "Ping"}]}}}}}]})");
    // The scene still loads: only the event with the unknown method is dropped, and the Ping at
    // 0.6 s of the same clip has to come.
    ASSERT_TRUE(root);
    EXPECT_TRUE(log.hasError({"anim.json", "root/actor", "ClipPlayer.clips", "Wave"}));
    root->find("actor")->getComponent<rt::ClipPlayer>()->play("wave");
    frames(70);
    EXPECT_EQ(root->getComponent<Listener>()->count("ping"), 1);
}

TEST_F(AnimationFixture, AnEventWhoseComponentWasRemovedIsLoggedWhenItComes) {
    rt::Object* root = build(R"({"name": "root", "components": {"Listener": {}}, "children": [
      {"name": "actor", "components": {"ClipPlayer": {"clips": {"wave": {"length": 1,
        "events": [{"time": 0.5, "target": ".", "action": "Ping"}]}}}}}]})");
    ASSERT_TRUE(root);
    // Removed after loading, when the check of the clip's events has already passed. The loss can
    // only show when the event at 0.5 s is due, which the 40 frames below (0.67 s) reach.
    root->getComponent<Listener>()->destroy();
    frames(1);
    LogCapture log;
    root->find("actor")->getComponent<rt::ClipPlayer>()->play("wave");
    frames(40);
    EXPECT_TRUE(log.hasError({"root/actor", "ClipPlayer 'wave'", "no component for 'Ping'"}));
}

TEST_F(AnimationFixture, BadClipDataIsRejectedAtLoadNamingFileObjectAndField) {
    struct Case {
        const char* component;
        const char* what;
        const char* message;
    };
    // Each row breaks one rule of the clip, state or tween data and gives part of the message
    // expected for it. Some clashes are indirect: "pos" already covers pos.y, so a second curve
    // for pos.y on the same object is refused. The largest float is about 3.4e38, which is why
    // 4e38 and 1e39 count as too large.
    const Case cases[] = {
        {R"("ClipPlayer": {"clips": {"c": {"curves": [{"property": "size", "keys": [[0, 1]]}]}}})",
         "ClipPlayer.clips", "\"property\" must be one of"},
        {R"("ClipPlayer": {"clips": {"c": {"curves": [{"property": "pos.x", "keys": [[1, 0], [1, 2]]}]}}})",
         "ClipPlayer.clips", "entry 'c': curve 0 (pos.x): key 1: key times must grow"},
        {R"("ClipPlayer": {"clips": {"c": {"curves": [{"property": "color", "keys": [[0, "red"]]}]}}})",
         "ClipPlayer.clips", "key 0: expected \"#RRGGBB[AA]\""},
        {R"("ClipPlayer": {"clips": {"c": {"curves": [{"property": "pos", "keys": [[0, [1, 2]]]},
            {"property": "pos.y", "keys": [[0, 1]]}]}}})",
         "ClipPlayer.clips", "pos.y of the own object is animated by two curves"},
        {R"("ClipPlayer": {"clips": {"c": {"loop": true}}})", "ClipPlayer.clips",
         "a looping clip needs a length above 0"},
        {R"("ClipPlayer": {"clips": {"c": {"length": 1, "curves": [{"property": "alpha", "keys": [[2, 0]]}]}}})",
         "ClipPlayer.clips", "past the clip's length"},
        {R"("ClipPlayer": {"clips": {"c": {"events": [{"target": ".", "action": "Ping"}]}}})",
         "ClipPlayer.clips", "event 0: an event needs a \"time\""},
        {R"("ClipPlayer": {"clips": {"c": {"curves": [{"property": "alpha", "target": "nobody", "keys": [[0, 1]]}]}}})",
         "ClipPlayer.clips", "no object at path 'nobody'"},
        {R"("AnimationStateMachine": {"states": {"a": {}, "b": {}}})",
         "AnimationStateMachine.states", "exactly one state must be the start"},
        {R"("AnimationStateMachine": {"states": {"a": {"start": true, "transitions": [{"to": "c", "atEnd": true}]}}})",
         "AnimationStateMachine.states", "leads to 'c', which is not a state"},
        {R"("AnimationStateMachine": {"states": {"a": {"start": true, "transitions": [{"to": "a"}]}}})",
         "AnimationStateMachine.states", "needs \"when\" or \"atEnd\""},
        {R"("TweenAnimation": {"ease": "bouncy"})", "TweenAnimation.ease", "expected one of"},
        {R"("ClipPlayer": {"clips": {"c": {"lenght": 1}}})", "ClipPlayer.clips",
         "unknown key 'lenght' in a clip"},
        // Numbers beyond a float's range: read as a float they would be infinite (or undefined).
        {R"("ClipPlayer": {"clips": {"c": {"length": 1e39}}})", "ClipPlayer.clips",
         "\"length\" must be a number of seconds"},
        {R"("ClipPlayer": {"clips": {"c": {"curves": [{"property": "pos.x", "keys": [[0, 0], [1e39, 1]]}]}}})",
         "ClipPlayer.clips", "curve 0 (pos.x): key 1: a number too large"},
        {R"("ClipPlayer": {"clips": {"c": {"curves": [{"property": "color", "keys": [[0, [1, 1, -1e39]]]}]}}})",
         "ClipPlayer.clips", "curve 0 (color): key 0: a number too large"},
        {R"("ClipPlayer": {"clips": {"c": {"events": [{"time": 4e38, "target": ".", "action": "Ping"}]}}})",
         "ClipPlayer.clips", "event 0: an event needs a \"time\""},
        {R"("TweenAnimation": {"rotate": 1e39})", "TweenAnimation.rotate", "expected"},
    };
    for (const Case& c : cases) {
        // The row's text is a complete component entry; the braces added here close the
        // components, the actor, the list of children and the root.
        std::string text = R"({"name": "root", "children": [{"name": "actor", "components": {)" +
                           std::string(c.component) + "}}]}";
        LogCapture log;
        std::string error;
        // An EXPECT, so that one wrong row does not hide the results of those after it.
        EXPECT_FALSE(build(text, &error)) << c.component;
        EXPECT_TRUE(log.hasError({"anim.json", "root/actor", c.what, c.message}))
            << c.component << "\n"
            << error;
    }
}

// --- state machine -------------------------------------------------------------------------------

constexpr const char* kDigger = R"({"name": "root", "children": [
  {"name": "bro", "rect": [50, 50], "components": {"AnimationStateMachine": {"states": {
    "idle": {"start": true, "clip": {"length": 1, "loop": true,
               "curves": [{"property": "rot.z", "keys": [[0, 0], [1, 10]]}]},
             "transitions": [{"to": "dig", "when": {"hasHammer": true}}]},
    "dig": {"clip": {"curves": [{"property": "pos.y", "keys": [[0, 0], [0.5, -40]]}]},
            "transitions": [{"to": "idle", "when": {"hasHammer": false}},
                            {"to": "rest", "atEnd": true}]},
    "rest": {"transitions": [{"to": "idle", "when": {"hasHammer": false}}]}}}}}]})";

// Goes round the whole machine: idle to dig by the parameter, dig to rest by the end of its clip,
// rest to idle by the parameter, and then dig to idle before the clip has ended.
TEST_F(AnimationFixture, StateMachineFollowsItsParameterAndTheEndOfItsClip) {
    rt::Object* root = build(kDigger);
    ASSERT_TRUE(root);
    rt::Object* bro = root->find("bro");
    auto* sm = bro->getComponent<rt::AnimationStateMachine>();
    EXPECT_EQ(sm->currentState(), "idle");
    frames(30);
    EXPECT_NEAR(bro->localEulerAngles().z, 5, 1e-3);
    sm->setBool("hasHammer", true);
    // The change happens inside setBool, without a frame in between, and the first pose of the new
    // state's clip is already on the object.
    EXPECT_EQ(sm->currentState(), "dig");
    EXPECT_FLOAT_EQ(bro->anchoredPosition().y, 0);
    frames(15);
    // Half of the 0.5 s dig, so half of -40.
    EXPECT_NEAR(bro->anchoredPosition().y, -20, 1e-3);
    frames(15);  // the dig clip has played through: on to rest, which waits for the parameter
    EXPECT_EQ(sm->currentState(), "rest");
    // The rest state has no clip, so the last pose of the dig stays.
    EXPECT_FLOAT_EQ(bro->anchoredPosition().y, -40);
    frames(60);
    // With no clip to move forward, a resting machine is not listed either. Setting the parameter
    // must still wake it at once.
    EXPECT_EQ(service->listedCount(), 0u);
    sm->setBool("hasHammer", false);
    EXPECT_EQ(sm->currentState(), "idle");
    // The idle clip was left near 5 degrees; 0 shows that it starts over instead of going on.
    EXPECT_FLOAT_EQ(bro->localEulerAngles().z, 0);

    // Taken back before the clip ends: straight to idle.
    sm->setBool("hasHammer", true);
    // Ten frames are 0.17 s of the 0.5 s dig, so only the parameter can lead out of it, not the
    // end of the clip.
    frames(10);
    sm->setBool("hasHammer", false);
    EXPECT_EQ(sm->currentState(), "idle");
    EXPECT_FALSE(sm->getBool("hasHammer"));
}

// With go set, a leads to b and b straight back to a. Transitions are followed within setBool, so
// without a limit the call would never return.
TEST_F(AnimationFixture, StateMachineCutsARingOfTransitionsThatAllHold) {
    rt::Object* root = build(R"({"name": "root", "children": [
      {"name": "bro", "components": {"AnimationStateMachine": {"states": {
        "a": {"start": true, "transitions": [{"to": "b", "when": {"go": true}}]},
        "b": {"transitions": [{"to": "a", "when": {"go": true}}]}}}}}]})");
    ASSERT_TRUE(root);
    LogCapture log;
    root->find("bro")->getComponent<rt::AnimationStateMachine>()->setBool("go", true);
    EXPECT_TRUE(log.hasError({"root/bro", "AnimationStateMachine.states", "ring"}));
}

TEST_F(AnimationFixture, StateMachineLogsAParameterThatNoTransitionUsesOnce) {
    rt::Object* root = build(kDigger);
    ASSERT_TRUE(root);
    auto* sm = root->find("bro")->getComponent<rt::AnimationStateMachine>();
    LogCapture log;
    sm->setBool("hasHamer", true);  // misspelt: nothing can follow from it
    EXPECT_EQ(sm->currentState(), "idle");
    EXPECT_TRUE(log.hasError({"root/bro", "AnimationStateMachine.states", "'hasHamer'"}));
    // The same unknown name again, now with another value, must not log a second time. The single
    // error counted below also shows that the correct name logs nothing.
    sm->setBool("hasHamer", false);
    sm->setBool("hasHammer", true);
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(sm->currentState(), "dig");
}

// --- scene-set tween -----------------------------------------------------------------------------

TEST_F(AnimationFixture, TweenAnimationPlaysOnRequestFromWhereTheObjectIs) {
    // "relative" holds for the fade as well as the move: the targets are 100 to the right and 1
    // less alpha than at the start, so a full alpha ends at 0.
    rt::Object* root = build(R"({"name": "root", "children": [
      {"name": "npc", "pos": [10, 0], "components": {"Image": {}, "TweenAnimation": {
        "moveLocal": [100, 0], "relative": true, "fade": -1, "duration": 1, "ease": "linear"}}}]})");
    ASSERT_TRUE(root);
    rt::Object* npc = root->find("npc");
    auto* anim = npc->getComponent<rt::TweenAnimation>();
    frames(30);
    EXPECT_FLOAT_EQ(npc->localPosition().x, 10);  // nothing before it is asked to play
    anim->play();
    frames(30);
    // Half of the way from 10 to 110.
    EXPECT_NEAR(npc->localPosition().x, 60, 1e-3);
    anim->play();  // already playing: no second tween
    frames(30);
    // A second tween started at 60 would have carried the object past 110.
    EXPECT_NEAR(npc->localPosition().x, 110, 1e-3);
    EXPECT_NEAR(npc->getComponent<rt::Image>()->color().a, 0, 1e-5);
    EXPECT_FALSE(anim->isPlaying());
    anim->play();  // once more: on from where it ended
    frames(60);
    // The start is taken anew at each play: 110 plus 100, not a return to the first start at 10.
    EXPECT_NEAR(npc->localPosition().x, 210, 1e-3);
}

TEST_F(AnimationFixture, PlayersAreCalledByNameLikeButtons) {
    rt::Object* root = build(R"({"name": "root", "children": [
      {"name": "npc", "components": {"ClipPlayer": {"clips": {"go": {"curves": [
        {"property": "pos.x", "keys": [[0, 0], [1, 50]]}]}}}}}]})");
    ASSERT_TRUE(root);
    auto* player = root->find("npc")->getComponent<rt::ClipPlayer>();
    // "Play" is the name the component gives its action, and the string argument is the clip to
    // play. Scene data can start a clip this way without code of its own.
    EXPECT_TRUE(rt::callAction(*player, "Play", rt::ActionArgs::string("go")));
    frames(60);
    EXPECT_FLOAT_EQ(root->find("npc")->localPosition().x, 50);
}

}  // namespace
