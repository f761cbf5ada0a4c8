// The random-input soak: it plays the real game for a seed and repeats itself for that seed; it
// stops at the first error-level line that is no advert marker and at a level that stays under
// its input blocker, naming the seed and the last inputs; the game executable runs it headless.
#include "app/soak.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/bootstrap.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "platform/world.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const fs::path kData = fs::path(GAME_BINARY_DIR) / "data";

// A part of a test scene that logs an error at every tap, as a fault in a level would.
class faultyPart : public rt::Component, public rt::PointerClickHandler {
public:
    RT_COMPONENT(faultyPart)
    void onPointerClick(rt::PointerEvent&) override {
        rt::log::error("faulty part: tapped '" + object().name() + "'");
    }
};

// A part that ends the program at a tap, as a failed assertion in a level does.
class crashingPart : public rt::Component, public rt::PointerClickHandler {
public:
    RT_COMPONENT(crashingPart)
    void onPointerClick(rt::PointerEvent&) override { std::abort(); }
};

// A part that logs every advert marker at a tap: none of them is a fault.
class markerPart : public rt::Component, public rt::PointerClickHandler {
public:
    RT_COMPONENT(markerPart)
    void onPointerClick(rt::PointerEvent&) override {
        for (const char* line :
             {"HideAdBottom", "LoadAdBottom", "ShowAdCenter", "OnAd.adType",
              "hint panel: rewarded video asked for tips/2_1", "noTip",
              "log-->945 data.W :600  data.H :90", "express dislike OnSelected:not interested"})
            rt::log::error(line);
    }
};

class Soak : public ::testing::Test {
protected:
    /// The game on a fresh in-memory store, on the main scene or on `scene` (scene-file text).
    std::unique_ptr<rt::World> game(std::uint64_t seed, const std::string& scene = {}) {
        rt::Registry::global().ensure<faultyPart>();
        rt::Registry::global().ensure<markerPart>();
        rt::Registry::global().ensure<crashingPart>();
        game::GameOptions options;
        options.dataDir = kData;
        options.store = std::make_shared<rt::MemoryStore>();
        options.seed = seed;
        // A folder of this call's own (ctest runs the soak tests side by side), gone once the
        // scene is loaded: a death test's child never returns to remove anything later.
        testing_support::TempFolder temp("soak-scene");
        if (!scene.empty()) {
            options.sceneFile = temp.path() / "scene.json";
            std::ofstream(options.sceneFile) << scene;
        }
        std::string error;
        auto world = game::makeWorld(options, &error);
        EXPECT_TRUE(world) << error;
        return world;
    }

    game::SoakResult soak(rt::World& world, double seconds, std::uint64_t seed) {
        game::SoakOptions options;
        options.seconds = seconds;
        options.seed = seed;
        options.repeat = "game --headless --soak " + std::to_string(int(seconds)) + " --seed " +
                         std::to_string(seed);
        return game::runSoak(world, options);
    }
};

// A full-screen canvas with one object that takes taps, then `over` (scene-file objects) above
// it.
std::string sceneWith(const std::string& part, const std::string& over = {}) {
    return R"({"name": "test", "children": [
 {"name": "Canvas", "rect": [640, 1136], "components": {"Canvas": {}, "CanvasScaler": {}}, "children": [
  {"name": "button", "rect": [640, 1136], "components": {"Image": {}, ")" +
           part + R"(": {}}})" + (over.empty() ? "" : ",\n" + over) + R"(
 ]}
]})";
}

// A full-screen input blocker of this colour that is shown from the start.
std::string blocker(const std::string& name, const std::string& color) {
    return R"({"name": ")" + name + R"(", "rect": {"anchor": "stretch"}, "components": {"Image": {"color": ")" +
           color + R"("}, "InputBlocker": {}}})";
}

TEST_F(Soak, PlaysTheBuiltLevelsAndRepeatsItsInputsForItsSeed) {
    auto first = game(21);
    ASSERT_TRUE(first);
    const game::SoakResult a = soak(*first, 600, 21);
    ASSERT_TRUE(a.passed) << a.report;
    EXPECT_EQ(a.frames, 36000u);
    EXPECT_GT(a.levelStarts, 1);  // it leaves a level and starts another
    EXPECT_GT(a.inputs, 500);
    EXPECT_EQ(a.lastInputs.size(), 50u);
    EXPECT_THAT(a.report, HasSubstr("seed 21"));
    first.reset();

    auto second = game(21);
    ASSERT_TRUE(second);
    const game::SoakResult b = soak(*second, 600, 21);
    EXPECT_EQ(b.lastInputs, a.lastInputs) << "the same seed plays the same inputs";
    EXPECT_EQ(b.inputs, a.inputs);
    second.reset();

    auto third = game(22);
    ASSERT_TRUE(third);
    EXPECT_NE(soak(*third, 600, 22).lastInputs, a.lastInputs);
}

