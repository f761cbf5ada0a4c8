// The flip-book animator, the small animation components and the screen tint, on scenes made
// through the bootstrap: frame timings at their boundaries, finite plays and their end objects,
// restarts mid-play, sounds, and the time scale 0 that freezes everything but the advert spinner.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/DGTAni.h"
#include "framework/HotAir.h"
#include "framework/RandMove.h"
#include "framework/ScreenTintFilter.h"
#include "framework/aniVoice.h"
#include "framework/sing.h"
#include "platform/audio.h"
#include "platform/random.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "shell/plotManager.h"
#include "shell/soundManager.h"
#include "shell_fixture.h"
#include "support/log_capture.h"

using testing_support::LogCapture;

namespace {

// The material parameters of the heat haze as the renderer reads them: the shimmer must write
// exactly these.
constexpr const char* kHazeScrollX = "_DistortionScrollX";
constexpr const char* kHazeScrollY = "_DistortionScrollY";
constexpr const char* kHazePower = "_DistortionPower";

/// A main scene with the sound manager and `objects` (scene-file objects, comma separated) on a
/// canvas.
shell_testing::GameSetup sceneWith(const std::string& objects) {
    shell_testing::GameSetup s;
    // `objects` is pasted into the Canvas children list as it stands, so it must be valid JSON
    // objects with commas between them and none at the end. The closing "]}]}" ends that list, the
    // Canvas, the list of the root's children and the root.
    s.mainScene = R"({"name": "main", "children": [
      {"name": "sound", "components": {"soundManager": {}, "AudioSource": {}}, "children": [
        {"name": "st", "components": {"AudioSource": {}}},
        {"name": "room1", "components": {"AudioSource": {}}},
        {"name": "room2", "components": {"AudioSource": {}}},
        {"name": "room3", "components": {"AudioSource": {}}}]},
      {"name": "Canvas", "rect": [640, 1136], "components": {"Canvas": {}}, "children": [)" +
                  objects + "]}]}";
    // Long clips, so that every play is still a voice when the test counts them.
    s.clips = {{"steam", 100}, {"0HaoChi", 100}, {"0FanShu", 100}, {"0KanShuTanQi", 100}};
    return s;
}

/// A flip-book of three frames "f0", "f1", "f2" at 0.2 s on an image that shows "f0".
std::string flipBook(const std::string& name, const std::string& fields, bool active = true) {
    // `fields` goes inside the DGTAni braces after spriteInterval, and its leading comma is added
    // here only when there is something to add, so callers pass bare pairs such as "loop": 2. The
    // final "}}}" closes DGTAni, the components and the object.
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "rect": [50, 50], "components": {"Image": {"sprite": "f0"},
        "DGTAni": {"spriteList": ["f0", "f1", "f2"], "spriteInterval": 0.2)" +
           (fields.empty() ? "" : ", " + fields) + "}}}";
}

// Nothing is built in a SetUp here: a test has to call make() before it uses any other helper,
// since they all go through `game`. A second make() throws the first game away, which lets a test
// run a table of cases with a fresh scene and a frame count from zero for each.
class FlipBook : public ::testing::Test {
protected:
    std::unique_ptr<shell_testing::ShellGame> game;
    void make(const std::string& objects) {
        game.reset();  // the next game takes the same folder
        game = std::make_unique<shell_testing::ShellGame>(sceneWith(objects));
    }
    // The path starts at the root's name, "main", while paths inside scene fields such as
    // endObject start at "Canvas". A nested object is given by its path below the canvas, as in
    // "demo/hand".
    rt::Object& at(const std::string& name) const { return game->at("main/Canvas/" + name); }
    std::string sprite(const std::string& name) const {
        return at(name).getComponent<rt::Image>()->sprite();
    }
    game::DGTAni& ani(const std::string& name) const {
        return *at(name).getComponent<game::DGTAni>();
    }
    void frames(int n) { game->player->frames(n); }
    // Counts voices by clip key. It stands for the number of plays so far only because the clips
    // in sceneWith are far longer than the tests that count them; a short clip could drop out of
    // the count.
    size_t plays(const char* key) const { return game->audio().voicesOf(key).size(); }
};

TEST_F(FlipBook, FramesChangeAtTheEndOfEachIntervalAndHoldThroughThePause) {
    // Frames of 1/60 s: 0.2 s is frame 12; a cycle is 3 x 0.2 + 1 = 1.6 s.
    struct Case {
        // Which picture the pause shows: f0 when true, f2 when false. The second cycle begins at
        // frame 96 (1.6 s). With toOne false, f2 is still shown at frame 107, so a new cycle does
        // not put f0 back; the first change comes with f1 at 96 + 12 = 108.
        bool toOne;
        int frame;
        const char* shown;
    };
    const Case cases[] = {
        {true, 11, "f0"},  {true, 12, "f1"},   {true, 23, "f1"},   {true, 24, "f2"},
        {true, 35, "f2"},  {true, 36, "f0"},   {true, 107, "f0"},  {true, 108, "f1"},
        {false, 36, "f2"}, {false, 107, "f2"}, {false, 108, "f1"}, {false, 132, "f2"},
    };
    for (bool toOne : {true, false}) {
        make(flipBook("steam",
                      std::string("\"aniInterval\": 1, \"toOne\": ") + (toOne ? "true" : "false")));
        int done = 0;
        for (const Case& c : cases) {
            if (c.toOne != toOne) continue;
            // The table holds frames counted from the start of the scene, so only the difference
            // is played: 11, then 1, then 11 for the first three rows. The rows of each toOne
            // value must therefore stay in ascending order.
            frames(c.frame - done);
            done = c.frame;
            EXPECT_EQ(sprite("steam"), c.shown) << "toOne " << toOne << ", frame " << c.frame;
        }
    }
}

TEST_F(FlipBook, AFiniteAnimationSwapsItselfForItsEndObjects) {
    struct Case {
        const char* ends;
        bool endShown, end2Shown, selfShown;
    };
    const Case cases[] = {
        {R"("endObject": "Canvas/end")", true, false, false},
        {R"("endObject": "Canvas/end", "endObject2": "Canvas/end2")", true, true, false},
        {R"("endObject2": "Canvas/end2")", false, true, false},
        {"", false, false, true},  // no end objects: it stays, on frame 0
    };
    for (const Case& c : cases) {
        std::string fields = R"("loop": 2)";
        if (*c.ends) fields += std::string(", ") + c.ends;
        make(flipBook("steam", fields) + R"(, {"name": "end", "active": false},
               {"name": "end2", "active": false})");
        SCOPED_TRACE(c.ends);
        // One frame before the end nothing may have been swapped yet; the single frame that
        // follows must do the whole swap.
        frames(71);  // two cycles of 0.6 s end at frame 72
        EXPECT_TRUE(at("steam").activeSelf());
        EXPECT_FALSE(at("end").activeSelf());
        frames(1);
        EXPECT_EQ(at("steam").activeSelf(), c.selfShown);
        EXPECT_EQ(at("end").activeSelf(), c.endShown);
        EXPECT_EQ(at("end2").activeSelf(), c.end2Shown);
        EXPECT_EQ(sprite("steam"), "f0");
        // A second more would hold at least one further change if the animation went on. This
        // matters most for the case that leaves the flip-book visible.
        frames(60);
        EXPECT_EQ(sprite("steam"), "f0");
    }
}

TEST_F(FlipBook, RestartMidPlayGoesBackToTheFirstStepKeepingTheShownFrame) {
    make(flipBook("steam", ""));
    frames(30);  // 0.5 s: f2
    // Restart resets the timing but not the picture: f2 stays for a full first interval, then f1
    // comes at frame 12 and f2 at frame 24 after the call. f0 is not shown in between.
    ani("steam").Restart();
    frames(11);
    EXPECT_EQ(sprite("steam"), "f2");
    frames(1);
    EXPECT_EQ(sprite("steam"), "f1");
    frames(12);
    EXPECT_EQ(sprite("steam"), "f2");
}

TEST_F(FlipBook, NewRestartPlaysOneCycleFromTheStartAndStops) {
    make(flipBook("spray", R"("aniInterval": 1)"));
    frames(30);
    auto& tweens = game->world->system<rt::TweenService>();
    // Taken while the endless animation runs, so an equal count after NewRestart means one was
    // removed for the one added.
    const size_t before = tweens.activeCount();
    ani("spray").NewRestart();
    EXPECT_EQ(tweens.activeCount(), before);  // the endless animation gave way to the cycle
    frames(12);
    EXPECT_EQ(sprite("spray"), "f1");
    frames(24);
    EXPECT_EQ(sprite("spray"), "f0");
    // The picture alone cannot prove the stop: an endless animation with cycles of 96 frames would
    // be at frame 236 here, 44 frames into its third cycle, and would show f0 in its pause as
    // well. The check on aniSequence settles it.
    frames(200);
    EXPECT_EQ(sprite("spray"), "f0");
    EXPECT_FALSE(ani("spray").aniSequence.active());
}

TEST_F(FlipBook, DoPlayShownTheSameFrameSwapsAfterOneCycle) {
    // A bubble shown and played at once, before its first frame built its own animation.
    make(
        flipBook("bubble", R"("endObject": "Canvas/reply", "endObject2": "Canvas/reply2")", false) +
        R"(, {"name": "reply", "active": false}, {"name": "reply2", "active": false})");
    frames(5);
    // Both calls fall between two frames. Counting from here, the swap must come at frame 36 (3 x
    // 0.2 s), and the five frames played while the bubble was hidden must not shorten that.
    at("bubble").setActive(true);
    ani("bubble").DoPlay();
    frames(35);
    EXPECT_TRUE(at("bubble").activeSelf());
    frames(1);  // 0.6 s: one cycle, not the endless play of its scene settings
    EXPECT_FALSE(at("bubble").activeSelf());
    EXPECT_TRUE(at("reply").activeSelf());
    EXPECT_TRUE(at("reply2").activeSelf());
}

TEST_F(FlipBook, DoPlayWithOneEndObjectShowsItAndSaysTheOtherIsMissing) {
    make(flipBook("bubble", R"("endObject": "Canvas/reply")") +
         R"(, {"name": "reply", "active": false})");
    // Unlike in the test above, the flip-book has had a frame before DoPlay, so the call is made
    // on one that is already running. The missing second end object must be reported without
    // keeping the first from showing or the bubble from hiding.
    frames(1);
    LogCapture log;
    ani("bubble").DoPlay();
    frames(36);
    EXPECT_TRUE(log.hasError({"Canvas/bubble", "DGTAni.endObject", "endObject2"}));
    EXPECT_FALSE(at("bubble").activeSelf());
    EXPECT_TRUE(at("reply").activeSelf());
}

TEST_F(FlipBook, TimeScaleZeroAndAniStopFreezeTheFramesAndTheSound) {
    make(flipBook("steam", R"("soundName": "steam", "voiceInterval": 0.5)"));
    frames(13);
    EXPECT_EQ(sprite("steam"), "f1");
    EXPECT_EQ(plays("steam"), 1u);
    game->world->setTimeScale(0);
    // Two seconds at time scale 0 would hold four sound intervals and several frame changes if
    // either ran on unscaled time.
    frames(120);
    EXPECT_EQ(sprite("steam"), "f1");
    EXPECT_EQ(plays("steam"), 1u);
    game->world->setTimeScale(1);
    // The frozen time does not count: 13 + 12 = 25 played frames, just past the change to f2 at
    // frame 24.
    frames(12);
    EXPECT_EQ(sprite("steam"), "f2");
    ani("steam").AniStop();
    frames(60);
    EXPECT_EQ(sprite("steam"), "f2");
    // AniStart goes on from where AniStop left off. 25 + 12 = 37 is past the end of the cycle at
    // frame 36, hence f0; an animation started afresh would show f1 after these 12 frames.
    ani("steam").AniStart();
    frames(12);
    EXPECT_EQ(sprite("steam"), "f0");
}

TEST_F(FlipBook, TheSoundRepeatsWhileShownAndEachShowStartsOneLoop) {
    make(flipBook("steam", R"("soundName": "steam", "voiceInterval": 0.5, "roomName": 2)"));
    frames(1);
    EXPECT_EQ(plays("steam"), 1u);
    frames(30);  // 0.5 s later
    EXPECT_EQ(plays("steam"), 2u);
    at("steam").setActive(false);
    // Three intervals pass while the object is hidden, and none of them may add a play.
    frames(90);
    EXPECT_EQ(plays("steam"), 2u);
    // Showing the object plays the sound within the call, before any frame runs, and starts a new
    // 0.5 s wait. The next play comes exactly 30 frames later; a loop surviving from the first
    // show would bring the count to 4 too early or past 4.
    at("steam").setActive(true);
    EXPECT_EQ(plays("steam"), 3u);
    frames(29);
    EXPECT_EQ(plays("steam"), 3u);
    frames(1);
    EXPECT_EQ(plays("steam"), 4u);
    // roomName 2 selects the second room's source, and the first must stay silent.
    EXPECT_TRUE(game::soundManager::Instance->audioSourceEffectRoom2->isPlaying());
    EXPECT_FALSE(game::soundManager::Instance->audioSourceEffectRoom1->isPlaying());
}

TEST_F(FlipBook, ASoundWithoutAnIntervalPlaysOnceAndIsLogged) {
    // The capture is made before the scene, so that it also holds errors logged while the game is
    // being built.
    LogCapture log;
    make(flipBook("steam", R"("soundName": "steam", "voiceInterval": 0)"));
    frames(30);
    EXPECT_EQ(plays("steam"), 1u);  // not once a frame
    EXPECT_TRUE(log.hasError({"Canvas/steam", "DGTAni.voiceInterval"}));
}

TEST_F(FlipBook, SettingsThatCannotPlayAreLoggedNamingTheFlipBookAndPlayAsWellAsTheyCan) {
    struct Case {
        const char* fields;
        // The error must name this field along with the object's path, so that a wrong setting can
        // be found from the log alone.
        const char* field;
        // The frame shown at 0.2, 0.6 and 0.8 s; whether the end object shows after 0.6 s.
        const char* at12;
        const char* at36;
        const char* at48;
        // A loop count below 1 plays as a single cycle: the end object shows at frame 36 and the
        // picture then stays on f0. A negative pause plays as no pause, so the next cycle shows f1
        // at 36 + 12 = 48. A frame interval of 0 or less leaves f0 standing.
        bool ended;
    };
    const Case cases[] = {
        {R"("spriteInterval": 0, "aniInterval": 1)", "DGTAni.spriteInterval", "f0", "f0", "f0",
         false},
        {R"("spriteInterval": -0.2)", "DGTAni.spriteInterval", "f0", "f0", "f0", false},
        {R"("spriteInterval": 0.2, "aniInterval": -1)", "DGTAni.aniInterval", "f1", "f0", "f1",
         false},
        {R"("spriteInterval": 0.2, "loop": 0, "endObject": "Canvas/end")", "DGTAni.loop", "f1",
         "f0", "f0", true},
        {R"("spriteInterval": 0.2, "loop": -3, "endObject": "Canvas/end")", "DGTAni.loop", "f1",
         "f0", "f0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        LogCapture log;
        // Written out instead of using flipBook(), which always sets spriteInterval to 0.2 and
        // would give the key twice in the cases that set it themselves.
        make(R"({"name": "steam", "rect": [50, 50], "components": {"Image": {"sprite": "f0"},
               "DGTAni": {"spriteList": ["f0", "f1", "f2"], )" +
             std::string(c.fields) + R"(}}}, {"name": "end", "active": false})");
        frames(12);
        EXPECT_EQ(sprite("steam"), c.at12);
        frames(24);
        EXPECT_EQ(sprite("steam"), c.at36);
        EXPECT_EQ(at("end").activeSelf(), c.ended);
        frames(12);
        EXPECT_EQ(sprite("steam"), c.at48);
        EXPECT_TRUE(log.hasError({"Canvas/steam", c.field}));
    }
}

TEST_F(FlipBook, OneTurnedOffInTheSceneWaitsUntilTurnedOnAndItsSoundEndsWithItsObject) {
    // A level turns on a flip-book whose component the scene leaves off, and later the level is
    // destroyed with it.
    make(R"({"name": "egg", "rect": [50, 50], "components": {"Image": {"sprite": "f0"},
           "DGTAni": {"enabled": false, "spriteList": ["f0", "f1", "f2"], "spriteInterval": 0.2,
                      "soundName": "steam", "voiceInterval": 0.5}}})");
    frames(60);
    EXPECT_EQ(sprite("egg"), "f0");
    EXPECT_EQ(plays("steam"), 0u);
    // Turning the component on acts like showing the object: the first sound plays within the
    // call, and both the frames and the sound interval count from here. So f1 is up after 13
    // frames and the second sound has come after 13 + 17 = 30.
    ani("egg").setEnabled(true);
    EXPECT_EQ(plays("steam"), 1u);
    frames(13);
    EXPECT_EQ(sprite("egg"), "f1");
    frames(17);
    EXPECT_EQ(plays("steam"), 2u);
    // Neither the animation nor the sound loop may outlive the object: the 120 frames that follow
    // would hold four more plays.
    at("egg").destroy();
    frames(120);
    EXPECT_EQ(plays("steam"), 2u);
}

TEST_F(FlipBook, IsRestartStartsOverFromFrameZeroOnEveryShow) {
    make(flipBook("eye", R"("isRestart": true)"));
    frames(30);  // 0.5 s: f2
    at("eye").setActive(false);
    frames(7);
    auto& tweens = game->world->system<rt::TweenService>();
    // Counted while the eye is hidden. The same number after the show means that the new animation
    // took the place of the old one.
    const size_t before = tweens.activeCount();
    at("eye").setActive(true);
    // f0 is back before any frame runs, which Restart() does not do. The changes then fall at
    // frames 12 and 24 after the show, with no trace of the 30 frames played earlier.
    EXPECT_EQ(sprite("eye"), "f0");
    EXPECT_EQ(tweens.activeCount(), before);  // one animation, not one more per show
    frames(11);
    EXPECT_EQ(sprite("eye"), "f0");
    frames(1);
    EXPECT_EQ(sprite("eye"), "f1");
    frames(12);
    EXPECT_EQ(sprite("eye"), "f2");
}

// --- small components ----------------------------------------------------------------------------

constexpr const char* kSmall = R"(
  {"name": "fence", "rect": [50, 50], "components": {"fenceMove": {}}},
  {"name": "wheel", "rect": [50, 50], "components": {"Rotate": {}}},
  {"name": "spinner", "rect": [50, 50], "components": {"adLoadingMove": {}}},
  {"name": "eye", "rect": [10, 10], "components": {"chickenEye": {"r": 20, "speed": 2}}},
  {"name": "title", "rect": [100, 40], "pos": [0, 300], "components": {"textDownMove": {}}},
  {"name": "fly", "rect": [10, 10], "components": {"RandMove": {}}},
  {"name": "haze", "rect": [50, 50], "components": {"Image": {"material": "haze"},
     "HotAir": {"m_XOffset": 1, "m_YOffset": 10, "m_Time": 1, "m_Power": 0.3}}},
  {"name": "demo", "components": {"bookHandMove": {"hand": "Canvas/demo/hand", "red": "Canvas/demo/red"}},
   "children": [{"name": "hand", "rect": [20, 20], "pos": [0, 10]},
                {"name": "red", "rect": [20, 20], "scale": 0.5, "components": {"Image": {}}}]},
  {"name": "sis", "components": {"sing": {}}})";

class SmallComponents : public FlipBook {
protected:
    void SetUp() override {
        // The generator is shared by the whole program, so it is seeded before the scene exists:
        // the wanderer then draws the same motions on each run, whatever tests ran before.
        rt::random().seed(7);
        make(kSmall);
    }
    /// Everything that moves, in one list of numbers.
    std::vector<float> state() const {
        // The spinner is left out on purpose: it turns even at time scale 0, and its angle would
        // break the comparison in the freeze test. That test checks it separately.
        auto pos = [&](const char* n) { return at(n).localPosition(); };
        std::vector<float> s = {
            at("fence").localScale().y,
            at("wheel").localEulerAngles().y,
            pos("eye").x,
            pos("eye").y,
            at("title").anchoredPosition().y,
            pos("fly").x,
            pos("fly").y,
            at("haze").getComponent<rt::Image>()->material().getFloat(kHazeScrollY),
            pos("demo/hand").y,
            at("demo/red").localScale().x};
        return s;
    }
};

TEST_F(SmallComponents, TimeScaleZeroFreezesEverythingButTheAdvertSpinner) {
    frames(40);
    const std::vector<float> before = state();
    const float spin = at("spinner").localEulerAngles().z;
    const size_t songs = plays("0HaoChi");
    game->world->setTimeScale(0);
    frames(60);
    // Compared exactly, without a tolerance: at time scale 0 not even a rounding step may be
    // written.
    EXPECT_EQ(state(), before);
    // One second of real time at 200 degrees per second, turning the negative way.
    EXPECT_NEAR(at("spinner").localEulerAngles().z, spin - 200, 1e-2);
    // Twenty seconds, more than the 15 between two songs, so a song timed in unscaled time would
    // have sounded by now.
    frames(60 * 20);
    EXPECT_EQ(plays("0HaoChi"), songs);
    game->world->setTimeScale(1);
    frames(2);
    EXPECT_NE(state(), before);
}

TEST_F(SmallComponents, EachMovesByItsOwnConstants) {
    frames(60);  // 1 s of game time
    EXPECT_NEAR(at("wheel").localEulerAngles().y, 100, 1e-2);
    EXPECT_NEAR(at("spinner").localEulerAngles().z, -200, 1e-2);
    // The eye circles at radius 20 from a starting angle of 0.3 radians. At speed 2 it has reached
    // 2.3 radians after 1 s. The -9 and +38 below are the centre of the circle.
    const float w = 0.3f + 2 * 1.0f;
    EXPECT_NEAR(at("eye").localPosition().x, 20 * std::cos(w) - 9, 1e-3);
    EXPECT_NEAR(at("eye").localPosition().y, 20 * std::sin(w) + 38, 1e-3);
    // The sway: out-quad from 1 to 1.1 in 2 s, back in the next 2 s.
    EXPECT_NEAR(at("fence").localScale().y, 1 + 0.1f * 0.75f, 1e-4);
    // The sway is at 1 s above, half of its way up, where out-quad gives 1 - 0.5 x 0.5 = 0.75 and
    // so a scale of 1.075. This second brings it to the top at 2 s, and two more bring it back to
    // 1.
    frames(60);
    EXPECT_NEAR(at("fence").localScale().y, 1.1f, 1e-4);
    frames(120);
    EXPECT_NEAR(at("fence").localScale().y, 1, 1e-4);
}

TEST_F(SmallComponents, TextSlidesDownEasingAndSnapsToZeroBelowTheLine) {
    frames(1);
    // Each frame takes off the share 2 x 1/60 of the remaining height: 300 becomes 290 after the
    // first.
    EXPECT_NEAR(at("title").anchoredPosition().y, 300 * (1 - 2.0f / 60), 1e-3);
    frames(60 * 8);
    // The exact zero can only come from the snap. Easing by 1/30 a frame for 481 frames would
    // still leave about 0.00003.
    EXPECT_EQ(at("title").anchoredPosition(), (rt::Vec2{0, 0}));
    at("title").setAnchoredPosition({0, 50});  // it stays where it is put above the line
    frames(5);
    EXPECT_EQ(at("title").anchoredPosition(), (rt::Vec2{0, 50}));
    // The snap sets both coordinates, so the sideways offset of 30 goes as well.
    at("title").setAnchoredPosition({30, -5});  // and snaps back whenever it is put below
    frames(1);
    EXPECT_EQ(at("title").anchoredPosition(), (rt::Vec2{0, 0}));
}

TEST(SmallComponentsAlone, TextPlacedBelowTheLineSnapsOnItsFirstFrameWithoutSliding) {
    shell_testing::ShellGame game(sceneWith(
        R"({"name": "title", "rect": [100, 40], "pos": [0, -50], "components": {"textDownMove": {}}})"));
    game.player->frames(1);
    EXPECT_EQ(game.at("main/Canvas/title").anchoredPosition(), (rt::Vec2{0, 0}));
}

TEST_F(SmallComponents, AWandererAtTheBoxEdgeTurnsBackInside) {
    rt::Object& fly = at("fly");
    // Outside the default box on both axes. One frame must bring each coordinate to its nearest
    // edge, 100 and -100, and from there the motion runs inwards on both.
    fly.setLocalPosition({150, -130, 0});
    frames(1);
    EXPECT_FLOAT_EQ(fly.localPosition().x, 100);
    EXPECT_FLOAT_EQ(fly.localPosition().y, -100);
    frames(2);
    rt::Vec3 p = fly.localPosition();
    EXPECT_LT(p.x, 100);
    EXPECT_GT(p.y, -100);
    // Until the next draw (after 1 s at the earliest) it keeps going the reversed way.
    frames(20);
    EXPECT_LT(fly.localPosition().x, p.x);
    EXPECT_GT(fly.localPosition().y, p.y);
}

// Each motion of a wanderer lasts 1 or 2 whole seconds, both come up, and between two motions
// there is one frame in which it stands still (the frame that draws the next motion).
TEST(SmallComponentsAlone, AWanderersMotionsLastOneOrTwoWholeSeconds) {
    // Seeded before the game is made, so the sequence of motions is the same on each run. The box
    // is made huge so that no edge turns the wanderer back during the 40 s.
    rt::random().seed(11);
    shell_testing::ShellGame game(sceneWith(
        R"({"name": "fly", "rect": [10, 10], "components": {"RandMove": {"minPos_x": -100000,
            "maxPos_x": 100000, "minPos_y": -100000, "maxPos_y": 100000}}})"));
    rt::Object& fly = game.at("main/Canvas/fly");
    // This frame lets the wanderer draw its first motion, so that the still frame belonging to it
    // is not recorded.
    game.player->frames(1);
    std::vector<double> draws;  // the game times of the frames that stood still
    rt::Vec3 last = fly.localPosition();
    for (int f = 0; f < 60 * 40; ++f) {
        game.player->frames(1);
        const rt::Vec3 now = fly.localPosition();
        // Standing still means exactly the same position. Such a frame marks a draw, and the time
        // between two of them is one motion plus one frame.
        if (now == last) draws.push_back(game.world->time().time);
        last = now;
    }
    // Motions of at most 2 s would give about 19 draws in 40 s, so 10 leaves a margin. Without
    // enough of them the loop below would check little or nothing.
    ASSERT_GE(draws.size(), 10u);
    int ones = 0, twos = 0;
    for (size_t i = 1; i < draws.size(); ++i) {
        // The motion itself, without the still frame that ends it.
        const double lasted = draws[i] - draws[i - 1] - 1.0 / 60;
        // For a motion of 1 s the still frames are 61 frames apart, and 61/60 - 1/60 = 1. The
        // margin of one and a half frames allows for a motion ending on a neighbouring frame and
        // for rounding in the summed time.
        const bool one = std::fabs(lasted - 1) < 1.5 / 60, two = std::fabs(lasted - 2) < 1.5 / 60;
        EXPECT_TRUE(one || two) << "a motion of " << lasted << " s";
        ones += one;
        twos += two;
    }
    EXPECT_GT(ones, 0);
    EXPECT_GT(twos, 0);
}

