// Localization: the first lookup's language, lookups, switching, the localized text widget and
// the title's language switcher; bad text resources and stored languages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/bootstrap.h"
#include "app/walkthrough.h"
#include "platform/audio.h"
#include "platform/store.h"
#include "platform/test_player.h"
#include "shell/Localization.h"
#include "shell/init.h"
#include "shell_fixture.h"
#include "support/log_capture.h"
#include "support/main_scene.h"

namespace {

namespace fs = std::filesystem;
using testing_support::LogCapture;

const std::map<std::string, std::string> kTexts = {
    {"zh-Hans", "hello=你好\nbye=再见\n"},
    {"en", "hello=Hello\nbye=Bye\nmenu=Menu\nmenu Mobile=Menu (phone)\n"},
    {"jap", "hello=こんにちは\nbye=さようなら\n"},
    {"tw-Hans", "hello=你好（繁）\nbye=再見\n"},
};

/// Four localized texts (two of them hidden), a plain one, a font, the switcher with its logo
/// pictures and markers, the sound manager and init.
std::string scene(const std::string& defaultLanguage) {
    std::string markers, markerObjects;
    const char* shortNames[] = {"cn", "en", "jap", "tw"};
    for (int k = 0; k < 4; ++k) {
        for (int m = 1; m <= 3; ++m) {
            const std::string field = "language" + std::string(size_t(m), char('0' + k));
            const std::string name = std::string(shortNames[k]) + std::to_string(m);
            markers += ", \"" + field + "\": \"ui/markers/" + name + "\"";
            markerObjects += std::string(markerObjects.empty() ? "" : ", ") + R"({"name": ")" +
                             name + R"(", "active": )" + (k == 0 ? "true" : "false") + "}";
        }
    }
    return R"({"name": "main", "children": [
 {"name": "ui", "components": {"UiLanguage": {"logo": "ui/logo")" +
           markers + R"(}}, "children": [
  {"name": "logo", "children": [{"name": "zh-Hans"}, {"name": "en", "active": false},
                                {"name": "jap", "active": false}, {"name": "tw-Hans", "active": false}]},
  {"name": "markers", "children": [)" +
           markerObjects + R"(]},
  {"name": "font", "components": {"UIFont": {"UseFont": "rounded"}}},
  {"name": "hello", "components": {"LocalizationText": {"KeyString": "hello", "CustomFont": "ui/font"}}},
  {"name": "bye", "components": {"LocalizationText": {"KeyString": "bye"}}},
  {"name": "hiddenHello", "active": false, "components": {"LocalizationText": {"KeyString": "hello"}}},
  {"name": "plain", "components": {"LocalizationText": {"KeyString": "hello", "IsOpenLocalize": false, "text": "as written"}}}]},
 {"name": "sound", "components": {"soundManager": {}}, "children": [
  {"name": "bg", "components": {"AudioSource": {}}}, {"name": "st", "components": {"AudioSource": {}}},
  {"name": "room1", "components": {"AudioSource": {}}}, {"name": "room2", "components": {"AudioSource": {}}},
  {"name": "room3", "components": {"AudioSource": {}}}]},
 {"name": "setup", "components": {"init": {"aNum": 59, "defaultIanguage_": ")" +
           defaultLanguage + R"("}}}]})";
}

struct LocalizationGame {
    explicit LocalizationGame(const std::string& defaultLanguage = "en",
                              rt::StoreValues stored = {},
                              std::map<std::string, std::string> texts = kTexts)
        : game([&] {
              shell_testing::GameSetup s;
              s.mainScene = scene(defaultLanguage);
              s.clips = {{"0AnNiuUi", 0.3}};
              s.texts = std::move(texts);
              s.stored = std::move(stored);
              return s;
          }()) {}
    game::LocalizationText& widget(const std::string& name) const {
        return *game.at("main/ui/" + name).getComponent<game::LocalizationText>();
    }
    /// The text the widget draws.
    std::string shows(const std::string& name) const { return widget(name).text(); }
    /// The text stored in the widget (what a switch last set).
    std::string stored(const std::string& name) const { return widget(name).rt::Text::text(); }
    game::UiLanguage& switcher() const {
        return *game.at("main/ui").getComponent<game::UiLanguage>();
    }
    bool shown(const std::string& path) const { return game.at("main/ui/" + path).activeSelf(); }
    size_t clicks() const { return game.audio().voicesOf("0AnNiuUi").size(); }
    std::string language() const { return game.store->getString("Language", "(none)"); }

