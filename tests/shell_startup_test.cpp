// Start-up through the bootstrap: stored settings on a first start and on later starts, the
// start-up cover, the logo fade and a bad main scene.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/widgets.h"
#include "shell/init.h"
#include "shell_fixture.h"
#include "support/log_capture.h"

namespace {

using shell_testing::GameSetup;
using shell_testing::ShellGame;

/// The shell scene plus the start-up cover and the logo over the title layer.
std::string startupScene() {
    std::string scene = shell_testing::shellScene();
    // Starts by continuing the Canvas child list and ends by opening the "sound" object again,
    // because the replaced text includes both the end of the Canvas and that opening.
    const std::string extra = R"(,
  {"name": "logo", "rect": [200, 200], "components": {"logo": {"logoN": "Canvas/logo",
     "titleLayer": "Canvas/titleLayer"}, "Image": {}}},
  {"name": "cover", "rect": {"anchor": "stretch"}, "components": {"Load": {}}}]},
 {"name": "sound")";
    // The search text must match `shellScene()` to the space and line break. If it isn't found,
    // `replace` throws std::out_of_range.
    scene.replace(scene.find("]},\n {\"name\": \"sound\""),
                  std::string("]},\n {\"name\": \"sound\"").size(), extra);
    return scene;
}

GameSetup setupWith(rt::StoreValues stored) {
    GameSetup s;
    s.mainScene = startupScene();
    s.templates["levels/one"] = shell_testing::kLevelOne;
    s.clips = {{"bgm1", 5.0}, {"0AnNiuUi", 0.2}};
    // These values are in the store before the game starts; an empty set stands for a first start.
    s.stored = std::move(stored);
    return s;
}

TEST(ShellStartup, FirstStartWritesOnlyItsKeysAndDefaults) {
    ShellGame game(setupWith({}));
    ASSERT_TRUE(game.world);
    game.player->frames(1);
    const std::string zeros(59, '0');
    // Compares the whole store, so one key too many fails as well as one missing.
    EXPECT_EQ(game.store->values(), (rt::StoreValues{{"iscomment", "false"},
                                                     {"Language", "en"},
                                                     {"achievementString", zeros},
                                                     {"achievementAdString", zeros},
                                                     {"achievementRedString", zeros}}));
    EXPECT_EQ(game::init::language, "en");
    // These four are "true" in memory only: the comparison above leaves no room for keys of theirs
    // in the store.
    for (const std::string* s :
         {&game::init::voice, &game::init::shake, &game::init::tip1, &game::init::tip2})
        EXPECT_EQ(*s, "true");
}

// A stored language of the game wins over the scene's default; one that is none of the four
// gives way to the default.
TEST(ShellStartup, TheStoredLanguageWinsOverTheSceneDefault) {
    struct Case {
        const char* stored;
        const char* expected;
    } cases[] = {{"jap", "jap"}, {"tw-Hans", "tw-Hans"}, {"klingon", "en"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case gets a new world and store, but the `init` strings are static and outlive
        // them. "klingon" runs after "tw-Hans", so a start that left the old value in place would
        // fail here.
        ShellGame game(setupWith({{"Language", c.stored}}));
        game.player->frames(1);
        // After start-up this holds the language in use, not the scene's default: a valid stored
        // value has replaced it.
        EXPECT_EQ(game::init::defaultIanguage, c.expected);
        EXPECT_EQ(game::init::language, c.expected);
        // For "klingon" the store itself is corrected to "en", so the bad value doesn't come back
        // on the next start.
        EXPECT_EQ(game.store->getString("Language"), c.expected);
    }
}

TEST(ShellStartup, StoredVoiceOffFlipsBothSwitchesAndSilencesEverySource) {
    ShellGame game(setupWith({{"Voice", "false"}}));
    game.player->frames(1);
    for (const char* sw :
         {"main/Canvas/settingLayer/voiceSwitch", "main/Canvas/settingLayer/voiceSwitch2"}) {
        SCOPED_TRACE(sw);
        EXPECT_FALSE(game.at(std::string(sw) + "/on").activeSelf());
        EXPECT_TRUE(game.at(std::string(sw) + "/off").activeSelf());
    }
    game.player->seconds(0.6);  // the logo fade ends and the title music starts
    auto music = game.audio().voicesOf("bgm1");
    // The music does start with the sound off. It's silent through a gain of 0, not because the
    // voice is missing.
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].gain, 0.0f);
    EXPECT_FALSE(game.audio().audible("bgm1"));
    // Sources that haven't played anything are checked too, since sounds started on them later
    // must also be silent.
    for (const char* s : {"bg", "st", "room1", "room2", "room3"})
        EXPECT_EQ(game.at(std::string("main/sound/") + s).getComponent<rt::AudioSource>()->volume(),
                  0.0f)
            << s;
    EXPECT_TRUE(game.at("main/Canvas/settingLayer/shakeSwitch/on").activeSelf())
        << "the vibration switches keep their scene look";
}