TEST_F(SmallComponents, HeatHazeStartsAgainFromZeroWhenTurnedOffAndOn) {
    rt::Object& haze = at("haze");
    rt::Material& m = haze.getComponent<rt::Image>()->material();
    frames(30);
    // The offsets are amounts per m_Time: in half of its 1 s the scroll covers half of 10 and half
    // of 1.
    EXPECT_NEAR(m.getFloat(kHazeScrollY), 5, 1e-3);
    EXPECT_NEAR(m.getFloat(kHazeScrollX), 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(m.getFloat(kHazePower), 0.3f);
    haze.getComponent<game::HotAir>()->setEnabled(false);
    // Cleared by hand so that finding 0.3 again below proves that turning the component on writes
    // the power anew, and does not merely find the old value.
    m.setFloat(kHazePower, 0);
    frames(30);
    EXPECT_NEAR(m.getFloat(kHazeScrollY), 5, 1e-3);  // stopped where it was
    haze.getComponent<game::HotAir>()->setEnabled(true);
    // Back to zero within the call, before any frame runs.
    EXPECT_EQ(m.getFloat(kHazeScrollY), 0);
    EXPECT_FLOAT_EQ(m.getFloat(kHazePower), 0.3f);
    frames(90);  // incremental: 1.5 steps of 10 each
    EXPECT_NEAR(m.getFloat(kHazeScrollY), 15, 1e-2);
}

TEST_F(SmallComponents, TappingHandPressesRipplesAndResetsEvery1Point1Seconds) {
    rt::Object& hand = at("demo/hand");
    rt::Object& red = at("demo/red");
    auto* ripple = red.getComponent<rt::Image>();
    // The hand has come down from its scene height of 10 to 0, while the ripple still has its
    // scene scale of 0.5: it starts only after the press.
    frames(30);  // 0.5 s: pressed
    EXPECT_NEAR(hand.localPosition().y, 0, 1e-4);
    EXPECT_FLOAT_EQ(red.localScale().x, 0.5f);
    frames(30);  // the ripple has spread and faded
    EXPECT_NEAR(red.localScale().x, 1.5f, 1e-4);
    EXPECT_NEAR(ripple->color().a, 0, 1e-4);
    frames(6);  // 1.1 s: one cycle; the ripple is back
    EXPECT_NEAR(hand.localPosition().y, 10, 1e-3);
    EXPECT_FLOAT_EQ(red.localScale().x, 0.5f);
    EXPECT_EQ(ripple->color(), rt::Color::white());
    // Half a second into the second cycle the hand is pressed again, so the motion repeats and did
    // not just return to its start.
    frames(30);
    EXPECT_NEAR(hand.localPosition().y, 0, 1e-3);
}

TEST_F(SmallComponents, TheSongComesEvery15SecondsUntilPausedAndAgain15SecondsAfterARestart) {
    auto* song = at("sis").getComponent<game::sing>();
    // No song sounds at the start: the first comes at the end of a full wait, on frame 900
    // exactly.
    frames(60 * 15 - 1);
    EXPECT_EQ(plays("0HaoChi"), 0u);
    frames(1);
    EXPECT_EQ(plays("0HaoChi"), 1u);
    frames(60 * 5);
    // Paused 5 s into the second wait. The restart below begins a whole new wait of 15 s and does
    // not finish the remaining 10.
    song->pauseSinging();
    frames(60 * 30);
    EXPECT_EQ(plays("0HaoChi"), 1u);
    song->restartSinging();
    frames(60 * 15 - 1);
    EXPECT_EQ(plays("0HaoChi"), 1u);
    frames(1);
    EXPECT_EQ(plays("0HaoChi"), 2u);
}

TEST_F(SmallComponents, ReadingSoundsGoToRoomOneInALevelAndToTheInterfaceOnTheTitle) {
    game::soundManager* sound = game::soundManager::Instance.get();
    auto* voice = at("sis").addComponent<game::aniVoice>();
    struct Case {
        int level;
        bool sigh;
        bool room1, interface;
    };
    const Case cases[] = {
        {0, false, false, true}, {17, false, true, false}, {5, true, true, false}};
    for (const Case& c : cases) {
        // Counts voices of every clip, so the check below demands exactly one new sound, whichever
        // clip the action picks.
        const size_t st = game->audio().voices().size();
        game::plotManager::levelNow = c.level;
        if (c.sigh)
            EXPECT_TRUE(rt::callAction(*voice, "playVoiceSigh", rt::ActionArgs::integer(3)));
        else
            EXPECT_TRUE(rt::callAction(*voice, "playVoiceRead", rt::ActionArgs::none()));
        EXPECT_EQ(game->audio().voices().size(), st + 1);
        EXPECT_EQ(sound->audioSourceEffectRoom1->isPlaying(), c.room1);
        EXPECT_EQ(sound->stAudioSource->isPlaying(), c.interface);
        // Both sources are silenced, or a long clip from this case would still count as playing in
        // the next one.
        sound->audioSourceEffectRoom1->stop();
        sound->stAudioSource->stop();
    }
    // levelNow is static and outlives the game, so it is put back for the tests that follow.
    game::plotManager::levelNow = 0;
}

// --- screen tint ---------------------------------------------------------------------------------

class Tint : public FlipBook {
protected:
    void SetUp() override {
        make(R"({"name": "Main Camera", "components": {"Camera": {}, "ScreenTintFilter": {}}})");
        // One frame lets the filter run once before a test changes the switch or the time scale.
        frames(1);
    }
    // The switch is static and would otherwise carry over into the next test's game.
    void TearDown() override { game::ScreenTintFilter::cameraColor = false; }
    rt::Color tint() const { return game::ScreenTintFilter::current(*game->world); }
};

TEST_F(Tint, ReachesTheDuskColourAfterItsTimeAtAnyFrameRate) {
    for (double frame : {1.0 / 60, 1.0 / 30, 0.25}) {
        // The same world serves all three frame lengths, so the tint is turned off for a frame
        // first and each run starts from white.
        game::ScreenTintFilter::cameraColor = false;
        frames(1);
        ASSERT_EQ(tint(), rt::Color::white());
        game::ScreenTintFilter::cameraColor = true;
        // A second player drives the same world with its own frame length: 2 s are 120, 60 or 8
        // frames.
        rt::TestPlayer(*game->world, frame).seconds(2);
        SCOPED_TRACE("frame " + std::to_string(frame));
        // About e^-1 of the way is left after 2 s (exactly e^-1 for infinitely short frames).
        EXPECT_NEAR(tint().r, 0.64f + 0.36f * std::exp(-1.0f), 0.02f);
        EXPECT_NEAR(tint().g, 0.22f + 0.78f * std::exp(-1.0f), 0.03f);
        EXPECT_NEAR(tint().b, 0.10f + 0.90f * std::exp(-1.0f), 0.03f);
        EXPECT_EQ(tint().a, 1);
    }
    // The tint is still on from the last run. After another minute the rest of the way is too
    // small to see.
    frames(60 * 60);
    EXPECT_NEAR(tint().r, 0.64f, 1e-3);
    EXPECT_GE(tint().g, 0.22f);  // never past the dusk colour
}

TEST_F(Tint, TurnedOffItIsWhiteOnTheNextFrameAndOnAgainItStartsFromWhite) {
    game::ScreenTintFilter::cameraColor = true;
    frames(60);
    EXPECT_LT(tint().r, 0.9f);
    game::ScreenTintFilter::cameraColor = false;
    frames(1);
    EXPECT_EQ(tint(), rt::Color::white());
    game::ScreenTintFilter::cameraColor = true;
    frames(1);
    // Nearly white after one frame: the fade starts over and does not resume at the level it had
    // reached before it was turned off.
    EXPECT_GT(tint().r, 0.99f);
}

TEST_F(Tint, StandsStillWhileTheTimeScaleIsZero) {
    game->world->setTimeScale(0);
    game::ScreenTintFilter::cameraColor = true;
    // Two seconds with the switch on would cover most of the way to dusk if the fade used unscaled
    // time. Once time runs again, a single frame is enough to leave white.
    frames(120);
    EXPECT_EQ(tint(), rt::Color::white());
    game->world->setTimeScale(1);
    frames(1);
    EXPECT_LT(tint().r, 1);
}

}  // namespace