TEST_F(Soak, AnErrorLineEndsTheRunWithTheSeedAndTheLastInputs) {
    auto world = game(5, sceneWith("faultyPart"));
    ASSERT_TRUE(world);
    const game::SoakResult r = soak(*world, 600, 5);
    EXPECT_FALSE(r.passed);
    EXPECT_EQ(r.failure, "error-level log line: faulty part: tapped 'button'");
    EXPECT_LT(r.frames, 36000u) << "the run stops at the fault";
    ASSERT_FALSE(r.lastInputs.empty());
    EXPECT_LE(r.lastInputs.size(), 50u);
    // The last input is the tap that reached the part, on the frame the fault came.
    EXPECT_THAT(r.lastInputs.back(), HasSubstr("on 'test/Canvas/button'"));
    EXPECT_THAT(r.report, StartsWith("soak: FAILED at frame " + std::to_string(r.frames)));
    EXPECT_THAT(r.report, HasSubstr("seed 5"));
    EXPECT_THAT(r.report, HasSubstr("repeat with: game --headless --soak 600 --seed 5"));
    EXPECT_THAT(r.report, HasSubstr(r.lastInputs.front()));
    EXPECT_THAT(r.report, HasSubstr("[error] faulty part: tapped 'button'"));
}

using SoakDeathTest = Soak;

TEST_F(SoakDeathTest, ACrashPrintsTheSeedTheRepeatCommandAndTheLastInputs) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto world = game(8, sceneWith("crashingPart"));
            if (world) soak(*world, 600, 8);
        },
        "soak: the run crashed or a sanitizer stopped it; seed 8\n"
        "soak: repeat with: game --headless --soak 600 --seed 8\n"
        "soak: the last inputs, oldest first:\n"
        ".*tap [^\n]* on 'test/Canvas/button'\n");
}

TEST_F(Soak, TheAdvertMarkersAreNoFault) {
    auto world = game(6, sceneWith("markerPart"));
    ASSERT_TRUE(world);
    const game::SoakResult r = soak(*world, 120, 6);
    EXPECT_TRUE(r.passed) << r.report;
    EXPECT_GT(r.inputs, 50);
}

TEST_F(Soak, OnlyTheMarkersThemselvesPass) {
    const struct {
        const char* line;
        bool marker;
    } cases[] = {
        {"ShowAdCenter", true},
        {"HideAdBottom", true},
        {"LoadAdBottom", true},
        {"OnAd.adType", true},
        {"noTip", true},
        {"log-->945  data.W :600  data.H :90", true},
        {"hint panel: rewarded video asked for tips/3_2", true},
        {"express dislike OnSelected:too many", true},
        {"ShowAdCenter again", false},
        {"noTips", false},
        {"a log--> in the middle", false},
        {"content error: levels/level2.json: level2: plot2.aniName: no action 'OnFoo'", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(game::isAdvertMarker(c.line), c.marker) << c.line;
}

// A clear blocker (the game's one over the item bar, a level's own) shown for a minute of game
// time is a stuck game; a dark panel that blocks input has buttons of its own and is not.
TEST_F(Soak, InputBlockedByAClearBlockerForAMinuteIsStuck) {
    const struct {
        std::string over;
        const char* path;  // of the blocker named in the failure; empty: the run passes
    } cases[] = {
        {R"({"name": "uiLayer", "rect": {"anchor": "stretch"}, "children": [
             {"name": "itemLayer", "rect": {"anchor": "stretch"}, "children": [)" +
             blocker("aniMask", "#00000000") + "]}]}",
         "test/Canvas/uiLayer/itemLayer/aniMask"},
        {blocker("maskLayer", "#00000000"), "test/Canvas/maskLayer"},
        {blocker("settingLayer", "#000000B0"), ""},
    };
    for (const auto& c : cases) {
        auto world = game(7, sceneWith("Image", c.over));
        ASSERT_TRUE(world);
        const game::SoakResult r = soak(*world, 90, 7);
        if (!*c.path) {
            EXPECT_TRUE(r.passed) << r.report;
            continue;
        }
        EXPECT_FALSE(r.passed);
        EXPECT_EQ(r.failure, "stuck: input has been blocked for more than 60 s of game time, now "
                             "by '" + std::string(c.path) + "', in level 0");
        // 60 s of game time under the blocker from the first frame on (the scene has no
        // start-up), whatever the soak's pauses did meanwhile.
        EXPECT_GE(r.frames, 60u * 60u) << c.path;
        EXPECT_LT(r.frames, 80u * 60u) << c.path;
    }
}

// The soak plays on a file store, as a player's game does, in a temporary folder of its own that
// is gone when it ends; before, it played on a store in memory and never reached the file store.
TEST_F(Soak, TheGameRunsItHeadlessOnAFileStoreOfItsOwn) {
    testing_support::TempFolder scratchFolder("soak-program");
    const fs::path& scratch = scratchFolder.path();
    const fs::path store = scratch / "store";
    const fs::path temporary = scratch / "tmp";
    fs::create_directories(store);
    fs::create_directories(temporary);
    const auto run = testing_support::runProgram(
        fs::path(GAME_BINARY_DIR) / "bin" / "game", {"--headless", "--soak", "120", "--seed", "9"},
        scratch, {{"GAME_DATA_DIR", store.string()}, {"TMPDIR", temporary.string()}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("soak: passed: 120.0 s of play (7200 frames"));
    EXPECT_THAT(run.out, HasSubstr("seed 9"));
    EXPECT_THAT(run.err, HasSubstr("store: no saved data in " +
                                   (temporary / "portrait-puzzle-soak-").string()));
    EXPECT_TRUE(fs::is_empty(store)) << "the player's progress is not touched";
    EXPECT_TRUE(fs::is_empty(temporary)) << "the soak's store folder goes at its end";
}

}  // namespace
