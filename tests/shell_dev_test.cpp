// The developer scene's panels, played through pointer and keyboard input, and the re-parenting
// and get-or-add helpers of MyTools.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/bootstrap.h"
#include "app/walkthrough.h"
#include "platform/input.h"
#include "platform/scene_file.h"
#include "platform/store.h"
#include "platform/test_player.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/MyTools.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::LogCapture;

// The data folder in the build tree, whose root the build passes in as GAME_BINARY_DIR.
const fs::path kDataDir = fs::path(GAME_BINARY_DIR) / "data";

/// A world of the developer scene (or of the main scene) on `store`.
std::unique_ptr<rt::World> makeGame(std::shared_ptr<rt::MemoryStore> store, bool devScene) {
    // The store is shared with the caller, so a test can look into it while the game runs and hand
    // it to a second game, which then starts from what the first one saved. With sceneFile left
    // unset the main scene is loaded.
    game::GameOptions options;
    options.dataDir = kDataDir;
    options.store = std::move(store);
    if (devScene) options.sceneFile = kDataDir / "scenes" / "dev" / "panels.json";
    std::string error;
    auto world = game::makeWorld(options, &error);
    EXPECT_TRUE(world) << error;
    return world;
}

rt::Object& at(rt::World& world, const std::string& path) {
    rt::Object* o = game::findForWalk(world, path);
    // Throwing ends the test with the missing path in the message, and lets callers use the result
    // as a reference without a check.
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
}

/// Clicks the level box, types `keys` and taps "Open".
void typeAndOpen(rt::World& world, rt::TestPlayer& player, std::initializer_list<rt::Key> keys) {
    player.frames(1);
    // The tap has to come before the keys, as it puts the focus in the box, with a frame between
    // them. A failed ASSERT leaves only this helper, which is also why it returns void.
    ASSERT_TRUE(player.tap(at(world, "Canvas/testPanel/levelField")));
    player.frames(1);
    for (rt::Key k : keys) player.pressKey(k);
    ASSERT_TRUE(player.tap(at(world, "Canvas/testPanel/Open")));
    player.frames(1);
}

TEST(DevPanels, ATypedNumberIsStoredAsTheLevelAndTheLevelSelectShowsIt) {
    // Every level once shown open: the typed progress still sets the locks.
    auto store = std::make_shared<rt::MemoryStore>(rt::StoreValues{{"levelOpen", 29}});
    {
        // The inner scope ends the developer game before the main one starts, so the typed level
        // can reach the level select only through the store.
        auto dev = makeGame(store, true);
        rt::TestPlayer player(*dev);
        typeAndOpen(*dev, player, {rt::Key::Digit5});
        EXPECT_EQ(rt::TestPlayer::textOf(at(*dev, "Canvas/testPanel/levelField")), "5");
    }
    // The fallback of -1 tells a missing entry from a stored number.
    EXPECT_EQ(store->getInt("level", -1), 5);
    // The next showing of the level select: level 6 pulses, the locks of 1 .. 6 are open.
    auto main = makeGame(store, false);
    rt::TestPlayer player(*main);
    player.seconds(3.2);
    ASSERT_TRUE(player.tap(at(*main, "Canvas/titleLayer")));
    player.seconds(0.3);
    const std::string page = "Canvas/gameChoiceLayer/PageMount/page1/";
    // The pulse changes the scale, so level 6 is caught below full size while level 5 rests at
    // exactly 1. The stored 5 counts as done, which makes 6 the next level.
    EXPECT_LT(at(*main, page + "level6").localScale().x, 0.99f);
    EXPECT_FLOAT_EQ(at(*main, page + "level5").localScale().x, 1);
    // With 5 stored, locks 1 to 6 are hidden and 7 to 12 are shown, even though levelOpen is 29.
    for (int level = 1; level <= 12; ++level)
        EXPECT_EQ(at(*main, page + "lock" + std::to_string(level)).activeSelf(), level > 6)
            << level;
}

// Starts from a stored 3, which has to survive. The keys are chosen to catch a lenient reader:
// "a5" could pass for 5 and "1 2" for 1 or 12, and an erased 7 leaves the box empty.
TEST(DevPanels, TextThatIsNoWholeNumberStoresNothing) {
    struct Case {
        const char* what;
        std::vector<rt::Key> keys;
    };
    const Case cases[] = {
        {"nothing typed", {}},
        {"letters", {rt::Key::A, rt::Key::Digit5}},
        {"a blank inside", {rt::Key::Digit1, rt::Key::Space, rt::Key::Digit2}},
        {"typed and erased", {rt::Key::Digit7, rt::Key::Backspace}},
    };
    for (const Case& c : cases) {
        auto store = std::make_shared<rt::MemoryStore>(rt::StoreValues{{"level", 3}});
        auto dev = makeGame(store, true);
        rt::TestPlayer player(*dev);
        player.frames(1);
        ASSERT_TRUE(player.tap(at(*dev, "Canvas/testPanel/levelField")));
        player.frames(1);
        for (rt::Key k : c.keys) player.pressKey(k);
        ASSERT_TRUE(player.tap(at(*dev, "Canvas/testPanel/Open")));
        player.frames(1);
        EXPECT_EQ(store->getInt("level", -1), 3) << c.what;
    }
}

