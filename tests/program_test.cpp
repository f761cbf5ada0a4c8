// The game executable: its command line (one table of options, every bad value refused with one
// line and exit code 2), and whole runs of the program as a child process: walkthroughs headless,
// starts that cannot happen, a broken item package, no display, and the run's random seed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "app/options.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing_support::linesOf;
using testing_support::runProgram;

const fs::path kGame = fs::path(GAME_BINARY_DIR) / "bin" / "game";
const fs::path kData = fs::path(GAME_BINARY_DIR) / "data";
const fs::path kWalks = fs::path(GAME_SOURCE_DIR) / "content" / "walkthroughs";

std::optional<game::CommandLine> parse(std::vector<std::string> args, std::string& error) {
    return game::parseCommandLine(args, error);
}

TEST(CommandLine, ReadsEveryOption) {
    std::string error;
    auto o = parse({"--level", "2", "--window", "333x577", "--headless", "--frames", "10",
                    "--scene", "s.json", "--screenshot", "a.png", "--screenshot-frames", "5",
                    "--screenshot-seconds", "1.5", "--data", "d", "--seed", "18446744073709551615"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->level, 2);
    EXPECT_EQ(o->desktop.windowWidth, 333);
    EXPECT_EQ(o->desktop.windowHeight, 577);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 10);
    EXPECT_EQ(o->scene, "s.json");
    EXPECT_EQ(o->desktop.screenshotPath, "a.png");
    EXPECT_EQ(o->desktop.screenshotFrames, 5);
    EXPECT_EQ(o->desktop.screenshotSeconds, 1.5);
    EXPECT_EQ(o->data, "d");
    EXPECT_EQ(o->seed, 18446744073709551615u);
    EXPECT_FALSE(parse({}, error)->seed) << "no --seed: the run draws one";
    // --soak plays by itself, so it goes with neither --level nor --screenshot.
    auto soak = parse({"--headless", "--soak", "90.5", "--seed", "3"}, error);
    ASSERT_TRUE(soak) << error;
    EXPECT_EQ(soak->soak, 90.5);
    EXPECT_EQ(parse({}, error)->soak, 0) << "no --soak: no soak";
}

