// Walkthroughs: the file format, the runner's reports, and every level play-through under
// content/walkthroughs played headless through pointer input.
#include "app/walkthrough.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "app/bootstrap.h"
#include "platform/advert_standin.h"
#include "platform/content.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/store.h"
#include "platform/test_player.h"
#include "platform/world.h"
#include "support/log_capture.h"
#include "support/main_scene.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kWalkDir = fs::path(GAME_SOURCE_DIR) / "content" / "walkthroughs";
std::unique_ptr<rt::World> makeGame() {
    std::string error;
    auto world = testing_support::mainScene(&error);
    EXPECT_TRUE(world) << error;
    return world;
}

// The game on the data folder `data` (a changed copy of the built one), with a store in memory.
std::unique_ptr<rt::World> makeGameOn(const fs::path& data) {
    game::GameOptions options;
    options.dataDir = data;
    options.store = std::make_shared<rt::MemoryStore>();
    std::string error;
    auto world = game::makeWorld(options, &error);
    EXPECT_TRUE(world) << error;
    return world;
}

// Gives background package loads real time between headless frames, as runWalkthrough does.
void waitForLoads() {
    if (rt::pendingPackageLoads() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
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

    // An editor's byte-order mark before the first line is no part of it.
    ASSERT_TRUE(game::parseWalkthrough("\xEF\xBB\xBFstart 2\n", "t.walk", lines, &error)) << error;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].verb, "start");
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
        "swipe nan",
        "swipe -inf",
        "wait",
        "wait inf",
        "wait nan",
        "wait -1",
        "wait soon",
        "expect",
        "expect shown",
        "expect key level",
        "expect ending",
        "expect ending x",
        "expect screen won",
        "expect colour red",
        "expect still",
        "expect moved a b",
        "mark",
        "mark a b",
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

// A folder is no walkthrough: read as one it would hold no lines and pass.
TEST(WalkRunner, AFolderIsNoWalkthrough) {
    testing_support::TempFolder temp("walks");
    const fs::path& folder = temp.path();
    auto world = std::make_unique<rt::World>();
    std::string report;
    EXPECT_FALSE(game::runWalkthrough(*world, folder, report));
    EXPECT_NE(report.find(folder.string() +
                          ": cannot read the walkthrough: it is a folder, not a regular file"),
              std::string::npos)
        << report;
}

// A line that fails ends the play-through there, and the report names the file, the line and
// what was seen instead; later lines are not played.
TEST(WalkRunner, FailingLinesReportWhereAndWhatWasSeen) {
    struct Case {
        const char* what;
        const char* text;
        const char* expect;
    };
    const Case cases[] = {
        {"failed expectation", "start 2\nexpect shown read\nexpect key level 5\nexpect shown ok\n",
         ":3: expect key level 5: stored \"(not stored)\""},
        {"tap on a hidden object", "start 2\ntap ok\nexpect shown read\n",
         ":2: tap ok: 'ok' is hidden"},
        {"drag of an item under the input blocker",
         "start 2\ntap tomatoPick\nconfirm\ntap knifePick\nconfirm\n"
         "drag itemTomato sisMount\nwait 0.5\ndrag itemKnife sisMount\nexpect shown read\n",
         ":8: drag itemKnife sisMount: 'itemKnife' is covered by "
         "'main/Canvas/uiLayer/itemLayer/aniMask'"},
        {"object changed since marked",
         "start 2\ntap knifePick\nconfirm\ntap tomatoPick\nconfirm\n"
         "drag itemTomato tomatoSpot\nwait 0.2\ndrag itemKnife cuttingBoard\nmark knife\n"
         "wait 0.2\nexpect still knife\nexpect shown read\n",
         ":11: expect still knife: changed since it was marked: position ("},
        {"object not marked", "start 2\nexpect still read\nexpect shown read\n",
         ":2: expect still read: 'read' was not marked"},
    };
    testing_support::TempFolder temp("walk-fail");
    for (const Case& c : cases) {
        auto world = makeGame();
        ASSERT_TRUE(world);
        fs::path file = temp.write("walk_fail.walk", c.text);
        std::string report;
        EXPECT_FALSE(game::runWalkthrough(*world, file, report)) << c.what;
        EXPECT_NE(report.find(file.string() + c.expect), std::string::npos)
            << c.what << ": " << report;
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << c.what << ": " << report;
    }
}

