// The pictures the build draws from the levels: a hint picture for every step and a picture for
// every ending of each level the level select can start, and the endings book showing them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/walkthrough.h"
#include "platform/content.h"
#include "platform/desktop.h"
#include "platform/scene_file.h"
#include "platform/world.h"
#include "shell/choiceMenu.h"
#include "support/log_capture.h"
#include "support/main_scene.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using testing_support::kBuildData;
using testing_support::LogCapture;

// The endings of each level by index, as the endings book numbers them (level 13 has none, and
// level 14's third ending is number 38).
const std::map<int, std::vector<int>> kEndingsOfLevel = {
    {1, {0}},
    {2, {1}},
    {3, {2, 3}},
    {4, {4}},
    {5, {5, 6}},
    {6, {7, 8, 9}},
    {7, {10, 11}},
    {8, {12, 13, 14}},
    {9, {15}},
    {10, {16, 17}},
    {11, {18, 19, 20, 21}},
    {12, {22, 23, 24}},
    {13, {}},
    {14, {25, 26, 38}},
    {15, {27, 28}},
    {16, {29, 30}},
    {17, {31, 32}},
    {18, {33}},
    {19, {34}},
    {20, {35, 36, 37}},
    {21, {39, 40}},
    {22, {41, 42}},
    {23, {43, 44}},
    {24, {45}},
    {25, {46, 47}},
    {26, {48, 49, 50, 51}},
    {27, {52}},
    {28, {53, 54, 55}},
    {29, {56}},
    {30, {57, 58}},
};

// The number of hint steps of each level: the step list's, and level 1's one step (the
// doughnut's), which has no list.
std::map<int, int> stepCounts() {
    std::ifstream in(fs::path(GAME_SOURCE_DIR) / "content" / "hints" / "steps.txt");
    std::map<int, int> counts = {{1, 1}};
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string level, step;
        words >> level;
        int n = 0;
        while (words >> step) ++n;
        counts[std::stoi(level)] = n;
    }
    return counts;
}

// The levels the level select can start, found as it finds them: a level list entry whose
// template loads.
std::set<int> builtLevels() {
    std::string error;
    auto world = testing_support::mainScene(&error);
    EXPECT_TRUE(world) << error;
    std::set<int> built;
    if (!world) return built;
    std::vector<game::choiceMenu*> menus;
    world->root().getComponentsInChildren<game::choiceMenu>(menus, true);
    EXPECT_FALSE(menus.empty());
    if (menus.empty()) return built;
    const auto& list = menus.front()->levelList;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!list[i].empty() && rt::resolve(*world, list[i])) built.insert(int(i) + 1);
    return built;
}

// The width and height in a PNG's header; (0, 0) when the bytes are no PNG.
std::pair<std::uint32_t, std::uint32_t> pngSize(const rt::Bytes& png) {
    const rt::Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (png.size() < 24 || !std::equal(signature.begin(), signature.end(), png.begin()))
        return {0, 0};
    auto be32 = [&](std::size_t at) {
        return std::uint32_t(png[at]) << 24 | std::uint32_t(png[at + 1]) << 16 |
               std::uint32_t(png[at + 2]) << 8 | png[at + 3];
    };
    return {be32(16), be32(20)};
}

rt::Bytes readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return rt::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DrawnPictures, EveryStepAndEveryEndingOfABuiltLevelHasItsPicture) {
    const std::set<int> built = builtLevels();
    ASSERT_TRUE(built.count(2)) << "level 2 is the first level with a step list";
    auto tip = rt::ContentPackage::open(kBuildData / "tip.pak");
    ASSERT_NE(tip, nullptr) << "build the pictures target first";

    std::set<std::string> expected;
    for (auto [level, count] : stepCounts()) {
        if (!built.count(level)) continue;  // its pictures come with the level
        for (int k = 1; k <= count; ++k)
            expected.insert(std::to_string(level) + "-" + std::to_string(k));
    }
    const std::set<std::string> held(tip->names().begin(), tip->names().end());
    for (const std::string& name : expected) {
        SCOPED_TRACE("hint picture " + name);
        ASSERT_TRUE(held.count(name)) << "missing";
        EXPECT_EQ(pngSize(tip->read(name)), std::make_pair(480u, 480u));
    }
    // Nothing beyond them: a picture of another name is never shown.
    for (const std::string& name : held) EXPECT_TRUE(expected.count(name)) << name;

    for (const auto& [level, endings] : kEndingsOfLevel) {
        if (!built.count(level)) continue;
        for (int m : endings) {
            SCOPED_TRACE("level " + std::to_string(level) + ", ending " + std::to_string(m));
            const fs::path file = kBuildData / "pictures" / ("ending" + std::to_string(m) + ".png");
            ASSERT_TRUE(fs::is_regular_file(file)) << file << " missing";
            EXPECT_EQ(pngSize(readBytes(file)), std::make_pair(480u, 480u));
        }
    }
}