// "Clear all" while a level runs: the level plays on; the next start has every default back.
TEST(DevPanels, ClearingEverythingWhileALevelRunsTakesEffectAtTheNextStart) {
    // Values a new game would not have, so that each one still present after clearing would be
    // noticed.
    auto store = std::make_shared<rt::MemoryStore>(
        rt::StoreValues{{"level", 12}, {"Voice", "false"}, {"stepsArchive_2", "011"}, {"Gift", 1}});
    auto main = makeGame(store, false);
    rt::TestPlayer player(*main);
    testing_support::TempFolder temp("dev");
    const fs::path walk = temp.path() / "dev.walk";
    // The temporary stream is closed at the end of the statement, so the script is complete on
    // disk before runWalkthrough opens it. The steps leave the knife in the bar, which the second
    // script relies on.
    std::ofstream(walk) << "start 2\ntap knifePick\nconfirm\n";
    std::string report;
    ASSERT_TRUE(game::runWalkthrough(*main, walk, report)) << report;
    // The panel laid over the running level, as a developer build would carry it.
    auto panels = main->templates().loadFile(kDataDir / "scenes" / "dev" / "panels.json");
    ASSERT_TRUE(panels);
    // The template's root becomes an object in the running world, so paths to the panel now begin
    // with devPanels; when the same file is the scene itself they begin with Canvas.
    main->instantiate(*panels);
    player.frames(1);
    ASSERT_TRUE(player.tap(at(*main, "devPanels/Canvas/testPanel/clearall")));
    player.frames(1);
    // The keys are removed at once and nothing writes the defaults back while the level runs; that
    // is left to the next start.
    EXPECT_FALSE(store->hasKey("level"));
    EXPECT_FALSE(store->hasKey("stepsArchive_2"));
    EXPECT_FALSE(store->hasKey("achievementString"));
    // The panel lies over the level and is hidden before the script goes on with the board.
    at(*main, "devPanels").setActive(false);
    // The level goes on: the knife is in the bar and the empty board still hands it back.
    std::ofstream(walk) << "expect shown itemMount/slot0/itemKnife\n"
                           "drag itemKnife cuttingBoard\nwait 0.2\n"
                           "expect shown itemMount/slot0/itemKnife\n";
    ASSERT_TRUE(game::runWalkthrough(*main, walk, report)) << report;
    // The old game ends before the next one opens the same store, as when the program is closed
    // and started again.
    main.reset();
    // The next start of the program.
    auto next = makeGame(store, false);
    rt::TestPlayer nextPlayer(*next);
    nextPlayer.frames(1);
    // Voice stays absent after the new start, which the fallback text shows. The achievements are
    // written anew as 59 zeros, having been absent after the clearing.
    EXPECT_EQ(store->getString("Voice", "(none)"), "(none)");
    EXPECT_EQ(store->getString("achievementString"), std::string(59, '0'));
    EXPECT_EQ(store->getString("Language"), "en");
}

TEST(DevPanels, TheWKeyLogsTheFormatTextInTheStoredLanguage) {
    // The language is put in the store before the game is made, so each one gets a game of its
    // own.
    for (auto [language, expected] :
         {std::pair{"en", "Text test: 1"}, std::pair{"jap", "テキストテスト：1"}}) {
        auto dev = makeGame(
            std::make_shared<rt::MemoryStore>(rt::StoreValues{{"Language", language}}), true);
        rt::TestPlayer player(*dev);
        player.frames(1);
        // Created after the first frame, so only what the key press logs can match.
        LogCapture log;
        player.pressKey(rt::Key::W);
        EXPECT_TRUE(log.hasInfo({expected})) << language;
        // Without this, the line logged for the key would also satisfy the check for the button.
        log.clear();
        ASSERT_TRUE(player.tap(at(*dev, "Canvas/textTestPanel/Click")));
        player.frames(1);
        EXPECT_TRUE(log.hasInfo({expected})) << language;
    }
}

TEST(MyToolsHelpers, SetParentResetsTheTransformAndGetComponentAddsOnlyOnce) {
    rt::World world;
    rt::Object* pool = world.createObject("pool");
    // A child already in the pool makes the flag visible: false puts item after it, at index 1,
    // and true puts other before the rest, at index 0.
    world.createObject("first", pool);
    rt::Object* item = world.createObject("item");
    // Position, rotation and scale all start away from their defaults, so a part that SetParent
    // left alone would show.
    item->setLocalPosition({5, 6, 7});
    item->setLocalEulerAngles({0, 0, 30});
    item->setLocalScale({2, 2, 2});
    game::MyTools::SetParent(*item, *pool, false);
    EXPECT_EQ(item->parent(), pool);
    EXPECT_EQ(item->siblingIndex(), 1);
    EXPECT_EQ(item->localPosition(), (rt::Vec3{0, 0, 0}));
    EXPECT_EQ(item->localEulerAngles(), (rt::Vec3{0, 0, 0}));
    EXPECT_EQ(item->localScale(), (rt::Vec3{1, 1, 1}));
    rt::Object* other = world.createObject("other");
    other->setLocalPosition({1, 1, 1});
    game::MyTools::SetParent(*other, *pool, true);
    EXPECT_EQ(other->siblingIndex(), 0);
    EXPECT_EQ(other->localPosition(), (rt::Vec3{0, 0, 0}));

    // This world is made directly and not by makeGame, so the test registers the component type
    // itself before asking for it.
    rt::Registry::global().ensure<rt::Image>();
    rt::Image* image = game::MyTools::GetComponent<rt::Image>(*item);
    ASSERT_NE(image, nullptr);
    // The first call added the image and the second must find it: same pointer, and still one
    // component on the object.
    EXPECT_EQ(game::MyTools::GetComponent<rt::Image>(*item), image);
    EXPECT_EQ(item->componentCount(), 1u);
}

}  // namespace