    shell_testing::ShellGame game;
};

// The language of the first lookup, and the lookup itself, before anything has switched.
TEST(Localization, FirstLookupLoadsTheStoredLanguageAndAnswersByTheLookupRules) {
    struct Case {
        const char* what;
        std::optional<std::string> storedLanguage;
        const char* key;
        const char* expected;
        std::string languageAfter;  // the stored "Language" after the lookup; "(none)": deleted
    };
    const Case cases[] = {
        {"stored language", "jap", "hello", "こんにちは", "jap"},
        {"nothing stored: English", std::nullopt, "hello", "Hello", "en"},
        {"a Mobile text wins", std::nullopt, "menu", "Menu (phone)", "en"},
        {"a missing key shows itself", "en", "nothing", "nothing", "en"},
        {"a language without a resource: keys", "fr", "hello", "hello", "fr"},
        {"a path for a language reads no file", "../en", "hello", "hello", "../en"},
        {"an empty language with no texts deletes the key", "", "hello", "hello", "(none)"},
    };
    for (const Case& c : cases) {
        rt::StoreValues stored;
        if (c.storedLanguage) stored["Language"] = *c.storedLanguage;
        LocalizationGame g("en", stored);
        // No frame has run: the switcher has not applied the start-up language yet.
        EXPECT_EQ(game::Localization::Get(c.key), c.expected) << c.what;
        EXPECT_EQ(g.language(), c.languageAfter) << c.what;
        // Later lookups keep the language the first one chose.
        g.game.store->setString("Language", "jap");
        EXPECT_EQ(game::Localization::Get(c.key), c.expected) << c.what;
    }
}

TEST(Localization, SwitchingToALanguageWithoutResourceKeepsTheTextsButNamesTheNewCode) {
    LocalizationGame g("en");
    g.game.player->frames(1);
    ASSERT_EQ(g.shows("hello"), "Hello");
    LogCapture log;
    game::Localization::SwitchLanguage("fr");
    EXPECT_EQ(g.shows("hello"), "Hello");
    EXPECT_EQ(game::Localization::mLanguage, "fr");
    EXPECT_EQ(g.language(), "fr");
    EXPECT_TRUE(log.hasError({"fr.txt", "no such text resource"}));
    // The next start has no texts for "fr": every lookup shows its key.
    game::Localization::resetStatics();
    game::Localization::attach(g.widget("hello"));
    EXPECT_EQ(game::Localization::Get("hello"), "hello");
}

// Enabled widgets are told at once; hidden ones are not, and read the current text when shown.
TEST(Localization, ASwitchRefreshesEnabledWidgetsAndHiddenOnesReadTheTextWhenShown) {
    LocalizationGame g("en");
    g.game.player->frames(1);
    game::Localization::SwitchLanguage("jap");
    EXPECT_EQ(g.stored("hello"), "こんにちは");
    EXPECT_EQ(g.stored("bye"), "さようなら");
    EXPECT_EQ(g.stored("hiddenHello"), "") << "a hidden widget is not subscribed";
    g.game.at("main/ui/hiddenHello").setActive(true);
    EXPECT_EQ(g.shows("hiddenHello"), "こんにちは");
    g.game.at("main/ui/bye").setActive(false);
    game::Localization::SwitchLanguage("zh-Hans");
    EXPECT_EQ(g.stored("bye"), "さようなら") << "unsubscribed while hidden";
    EXPECT_EQ(g.shows("bye"), "再见") << "but reads the current text";
    EXPECT_EQ(g.stored("hiddenHello"), "你好");
    // A widget with localization off is a plain text.
    EXPECT_EQ(g.shows("plain"), "as written");
    // The custom font replaces the widget's own.
    EXPECT_EQ(g.widget("hello").font(), "rounded");
    EXPECT_EQ(g.widget("bye").font(), "");
}

// The store stays reachable when the localized texts that were made last are gone (a level's).
TEST(Localization, ASwitchIsStoredAfterTheLocalizedTextsHaveGone) {
    LocalizationGame g("en");
    g.game.player->frames(1);
    for (const char* name : {"hello", "bye", "hiddenHello", "plain"})
        g.game.at(std::string("main/ui/") + name).destroy();
    g.game.player->frames(1);
    g.switcher().ChangeJap();
    EXPECT_EQ(g.language(), "jap");
}