// Each step shows its own moment: no two hint pictures are alike.
TEST(DrawnPictures, EachHintPictureIsItsOwnMarkedMoment) {
    auto tip = rt::ContentPackage::open(kBuildData / "tip.pak");
    ASSERT_NE(tip, nullptr);
    std::map<std::string, std::string> seen;
    for (const std::string& name : tip->names()) {
        const rt::Bytes png = tip->read(name);
        const std::string bytes(png.begin(), png.end());
        auto [it, fresh] = seen.emplace(bytes, name);
        EXPECT_TRUE(fresh) << name << " is the same picture as " << it->second;
    }
}

// The book shows a reached ending's picture on its entry and as its illustration, where it drew
// a placeholder (and logged an error) before.
TEST(DrawnPictures, TheEndingsBookShowsTheDrawnPictures) {
    std::string error;
    auto world = testing_support::mainScene(&error);
    ASSERT_TRUE(world) << error;
    testing_support::TempFolder temp("book-pictures");
    const fs::path walk = temp.path() / "book.walk";
    std::string reached(59, '0');
    reached[1] = reached[5] = '1';
    std::ofstream(walk) << "stored achievementString " << reached << "\nwait 4.5\n"
                        << "tap Canvas/titleLayer/bookButton\nwait 0.5\n"
                        << "expect shown Canvas/achievementLayer/pages/page1/5/content\n";
    std::string report;
    ASSERT_TRUE(game::runWalkthrough(*world, walk, report)) << report;

    LogCapture log;
    rt::OffscreenRenderer screen(640, 1136);
    ASSERT_TRUE(screen.ok());
    screen.draw(*world);
    std::ofstream(walk) << "tap Canvas/achievementLayer/pages/page1/5/content\nwait 1\n"
                        << "expect shown Canvas/achievementLayer/yesMount/examples/example5\n";
    ASSERT_TRUE(game::runWalkthrough(*world, walk, report)) << report;
    screen.draw(*world);
    for (const std::string& line : log.errors())
        EXPECT_EQ(line.find("ending"), std::string::npos) << line;
}

// The drawing tool on a few walkthroughs: it finds them by their names, draws what the built
// levels give, draws no step that a free hint unlocked, says which wait for a level not built
// yet (on its output, not as an error), leaves out the pictures of a walkthrough that fails, and
// keeps nothing stale in its picture folder.
TEST(DrawnPictures, TheToolDrawsWhatTheWalkthroughsOfBuiltLevelsGive) {
    testing_support::TempFolder temp("draw-pictures");
    const fs::path walks = temp.path() / "walks", out = temp.path() / "out";
    fs::create_directories(walks);
    fs::create_directories(out / "pictures");
    const fs::path source = fs::path(GAME_SOURCE_DIR) / "content" / "walkthroughs";
    fs::copy_file(source / "level2-ending1.walk", walks / "level2-ending1.walk");
    // It spends free hints on steps 2 and 3 in the hint panel: no play reaches them there.
    fs::copy_file(source / "level2-hint-free.walk", walks / "level2-hint-free.walk");
    // A level not built yet, while there is one; its walkthrough is only named, never played.
    int unbuilt = 0;
    const std::set<int> built = builtLevels();
    for (int level = 30; level >= 1; --level)
        if (!built.count(level)) unbuilt = level;
    const std::string unbuiltWalk = "level" + std::to_string(unbuilt) + "-ending0.walk";
    if (unbuilt) std::ofstream(walks / unbuiltWalk) << "start " << unbuilt << "\n";
    std::ofstream(walks / "level3-ending2.walk") << "start 3\ntap nothingOfThatName\n";
    std::ofstream(walks / "notes.txt") << "not a walkthrough\n";
    std::ofstream(out / "pictures" / "ending40.png") << "left from an earlier build";

    const testing_support::ProgramRun run = testing_support::runProgram(
        fs::path(GAME_BINARY_DIR) / "bin" / "draw_pictures",
        {kBuildData.string(), walks.string(), (out / "tip.pak").string(),
         (out / "pictures").string()},
        temp.path() / "run", {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    if (unbuilt) {
        EXPECT_NE(run.out.find("level " + std::to_string(unbuilt) + " is not built yet: " +
                               unbuiltWalk + " waits for it"),
                  std::string::npos)
            << run.out;
    }
    EXPECT_NE(run.out.find("level3-ending2.walk failed"), std::string::npos) << run.out;

    std::set<std::string> pictures;
    for (const auto& entry : fs::directory_iterator(out / "pictures"))
        pictures.insert(entry.path().filename().string());
    EXPECT_EQ(pictures, (std::set<std::string>{"ending1.png"}));
    // Level 2's ending walkthrough picks up the tomato and serves it whole: of the level's three
    // steps it reaches the first alone, and only that one is drawn.
    auto tip = rt::ContentPackage::open(out / "tip.pak");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(std::set<std::string>(tip->names().begin(), tip->names().end()),
              (std::set<std::string>{"2-1"}));
}

}  // namespace