TEST(CommandLine, EveryBadOptionIsOneLineNamingIt) {
    const std::vector<std::vector<std::string>> bad = {
        {"--screenshot-frames", "abc"},
        {"--screenshot-frames", "-1"},
        {"--screenshot-seconds", "abc"},
        {"--screenshot-seconds", "0"},
        {"--screenshot-seconds", "nan"},
        {"--window", "0x0"},
        {"--window", "450"},
        {"--frames", "ten"},
        {"--level", "0"},
        {"--level", "31"},
        {"--seed", "-3"},
        {"--seed", "7x"},
        {"--screenshot", ""},
        {"--data"},
        {"--level"},
        {"--bogus"},
        // An option in place of the value: the value was left out.
        {"--screenshot", "--headless"},
        {"--walk", "--headless"},
        {"--level", "2", "--walk", "x.walk"},
        {"--soak", "0", "--headless"},
        {"--soak", "1e9", "--headless"},
        {"--soak", "ten", "--headless"},
        {"--soak", " 15", "--headless"},
        {"--soak", "0x10", "--headless"},
        {"--soak", "inf", "--headless"},
        {"--soak", "60"},
        {"--soak", "60", "--headless", "--walk", "x.walk"},
        {"--soak", "60", "--headless", "--level", "2"},
        // An empty path would silently mean "none".
        {"--data", ""},
        {"--scene", ""},
        {"--walk", ""},
        // A second value would silently replace the first.
        {"--level", "2", "--level", "3"},
        {"--seed", "1", "--seed", "1"},
        {"--headless", "--headless"},
        {"--screenshot-seconds", "0x10", "--screenshot", "a.png"},
        {"--screenshot-seconds", " 2", "--screenshot", "a.png"},
        // Options that only count in another mode.
        {"--frames", "10"},
        {"--screenshot-frames", "10"},
        {"--screenshot-seconds", "2", "--headless"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(parse(args, error)) << args[0];
        EXPECT_THAT(error, HasSubstr(args[0])) << args[0];
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// The usage text and the README's table of options list the same options: the ones the parser
// takes.
TEST(CommandLine, UsageAndReadmeListEveryOption) {
    // Every "--name" in a text.
    auto optionsIn = [](const std::string& text) {
        std::set<std::string> found;
        for (std::size_t at = text.find("--"); at != std::string::npos;
             at = text.find("--", at + 2)) {
            std::size_t end = at + 2;
            while (end < text.size() &&
                   (std::islower(static_cast<unsigned char>(text[end])) || text[end] == '-'))
                ++end;
            if (end > at + 2 && text[at + 2] != '-') found.insert(text.substr(at, end - at));
        }
        return found;
    };
    const std::set<std::string> usage = optionsIn(game::usageText());
    for (const std::string& name : usage) {
        std::string error;
        parse({name}, error);
        EXPECT_THAT(error, ::testing::Not(HasSubstr("unknown option '" + name + "'")));
    }
    EXPECT_EQ(usage.size(), 13u) << game::usageText();
    std::ifstream readme(fs::path(GAME_SOURCE_DIR) / "README.md");
    std::string table, line;
    bool inTable = false;
    while (std::getline(readme, line)) {
        if (line.rfind("| option |", 0) == 0)
            inTable = true;
        else if (inTable && line.rfind("|", 0) != 0)
            break;
        else if (inTable)
            table += line.substr(0, line.find('|', 1)) + "\n";
    }
    EXPECT_EQ(optionsIn(table), usage) << table;
}

class Program : public ::testing::Test {
protected:
    Program()
        : m_scratch(fs::temp_directory_path() /
                    ("program_test_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(m_scratch);
        fs::create_directories(m_scratch);
    }
    ~Program() override { fs::remove_all(m_scratch); }

    testing_support::ProgramRun game(const std::vector<std::string>& args,
                                     std::map<std::string, std::optional<std::string>> env = {},
                                     std::chrono::seconds limit = std::chrono::seconds(120)) {
        env.emplace("GAME_DATA_DIR", (m_scratch / "store").string());
        return runProgram(kGame, args, m_scratch / "run", env, limit);
    }
    fs::path file(const std::string& name, const std::string& text) {
        fs::path p = m_scratch / name;
        std::ofstream(p) << text;
        return p;
    }
    const fs::path& scratch() const { return m_scratch; }

private:
    fs::path m_scratch;
};

TEST_F(Program, BadOptionsExitTwoWithOneLine) {
    for (std::vector<std::string> args : {std::vector<std::string>{"--screenshot-frames", "abc"},
                                          {"--window", "0x0"},
                                          {"--nonsense"},
                                          {"--walk", "/no/such.walk"}}) {
        auto run = game(args);
        EXPECT_EQ(run.exitCode, 2) << args[0] << ": " << run.err;
        EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
    }
    auto help = game({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.out, HasSubstr("--screenshot-seconds"));
}

TEST_F(Program, HeadlessWalkPlaysWithTheTestsRunnerAndFailsClearly) {
    auto passed = game({"--headless", "--walk", (kWalks / "level2-paused.walk").string()});
    EXPECT_EQ(passed.exitCode, 0) << passed.err;
    EXPECT_THAT(passed.err,
                HasSubstr("walkthrough " + (kWalks / "level2-paused.walk").string() + " passed"));

    const fs::path wrong = file("wrong.walk", "start 2\nexpect key level 5\n");
    auto failed = game({"--headless", "--walk", wrong.string()});
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_THAT(failed.err, HasSubstr(wrong.string() + ":2: expect key level 5: stored"));

    // A wait that the frame limit ends: the run stops instead of spinning for ever.
    const fs::path endless = file("endless.walk", "start 2\nwait 3600\n");
    auto stopped = game({"--headless", "--walk", endless.string()});
    EXPECT_EQ(stopped.exitCode, 3);
    EXPECT_FALSE(stopped.timedOut);
    EXPECT_THAT(stopped.err, HasSubstr(endless.string() + ":2: still running after 36000 frames"));
}

// A walkthrough or a scene that is a folder or a named pipe is refused at once with one line: a
// folder read as an empty walkthrough would pass, and opening a pipe would wait for ever.
TEST_F(Program, AWalkthroughOrSceneThatIsNoFileIsRefusedAtOnce) {
    const fs::path folder = scratch() / "folder";
    const fs::path pipe = scratch() / "pipe";
    fs::create_directories(folder);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string says;
    };
    for (const Case& c : {Case{{"--headless", "--walk", folder.string()}, 2, folder.string()},
                          Case{{"--headless", "--walk", pipe.string()}, 2, pipe.string()},
                          Case{{"--headless", "--scene", folder.string()}, 1, folder.string()},
                          Case{{"--headless", "--scene", pipe.string()}, 1, pipe.string()}}) {
        auto run = game(c.args, {}, std::chrono::seconds(30));
        EXPECT_FALSE(run.timedOut) << c.args[1] << " " << c.args[2];
        EXPECT_EQ(run.exitCode, c.code) << c.args[1] << " " << c.args[2] << ": " << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.says));
        const auto lines = linesOf(run.err);
        EXPECT_EQ(std::count_if(
                      lines.begin(), lines.end(),
                      [&](const std::string& l) { return l.find(c.says) != std::string::npos; }),
                  1)
            << run.err;
    }
}

// A scene file that cannot be used is said once: the reader's content error, not a copy of it.
TEST_F(Program, ABadSceneFileIsSaidOnce) {
    for (const char* text : {"{\"name\": 5", R"({"name": "x", "components": {"Nope": {}}})"}) {
        const fs::path scene = file("bad.json", text);
        auto run = game({"--headless", "--scene", scene.string()});
        EXPECT_EQ(run.exitCode, 1) << run.err;
        const auto lines = linesOf(run.err);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) {
                                    return l.find(scene.string()) != std::string::npos;
                                }),
                  1)
            << run.err;
    }
}