// A walkthrough that can never end (here a wait of an hour) fails at the frame limit, naming
// the line it was on, instead of running for ever.
TEST(WalkRunner, AWalkthroughThatCannotEndFailsAtTheFrameLimit) {
    auto world = makeGame();
    ASSERT_TRUE(world);
    testing_support::TempFolder temp("walk-long");
    std::string report;
    EXPECT_FALSE(game::runWalkthrough(*world, temp.write("walk_long.walk", "wait 3600\n"), report));
    EXPECT_NE(report.find("walk_long.walk:1: still running after 36000 frames"), std::string::npos)
        << report;
    EXPECT_EQ(world->time().frame, 36000u);
}

// A level whose template is missing from the data folder: its start fails there, naming it.
TEST(WalkRunner, TheStartOfALevelWithoutItsTemplateFails) {
    testing_support::TempFolder temp("walk-notemplate");
    const fs::path data = temp.path() / "data";
    fs::copy(testing_support::kBuildData, data, fs::copy_options::recursive);
    fs::remove(data / "scenes" / "levels" / "level29.json");
    {
        auto world = makeGameOn(data);
        ASSERT_TRUE(world);
        testing_support::LogCapture log;
        const fs::path file = temp.write("walk_notemplate.walk", "start 29\nexpect shown read\n");
        std::string report;
        EXPECT_FALSE(game::runWalkthrough(*world, file, report));
        EXPECT_NE(report.find(file.string() + ":1: start 29: level 29 has no usable template"),
                  std::string::npos)
            << report;
    }
    rt::setDataDir({});
}

// A level template that is a loop of links: before, looking for it threw out of the walkthrough's
// start (and --level N aborted the game); now the start fails with the reader's own words.
TEST(WalkRunner, ALevelTemplateThatIsALoopOfLinksFailsItsStart) {
    testing_support::TempFolder temp("walk-loop");
    const fs::path data = temp.path() / "data";
    fs::copy(testing_support::kBuildData, data, fs::copy_options::recursive);
    const fs::path level = data / "scenes" / "levels" / "level2.json";
    fs::remove(level);
    fs::create_symlink(level.filename(), level);
    {
        auto world = makeGameOn(data);
        ASSERT_TRUE(world);
        testing_support::LogCapture log;
        std::string report;
        EXPECT_FALSE(
            game::runWalkthrough(*world, temp.write("walk_loop.walk", "start 2\n"), report));
        EXPECT_NE(report.find("walk_loop.walk:1: start 2"), std::string::npos) << report;
        EXPECT_TRUE(log.hasError({level.string(), "a loop of symbolic links"}));
    }
    rt::setDataDir({});
}

// Without its item package the start-up is over once the failed load has been handed over (its
// content error is logged once): a level starts, and the title takes its tap, instead of waiting
// for a package that never comes.
TEST(WalkRunner, StartAndTitleGoOnWhenTheItemPackageFailsToLoad) {
    testing_support::TempFolder temp("walk-noitems");
    const fs::path data = temp.path() / "data";
    fs::copy(testing_support::kBuildData, data, fs::copy_options::recursive);
    std::ofstream(data / "item.pak", std::ios::binary | std::ios::trunc) << "garbled";
    for (const char* walk :
         {"start 2\nexpect shown read\n", "title\nexpect shown Canvas/gameChoiceLayer\n"}) {
        SCOPED_TRACE(walk);
        auto world = makeGameOn(data);
        ASSERT_TRUE(world);
        testing_support::LogCapture log;
        std::string report;
        EXPECT_TRUE(game::runWalkthrough(*world, temp.write("walk_noitems.walk", walk), report))
            << report;
        EXPECT_LT(world->time().frame, 600u) << "the start-up waited for the item package";
        ASSERT_FALSE(log.errors().empty());
        EXPECT_TRUE(log.hasError({(data / "item.pak").string(), "not a content package"}));
        EXPECT_EQ(std::count_if(
                      log.errors().begin(), log.errors().end(),
                      [](const std::string& l) { return l.find("item.pak") != std::string::npos; }),
                  1);
    }
    rt::setDataDir({});
}

