// Stored progress across restarts of the program: level 2 played through its walkthroughs with a
// file store, the world destroyed, and a new world made from the same folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/bootstrap.h"
#include "app/walkthrough.h"
#include "platform/store.h"
#include "platform/test_player.h"
#include "platform/world.h"
#include "shell/init.h"
#include "support/main_scene.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kWalkDir = fs::path(GAME_SOURCE_DIR) / "content" / "walkthroughs";
constexpr const char* kBook = "Canvas/achievementLayer";

/// One run of the program on the store folder `folder`: its own file store and world.
class ProgramRun {
public:
    explicit ProgramRun(const fs::path& folder) : store(std::make_shared<rt::FileStore>(folder)) {
        std::string error;
        world = testing_support::mainScene(&error, store);
        if (!world) throw std::runtime_error("no world: " + error);
        player = std::make_unique<rt::TestPlayer>(*world);
        player->frames(1);
    }

    /// Plays the walkthrough file; answers whether every line passed.
    ::testing::AssertionResult play(const fs::path& file) {
        std::string report;
        if (game::runWalkthrough(*world, file, report)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << report;
    }

    rt::Object& at(const std::string& path) const {
        rt::Object* o = game::findForWalk(*world, path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    void tap(const std::string& path) {
        EXPECT_TRUE(player->tap(at(path)))
            << "the tap on " << path << " was taken by another object";
        player->frames(1);
    }
    /// Into level 2, back out to the level select through the settings panel, and into the book.
    void openBook(const fs::path& startWalk) {
        ASSERT_TRUE(play(startWalk));
        tap("Canvas/uiLayer/uiHeaderBg/settingButton");
        tap("Canvas/settingLayer/panel/backButton");
        tap("Canvas/gameChoiceLayer/openAchievementButton");
        ASSERT_TRUE(rt::TestPlayer::isVisible(at(kBook)));
    }
    /// Whether entry `i` of the book shows as reached (its picture button instead of the cover).
    bool reached(int i) const {
        rt::Object& e = at(std::string(kBook) + "/pages/page" + std::to_string(i / 12 + 1) + "/" +
                           std::to_string(i));
        return rt::TestPlayer::isShown(*e.find("content")) &&
               !rt::TestPlayer::isShown(*e.find("question"));
    }

    std::shared_ptr<rt::FileStore> store;
    std::unique_ptr<rt::World> world;
    std::unique_ptr<rt::TestPlayer> player;
};

class ShellPersist : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::path(::testing::TempDir()) / ("persist-" + std::string(info->name()));
        fs::remove_all(folder);
        startWalk = walks.write("start.walk", "start 2\n");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    /// The committed walkthrough `name` without its stored-key lines, which state what a fresh
    /// store holds afterwards: every move and every check of the screen stays.
    fs::path withoutKeyChecks(const std::string& name) {
        std::ifstream in(kWalkDir / name);
        EXPECT_TRUE(in) << "no walkthrough " << name;
        const fs::path out = walks.path() / name;
        std::ofstream file(out);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string verb, what;
            words >> verb >> what;
            if (verb == "expect" && what == "key") continue;
            file << line << '\n';
        }
        return out;
    }

    fs::path folder;
    // The walkthrough files the test plays, removed with their folder.
    testing_support::TempFolder walks{"persist-walks"};
    fs::path startWalk;
};

std::string stored(const rt::Store& s, const char* key) {
    return s.hasKey(key) ? s.getString(key, "?") : "-";
}

// Each outcome played on a fresh install, as its walkthrough checks it, is read back unchanged by
// the next run of the program, and the book of that run shows what was reached.
TEST_F(ShellPersist, EachOutcomeOfLevel2SurvivesARestart) {
    struct Case {
        const char* walk;
        const char* tip2;
        const char* steps;
        bool ending1;
    };
    const Case cases[] = {
        {"level2-success.walk", "false", "111", false},
        {"level2-ending1.walk", "-", "100", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walk);
        fs::remove_all(folder);
        std::string reachedBefore;
        {
            ProgramRun first(folder);
            ASSERT_TRUE(first.play(kWalkDir / c.walk));
            reachedBefore = stored(*first.store, "achievementString");
        }
        ProgramRun next(folder);
        EXPECT_FALSE(next.store->hasKey("level"));
        EXPECT_EQ(stored(*next.store, "tip2"), c.tip2);
        EXPECT_EQ(game::init::tip2, std::string(c.tip2) == "-" ? "true" : c.tip2);
        EXPECT_EQ(stored(*next.store, "achievementString"), reachedBefore);
        EXPECT_EQ(reachedBefore[1], c.ending1 ? '1' : '0');
        EXPECT_EQ(game::init::achievementString, reachedBefore);
        EXPECT_EQ(stored(*next.store, "stepsArchive_2"), c.steps);
        next.openBook(startWalk);
        EXPECT_EQ(next.reached(1), c.ending1);
        EXPECT_FALSE(next.reached(0));
    }
}

// Progress adds up over several runs: level 1 cleared before, then level 2 won and then lost to
// ending 1, each in a run of its own. The last run reads all of it and its book shows ending 1
// reached and not yet viewed.
TEST_F(ShellPersist, ProgressOfSeveralRunsAddsUp) {
    {
        rt::FileStore seed(folder);
        seed.setInt("level", 1);
        seed.setString("tip2", "false");
    }
    const fs::path success = withoutKeyChecks("level2-success.walk");
    const fs::path ending1 = withoutKeyChecks("level2-ending1.walk");
    {
        ProgramRun run(folder);
        ASSERT_TRUE(run.play(success));
        EXPECT_EQ(run.store->getInt("level", -1), 2) << "clearing level 2 after level 1";
    }
    {
        ProgramRun run(folder);
        EXPECT_EQ(run.store->getInt("level", -1), 2);
        ASSERT_TRUE(run.play(ending1));
    }
    ProgramRun last(folder);
    EXPECT_EQ(last.store->getInt("level", -1), 2);
    EXPECT_EQ(stored(*last.store, "tip2"), "false");
    EXPECT_EQ(game::init::tip2, "false");
    std::string reached(59, '0');
    reached[1] = '1';
    EXPECT_EQ(stored(*last.store, "achievementString"), reached);
    EXPECT_EQ(stored(*last.store, "stepsArchive_2"), "111");
    last.openBook(startWalk);
    EXPECT_TRUE(last.reached(1));
    EXPECT_TRUE(
        rt::TestPlayer::isShown(last.at(std::string(kBook) + "/pages/page1/1/content/redDot")));
    for (int other : {0, 2, 58}) EXPECT_FALSE(last.reached(other)) << other;
    EXPECT_EQ(rt::TestPlayer::textOf(last.at(std::string(kBook) + "/member")), "1");
}

}  // namespace