TEST(Localization, TheSwitcherAppliesTheStartLanguageSilentlyAndEachButtonClicks) {
    LocalizationGame g("jap");
    g.game.player->frames(1);
    EXPECT_EQ(g.clicks(), 0u) << "the start-up change makes no click";
    EXPECT_EQ(game::init::language, "jap");
    EXPECT_EQ(g.shows("hello"), "こんにちは");
    EXPECT_TRUE(g.shown("logo/jap"));
    EXPECT_FALSE(g.shown("logo/zh-Hans"));
    // jap's markers shown, en's (the one before it) hidden, zh-Hans's left as the scene had them.
    for (int m = 1; m <= 3; ++m) {
        EXPECT_TRUE(g.shown("markers/jap" + std::to_string(m)));
        EXPECT_FALSE(g.shown("markers/en" + std::to_string(m)));
        EXPECT_TRUE(g.shown("markers/cn" + std::to_string(m)));
    }
    g.switcher().ChangeTws();
    EXPECT_EQ(g.clicks(), 1u);
    EXPECT_EQ(g.stored("hello"), "你好（繁）");
    EXPECT_EQ(g.language(), "tw-Hans");
    EXPECT_TRUE(g.shown("markers/tw1"));
    EXPECT_FALSE(g.shown("markers/jap1"));
    g.switcher().ChangeCN();
    EXPECT_FALSE(g.shown("markers/tw2")) << "zh-Hans hides the markers of tw-Hans";
    EXPECT_TRUE(g.shown("markers/cn2"));
    EXPECT_TRUE(g.shown("logo/zh-Hans"));
    EXPECT_FALSE(g.shown("logo/tw-Hans"));
    g.switcher().setButtonFalse();
    for (const char* m : {"cn1", "en1", "jap1"}) EXPECT_FALSE(g.shown(std::string("markers/") + m));
}

TEST(Localization, AStartLanguageThatIsNoneOfTheFourChangesNothingAtStart) {
    LocalizationGame g("klingon");
    g.game.player->frames(1);
    EXPECT_EQ(g.clicks(), 0u);
    EXPECT_TRUE(g.shown("logo/zh-Hans")) << "the scene's look stays";
    EXPECT_TRUE(g.shown("markers/cn1"));
    // init stores its start language; the first lookup then finds no resource of that name.
    EXPECT_EQ(g.language(), "klingon");
    EXPECT_EQ(g.shows("hello"), "hello");
}