// Each kind of line takes exactly the frames that docs/walkthroughs.md lists. `start` is counted
// from the frame that places the level; `wait` counts real time, so it takes as long under the
// settings panel's time scale of 0.
TEST(WalkRunner, EachLineTakesTheFramesTheFormatLists) {
    auto world = makeGame();
    ASSERT_TRUE(world);
    std::vector<game::WalkLine> lines;
    std::string error;
    ASSERT_TRUE(
        game::parseWalkthrough("start 2\n"
                               "tap knifePick\n"
                               "confirm\n"
                               "drag itemKnife cuttingBoard\n"
                               "swipe -200\n"
                               "expect shown read\n"
                               "mark read\n"
                               "wait 0.5\n"
                               "wait 0\n"
                               "tap settingButton\n"
                               "wait 0.25\n"
                               "expect still read\n",
                               "frames.walk", lines, &error))
        << error;
    game::Walkthrough walk("frames.walk", std::move(lines));
    rt::HeadlessRunner runner(*world);
    std::map<int, int> frames;  // line number -> frames it took
    while (walk.step(*world)) {
        // The start line is counted once the level is there.
        if (walk.line() != 1 || world->find("level2")) ++frames[walk.line()];
        runner.frames(1);
        waitForLoads();
    }
    ASSERT_TRUE(walk.finished());
    EXPECT_FALSE(walk.failed()) << walk.report();
    const std::map<int, int> expected = {{1, 3}, {2, 3},  {3, 4}, {4, 22}, {5, 15},  {6, 1},
                                         {7, 1}, {8, 30}, {9, 1}, {10, 3}, {11, 15}, {12, 1}};
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(world->timeScale(), 0.0f) << "the panel is open for the last wait";
}

// The lines of the title, the level select, the stored progress and the advert's video take
// exactly the frames the format lists, counted from the moment they wait for: the title from the
// start-up cover going, a video line from the video showing (close) or going (watch).
TEST(WalkRunner, FrontAndAdvertLinesTakeTheFramesTheFormatLists) {
    struct Case {
        const char* what;
        const char* text;
        // The frames each line takes (by line number), counted from the frames it waits for.
        std::map<int, int> expected;
    };
    const Case cases[] = {
        // Level 12 cleared: the select opens on page 2, one page right of level 3.
        {"a page to turn",
         "stored level 12\ntemplate 3 test/clock\ntitle\nchoose 3\n",
         {{1, 1}, {2, 1}, {3, 3}, {4, 43}}},
        {"no page to turn", "title\nchoose 2\n", {{1, 3}, {2, 5}}},
        {"a video closed",
         "start 2\ntap tipsButton\ntap watchButton\nvideo close\n",
         {{1, 3}, {2, 3}, {3, 3}, {4, 4}}},
        {"a video watched",
         "start 2\ntap tipsButton\ntap watchButton\nvideo watch\n",
         {{1, 3}, {2, 3}, {3, 3}, {4, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto world = makeGame();
        ASSERT_TRUE(world);
        std::vector<game::WalkLine> lines;
        std::string error;
        ASSERT_TRUE(game::parseWalkthrough(c.text, "frames.walk", lines, &error)) << error;
        std::map<int, std::string> verbs;
        for (const game::WalkLine& l : lines)
            verbs[l.line] = l.verb + (l.words.empty() ? "" : " " + l.words.front());
        game::Walkthrough walk("frames.walk", std::move(lines));
        rt::HeadlessRunner runner(*world);
        rt::AdvertStandIn* ads = rt::AdvertStandIn::of(*world);
        ASSERT_TRUE(ads);
        bool videoSeen = false;
        std::map<int, int> frames;
        while (walk.step(*world)) {
            const std::string& verb = verbs[walk.line()];
            const bool videoShown = ads->video().shown;
            videoSeen = videoSeen || videoShown;
            bool counts = true;
            if (verb.rfind("title", 0) == 0 || verb.rfind("start", 0) == 0)
                counts = !game::findForWalk(*world, "Load")->activeInHierarchy();
            else if (verb == "video close")
                counts = videoSeen;
            else if (verb == "video watch")
                counts = videoSeen && !videoShown;
            if (counts) ++frames[walk.line()];
            runner.frames(1);
            waitForLoads();
        }
        EXPECT_FALSE(walk.failed()) << walk.report();
        EXPECT_EQ(frames, c.expected);
    }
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
    for (int frame = 0; frame <= game::Walkthrough::kFrameLimit; ++frame) {
        const uint64_t before = world->time().frame;
        if (!walk.step(*world)) break;
        ASSERT_EQ(world->time().frame, before) << "step ran a frame itself";
        runner.frames(1);
        waitForLoads();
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
