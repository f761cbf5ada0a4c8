// The endings book of the main scene, played through taps: entry states and red dots, the
// reached and locked views, paging, the how-to texts and stored strings of odd shapes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/bootstrap.h"
#include "app/walkthrough.h"
#include "framework/choiceSelect2.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/store.h"
#include "platform/test_player.h"
#include "platform/texts.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/Localization.h"
#include "support/log_capture.h"
#include "support/main_scene.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDataDir = fs::path(GAME_BINARY_DIR) / "data";
constexpr const char* kBook = "Canvas/achievementLayer";

/// A memory store that counts the writes of each key, so that a needless rewrite shows.
class CountingStore final : public rt::Store {
public:
    explicit CountingStore(rt::StoreValues values = {}) : m_values(std::move(values)) {}

    bool hasKey(std::string_view key) const override { return m_values.hasKey(key); }
    std::string getString(std::string_view key, std::string_view def) const override {
        return m_values.getString(key, def);
    }
    int getInt(std::string_view key, int def) const override { return m_values.getInt(key, def); }
    void setString(std::string_view key, std::string_view value) override {
        ++m_writes[std::string(key)];
        m_values.setString(key, value);
    }
    void setInt(std::string_view key, int value) override {
        ++m_writes[std::string(key)];
        m_values.setInt(key, value);
    }
    void setValues(const rt::StoreValues& values) override {
        for (const auto& entry : values) ++m_writes[entry.first];
        m_values.setValues(values);
    }
    void deleteKey(std::string_view key) override { m_values.deleteKey(key); }
    void deleteAll() override { m_values.deleteAll(); }

    int writes(const std::string& key) const {
        auto it = m_writes.find(key);
        return it == m_writes.end() ? 0 : it->second;
    }
    /// Every key and value, to start the next run of the program from.
    rt::StoreValues values() const { return m_values.values(); }

private:
    rt::MemoryStore m_values;
    std::map<std::string, int> m_writes;
};

/// A string of 59 '0' with '1' at each of `set`.
std::string flags(std::initializer_list<int> set) {
    std::string s(59, '0');
    for (int i : set) s[size_t(i)] = '1';
    return s;
}

/// The error lines of `log` but the banner slot marker, which the advert manager logs at error
/// level when it loads the banner.
std::vector<std::string> faults(const testing_support::LogCapture& log) {
    std::vector<std::string> out;
    for (const std::string& line : log.errors())
        if (line.rfind("log-->", 0) != 0) out.push_back(line);
    return out;
}

/// The main scene with a store, and the taps that lead to the book.
class BookGame {
public:
    explicit BookGame(rt::StoreValues stored = {})
        : store(std::make_shared<CountingStore>(std::move(stored))) {
        game::GameOptions options;
        options.dataDir = kDataDir;
        options.store = store;
        // No rewarded video ever fills: the book's advert offer stays (the advert tests play it).
        options.advertScript.videoLoad = rt::AdvertStandIn::LoadOutcome::NoFill;
        std::string error;
        world = game::makeWorld(options, &error);
        if (!world) throw std::runtime_error("no world: " + error);
        player = std::make_unique<rt::TestPlayer>(*world);
        player->frames(1);
    }