// A level whose entry in the level list is empty has no template: a data folder whose main
// scene leaves level 30's entry empty.
TEST_F(Program, ALevelWithoutATemplateFailsAtOnce) {
    const fs::path data = scratch() / "data";
    fs::copy(kData, data, fs::copy_options::recursive);
    std::string mainScene;
    {
        std::ifstream in(data / "scenes" / "main.json", std::ios::binary);
        mainScene.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string entry = "\"levels/level30\"";
    const auto at = mainScene.find(entry);
    ASSERT_NE(at, std::string::npos);
    mainScene.replace(at, entry.size(), "\"\"");
    std::ofstream(data / "scenes" / "main.json", std::ios::binary | std::ios::trunc) << mainScene;
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--headless", "--data", data.string(), "--level", "30"},
          {"--data", data.string(), "--screenshot", (scratch() / "x.png").string(), "--level",
           "30"}}) {
        auto run = game(args);
        EXPECT_EQ(run.exitCode, 3) << run.err;
        EXPECT_THAT(run.err, HasSubstr("--level 30:1: start 30: level 30 has no usable template"));
        EXPECT_THAT(run.err, HasSubstr("levelList[29]"));
    }
}

// Each package broken in turn: one error line names its file and says what the game goes
// without; no second line repeats the failure.
TEST_F(Program, EachBrokenPackageIsOneErrorLine) {
    for (const char* package : {"item", "tip", "audio"}) {
        const fs::path data = scratch() / (std::string("data-") + package);
        fs::copy(kData, data, fs::copy_options::recursive);
        const fs::path broken = data / (std::string(package) + ".pak");
        std::ofstream(broken, std::ios::binary | std::ios::trunc) << "PK garbage";
        auto run = game({"--headless", "--data", data.string(), "--level", "2"});
        EXPECT_EQ(run.exitCode, 0) << package << ": " << run.err;
        const auto lines = linesOf(run.err);
        std::vector<std::string> about;
        for (const std::string& l : lines)
            if (l.find(broken.string()) != std::string::npos ||
                l.find("could not be loaded") != std::string::npos)
                about.push_back(l);
        ASSERT_EQ(about.size(), 1u) << package << ":\n" << run.err;
        EXPECT_THAT(about[0], HasSubstr(broken.string()));
        EXPECT_THAT(about[0], HasSubstr(std::string("the ") + package +
                                        " package could not be loaded: the game has no"));
    }
}

