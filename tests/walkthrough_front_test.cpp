// The walkthrough lines of the title screen and the level select: their shapes and their
// failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/walkthrough.h"
#include "platform/store.h"
#include "support/main_scene.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Plays walkthrough `text`, read from a file called `name`, in a new game on a store holding
// `stored`; answers whether it passed, with the runner's report in `report`.
bool runWalk(const std::string& name, const std::string& text, rt::StoreValues stored,
             std::string& report) {
    std::string error;
    auto world =
        testing_support::mainScene(&error, std::make_shared<rt::MemoryStore>(std::move(stored)));
    EXPECT_TRUE(world) << error;
    if (!world) return false;
    testing_support::TempFolder temp("walk-front");
    return game::runWalkthrough(*world, temp.write(name, text), report);
}

TEST(WalkFrontFormat, RefusesBadTitleAndLevelSelectLinesNamingFileAndLine) {
    const char* bad[] = {
        "title now",
        "choose",
        "choose 0",
        "choose 31",
        "choose one",
        "template 1",
        "template x test/clock",
        "template 1 a b",
        "expect text",
        "expect localized tapToStart 101",
        "expect localized a 101 en x",
    };
    for (const char* line : bad) {
        std::vector<game::WalkLine> lines;
        std::string error;
        EXPECT_FALSE(
            game::parseWalkthrough(std::string("title\n") + line + "\n", "bad.walk", lines, &error))
            << line;
        EXPECT_EQ(error.rfind("bad.walk:2: ", 0), 0u) << line << " -> " << error;
    }
    std::vector<game::WalkLine> lines;
    std::string error;
    EXPECT_TRUE(
        game::parseWalkthrough("title\nchoose 30\ntemplate 1 test/clock\nexpect text a Two words\n"
                               "expect localized a 101 jap\n",
                               "good.walk", lines, &error))
        << error;
    EXPECT_EQ(lines.size(), 5u);
}

TEST(WalkFrontRunner, LinesThatCannotBePlayedFailAtTheirLine) {
    struct Case {
        const char* walk;
        const char* report;
    };
    const Case cases[] = {
        {"title\nchoose 2\nchoose 1\n", "x.walk:3: choose 1: the level select is not shown"},
        {"template 2 test/nothing\n", "x.walk:1: template 2 test/nothing: no template"},
        {"title\nexpect text Canvas/gameChoiceLayer/header Pick one\n",
         "x.walk:2: expect text Canvas/gameChoiceLayer/header Pick one: shows \"Choose a level\""},
        {"title\nexpect localized Canvas/gameChoiceLayer/header 999 en\n",
         "no text 999 in the en texts"},
        // Nothing will bring the title back: the line fails at once instead of waiting.
        {"title\ntitle\n", "x.walk:2: title: the title screen is not shown"},
    };
    for (const Case& c : cases) {
        std::string report;
        EXPECT_FALSE(runWalk("x.walk", c.walk, {}, report)) << c.walk;
        EXPECT_NE(report.find(c.report), std::string::npos) << report;
    }
}

// A level-select line that begins while a page still turns waits for the turn to end and then
// pages on from where it ended.
TEST(WalkFrontRunner, ChooseBeginsAfterAPageTurnThatIsStillRunning) {
    for (const char* turn : {"toRight", "toLeft"}) {
        std::string report;
        // The select opens on page 2 (level 13).
        EXPECT_TRUE(
            runWalk("turn.walk",
                    std::string("template 3 test/clock\ntitle\ntap Canvas/gameChoiceLayer/") +
                        turn + "\nchoose 3\nexpect shown Canvas/gameLayer/level3\n",
                    {{"level", 12}}, report))
            << turn << ": " << report;
    }
}

}  // namespace
