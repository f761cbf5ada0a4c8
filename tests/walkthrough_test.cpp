// Walkthroughs: the file format, the runner's reports, and every level play-through under
// content/walkthroughs played headless through pointer input.
#include "app/walkthrough.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/headless.h"
#include "platform/input.h"
#include "platform/store.h"
#include "platform/test_player.h"
#include "platform/world.h"
#include "app/bootstrap.h"

namespace fs = std::filesystem;

namespace {

const fs::path kWalkDir = fs::path(GAME_SOURCE_DIR) / "content" / "walkthroughs";
const fs::path kDataDir = fs::path(GAME_BINARY_DIR) / "data";

std::unique_ptr<rt::World> makeGame() {
    game::GameOptions options;
    options.dataDir = kDataDir;
    options.store = std::make_shared<rt::MemoryStore>();
    std::string error;
    auto world = game::makeWorld(options, &error);
    EXPECT_TRUE(world) << error;
    return world;
}

fs::path writeTemp(const std::string& name, const std::string& text) {
    // Named after the process too: the tests run side by side in separate processes.
    fs::path p = fs::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
    std::ofstream(p) << text;
    return p;
}

TEST(WalkFormat, ReadsCommandsAndSkipsCommentsAndBlankLines) {
    std::vector<game::WalkLine> lines;
    std::string error;
    ASSERT_TRUE(
        game::parseWalkthrough("# a comment\n\nstart 2\r\n  drag itemKnife cuttingBoard\n"
                               "expect key level 1\n",
                               "t.walk", lines, &error))
        << error;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].verb, "start");
    EXPECT_EQ(lines[0].line, 3);
    EXPECT_EQ(lines[1].words, (std::vector<std::string>{"itemKnife", "cuttingBoard"}));
    EXPECT_EQ(lines[2].line, 5);
}

TEST(WalkFormat, RefusesBadLinesNamingFileAndLine) {
    const char* bad[] = {
        "start",
        "start 0",
        "start 31",
        "start two",
        "tap",
        "tap a b",
        "confirm now",
        "drag itemKnife",
        "swipe",
        "swipe left",
        "wait",
        "wait -1",
        "wait soon",
        "expect",
        "expect shown",
        "expect key level",
        "expect ending",
        "expect ending x",
        "expect screen won",
        "expect colour red",
        "jump 3",
    };
    for (const char* line : bad) {
        std::vector<game::WalkLine> lines;
        std::string error;
        EXPECT_FALSE(game::parseWalkthrough(std::string("start 2\n") + line + "\n", "bad.walk",
                                            lines, &error))
            << line;
        EXPECT_EQ(error.rfind("bad.walk:2: ", 0), 0u) << line << " -> " << error;
    }
}

TEST(WalkRunner, MissingFileIsReported) {
    auto world = std::make_unique<rt::World>();
    std::string report;
    EXPECT_FALSE(game::runWalkthrough(*world, "/nonexistent/x.walk", report));
    EXPECT_NE(report.find("cannot read"), std::string::npos) << report;
}

// A failed expectation ends the play-through at that line and says what was seen.
TEST(WalkRunner, FailedExpectationReportsLineAndWhatWasSeen) {
    auto world = makeGame();
    ASSERT_TRUE(world);
    fs::path file = writeTemp("walk_fail.walk",
                              "start 2\nexpect shown read\nexpect key level 5\nexpect shown ok\n");
    std::string report;
    EXPECT_FALSE(game::runWalkthrough(*world, file, report));
    EXPECT_NE(report.find("walk_fail.walk:3: expect key level 5: stored"), std::string::npos)
        << report;
    EXPECT_EQ(report.find(":4:"), std::string::npos) << report;
}

TEST(WalkRunner, TapOnHiddenObjectFails) {
    auto world = makeGame();
    ASSERT_TRUE(world);
    fs::path file = writeTemp("walk_hidden.walk", "start 2\ntap ok\n");
    std::string report;
    EXPECT_FALSE(game::runWalkthrough(*world, file, report));
    EXPECT_NE(report.find("walk_hidden.walk:2: tap ok: 'ok' is hidden"), std::string::npos)
        << report;
}