// A data folder whose item package is broken: the failure is logged once and the level starts
// without items; neither the headless run nor the screenshot waits for ever.
TEST_F(Program, ABrokenItemPackageIsLoggedOnceAndNothingHangs) {
    const fs::path data = scratch() / "data";
    fs::copy(kData, data, fs::copy_options::recursive);
    std::ofstream(data / "item.pak", std::ios::binary | std::ios::trunc) << "PK garbage";
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--headless", "--data", data.string(), "--level", "2"},
          {"--data", data.string(), "--level", "2", "--screenshot",
           (scratch() / "shot.png").string(), "--screenshot-frames", "5"}}) {
        auto run = game(args);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const auto lines = linesOf(run.err);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) {
                                    return l.find((data / "item.pak").string()) !=
                                           std::string::npos;
                                }),
                  1)
            << run.err;
    }
    EXPECT_TRUE(fs::exists(scratch() / "shot.png"));
}

TEST_F(Program, NoDisplayIsSaidOnce) {
    auto run = game({}, {{"DISPLAY", std::nullopt},
                         {"WAYLAND_DISPLAY", std::nullopt},
                         {"SDL_VIDEODRIVER", std::nullopt}});
    EXPECT_EQ(run.exitCode, 1);
    std::size_t count = 0;
    for (std::size_t at = run.err.find("no display found"); at != std::string::npos;
         at = run.err.find("no display found", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << run.err;
}

// Each run draws its own seed and says it; --seed repeats a run's random numbers.
TEST_F(Program, EachRunHasItsOwnSeedAndSeedRepeatsOne) {
    auto seedOf = [](const std::string& err) {
        const std::size_t at = err.find("random seed ");
        if (at == std::string::npos) return std::string();
        const std::size_t from = at + 12;
        return err.substr(from, err.find_first_not_of("0123456789", from) - from);
    };
    auto a = game({"--headless", "--frames", "1"});
    auto b = game({"--headless", "--frames", "1"});
    ASSERT_EQ(a.exitCode, 0) << a.err;
    EXPECT_FALSE(seedOf(a.err).empty()) << a.err;
    EXPECT_NE(seedOf(a.err), seedOf(b.err));
    auto fixed = game({"--headless", "--frames", "1", "--seed", "7"});
    EXPECT_EQ(seedOf(fixed.err), "7");

    // A walkthrough plays on the tests' fixed seed, as in the tests' own runner.
    const fs::path walk = file("title.walk", "title\n");
    auto walked = game({"--headless", "--walk", walk.string()});
    EXPECT_EQ(walked.exitCode, 0) << walked.err;
    EXPECT_EQ(seedOf(walked.err), "5489") << walked.err;
    auto walkedSeeded = game({"--headless", "--walk", walk.string(), "--seed", "11"});
    EXPECT_EQ(seedOf(walkedSeeded.err), "11");
}

// The seed reaches the game's random numbers: the title screen shows a character pose and an
// item picked at random, so one seed always draws the same picture and other seeds other ones.
TEST_F(Program, TheSeedDecidesTheRandomNumbers) {
    auto picture = [&](const std::string& seed) {
        const fs::path shot = scratch() / ("title-" + seed + ".png");
        // Past the start-up cover (3 s), on the title screen.
        auto run =
            game({"--seed", seed, "--screenshot", shot.string(), "--screenshot-frames", "240"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::ifstream in(shot, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string first = picture("1");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(picture("1"), first) << "the same seed draws the same title";
    std::set<std::string> seen{first};
    for (const char* seed : {"2", "3", "4", "6"}) seen.insert(picture(seed));
    EXPECT_GT(seen.size(), 1u) << "every seed drew the same title";
}

}  // namespace
