// The title screen and the level select on the real main scene, played through pointer input:
// the page the select opens on, the pulse and the locks from the stored progress, arrows and
// swipes, level buttons, the endings book's ways in and out, the gift button's loop, the title
// character and the privacy-policy button.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/bootstrap.h"
#include "app/walkthrough.h"
#include "platform/audio.h"
#include "platform/random.h"
#include "platform/store.h"
#include "platform/test_player.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/choiceMenu.h"
#include "shell/choiceSelect.h"
#include "shell/titleMenu.h"
#include "shell_fixture.h"
#include "support/log_capture.h"
#include "support/main_scene.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::LogCapture;

constexpr const char* kSelect = "Canvas/gameChoiceLayer";

class TitleGame {
public:
    explicit TitleGame(rt::StoreValues stored = {}) {
        store = std::make_shared<rt::MemoryStore>(std::move(stored));
        std::string error;
        world = testing_support::mainScene(&error, store);
        EXPECT_TRUE(world) << error;
        player = std::make_unique<rt::TestPlayer>(*world);
        // The logo fade and the start-up cover.
        player->seconds(3.2);
    }

    rt::Object& at(const std::string& path) const {
        rt::Object* o = game::findForWalk(*world, path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    bool visible(const std::string& path) const { return rt::TestPlayer::isVisible(at(path)); }
    bool shown(const std::string& path) const { return rt::TestPlayer::isShown(at(path)); }
    /// Taps the object at `path` and lets a frame pass; fails when another object takes it.
    void tap(const std::string& path) {
        EXPECT_TRUE(player->tap(at(path)))
            << "the tap on " << path << " was taken by another object";
        player->frames(1);
    }
    void openSelect() {
        tap("Canvas/titleLayer");
        ASSERT_TRUE(visible(kSelect));
    }
    game::choiceSelect& select() const { return *at(kSelect).getComponent<game::choiceSelect>(); }
    rt::Object& button(int level) const {
        return at(std::string(kSelect) + "/PageMount/page" + std::to_string((level - 1) / 12 + 1) +
                  "/level" + std::to_string(level));
    }
    bool locked(int level) const {
        return shown(std::string(kSelect) + "/PageMount/page" +
                     std::to_string((level - 1) / 12 + 1) + "/lock" + std::to_string(level));
    }
    float pageX() const { return at(std::string(kSelect) + "/PageMount").localPosition().x; }
    /// Whether dot `d` (1-based) shows its current-page look.
    bool dotNow(int d) const {
        rt::Object& dot = at(std::string(kSelect) + "/numMount/dot" + std::to_string(d));
        return dot.child(0)->activeSelf() && !dot.child(1)->activeSelf();
    }
    size_t clicks() const {
        return world->system<rt::AudioSystem>().headlessDevice()->voicesOf("0AnNiuUi").size();
    }

    std::shared_ptr<rt::MemoryStore> store;
    std::unique_ptr<rt::World> world;
    std::unique_ptr<rt::TestPlayer> player;
};

// The level select opens on the page of the next level to play, whose button pulses, with the
// locks of the levels reached hidden; stored values outside 0 .. 30 count as the nearest end, so
// level 1 is always open. A value that is not a number reads as missing.
TEST(TitleSelect, OpensOnTheNextLevelsPageWithItsPulseAndTheLocksOfTheStoredProgress) {
    struct Case {
        const char* what;
        std::optional<rt::StoreValue> level;
        int pulsing;
        int page;
        int openLocks;  // locks of levels 1 .. openLocks hidden, the others shown
        std::optional<int> levelOpen = std::nullopt;  // the record of the locks once hidden
    };
    const Case cases[] = {
        {"the largest number", 2147483647, 30, 3, 30},
        {"the smallest number", -2147483647 - 1, 1, 1, 1},
        {"one cleared, every level once shown open", 1, 2, 1, 30, 29},
        {"twelve cleared, twenty once shown open", 12, 13, 2, 20, 19},
        {"twenty cleared, twelve once shown open", 20, 21, 2, 21, 11},
        {"a record out of range", 3, 4, 1, 30, 1000},
        {"fresh install: every lock open", std::nullopt, 1, 1, 30},
        {"twelve cleared", 12, 13, 2, 13},
        {"29 cleared", 29, 30, 3, 30},
        {"all cleared", 30, 30, 3, 30},
        {"just above 30", 31, 30, 3, 30},
        {"above 30", 99, 30, 3, 30},
        {"just below 0", -1, 1, 1, 1},
        {"below 0", -5, 1, 1, 1},
        {"none cleared, stored", 0, 1, 1, 1},
        {"a text, not a number", std::string("12"), 1, 1, 30},
    };
    for (const Case& c : cases) {
        rt::StoreValues stored;
        if (c.level) stored["level"] = *c.level;
        if (c.levelOpen) stored["levelOpen"] = *c.levelOpen;
        TitleGame g(stored);
        g.openSelect();
        EXPECT_FALSE(g.visible("Canvas/titleLayer")) << c.what;
        EXPECT_EQ(g.select().roomNow, c.page) << c.what;
        EXPECT_FLOAT_EQ(g.pageX(), -640.0f * float(c.page - 1)) << c.what;
        for (int d = 1; d <= 3; ++d) EXPECT_EQ(g.dotNow(d), d == c.page) << c.what << " dot " << d;
        g.player->seconds(0.3);
        for (int level = 1; level <= 30; ++level) {
            const float scale = g.button(level).localScale().x;
            if (level == c.pulsing)
                EXPECT_LT(scale, 0.99f) << c.what << ": level " << level << " does not pulse";
            else
                EXPECT_FLOAT_EQ(scale, 1) << c.what << ": level " << level;
            EXPECT_EQ(g.locked(level), level > c.openLocks) << c.what << ": lock " << level;
        }
    }
}

// A level the select once showed open stays open at later starts: a fresh install opens every
// level, and its first win (stored "level" 1) must not lock levels 3 .. 30 again.
TEST(TitleSelect, LevelsOnceShownOpenStayOpenAfterTheFirstWin) {
    int record = -1;
    {
        TitleGame fresh;
        fresh.openSelect();
        for (int level = 1; level <= 30; ++level) EXPECT_FALSE(fresh.locked(level)) << level;
        record = fresh.store->getInt("levelOpen", -1);
    }
    TitleGame next({{"level", 1}, {"levelOpen", record}});
    next.openSelect();
    for (int level = 1; level <= 30; ++level) EXPECT_FALSE(next.locked(level)) << level;
}

TEST(TitleSelect, ArrowsAndSwipesTurnOnePageAndNothingIsTurnedDuringAMoveOrPastTheEnds) {
    TitleGame g;
    g.openSelect();
    const std::string right = std::string(kSelect) + "/toRight";
    const std::string left = std::string(kSelect) + "/toLeft";

    size_t before = g.clicks();
    g.tap(left);
    EXPECT_EQ(g.clicks(), before + 1) << "the refused arrow still clicks";
    EXPECT_EQ(g.select().roomNow, 1);

    g.tap(right);
    g.tap(right);  // while the page still moves
    EXPECT_EQ(g.select().roomNow, 2);
    EXPECT_EQ(g.clicks(), before + 3);
    g.player->seconds(0.6);
    EXPECT_FLOAT_EQ(g.pageX(), -640);
    EXPECT_TRUE(g.dotNow(2));
    EXPECT_FALSE(g.dotNow(1));

    // A swipe to the left brings the next page, one to the right the previous one; a short one
    // is no swipe.
    rt::Object& page = g.at(std::string(kSelect) + "/PageMount/page2/level14");
    g.player->swipe(page, {-200, 0});
    g.player->seconds(0.6);
    EXPECT_EQ(g.select().roomNow, 3);
    EXPECT_FLOAT_EQ(g.pageX(), -1280);
    g.tap(right);
    EXPECT_EQ(g.select().roomNow, 3) << "no page after the last";
    g.player->swipe(g.at(std::string(kSelect) + "/PageMount/page3/level26"), {-40, 0});
    g.player->seconds(0.6);
    EXPECT_EQ(g.select().roomNow, 3);
    g.player->swipe(g.at(std::string(kSelect) + "/PageMount/page3/level26"), {200, 0});
    g.player->seconds(0.6);
    EXPECT_EQ(g.select().roomNow, 2);
    EXPECT_FLOAT_EQ(g.pageX(), -640);
    EXPECT_TRUE(g.dotNow(2));
    EXPECT_FALSE(g.dotNow(3));
}

// The book opened and closed while a page turn still runs: the level select comes back on the
// next level's page, and the dots of the cut-short turn do not change afterwards.
TEST(TitleSelect, APageTurnCutShortByTheBookLeavesOneCurrentDot) {
    TitleGame g({{"level", 30}});
    g.openSelect();
    ASSERT_EQ(g.select().roomNow, 3);
    g.tap(std::string(kSelect) + "/toLeft");
    g.tap(std::string(kSelect) + "/openAchievementButton");
    g.tap("Canvas/achievementLayer/closeAchievementButton");
    g.player->seconds(1);
    EXPECT_EQ(g.select().roomNow, 3);
    EXPECT_FLOAT_EQ(g.pageX(), -1280);
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(g.dotNow(d), d == 3) << "dot " << d;
    rt::Object& dots = g.at(std::string(kSelect) + "/numMount");
    for (size_t d = 0; d < dots.childCount(); ++d)
        EXPECT_FLOAT_EQ(dots.child(d)->child(0)->localScale().x, 1) << "dot " << d + 1;
}

TEST(TitleSelect, ALockTakesTheTapOfItsLevelButNotTheSwipe) {
    TitleGame g({{"level", 0}});
    g.openSelect();
    ASSERT_TRUE(g.locked(5));
    const std::string lock = std::string(kSelect) + "/PageMount/page1/lock5";
    g.tap(lock);
    EXPECT_TRUE(g.visible(kSelect));
    EXPECT_EQ(g.at("Canvas/gameLayer").childCount(), 0u);
    g.player->swipe(g.at(lock), {-200, 0});
    g.player->seconds(0.6);
    EXPECT_EQ(g.select().roomNow, 2);
}

TEST(TitleSelect, ALevelButtonHidesTheSelectAndStartsItsLevelAndAnUnbuiltOneStaysLogged) {
    TitleGame g;
    g.openSelect();
    // The first level whose scene is not built yet, on whichever page it stands (twelve a page).
    const auto& list = g.at(kSelect).getComponent<game::choiceMenu>()->levelList;
    size_t unbuilt = 0;
    while (unbuilt < list.size() && !list[unbuilt].empty()) ++unbuilt;
    if (unbuilt < list.size()) {
        const int page = int(unbuilt / 12) + 1;
        for (int turn = 1; turn < page; ++turn) {
            g.tap(std::string(kSelect) + "/toRight");
            g.player->seconds(0.6);
        }
        LogCapture log;
        g.tap(std::string(kSelect) + "/PageMount/page" + std::to_string(page) + "/level" +
              std::to_string(unbuilt + 1));
        EXPECT_TRUE(g.visible(kSelect)) << "the player stays on the level select";
        EXPECT_TRUE(log.hasError({"levelList[" + std::to_string(unbuilt) + "]", "not set"}));
        EXPECT_EQ(g.at("Canvas/gameLayer").childCount(), 0u);
        g.player->seconds(0.3);
        EXPECT_LT(g.button(1).localScale().x, 0.99f) << "the pulse goes on";
        for (int turn = 1; turn < page; ++turn) {
            g.tap(std::string(kSelect) + "/toLeft");
            g.player->seconds(0.6);
        }
    }
    g.tap(std::string(kSelect) + "/PageMount/page1/level2");
    EXPECT_FALSE(g.visible(kSelect));
    rt::Object& layer = g.at("Canvas/gameLayer");
    ASSERT_EQ(layer.childCount(), 1u);
    EXPECT_EQ(layer.child(0)->name(), "level2");
    // The pulse stopped where it was; the next showing starts from scale 1.
    const float kept = g.button(1).localScale().x;
    g.player->seconds(0.3);
    EXPECT_FLOAT_EQ(g.button(1).localScale().x, kept);
    // A tap beside the level's objects reaches nothing of the hidden select.
    g.player->tapAt(rt::TestPlayer::screenPoint(g.button(1)));
    g.player->frames(2);
    EXPECT_EQ(layer.childCount(), 1u);
    EXPECT_EQ(layer.child(0)->name(), "level2");
}

// A level button looks like what it leads to: the level select shows the "coming soon" badge on
// exactly the buttons whose level has no scene in the level list and greys them, and every built
// level's button has the open look of level 1's. The look follows the list alone: a level that
// gains or loses its entry changes its button at the next showing.
TEST(TitleSelect, OnlyUnbuiltLevelsShowComingSoon) {
    TitleGame g;
    ASSERT_NO_FATAL_FAILURE(g.openSelect());
    auto* menu = g.at(kSelect).getComponent<game::choiceMenu>();
    ASSERT_EQ(menu->levelList.size(), 30u);
    const auto built = rt::parseHexColor(game::choiceMenu::kBuiltLevelColour);
    const auto unbuilt = rt::parseHexColor(game::choiceMenu::kUnbuiltLevelColour);
    ASSERT_TRUE(built && unbuilt);
    auto check = [&] {
        for (int level = 1; level <= 30; ++level) {
            SCOPED_TRACE("level " + std::to_string(level));
            const bool ready = !menu->levelList[size_t(level - 1)].empty();
            rt::Object* soon = g.button(level).find("soon");
            ASSERT_TRUE(soon);
            EXPECT_EQ(soon->activeSelf(), !ready);
            EXPECT_EQ(g.button(level).getComponent<rt::Image>()->color(), ready ? *built : *unbuilt);
        }
    };
    check();
    std::swap(menu->levelList[0], menu->levelList[15]);
    menu->showBuiltLevels();
    check();
}

// Every page's buttons take their taps where they are drawn once the page is turned to: the
// first and last level of each page start (a built level's scene stands in for unbuilt ones).
TEST(TitleSelect, ALevelStartsFromEveryPage) {
    for (int level : {1, 12, 13, 24, 25, 30}) {
        TitleGame g({{"level", 30}, {"tip2", "false"}});
        testing_support::TempFolder temp("title-page");
        const fs::path walk = temp.path() / "page.walk";
        const std::string n = std::to_string(level);
        std::ofstream(walk) << "template " << n << " test/clock\ntitle\nchoose " << n
                            << "\nexpect shown Canvas/gameLayer/level" << n << "\n";
        std::string report;
        EXPECT_TRUE(game::runWalkthrough(*g.world, walk, report)) << level << ": " << report;
        EXPECT_FALSE(g.visible(kSelect)) << level;
    }
}

TEST(TitleSelect, BackToTheTitleAndTheBooksWaysInAndOut) {
    TitleGame g;
    // The book from the title closes back to the title, whether or not the level select was
    // ever open.
    g.tap("Canvas/titleLayer/bookButton");
    EXPECT_TRUE(g.visible("Canvas/achievementLayer"));
    EXPECT_FALSE(g.visible("Canvas/titleLayer"));
    g.tap("Canvas/achievementLayer/closeAchievementButton");
    EXPECT_FALSE(g.visible("Canvas/achievementLayer"));
    EXPECT_TRUE(g.visible("Canvas/titleLayer"));
    EXPECT_FALSE(g.visible(kSelect));
    g.openSelect();
    g.tap(std::string(kSelect) + "/backButton");
    g.tap("Canvas/titleLayer/bookButton");
    g.tap("Canvas/achievementLayer/closeAchievementButton");
    EXPECT_TRUE(g.visible("Canvas/titleLayer"));
    EXPECT_FALSE(g.visible(kSelect));
    g.openSelect();
    g.player->seconds(0.3);
    EXPECT_LT(g.button(1).localScale().x, 0.99f);
    // Back to the title: the pulse stops, one item picture shows.
    g.tap(std::string(kSelect) + "/backButton");
    EXPECT_TRUE(g.visible("Canvas/titleLayer"));
    EXPECT_FALSE(g.visible(kSelect));
    rt::Object& items = g.at("Canvas/titleLayer/titleItems");
    int shownItems = 0;
    for (size_t i = 0; i < items.childCount(); ++i) shownItems += items.child(i)->activeSelf();
    EXPECT_EQ(shownItems, 1);
    // From the level select the book returns to it.
    g.openSelect();
    g.tap(std::string(kSelect) + "/openAchievementButton");
    EXPECT_FALSE(g.visible(kSelect));
    g.tap("Canvas/achievementLayer/closeAchievementButton");
    EXPECT_TRUE(g.visible(kSelect));
    EXPECT_FALSE(g.visible("Canvas/titleLayer"));
}

// Opened over the end screen ("overlayer"), the book closes back to it: the retry button's
// "new" badge is gone and neither the title nor the level select comes up.
TEST(TitleSelect, TheBookOpenedOverTheEndScreenClosesBackToIt) {
    TitleGame g;
    testing_support::TempFolder temp("title-ending0");
    const fs::path walk = temp.path() / "ending0.walk";
    std::ofstream(walk) << "title\nchoose 1\ntap tipButton\nconfirm\ntap Button3\nconfirm\n"
                           "drag itemBook1 sisMount\nwait 2.4\nexpect screen new\n";
    std::string report;
    ASSERT_TRUE(game::runWalkthrough(*g.world, walk, report)) << report;
    const std::string badge = "Canvas/uiLayer/overLayer/commandButton/restartButton/new";
    ASSERT_TRUE(g.visible(badge));
    g.at("Canvas/titleLayer").getComponent<game::titleMenu>()->ShowAchievementLayer("overlayer");
    EXPECT_TRUE(g.visible("Canvas/achievementLayer"));
    g.tap("Canvas/achievementLayer/closeAchievementButton");
    EXPECT_TRUE(g.visible("Canvas/uiLayer/overLayer"));
    EXPECT_FALSE(g.shown(badge));
    EXPECT_FALSE(g.shown("Canvas/titleLayer"));
    EXPECT_FALSE(g.shown(kSelect));
}

// Each showing of the title restarts the gift button's shake loop: after three returns one loop
// runs, and the button stands where it stood.
TEST(TitleSelect, ReturningToTheTitleLeavesOneGiftShakeLoop) {
    TitleGame g;
    rt::Object& gift = g.at("Canvas/titleLayer/titleMenu/giftButton");
    const rt::Vec3 rest = gift.localPosition();  // between shakes
    for (int i = 0; i < 3; ++i) {
        g.openSelect();
        g.tap(std::string(kSelect) + "/backButton");
        // The title is left again in the middle of the new loop's shake.
        g.player->seconds(0.4);
        EXPECT_NE(gift.localPosition(), rest);
    }
    g.openSelect();
    g.tap(std::string(kSelect) + "/backButton");
    g.player->seconds(1.1);
    EXPECT_EQ(gift.localPosition(), rest) << "each loop shakes from the button's own place";
    auto& tweens = g.world->system<rt::TweenService>();
    EXPECT_EQ(tweens.killTweensOf(gift), 1) << "one loop";
    // The button opens the gift dialog over the title.
    g.tap("Canvas/titleLayer/titleMenu/giftButton");
    EXPECT_TRUE(g.visible("Canvas/giftLayer"));
    EXPECT_TRUE(g.visible("Canvas/titleLayer"));
}

TEST(TitleSelect, TheTitleCharacterSingsOneTimeInThreeWithItsSound) {
    TitleGame g;
    auto* action = g.at("Canvas/titleLayer").getComponent<game::menuAction>();
    rt::Object& sis = g.at("Canvas/titleLayer/sis");
    auto* device = g.world->system<rt::AudioSystem>().headlessDevice();
    rt::random().seed(7);
    int sang = 0;
    const int plays = 300;
    for (int i = 0; i < plays; ++i) {
        const size_t before = device->voicesOf("0HaoChi").size();
        action->rolePlay();
        const bool sings = sis.child(0)->activeSelf();
        EXPECT_NE(sings, sis.child(1)->activeSelf()) << "one pose at a time";
        EXPECT_EQ(device->voicesOf("0HaoChi").size(), before + (sings ? 1 : 0));
        sang += sings;
        g.player->frames(1);
    }
    EXPECT_GT(sang, plays / 5);
    EXPECT_LT(sang, plays / 2);
}

// The title character's song comes every 15 s while she sings on the title; opening the level
// select stops it: no song plays over the level select, however long the player stays there.
TEST(TitleSelect, OpeningTheLevelSelectStopsTheTitleSong) {
    TitleGame g;
    auto* action = g.at("Canvas/titleLayer").getComponent<game::menuAction>();
    rt::Object& sis = g.at("Canvas/titleLayer/sis");
    auto* device = g.world->system<rt::AudioSystem>().headlessDevice();
    // The newest song voice so far: a later one is a song that started since.
    auto newestSong = [&] {
        rt::VoiceId newest = 0;
        for (const auto& v : device->voicesOf("0HaoChi")) newest = std::max(newest, v.id);
        return newest;
    };
    auto songStartsWithin = [&](double seconds) {
        rt::VoiceId seen = newestSong();
        for (int f = 0; f < int(seconds * 60); ++f) {
            g.player->frames(1);
            if (newestSong() > seen) return true;
        }
        return false;
    };
    rt::random().seed(3);
    for (int i = 0; i < 100 && !sis.child(0)->activeSelf(); ++i) action->rolePlay();
    ASSERT_TRUE(sis.child(0)->activeSelf()) << "she sings";
    EXPECT_TRUE(songStartsWithin(15.5)) << "the song comes 15 s after she starts singing";
    g.openSelect();
    EXPECT_FALSE(songStartsWithin(31)) << "a song over the level select";
}

TEST(TitleSelect, ThePrivacyButtonOpensTheAddressOfTheSettingsFile) {
    TitleGame g;
    std::vector<std::string> opened;
    game::Policy::opener = [&](std::string_view url) {
        opened.emplace_back(url);
        return true;
    };
    g.tap("Canvas/titleLayer/policyButton");
    game::Policy::opener = nullptr;
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/privacy-policy"});
    EXPECT_TRUE(g.visible("Canvas/titleLayer")) << "the tap does not reach the title behind";
}

TEST(TitleSelect, APrivacyButtonWithoutItsSettingNamesTheFileAndTheKey) {
    shell_testing::GameSetup s;
    s.mainScene = R"({"name": "main", "children": [{"name": "Canvas", "rect": [640, 1136],
      "components": {"Canvas": {}}, "children": [{"name": "policy", "rect": [200, 80],
      "components": {"Image": {}, "Button": {}, "Policy": {}}}]}]})";
    shell_testing::ShellGame game(s);
    bool opened = false;
    game::Policy::opener = [&](std::string_view) { return opened = true; };
    LogCapture log;
    game.player->tap(game.at("main/Canvas/policy"));
    game.player->frames(1);
    game::Policy::opener = nullptr;
    EXPECT_FALSE(opened);
    EXPECT_TRUE(log.hasError({"settings", "links.json", "privacyPolicy"}));
}

}  // namespace