// A drag that starts on an item under the input blocker fails at the press, naming the cover.
TEST(WalkRunner, DragOfCoveredItemFailsNamingTheCover) {
    auto world = makeGame();
    ASSERT_TRUE(world);
    fs::path file = writeTemp("walk_cover.walk",
                              "start 2\ntap tomatoPick\nconfirm\ntap knifePick\nconfirm\n"
                              "drag itemTomato sisMount\nwait 0.5\ndrag itemKnife sisMount\n");
    std::string report;
    EXPECT_FALSE(game::runWalkthrough(*world, file, report));
    EXPECT_NE(report.find("walk_cover.walk:8: drag itemKnife sisMount: 'itemKnife' is covered by "
                          "'main/Canvas/uiLayer/itemLayer/aniMask'"),
              std::string::npos)
        << report;
}

// In a window the caller runs the frames: each step queues at most one pointer event and runs no
// frame itself, so a tap is seen pressed and released and a dragged item travels on screen.
TEST(WalkRunner, StepSpreadsEveryLineOverFramesRunByTheCaller) {
    auto world = makeGame();
    ASSERT_TRUE(world);
    std::vector<game::WalkLine> lines;
    std::string error;
    ASSERT_TRUE(
        game::parseWalkthrough("start 2\ntap knifePick\nconfirm\n"
                               "drag itemKnife sisMount\nwait 4\nexpect screen failure\n",
                               "spread.walk", lines, &error))
        << error;
    game::Walkthrough walk("spread.walk", std::move(lines));
    rt::HeadlessRunner runner(*world);
    rt::Input* input = nullptr;
    int presses = 0;
    int heldFrames = 0;
    bool wasHeld = false;
    std::vector<rt::Vec2> knifeOnScreen;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        const uint64_t before = world->time().frame;
        if (!walk.step(*world)) break;
        ASSERT_EQ(world->time().frame, before) << "step ran a frame itself";
        runner.frames(1);
        if (!input) input = world->findSystem<rt::Input>();
        if (!input) continue;
        const bool held = input->pointerHeld();
        if (held && !wasHeld) ++presses;
        if (held) ++heldFrames;
        wasHeld = held;
        rt::Object* knife = game::findForWalk(*world, "itemKnife");
        if (held && knife && knife->activeInHierarchy()) {
            rt::Vec2 p = rt::TestPlayer::screenPoint(*knife);
            if (knifeOnScreen.empty() || !(knifeOnScreen.back() == p)) knifeOnScreen.push_back(p);
        }
    }
    EXPECT_TRUE(walk.finished());
    EXPECT_FALSE(walk.failed()) << walk.report();
    EXPECT_EQ(presses, 3) << "the tap, the card and the drag, each one press";
    // The tap and the card are held one frame each; the drag for all of its moves.
    EXPECT_GT(heldFrames, 16);
    EXPECT_GT(knifeOnScreen.size(), 10u) << "the knife did not travel over the frames";
}

std::vector<std::string> walkFiles() {
    std::vector<std::string> files;
    if (fs::exists(kWalkDir))
        for (const auto& entry : fs::directory_iterator(kWalkDir))
            if (entry.path().extension() == ".walk") files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

class WalkLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(WalkLevel, PlaysThrough) {
    auto world = makeGame();
    ASSERT_TRUE(world);
    std::string report;
    EXPECT_TRUE(game::runWalkthrough(*world, kWalkDir / GetParam(), report)) << report;
}

INSTANTIATE_TEST_SUITE_P(Walk, WalkLevel, ::testing::ValuesIn(walkFiles()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             std::string name = fs::path(param.param).stem();
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) {
                                     return !std::isalnum(static_cast<unsigned char>(c));
                                 },
                                 '_');
                             return name;
                         });

}  // namespace