TEST(ShellStartup, ShortEndingsStringsArePaddedEachByItsOwnLength) {
    testing_support::LogCapture log;
    // 50 characters, 9 short of 59. The zeros go on the end, so the leading 1 keeps its index and
    // the entry it marks stays the same.
    const std::string fifty = "1" + std::string(49, '0');
    const std::string seventy(70, '1');
    ShellGame game(setupWith({{"achievementString", fifty},
                              {"achievementAdString", seventy},
                              {"achievementRedString", std::string(59, '1')}}));
    game.player->frames(1);
    EXPECT_EQ(game.store->getString("achievementString"), fifty + std::string(9, '0'));
    EXPECT_EQ(game::init::achievementString, fifty + std::string(9, '0'));
    EXPECT_TRUE(log.hasInfo({"old:50,new:59,add9"}));
    EXPECT_EQ(game::init::achievementAdString, seventy) << "a longer string stays as it is";
    EXPECT_EQ(game.store->getString("achievementAdString"), seventy);
    // Exactly 59 characters and all ones, so a single added or changed character would show.
    EXPECT_EQ(game::init::achievementRedString, std::string(59, '1'));
}

TEST(ShellStartup, CoverHidesAfterThreeSecondsAndTheLogoLeadsToTheTitle) {
    ShellGame game(setupWith({}));
    rt::Object& cover = game.at("main/Canvas/cover");
    rt::Object& logo = game.at("main/Canvas/logo");
    // The steps add up to 0.45, 0.55, 2.85 and 3.05 s. The logo must therefore give way between
    // the first two and the cover between the last two, which leaves some room for frame rounding
    // around the 3 s mark.
    game.player->seconds(0.45);
    EXPECT_TRUE(logo.activeSelf());
    EXPECT_FALSE(game.at("main/Canvas/titleLayer").activeSelf());
    EXPECT_TRUE(game.audio().voicesOf("bgm1").empty());
    game.player->seconds(0.1);
    EXPECT_FALSE(logo.activeSelf());
    EXPECT_TRUE(game.at("main/Canvas/titleLayer").activeSelf());
    ASSERT_EQ(game.audio().voicesOf("bgm1").size(), 1u);
    EXPECT_TRUE(game.audio().voicesOf("bgm1")[0].loop);
    game.player->seconds(2.3);
    EXPECT_TRUE(cover.activeSelf());
    game.player->seconds(0.2);
    EXPECT_FALSE(cover.activeSelf());
}

TEST(ShellStartup, ABadMainSceneGivesItsErrorAndNoWorld) {
    testing_support::LogCapture log;
    struct Case {
        const char* name;
        const char* text;  // nullptr: no main scene file at all
        const char* expected;
    };
    const Case cases[] = {
        {"missing", nullptr, "no main scene"},
        {"not json", "{ \"name\": ", "not valid JSON"},
        {"unknown component", R"({"name": "main", "components": {"noSuchThing": {}}})",
         "unknown component type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dir = std::filesystem::path(::testing::TempDir()) / "shell-bad-main";
        // The folder name is the same for all cases, so leftovers must go first: a main.json from
        // an earlier run would spoil the "missing" case.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "scenes");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before `makeWorld` reads it. With no text the scenes folder exists but stays
        // empty.
        if (c.text) std::ofstream(dir / "scenes" / "main.json") << c.text;
        game::GameOptions options;
        options.dataDir = dir;
        options.store = std::make_shared<rt::MemoryStore>();
        std::string error;
        EXPECT_EQ(game::makeWorld(options, &error), nullptr);
        // Only a part of the message is compared, so the error may carry further details around
        // it.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
