// Walkthrough lines that look at the picture: the sprite an image shows and the screen tint.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "app/walkthrough.h"
#include "framework/ScreenTintFilter.h"
#include "shell_fixture.h"

namespace {

namespace fs = std::filesystem;

// The flip book has two frames 0.2 s apart and one loop, so a walk that waits 0.5 s finds it
// finished; with `toOne` false it stays on "f1" instead of going back to "f0".
shell_testing::GameSetup lookScene() {
    shell_testing::GameSetup s;
    s.mainScene = R"({"name": "main", "children": [
      {"name": "Main Camera", "components": {"Camera": {}, "ScreenTintFilter": {}}},
      {"name": "Canvas", "rect": [640, 1136], "components": {"Canvas": {}}, "children": [
        {"name": "steam", "rect": [50, 50], "components": {"Image": {"sprite": "f0"},
          "DGTAni": {"spriteList": ["f0", "f1"], "spriteInterval": 0.2, "loop": 1,
                     "toOne": false}}}]}]})";
    return s;
}

/// Plays `text` as a walkthrough; answers its report ("" when every line passed).
std::string play(rt::World& world, const std::string& text) {
    // The process id in the name keeps test processes that run at the same time from overwriting
    // each other's walk.
    fs::path file = fs::temp_directory_path() / (std::to_string(::getpid()) + "-look.walk");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // runner reads it.
    std::ofstream(file) << text;
    std::string report;
    bool ok = game::runWalkthrough(world, file, report);
    fs::remove(file);
    // A failure without a report becomes "failed", so an empty answer can only mean a pass.
    return ok ? std::string() : report.empty() ? "failed" : report;
}

TEST(WalkLook, SeesAFlipBookEndOnItsLastFrameAndTheDusk) {
    shell_testing::ShellGame game(lookScene());
    EXPECT_EQ(play(*game.world,
                   "expect sprite steam f0\nexpect tint #FFFFFFFF\n"
                   "wait 0.5\nexpect sprite steam f1\n"),
              "");
    // This flag is static and outlives the game, so it is put back below before later tests run.
    game::ScreenTintFilter::cameraColor = true;
    EXPECT_EQ(play(*game.world, "wait 2\nexpect tint #C5816EFF\n"), "");
    // Both lines are wrong here, but a walk ends at its first failure, so the sprite line needs a
    // play of its own below.
    std::string report = play(*game.world, "expect tint #FFFFFF\nexpect sprite steam f0\n");
    game::ScreenTintFilter::cameraColor = false;
    EXPECT_NE(report.find("look.walk:1: expect tint #FFFFFF: the tint is #"), std::string::npos)
        << report;
    report = play(*game.world, "expect sprite steam f0\n");
    EXPECT_NE(report.find("look.walk:1: expect sprite steam f0: it shows \"f1\""),
              std::string::npos)
        << report;
}

TEST(WalkLook, RefusesLinesOfTheWrongShape) {
    for (const char* line : {"expect sprite steam", "expect sprite", "expect tint",
                             "expect tint dusk", "expect tint #FFF"}) {
        std::vector<game::WalkLine> lines;
        std::string error;
        EXPECT_FALSE(game::parseWalkthrough(std::string(line) + "\n", "bad.walk", lines, &error))
            << line;
        EXPECT_EQ(error.rfind("bad.walk:1: expect ", 0), 0u) << line << " -> " << error;
    }
}

}  // namespace