    rt::Object& at(const std::string& path) const {
        rt::Object* o = game::findForWalk(*world, path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    bool visible(const std::string& path) const {
        rt::Object* o = game::findForWalk(*world, path);
        return o && rt::TestPlayer::isVisible(*o);
    }
    std::string textOf(const std::string& path) const { return rt::TestPlayer::textOf(at(path)); }
    /// Taps the object at `path`; fails the test when something else takes the tap.
    void tap(const std::string& path) {
        EXPECT_TRUE(player->tap(at(path)))
            << "the tap on " << path << " was taken by another object";
        player->frames(1);
    }

    /// Starts level 2 the way the level select does and lets it bind.
    void startLevel2() {
        testing_support::TempFolder temp("book-start");
        std::string report;
        ASSERT_TRUE(game::runWalkthrough(*world, temp.write("start.walk", "start 2\n"), report))
            << report;
    }
    /// From start-up into level 2 and back out to the level select through the settings panel.
    void toLevelSelect() {
        startLevel2();
        tap("Canvas/uiLayer/uiHeaderBg/settingButton");
        tap("Canvas/settingLayer/panel/backButton");
        ASSERT_TRUE(visible("Canvas/gameChoiceLayer"));
    }
    /// Opens the book with the level select's book button.
    void openFromLevelSelect() {
        toLevelSelect();
        tap("Canvas/gameChoiceLayer/openAchievementButton");
        ASSERT_TRUE(visible(kBook));
    }

    static std::string entryPath(int i) {
        return std::string(kBook) + "/pages/page" + std::to_string(i / 12 + 1) + "/" +
               std::to_string(i);
    }
    rt::Object& entry(int i) const { return at(entryPath(i)); }
    /// Taps page arrows until page `page` is on screen.
    void goToPage(int page) {
        for (int p = 1; p < page; ++p) {
            tap(std::string(kBook) + "/toRight");
            player->seconds(0.6);
        }
    }

    /// The voices of the click sound playing now.
    std::set<rt::VoiceId> clicks() const {
        std::set<rt::VoiceId> ids;
        for (auto& v : world->system<rt::AudioSystem>().headlessDevice()->voicesOf("0AnNiuUi"))
            ids.insert(v.id);
        return ids;
    }

    std::shared_ptr<CountingStore> store;
    std::unique_ptr<rt::World> world;
    std::unique_ptr<rt::TestPlayer> player;
};

/// The English texts of the game: a localized widget shows these, a plain one the key itself.
const rt::TextTable& english() {
    static const rt::TextTable table = [] {
        auto t = rt::TextResources(kDataDir / "texts").load("en");
        return t ? *t : rt::TextTable{};
    }();
    return table;
}

/// The object shows the text of `key`: the key in decimal, or its text in the current language.
::testing::AssertionResult showsKey(const rt::Object& o, int key) {
    const std::string text = rt::TestPlayer::textOf(o);
    const std::string k = std::to_string(key);
    if (text == k || text == english().get(k)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << o.path() << " shows '" << text << "', not key " << k;
}

// Reached entries show their picture button, with a red dot until they were viewed; the others
// show the locked cover. Labels count from NO.001; the last page holds 11 entries.
TEST(FrameworkBook, EntriesShowReachedAndLockedStates) {
    testing_support::LogCapture log;
    BookGame game({{"achievementString", flags({0, 5, 9, 12, 58})},
                   {"achievementRedString", flags({9, 12})}});
    game.openFromLevelSelect();
    EXPECT_TRUE(faults(log).empty()) << faults(log).front();

    const size_t perPage[] = {12, 12, 12, 12, 11};
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(game.at(std::string(kBook) + "/pages/page" + std::to_string(p + 1)).childCount(),
                  perPage[p])
            << "page " << p + 1;

    struct Case {
        int index;
        const char* label;
        bool reached;
        bool redDot;
    };
    const Case cases[] = {
        {0, "NO.001", true, true},    {1, "NO.002", false, false}, {5, "NO.006", true, true},
        {8, "NO.009", false, false},  {9, "NO.010", true, false},  {12, "NO.013", true, false},
        {57, "NO.058", false, false}, {58, "NO.059", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("entry " + std::to_string(c.index));
        rt::Object& e = game.entry(c.index);
        EXPECT_EQ(rt::TestPlayer::textOf(*e.find("Text")), c.label);
        EXPECT_EQ(rt::TestPlayer::isShown(*e.find("content")), c.reached);
        EXPECT_EQ(rt::TestPlayer::isShown(*e.find("question")), !c.reached);
        EXPECT_EQ(rt::TestPlayer::isShown(*e.find("content/redDot")), c.redDot);
    }
    EXPECT_EQ(game.textOf(std::string(kBook) + "/member"), "5");
    EXPECT_EQ(game.textOf(std::string(kBook) + "/allM"), "59");
}

// Opening a reached entry shows its title, number and illustration and removes its red dot for
// good: the viewed-string is written on the first opening only, and the dot stays away after a
// restart of the program.
TEST(FrameworkBook, OpeningAnEntryRemovesItsRedDotForGood) {
    rt::StoreValues after;
    {
        BookGame game({{"achievementString", flags({1, 5})}});
        game.openFromLevelSelect();
        const int writesBefore = game.store->writes("achievementRedString");

        game.tap(BookGame::entryPath(5) + "/content");
        game.player->seconds(0.6);
        const std::string yes = std::string(kBook) + "/yesMount";
        EXPECT_TRUE(game.visible(yes));
        EXPECT_EQ(game.textOf(yes + "/yesText"), "NO.006");
        EXPECT_TRUE(showsKey(game.at(yes + "/yesBottom/30"), 305));
        EXPECT_FLOAT_EQ(game.at(yes + "/yesBottom").localPosition().y, -310);
        EXPECT_TRUE(game.visible(yes + "/examples/example5"));
        for (int other : {1, 4, 6})
            EXPECT_FALSE(game.visible(yes + "/examples/example" + std::to_string(other)));
        EXPECT_FALSE(rt::TestPlayer::isShown(game.at(BookGame::entryPath(5) + "/content/redDot")));
        EXPECT_EQ(game.store->getString("achievementRedString", ""), flags({5}));
        EXPECT_EQ(game.store->writes("achievementRedString"), writesBefore + 1);

        game.tap(yes + "/closeYes");
        EXPECT_FALSE(game.visible(yes));
        EXPECT_FALSE(rt::TestPlayer::isShown(game.at(yes + "/examples/example5")));

        // Viewing it again changes nothing and writes nothing.
        game.tap(BookGame::entryPath(5) + "/content");
        game.tap(yes + "/closeYes");
        EXPECT_EQ(game.store->writes("achievementRedString"), writesBefore + 1);
        EXPECT_TRUE(rt::TestPlayer::isShown(game.at(BookGame::entryPath(1) + "/content/redDot")))
            << "the other reached entry keeps its dot";
        after = game.store->values();
    }
    BookGame restarted(after);
    restarted.openFromLevelSelect();
    EXPECT_FALSE(rt::TestPlayer::isShown(restarted.at(BookGame::entryPath(5) + "/content/redDot")));
    EXPECT_TRUE(rt::TestPlayer::isShown(restarted.at(BookGame::entryPath(1) + "/content/redDot")));
}

// A locked entry offers the advert until its how-to texts are unlocked; unlocked ones show
// texts 4xx and 5xx straight away, also in a new run of the program. Without an advert the
// offer stays and nothing is stored.
TEST(FrameworkBook, HowToTextsStayLockedUntilUnlocked) {
    const rt::StoreValues stored = {{"achievementAdString", flags({7})}};
    struct Case {
        int index;
        bool unlocked;
    };
    const Case cases[] = {{3, false}, {7, true}, {3, false}};
    BookGame game(stored);
    game.openFromLevelSelect();
    const std::string no = std::string(kBook) + "/noMount";
    for (const Case& c : cases) {
        SCOPED_TRACE("entry " + std::to_string(c.index));
        game.tap(BookGame::entryPath(c.index) + "/question");
        ASSERT_TRUE(game.visible(no));
        EXPECT_TRUE(showsKey(game.at(no + "/ui/30"), 300 + c.index));
        EXPECT_EQ(game.visible(no + "/ui/Button"), !c.unlocked);
        EXPECT_EQ(game.visible(no + "/ui/show"), c.unlocked);
        if (c.unlocked) {
            EXPECT_TRUE(showsKey(game.at(no + "/ui/show/40"), 400 + c.index));
            EXPECT_TRUE(showsKey(game.at(no + "/ui/show/50"), 500 + c.index));
        } else {
            testing_support::LogCapture log;
            game.tap(no + "/ui/Button");
            game.player->seconds(1);
            EXPECT_TRUE(log.hasError({"noTip"}));
            EXPECT_TRUE(game.visible(no + "/ui/Button")) << "no advert: the offer stays";
            EXPECT_EQ(game.store->getString("achievementAdString", ""), flags({7}));
        }
        game.tap(no + "/ui/closeNo");
        EXPECT_FALSE(game.visible(no));
    }
    EXPECT_EQ(game.store->writes("achievementAdString"), 0);

    BookGame restarted(game.store->values());
    restarted.openFromLevelSelect();
    restarted.tap(BookGame::entryPath(7) + "/question");
    EXPECT_TRUE(restarted.visible(no + "/ui/show"));
    EXPECT_FALSE(restarted.visible(no + "/ui/Button"));
}

// The arrows page through five pages; on page 1 the left arrow and on the last page the right
// arrow only play the click. The page dots follow the current page.
TEST(FrameworkBook, PagingStopsAtBothEnds) {
    BookGame game;
    game.openFromLevelSelect();
    auto pageX = [&](int page) {
        return game.at(std::string(kBook) + "/pages/page" + std::to_string(page)).localPosition().x;
    };
    auto currentDots = [&] {
        std::string lit;
        for (int d = 1; d <= 5; ++d) {
            rt::Object& dot = game.at(std::string(kBook) + "/numMount/dot" + std::to_string(d));
            const bool now = rt::TestPlayer::isShown(*dot.child(0));
            EXPECT_NE(now, rt::TestPlayer::isShown(*dot.child(1)))
                << "dot " << d << " shows one look";
            if (now) lit += std::to_string(d);
        }
        return lit;
    };
    auto tapArrowAtEnd = [&](const char* arrow, int page) {
        SCOPED_TRACE(arrow);
        const auto before = game.clicks();
        game.tap(std::string(kBook) + "/" + arrow);
        const auto after = game.clicks();
        EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](rt::VoiceId id) {
            return !before.count(id);
        })) << "the click plays";
        game.player->seconds(0.6);
        for (int p = 1; p <= 5; ++p) EXPECT_FLOAT_EQ(pageX(p), 640.0f * float(p - page));
        EXPECT_EQ(currentDots(), std::to_string(page));
    };

    tapArrowAtEnd("toLeft", 1);
    for (int page = 2; page <= 5; ++page) {
        game.tap(std::string(kBook) + "/toRight");
        game.player->seconds(0.6);
        EXPECT_FLOAT_EQ(pageX(page), 0) << "page " << page;
        EXPECT_EQ(currentDots(), std::to_string(page));
    }
    tapArrowAtEnd("toRight", 5);
    // The last page's entries are on screen and take taps.
    game.tap(BookGame::entryPath(58) + "/question");
    EXPECT_TRUE(game.visible(std::string(kBook) + "/noMount"));
    EXPECT_TRUE(showsKey(game.at(std::string(kBook) + "/noMount/ui/30"), 358));
    game.tap(std::string(kBook) + "/noMount/ui/closeNo");
    for (int page = 4; page >= 1; --page) {
        game.tap(std::string(kBook) + "/toLeft");
        game.player->seconds(0.6);
    }
    tapArrowAtEnd("toLeft", 1);
}

// A second arrow tap while the pages still move starts the next move at once; when everything
// has settled exactly the current page's dot is lit.
TEST(FrameworkBook, QuickArrowTapsLeaveOneCurrentDot) {
    BookGame game;
    game.openFromLevelSelect();
    game.tap(std::string(kBook) + "/toRight");
    game.tap(std::string(kBook) + "/toLeft");
    game.player->seconds(1);
    EXPECT_FLOAT_EQ(game.at(std::string(kBook) + "/pages/page1").localPosition().x, 0);
    for (int d = 1; d <= 5; ++d) {
        rt::Object& dot = game.at(std::string(kBook) + "/numMount/dot" + std::to_string(d));
        EXPECT_EQ(rt::TestPlayer::isShown(*dot.child(0)), d == 1) << "dot " << d;
        EXPECT_EQ(rt::TestPlayer::isShown(*dot.child(1)), d != 1) << "dot " << d;
        EXPECT_FLOAT_EQ(dot.child(0)->localScale().x, 1) << "dot " << d;
    }
}

// The settings panel shows the book without building it: a book first opened from there is
// built on its first showing, and its close button leaves the panel open.
TEST(FrameworkBook, BookFirstOpenedFromTheSettingsPanelIsBuilt) {
    BookGame game({{"achievementString", flags({1})}});
    game.startLevel2();
    game.tap("Canvas/uiLayer/uiHeaderBg/settingButton");
    game.tap("Canvas/settingLayer/panel/openAchievementButton");
    game.player->frames(1);
    ASSERT_TRUE(game.visible(kBook));
    EXPECT_EQ(game.at(std::string(kBook) + "/pages/page1").childCount(), 12u);
    EXPECT_TRUE(rt::TestPlayer::isShown(*game.entry(1).find("content")));
    game.tap(std::string(kBook) + "/closeAchievementButton");
    EXPECT_FALSE(game.visible(kBook));
    EXPECT_TRUE(game.visible("Canvas/settingLayer"));
}

// The settings panel pauses the game (time scale 0), and the book opened from it still works:
// its pages turn, its dots follow and a reached entry's panel slides up with its title.
TEST(FrameworkBook, TheBookOpenedFromThePausedSettingsPanelTurnsPagesAndShowsTitles) {
    BookGame game({{"achievementString", flags({1})}});
    game.startLevel2();
    game.tap("Canvas/uiLayer/uiHeaderBg/settingButton");
    game.tap("Canvas/settingLayer/panel/openAchievementButton");
    ASSERT_EQ(game.world->timeScale(), 0.0f);
    game.tap(std::string(kBook) + "/toRight");
    game.player->seconds(0.6);
    EXPECT_FLOAT_EQ(game.at(std::string(kBook) + "/pages/page1").localPosition().x, -640);
    EXPECT_FLOAT_EQ(game.at(std::string(kBook) + "/pages/page2").localPosition().x, 0);
    rt::Object& dot2 = game.at(std::string(kBook) + "/numMount/dot2");
    EXPECT_TRUE(rt::TestPlayer::isShown(*dot2.child(0)));
    EXPECT_FLOAT_EQ(dot2.child(0)->localScale().x, 1);
    game.tap(std::string(kBook) + "/toLeft");
    game.player->seconds(0.6);
    game.tap(BookGame::entryPath(1) + "/content");
    game.player->seconds(0.6);
    rt::Object& bottom = game.at(std::string(kBook) + "/yesMount/yesBottom");
    EXPECT_FLOAT_EQ(bottom.localPosition().y, -310);
    EXPECT_TRUE(game.visible(std::string(kBook) + "/yesMount/yesBottom/30"));
    EXPECT_EQ(game.world->timeScale(), 0.0f) << "the level stays paused";
}

// The book's page is dark: its entry numbers and counts are drawn light, the counts carry their
// localized label, the page arrows lie beside the outer columns, not over them, and the locked
// ending's offer says in words that it plays a video.
TEST(FrameworkBook, NumbersAndCountsAreReadableAndTheArrowsAndTheOfferClear) {
    BookGame game({{"achievementString", flags({1})}});
    game.openFromLevelSelect();
    auto light = [&](const std::string& path) {
        const rt::Color c = game.at(path).getComponent<rt::Text>()->color();
        return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b > 0.6f;
    };
    const std::string book = kBook;
    EXPECT_TRUE(light(BookGame::entryPath(0) + "/Text"));
    EXPECT_TRUE(light(book + "/member"));
    EXPECT_TRUE(light(book + "/allM"));
    EXPECT_TRUE(light(book + "/countLabel"));
    EXPECT_EQ(game.textOf(book + "/countLabel"), game::Localization::Get("171"));
    EXPECT_NE(game::Localization::Get("171"), "171");
    // Left and right edges of each thing in world space.
    auto span = [&](const std::string& path) {
        rt::Vec3 corners[4];
        game.at(path).worldCorners(corners);
        return std::pair<float, float>{corners[0].x, corners[2].x};
    };
    const auto left = span(book + "/toLeft"), right = span(book + "/toRight");
    for (int i = 0; i < 12; ++i) {
        for (const char* part : {"", "/Text", "/question", "/content"}) {
            const auto entry = span(BookGame::entryPath(i) + part);
            EXPECT_LE(left.second, entry.first) << i << part << " lies under the left arrow";
            EXPECT_GE(right.first, entry.second) << i << part << " lies under the right arrow";
        }
    }
    game.tap(BookGame::entryPath(0) + "/question");
    const std::string offer = book + "/noMount/ui/Button";
    ASSERT_TRUE(game.visible(offer));
    EXPECT_EQ(game.textOf(offer + "/label"), game::Localization::Get("174"));
    EXPECT_EQ(game.textOf(offer + "/offer"), game::Localization::Get("173"));
    EXPECT_NE(game::Localization::Get("174"), "174");
}

// Stored strings of the wrong length or with characters other than '0' and '1': only '1' counts,
// indices without an entry are skipped, and opening an entry changes its own character only.
TEST(FrameworkBook, OddStoredStringsAreReadWithinTheirBounds) {
    std::string reached = flags({2}) + std::string(11, '1');  // 70 characters
    reached[4] = 'x';
    reached[6] = '2';
    std::string viewed = flags({});
    viewed[2] = '*';
    viewed[10] = ' ';
    testing_support::LogCapture log;
    BookGame game({{"achievementString", reached}, {"achievementRedString", viewed}});
    game.openFromLevelSelect();
    EXPECT_TRUE(faults(log).empty()) << faults(log).front();
    EXPECT_TRUE(rt::TestPlayer::isShown(*game.entry(2).find("content")));
    EXPECT_TRUE(rt::TestPlayer::isShown(*game.entry(2).find("content/redDot")));
    for (int locked : {4, 6, 10})
        EXPECT_FALSE(rt::TestPlayer::isShown(*game.entry(locked).find("content"))) << locked;
    EXPECT_EQ(game.textOf(std::string(kBook) + "/allM"), "70");
    EXPECT_EQ(game.at(std::string(kBook) + "/pages/page5").childCount(), 11u);

    game.tap(BookGame::entryPath(2) + "/content");
    std::string expected = viewed;
    expected[2] = '1';
    EXPECT_EQ(game.store->getString("achievementRedString", ""), expected);
    EXPECT_EQ(game.store->getString("achievementString", ""), reached);
}

// Developer aid: while the book is shown, the W key logs the length of the stored reached-string.
TEST(FrameworkBook, WKeyLogsTheStoredLength) {
    BookGame game({{"achievementString", flags({}) + "0000"}});
    game.openFromLevelSelect();
    testing_support::LogCapture log;
    game.player->pressKey(rt::Key::W);
    EXPECT_NE(std::find(log.infos().begin(), log.infos().end(), "63"), log.infos().end());
}

}  // namespace

namespace {

// An ending reached before start-up has read the stored strings (the first frame of `init` not
// run yet) adds to the stored string instead of replacing it with a short one.
TEST(FrameworkBookStore, AnEndingReachedBeforeStartUpKeepsTheStoredOnes) {
    auto store = std::make_shared<rt::MemoryStore>();
    store->setString("achievementString", flags({0, 7}));
    store->setString("achievementRedString", flags({0}));
    std::string error;
    auto world = testing_support::mainScene(&error, store);
    ASSERT_TRUE(world) << error;
    // No frame has run: the start-up statics are still empty.
    game::choiceSelect2::achievementChange(3);
    game::choiceSelect2::achievementRedChange(7);
    EXPECT_EQ(store->getString("achievementString"), flags({0, 3, 7}));
    EXPECT_EQ(store->getString("achievementRedString"), flags({0, 7}));
    world->step(1.0 / 60);
    EXPECT_EQ(store->getString("achievementString"), flags({0, 3, 7}));
}

}  // namespace
