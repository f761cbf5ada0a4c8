// The level clock on its test level, in level 1's place on the real main scene: the quarter
// steps, the time-out screen, the refusal of serves after it, and what clears that refusal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/bootstrap.h"
#include "app/walkthrough.h"
#include "framework/ScreenTintFilter.h"
#include "framework/choiceSelect2.h"
#include "framework/clock.h"
#include "platform/input.h"
#include "platform/scene_file.h"
#include "platform/store.h"
#include "platform/test_player.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/choiceMenu.h"
#include "support/main_scene.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDataDir = fs::path(GAME_BINARY_DIR) / "data";
constexpr const char* kOver = "Canvas/uiLayer/overLayer";

class ClockGame {
public:
    /// The main scene with level 1's tutorial done, and the clock level of time limit `timeOut`
    /// in level 1's place.
    explicit ClockGame(int timeOut, rt::StoreValues stored = {{"tip2", "false"}}) {
        store = std::make_shared<rt::MemoryStore>(std::move(stored));
        std::string error;
        world = testing_support::mainScene(&error, store);
        EXPECT_TRUE(world) << error;
        player = std::make_unique<rt::TestPlayer>(*world);
        std::ifstream in(kDataDir / "scenes" / "test" / "clock.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string scene = text.str();
        const std::string limit = "\"timeOut\": 12";
        scene.replace(scene.find(limit), limit.size(), "\"timeOut\": " + std::to_string(timeOut));
        const std::string name = "test/clock" + std::to_string(timeOut);
        world->templates().add(name, world->templates().compile(scene, name + ".json", name));
        menu().levelList[0] = rt::TemplateRef{name};
    }

    /// Level `level`'s own template with a clock of time limit `timeOut` in its room 1.
    void withClock(int level, int timeOut) {
        std::ifstream in(kDataDir / "scenes" / "levels" /
                         ("level" + std::to_string(level) + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        std::string scene = text.str();
        const std::string room = R"("name": "room1", "rect": [640, 1136], "children": [)";
        const size_t at = scene.find(room);
        ASSERT_NE(at, std::string::npos);
        scene.insert(at + room.size(),
                     R"({"name": "clock", "rect": [140, 140], "pos": [-180, 280], "components": {)"
                     R"("clock": {"timeOut": )" +
                         std::to_string(timeOut) +
                         R"(, "seconHand": "Scroll View/content/room1/clock/hand"}}, )"
                         R"("children": [{"name": "hand", "rect": [8, 60]}]},)");
        const std::string name = "test/level" + std::to_string(level) + "clock";
        world->templates().add(name, world->templates().compile(scene, name + ".json", name));
        menu().levelList[size_t(level - 1)] = rt::TemplateRef{name};
    }

    game::choiceMenu& menu() const {
        std::vector<game::choiceMenu*> all;
        world->root().getComponentsInChildren<game::choiceMenu>(all, true);
        return *all.front();
    }
    rt::Object& at(const std::string& path) const {
        rt::Object* o = game::findForWalk(*world, path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    bool visible(const std::string& path) const { return rt::TestPlayer::isVisible(at(path)); }
    /// Plays walkthrough lines on this game.
    ::testing::AssertionResult play(const std::string& lines) {
        testing_support::TempFolder temp("clock");
        std::string report;
        if (game::runWalkthrough(*world, temp.write("clock.walk", lines), report))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << report;
    }
    /// The hand's angle, brought into (-359.5, 0.5].
    float hand() const {
        float a = std::fmod(at("clock/hand").localEulerAngles().z, 360.0f);
        if (a > 0.5f) a -= 360;
        if (a <= -359.5f) a += 360;
        return a;
    }
    bool timeOutShown() const {
        return visible(kOver) && at(std::string(kOver) + "/role/timeOutRole").activeSelf();
    }

    std::shared_ptr<rt::MemoryStore> store;
    std::unique_ptr<rt::World> world;
    std::unique_ptr<rt::TestPlayer> player;
};

// The hand turns through its four quarters in timeOut / 4 whole seconds each, and the time-out
// screen comes when the last one ends.
TEST(LevelClock, TheHandTurnsFourQuartersAndTheTimeRunsOutAtTheirEnd) {
    struct Case {
        int timeOut;
        double quarter;  // seconds per step
    };
    for (const Case c : {Case{90, 22}, Case{12, 3}, Case{7, 1}}) {
        ClockGame g(c.timeOut);
        ASSERT_TRUE(g.play("title\nchoose 1\n")) << c.timeOut;
        // It has turned for a frame or two since the level came.
        EXPECT_NEAR(g.hand(), 90 - 360, 90 / c.quarter * 0.05 + 0.5)
            << c.timeOut << ": the hand starts at its mark";
        // The time at which the hand first stands at each quarter mark, in turn.
        const float marks[] = {0, -90, -180, -270};
        std::vector<double> reached;
        double timeOutAt = -1;
        const int frames = int((4 * c.quarter + 1) * 60);
        for (int f = 0; f < frames; ++f) {
            g.player->frames(1);
            const double now = g.world->time().time;
            if (reached.size() < 4 && std::fabs(g.hand() - marks[reached.size()]) < 0.01f)
                reached.push_back(now);
            if (timeOutAt < 0 && g.timeOutShown()) timeOutAt = now;
        }
        ASSERT_EQ(reached.size(), 4u) << c.timeOut;
        for (size_t i = 1; i < 4; ++i)
            EXPECT_NEAR(reached[i] - reached[i - 1], c.quarter, 2.5 / 60) << c.timeOut << " " << i;
        EXPECT_GE(timeOutAt, reached[3]) << c.timeOut << ": no time-out before the last step";
        EXPECT_LE(timeOutAt, reached[3] + 2.5 / 60) << c.timeOut;
        EXPECT_TRUE(game::clock::isTimeRefuse) << c.timeOut;
    }
}

// A limit below 4 s leaves 0 s per quarter: the hand is through at once and the time is out.
TEST(LevelClock, ALimitBelowFourSecondsRunsOutAtOnceAndItsScreenIsTheTimeOutLook) {
    ClockGame g(3);
    ASSERT_TRUE(g.play("title\nchoose 1\n"));
    game::choiceSelect2::isNew = true;  // an ending reached earlier in this play
    g.player->frames(5);
    EXPECT_NEAR(g.hand(), -270, 0.5);
    ASSERT_TRUE(g.timeOutShown());
    const std::string over = kOver;
    EXPECT_TRUE(g.visible(over + "/en/timeOutTitle"));
    EXPECT_FALSE(g.at(over + "/en/successTitle").activeSelf());
    EXPECT_FALSE(g.at(over + "/en/failureTitle").activeSelf());
    for (const char* other : {"zh-Hans", "jap", "tw-Hans"})
        EXPECT_FALSE(g.at(over + "/" + other).activeSelf()) << other;
    EXPECT_FALSE(g.at(over + "/role/successRole").activeSelf());
    EXPECT_FALSE(g.visible(over + "/commandButton"));
    EXPECT_FALSE(g.visible(over + "/twoButton/backButton"));
    EXPECT_TRUE(g.visible(over + "/twoButton/restartButton"));
    EXPECT_TRUE(g.visible(over + "/twoButton/restartButton/new")) << "the badge follows isNew";
    EXPECT_EQ(g.at(over + "/bg").getComponent<rt::Image>()->color(),
              *rt::parseHexColor("#60BBDDFF"));
    EXPECT_EQ(g.at(over + "/bgShadow1").getComponent<rt::Image>()->color(),
              *rt::parseHexColor("#3B80ABFF"));
    // The time-out judges nothing and stores nothing.
    EXPECT_EQ(g.store->getInt("level", -1), -1);
    EXPECT_EQ(g.store->getString("achievementString").find('1'), std::string::npos);
    // The header and the item bar stay as they were.
    EXPECT_TRUE(g.at("Canvas/uiLayer/uiHeaderBg").activeSelf());
    EXPECT_TRUE(g.at("Canvas/uiLayer/itemLayer").activeSelf());
}

// Once the time has run out, an ending spot takes nothing: the player holds the doughnut over
// her while the time runs out and lets go after it; the doughnut goes back to its slot, nothing
// is judged and the time-out screen stays.
TEST(LevelClock, AfterTheTimeOutAnEndingSpotTakesNothing) {
    ClockGame g(12);
    ASSERT_TRUE(g.play("title\nchoose 1\ntap doughnutPick\nconfirm\n"));
    const rt::Vec2 from = rt::TestPlayer::screenPoint(g.at("itemDoughnut"));
    const rt::Vec2 to = rt::TestPlayer::screenPoint(g.at("sisMount"));
    rt::Input& input = g.player->input();
    input.queuePointer(rt::PointerAction::Down, from);
    g.player->frames(1);
    for (int step = 1; step <= 8; ++step) {
        input.queuePointer(rt::PointerAction::Move, from + (to - from) * (float(step) / 8));
        g.player->frames(1);
    }
    ASSERT_FALSE(g.timeOutShown()) << "the doughnut reached her in time";
    for (int f = 0; f < 60 * 13 && !g.timeOutShown(); ++f) g.player->frames(1);
    ASSERT_TRUE(g.timeOutShown());
    input.queuePointer(rt::PointerAction::Up, to);
    g.player->seconds(2.5);
    EXPECT_TRUE(g.visible("itemMount/slot0/itemDoughnut"));
    EXPECT_TRUE(g.timeOutShown()) << "no end screen over the time-out";
    EXPECT_EQ(g.store->getInt("level", -1), -1) << "no success stored";
    EXPECT_TRUE(g.visible("read"));
}

// Food accepted just before the time runs out is on its way to the eater (the brother carries it
// while the input blocker is up): it is judged as served, its own end screen comes, and the
// time-out screen never shows over it or before it.
TEST(LevelClock, AServeOnItsWayWhenTheTimeRunsOutIsJudgedAndNoTimeOutShows) {
    struct Case {
        const char* food;
        const char* before;  // the lines that bring the food into the bar
        const char* screen;
    };
    const Case cases[] = {
        {"itemTomatoSliced",
         "tap tomatoPick\nconfirm\ndrag itemTomato tomatoSpot\ntap knifePick\nconfirm\n"
         "drag itemKnife cuttingBoard\nwait 3.2\ntap snTomatoSliced\nconfirm\n",
         "success"},
        {"itemTomato", "tap tomatoPick\nconfirm\n", "failure"},
    };
    for (const Case& c : cases) {
        ClockGame g(90);
        g.withClock(2, 20);
        ASSERT_TRUE(g.play("title\nchoose 2\n")) << c.food;
        const double start = g.world->time().time;
        ASSERT_TRUE(g.play(c.before)) << c.food;
        // The drag takes a quarter of a second; the walk to the eater 1.5 s.
        g.player->seconds(20 - (g.world->time().time - start) - 0.8);
        ASSERT_TRUE(g.play(std::string("drag ") + c.food + " sisMount\n")) << c.food;
        ASSERT_FALSE(g.visible(kOver)) << c.food << ": served in time";
        for (int f = 0; f < 60 * 4; ++f) {
            g.player->frames(1);
            ASSERT_FALSE(g.timeOutShown())
                << c.food << ": a time-out " << g.world->time().time - start << " s in";
        }
        EXPECT_TRUE(g.play(std::string("expect screen ") + c.screen + "\n")) << c.food;
        EXPECT_FALSE(game::clock::isTimeRefuse) << c.food;
    }
}

// A level judged before its time runs out keeps its own end screen.
TEST(LevelClock, ALevelJudgedBeforeTheEndOfItsTimeShowsNoTimeOut) {
    ClockGame g(12);
    ASSERT_TRUE(
        g.play("title\nchoose 1\ntap doughnutPick\nconfirm\ndrag itemDoughnut sisMount\n"
               "wait 2.4\nexpect screen success\nwait 10\nexpect screen success\n"
               "expect hidden Canvas/uiLayer/overLayer/twoButton\n"
               "expect shown Canvas/uiLayer/overLayer/commandButton/nextButton\n"));
    EXPECT_FALSE(game::clock::isTimeRefuse);
}

// After a time-out, the way back to the level select leads to levels without a clock: their
// start clears the refusal, so they take serves.
TEST(LevelClock, ALevelWithoutAClockAfterATimeOutTakesServes) {
    ClockGame g(3);
    ASSERT_TRUE(
        g.play("title\nchoose 1\nwait 0.2\nexpect shown Canvas/uiLayer/overLayer/role/timeOutRole\n"
               "tap Canvas/uiLayer/overLayer/backButton\nwait 0.2\nchoose 2\n"));
    EXPECT_FALSE(game::clock::isTimeRefuse);
    EXPECT_TRUE(
        g.play("tap tomatoPick\nconfirm\ndrag itemTomato tomatoSpot\ntap knifePick\n"
               "confirm\ndrag itemKnife cuttingBoard\nwait 3.2\ntap snTomatoSliced\n"
               "confirm\ndrag itemTomatoSliced sisMount\nwait 4.2\n"
               "expect screen success\n"));
}

// The screen tint drifting toward the dusk is turned off (white on the next frame) by the start of
// a level, by an end screen and by the time-out screen, whichever comes first.
TEST(LevelClock, ALevelStartAnEndScreenAndTheTimeOutEachTurnTheTintOff) {
    struct Case {
        const char* name;
        int timeOut;
        const char* before;  // played before the tint is turned on
        const char* after;   // played while it drifts, up to the moment it must be off
    };
    const Case cases[] = {
        {"level start", 90, "title\n", "choose 1\n"},
        {"end screen", 90,
         "title\nchoose 1\ntap doughnutPick\nconfirm\ndrag itemDoughnut sisMount\n",
         "wait 2.4\nexpect screen success\n"},
        {"time-out", 12, "title\nchoose 1\n",
         "wait 12.1\nexpect shown Canvas/uiLayer/overLayer/role/timeOutRole\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClockGame g(c.timeOut);
        ASSERT_TRUE(g.play(c.before));
        game::ScreenTintFilter::cameraColor = true;
        g.player->seconds(1);
        EXPECT_LT(game::ScreenTintFilter::current(*g.world).r, 0.9f);
        EXPECT_TRUE(g.play(c.after));
        g.player->frames(1);
        EXPECT_FALSE(game::ScreenTintFilter::cameraColor);
        EXPECT_TRUE(g.play("expect tint #FFFFFFFF\n"));
        game::ScreenTintFilter::cameraColor = false;
    }
}

// The time-out screen shows the titles of the language of the moment, whatever the last end
// screen showed.
TEST(LevelClock, TheTimeOutTitlesFollowTheLanguageOfTheMoment) {
    ClockGame g(12, {{"tip2", "false"}, {"Language", "tw-Hans"}});
    ASSERT_TRUE(
        g.play("title\nchoose 1\ntap doughnutPick\nconfirm\ndrag itemDoughnut sisMount\n"
               "wait 2.4\nexpect screen success\n"
               "expect shown Canvas/uiLayer/overLayer/tw-Hans/successTitle\n"
               "tap Canvas/uiLayer/overLayer/backButton\nwait 0.2\n"
               "tap Canvas/gameChoiceLayer/backButton\n"
               // tw-Hans, then zh-Hans, then en.
               "tap Canvas/titleLayer/language/buttons/twButton\n"
               "tap Canvas/titleLayer/language/buttons/cnButton\n"
               "expect key Language en\ntitle\nchoose 1\nwait 12.2\n"
               "expect shown Canvas/uiLayer/overLayer/en/timeOutTitle\n"
               "expect hidden Canvas/uiLayer/overLayer/tw-Hans\n"));
}

}  // namespace