// Resources that are not what the format says: no crash, the good lines are read, and the log
// names the resource and the line.
TEST(Localization, BrokenResourcesAreLoggedWithTheirLineAndTheirGoodLinesStillRead) {
    struct Case {
        const char* what;
        std::string resource;
        const char* expectHello;  // what "hello" shows
        std::vector<std::string> logged;
    };
    const std::string longLine = "long=" + std::string(1 << 20, 'x');
    const Case cases[] = {
        {"not UTF-8 (Latin-1 bytes)",
         "hello=Hello\nbad=caf\xE9\n",
         "Hello",
         {"texts/en.txt", "line 2", "not UTF-8"}},
        {"UTF-16",
         std::string("\xFF\xFE"
                     "h\0e\0l\0l\0o\0=\0H\0i\0",
                     18),
         "hello",
         {"texts/en.txt", "line 1", "not UTF-8"}},
        {"a line of 1 MB",
         "hello=Hello\n" + longLine + "\nbye=Bye\n",
         "Hello",
         {"texts/en.txt", "line 2", "longer than"}},
        {"empty", "", "hello", {"texts/en.txt", "line 1", "empty"}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        LocalizationGame g("en", {}, {{"en", c.resource}});
        g.game.player->frames(1);
        EXPECT_EQ(g.shows("hello"), c.expectHello) << c.what;
        EXPECT_EQ(game::Localization::Get("long"), "long") << c.what;
        bool found = false;
        for (const std::string& line : log.errors()) {
            bool all = true;
            for (const std::string& part : c.logged) all = all && line.find(part) != line.npos;
            found = found || all;
        }
        EXPECT_TRUE(found) << c.what;
    }
}

// The stored language names a resource; a crafted one must not reach a file outside the texts.
TEST(Localization, AStoredLanguageOutsideTheTextsFolderReadsNothing) {
    LocalizationGame g("en", {{"Language", "../scenes/main"}});
    std::ofstream(g.game.dir / "secret.txt") << "hello=secret\n";
    LogCapture log;
    g.game.player->frames(1);
    // init keeps the stored code as its start language; it is none of the four.
    EXPECT_EQ(game::init::language, "../scenes/main");
    EXPECT_EQ(g.shows("hello"), "hello");
    EXPECT_TRUE(log.hasError({"not a text resource name"}));
    // The language buttons still bring the texts back.
    g.switcher().ChangeEN();
    EXPECT_EQ(g.shows("hello"), "Hello");
    EXPECT_EQ(g.language(), "en");
}

// A damaged store may hold any value as the language: the lines that report it quote an excerpt
// with its length, never the whole value.
TEST(Localization, AHugeStoredLanguageIsQuotedShortInTheLog) {
    struct Case {
        const char* what;
        std::string language;
        const char* error;
    } cases[] = {
        // Too long a name for the system: said as such, not as a missing file.
        {"letters only", std::string(1 << 20, 'x'), "File name too long"},
        {"not a name", std::string(1 << 20, '/'), "not a text resource name"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        LocalizationGame g("en", {{"Language", c.language}});
        g.game.player->frames(1);
        EXPECT_EQ(g.shows("hello"), "hello");
        EXPECT_TRUE(log.hasError({c.error, " bytes)"}));
        for (const auto* lines : {&log.errors(), &log.infos()})
            for (const std::string& line : *lines)
                EXPECT_LT(line.size(), 600u) << line.substr(0, 80);
    }
}

}  // namespace

namespace {

// On the real main scene: switching to English on the title clicks, shows English everywhere at
// once with the English logo, and the next start begins in English.
TEST(Localization, SwitchingToEnglishOnTheTitleShowsEnglishAtOnceAndAtTheNextStart) {
    auto store = std::make_shared<rt::MemoryStore>(rt::StoreValues{{"Language", "zh-Hans"}});
    auto makeGame = [&] {
        std::string error;
        auto world = testing_support::mainScene(&error, store);
        EXPECT_TRUE(world) << error;
        return world;
    };
    const rt::TextTable english =
        *rt::TextResources(fs::path(GAME_BINARY_DIR) / "data" / "texts").load("en");
    const rt::TextTable chinese =
        *rt::TextResources(fs::path(GAME_BINARY_DIR) / "data" / "texts").load("zh-Hans");
    auto at = [](rt::World& w, const std::string& path) -> rt::Object& {
        return *game::findForWalk(w, path);
    };
    {
        auto world = makeGame();
        rt::TestPlayer player(*world);
        player.seconds(3.2);
        EXPECT_EQ(rt::TestPlayer::textOf(at(*world, "Canvas/titleLayer/tapToStart")),
                  chinese.get("101"));
        auto* device = world->system<rt::AudioSystem>().headlessDevice();
        const size_t clicks = device->voicesOf("0AnNiuUi").size();
        ASSERT_TRUE(player.tap(at(*world, "Canvas/titleLayer/language/buttons/cnButton")));
        player.frames(1);
        EXPECT_EQ(device->voicesOf("0AnNiuUi").size(), clicks + 1);
        // Every shown localized text reads English; the tap-to-start text was told at once.
        std::vector<game::LocalizationText*> texts;
        world->root().getComponentsInChildren<game::LocalizationText>(texts);
        ASSERT_FALSE(texts.empty());
        for (auto* t : texts) EXPECT_EQ(t->text(), english.get(t->KeyString)) << t->object().path();
        EXPECT_EQ(at(*world, "Canvas/titleLayer/tapToStart")
                      .getComponent<game::LocalizationText>()
                      ->rt::Text::text(),
                  english.get("101"));
        EXPECT_TRUE(at(*world, "Canvas/titleLayer/logo/en").activeSelf());
        EXPECT_FALSE(at(*world, "Canvas/titleLayer/logo/zh-Hans").activeSelf());
        EXPECT_EQ(store->getString("Language"), "en");
    }
    auto world = makeGame();
    rt::TestPlayer player(*world);
    player.frames(1);
    EXPECT_EQ(game::init::language, "en");
    EXPECT_EQ(rt::TestPlayer::textOf(at(*world, "Canvas/titleLayer/tapToStart")),
              english.get("101"));
}

}  // namespace
