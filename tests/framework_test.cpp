// The puzzle framework in a small main scene: item bar and cards, drop targets, level end,
// hint steps and the endings store, played through pointer input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/bootstrap.h"
#include "framework/choiceSelect2.h"
#include "framework/complexTrigger.h"
#include "framework/drag.h"
#include "framework/endControl.h"
#include "framework/itemControl.h"
#include "framework/tipsControl.h"
#include "levels/plot2.h"
#include "platform/scene_file.h"
#include "platform/store.h"
#include "platform/test_player.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/choiceMenu.h"
#include "shell/init.h"
#include "shell/plotManager.h"
#include "support/log_capture.h"

namespace fs = std::filesystem;

namespace {

/// A level script for the tests: records the actions called on it and judges like a level.
class testPlot : public rt::Component {
public:
    RT_COMPONENT(testPlot)
    static void describe(rt::TypeBuilder<testPlot>& t) {
        // The strings are the names a trigger's aniName refers to in the scene text, so renaming
        // one here breaks the matching target in kMain. OnNothing, which the ghost target asks
        // for, is deliberately not published.
        t.action("OnPut", &testPlot::OnPut)
            .action("OnGive", &testPlot::OnGive)
            .action("endAni", &testPlot::endAni);
    }
    // One entry per action in call order, with the arguments joined by colons, for example
    // "endAni:3:sisMount:itemJuice". Comparing the whole vector therefore also catches an extra or
    // repeated call.
    std::vector<std::string> calls;
    // Copy of the static content1 taken inside the action. Reading content1 after the drop could
    // not tell whether the label was written before or after the call.
    std::string contentAtCall;
    void OnPut() {
        calls.push_back("OnPut");
        contentAtCall = game::plotManager::content1;
    }
    // The argument comes from the target's "who" entry in the scene, so a drop on giver records
    // "OnGive:sis" and one on shelfB would record "OnGive:x".
    void OnGive(std::string who) {
        calls.push_back("OnGive:" + who);
        contentAtCall = game::plotManager::content1;
    }
    // Reached from the endTrigger targets, which look up the dropped item in strList and pass the
    // number at the same index of intList. On sisMount itemJuice gives 3 and itemPear gives 0.
    void endAni(int score, std::string spot, std::string item) {
        calls.push_back("endAni:" + std::to_string(score) + ":" + spot + ":" + item);
        // The result is not null-checked: endControl must sit on the same object as this script,
        // as it does on the scene's "plot" object.
        object().getComponent<game::endControl>()->judge(score);
    }
};

// Paths, positions and numbers in this text are part of the tests. shelfA and shelfB share one
// position, as do counterA, counterB and counterC, so one drop hits the whole stack. tipsList has
// one step count per level, starting with level 1: level 2 has 3 steps, level 8 has 7 and level 20
// has 13.
constexpr const char* kMain = R"({"name": "main", "children": [
 {"name": "Canvas", "rect": [640, 1136], "components": {"Canvas": {}, "CanvasScaler": {}}, "children": [
  {"name": "gameChoiceLayer", "active": false, "components": {"choiceMenu": {}}},
  {"name": "gameLayer", "rect": {"anchor": "stretch"}, "children": [
   {"name": "testLevel", "rect": {"anchor": "stretch"}, "children": [
    {"name": "bin", "rect": [200, 200], "pos": [0, 300], "components": {"BoxArea": {"isTrigger": true},
      "complexTrigger": {"plot": "Canvas/gameLayer/testLevel/plotManager", "aniName": "OnPut", "needItem": "itemApple"}}},
    {"name": "giver", "rect": [200, 200], "pos": [-220, 300], "components": {"BoxArea": {"isTrigger": true},
      "complexTrigger": {"plot": "Canvas/gameLayer/testLevel/plotManager", "aniName": "OnGive", "needItem": "itemTag", "who": "sis"}}},
    {"name": "ghost", "rect": [200, 200], "pos": [220, 300], "components": {"BoxArea": {"isTrigger": true},
      "complexTrigger": {"plot": "Canvas/gameLayer/testLevel/plotManager", "aniName": "OnNothing", "needItem": "itemPear"}}},
    {"name": "shelfA", "rect": [200, 200], "pos": [-220, 50], "components": {"BoxArea": {"isTrigger": true},
      "complexTrigger": {"plot": "Canvas/gameLayer/testLevel/plotManager", "aniName": "OnPut", "needItem": "itemB"}}},
    {"name": "shelfB", "rect": [200, 200], "pos": [-220, 50], "components": {"BoxArea": {"isTrigger": true},
      "complexTrigger": {"plot": "Canvas/gameLayer/testLevel/plotManager", "aniName": "OnGive", "needItem": "itemB", "who": "x"}}},
    {"name": "sisMount", "rect": [200, 200], "pos": [0, 50], "components": {"BoxArea": {"isTrigger": true},
      "endTrigger": {"plot": "Canvas/gameLayer/testLevel/plotManager", "strList": ["itemJuice", "itemPear"], "intList": [3, 0]}}},
    {"name": "counterA", "rect": [200, 200], "pos": [220, 50], "components": {"BoxArea": {"isTrigger": true},
      "hsTrigger": {"needItem": "itemB"}}},
    {"name": "counterB", "rect": [200, 200], "pos": [220, 50], "components": {"BoxArea": {"isTrigger": true},
      "endTrigger": {"plot": "Canvas/gameLayer/testLevel/plotManager", "strList": ["itemB"], "intList": [1]}}},
    {"name": "counterC", "rect": [200, 200], "pos": [220, 50], "components": {"BoxArea": {"isTrigger": true},
      "hsTrigger": {"needItem": "itemB"}}},
    {"name": "plotManager", "components": {"plotManager": {"plot": "Canvas/gameLayer/testLevel/plotManager/plot"}}, "children": [
     {"name": "plot", "components": {"testPlot": {}, "endControl": {"triggerNum": 1, "maskLayer": "Canvas/gameLayer/testLevel/maskLayer"}}}]},
    {"name": "maskLayer", "active": false, "rect": {"anchor": "stretch"}}
   ]}]},
  {"name": "uiLayer", "rect": {"anchor": "stretch"}, "children": [
   {"name": "uiHeaderBg", "rect": [640, 110], "pos": [0, 510]},
   {"name": "itemLayer", "rect": {"anchor": "stretch"}, "children": [
    {"name": "itemMount", "rect": [600, 120], "pos": [0, -498], "components": {"itemControl": {
      "itemList": ["Canvas/uiLayer/itemLayer/itemMount/slot0", "Canvas/uiLayer/itemLayer/itemMount/slot1",
                   "Canvas/uiLayer/itemLayer/itemMount/slot2", "Canvas/uiLayer/itemLayer/itemMount/slot3",
                   "Canvas/uiLayer/itemLayer/itemMount/slot4"],
      "itemMask": "Canvas/uiLayer/itemLayer/itemMask", "uiItemList": "Canvas/uiLayer/itemLayer/uiItemList",
      "itemBg": "ui/itemBg", "itemTipBg": "ui/itemTipBg"}}, "children": [
     {"name": "slot0", "active": false, "rect": [110, 110], "pos": [-240, 0]},
     {"name": "slot1", "active": false, "rect": [110, 110], "pos": [-120, 0]},
     {"name": "slot2", "active": false, "rect": [110, 110], "pos": [0, 0]},
     {"name": "slot3", "active": false, "rect": [110, 110], "pos": [120, 0]},
     {"name": "slot4", "active": false, "rect": [110, 110], "pos": [240, 0]}]},
    {"name": "itemMask", "active": false, "rect": {"anchor": "stretch"}, "components": {"Image": {"color": "#00000000"}, "Button": {}}},
    {"name": "uiItemList", "rect": [400, 400], "pos": [0, 60]}]},
   {"name": "overLayer", "active": false, "rect": {"anchor": "stretch"}, "children": [
    {"name": "bg", "rect": {"anchor": "stretch"}, "components": {"Image": {}}},
    {"name": "bgShadow1", "rect": [10, 10], "components": {"Image": {}}},
    {"name": "en", "children": [{"name": "s"}, {"name": "f"}, {"name": "t"}]},
    {"name": "zh-Hans", "children": [{"name": "s"}, {"name": "f"}, {"name": "t"}]},
    {"name": "jap", "children": [{"name": "s"}, {"name": "f"}, {"name": "t"}]},
    {"name": "tw-Hans", "children": [{"name": "s"}, {"name": "f"}, {"name": "t"}]},
    {"name": "role", "children": [{"name": "s"}, {"name": "f"}, {"name": "t"}]},
    {"name": "commandButton", "children": [{"name": "nextButton"},
      {"name": "restartButton", "children": [{"name": "new", "active": false}]}, {"name": "backButton", "active": false}]}]}]},
  {"name": "tipsLayer", "rect": {"anchor": "stretch"}, "components": {"tipsControl": {
    "tipsList": [1, 3, 5, 5, 7, 4, 9, 7, 9, 11, 3, 6, 6, 4, 6, 5, 6, 4, 8, 13, 6, 7, 5, 6, 5, 8, 6, 8, 11, 5],
    "gameChoiceLayer": "Canvas/gameChoiceLayer"}}}
 ]},
 {"name": "sound", "components": {"soundManager": {}}, "children": [
  {"name": "bg", "components": {"AudioSource": {}}},
  {"name": "st", "components": {"AudioSource": {}}},
  {"name": "room1", "components": {"AudioSource": {}}},
  {"name": "room2", "components": {"AudioSource": {}}},
  {"name": "room3", "components": {"AudioSource": {}}}]}]})";

/// An item template: a box the size of a slot that can be dragged, with a label child.
std::string itemText(const std::string& name) {
    // The name is pasted into the JSON without escaping, so it must not contain quotes or
    // backslashes.
    return R"({"name": ")" + name +
           R"(", "rect": [100, 100], "components": {"Image": {"color": "#E53935FF"},
      "drag": {}, "BoxArea": {}}, "children": [{"name": "label", "rect": [100, 30], "components": {"Text": {}}}]})";
}

// Gives each test its own scene folder, store and running world. Tests act through the accessors
// below, which look objects up afresh and so stay valid after makePlay replaces the world.
class FrameworkPlay : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene text names testPlot as a component, so the type has to be registered before
        // makePlay builds the world from it.
        rt::Registry::global().ensure<testPlot>();
        // A parameterized test's name holds a '/': the folder is one level, so that it goes whole.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // For example "DecidesTheOutcome/oneSpotSuccess" becomes
        // "DecidesTheOutcome_oneSpotSuccess".
        std::replace(name.begin(), name.end(), '/', '_');
        // The process id keeps test processes running side by side apart, and the test name
        // separates the tests within one process.
        dir = fs::temp_directory_path() /
              ("framework_test_" + std::to_string(::getpid()) + "_" + name);
        // Clears what an interrupted earlier run with the same process id may have left. A missing
        // folder is no error for remove_all.
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes" / "ui");
        // The stream is a temporary that closes at the end of the statement, so the scene is
        // completely written before makePlay loads it.
        std::ofstream(dir / "scenes" / "main.json") << kMain;
        for (const char* card : {"itemBg", "itemTipBg"})
            fs::copy_file(
                fs::path(GAME_SOURCE_DIR) / "content/scenes/ui" / (std::string(card) + ".json"),
                dir / "scenes" / "ui" / (std::string(card) + ".json"));
        // makePlay can fail fatally. Inside SetUp that is enough, because gtest then skips the
        // test body.
        makePlay();
    }
    void TearDown() override {
        // The player was built on *world, so it goes first. The folder is deleted only after the
        // world that uses it as its data directory is gone.
        player.reset();
        world.reset();
        fs::remove_all(dir);
    }
    /// A fresh world on the same store: a program restart.
    void makePlay() {
        // Same order as in TearDown. Pointers to objects of the old world, plot included, are dead
        // from here on, so a test must fetch its objects again after calling makePlay.
        player.reset();
        world.reset();
        game::GameOptions options;
        options.dataDir = dir;
        // The store is shared and outlives the world, so saved values carry over to the next play.
        // Static members such as levelNow and language also outlive the world, and are set again
        // below.
        options.store = store;
        std::string error;
        world = game::makeWorld(options, &error);
        ASSERT_TRUE(world) << error;
        // These are the item names the tests can really create. A name left out of the list, such
        // as itemNoSuchThing, serves to test how an unknown item is handled.
        for (const char* name : {"itemApple", "itemTag", "itemPear", "itemJuice", "itemPictureSis",
                                 "itemA", "itemB", "itemC", "itemD", "itemE", "itemF"})
            world->templates().add(name, world->templates().compile(itemText(name), name, name));
        player = std::make_unique<rt::TestPlayer>(*world);
        // The scene runs for two frames before anything is looked up or set by hand, so the values
        // assigned below win over whatever start-up puts there.
        player->frames(2);
        plot = find("Canvas/gameLayer/testLevel/plotManager/plot");
        // The test level is no numbered level; its script is bound by hand.
        binding()->pubPlot = plot->getComponent<testPlot>();
        game::plotManager::levelNow = 2;
        game::init::language = "en";
        // The menu counts levels from 0 and plotManager::levelNow from 1, so both mean level 2
        // here. Tests that change the level keep nowLevel equal to levelNow minus 1.
        menu()->nowLevel = 1;
    }
    // Paths are given without the scene name, which is added here. Inactive objects are found too,
    // which the tests rely on when they check that a mask or screen is hidden.
    rt::Object* find(std::string_view path) const {
        return player->find("main/" + std::string(path));
    }
    game::itemControl& bar() const {
        return *find("Canvas/uiLayer/itemLayer/itemMount")->getComponent<game::itemControl>();
    }
    game::tipsControl& tips() const {
        return *find("Canvas/tipsLayer")->getComponent<game::tipsControl>();
    }
    // The triggers name this object as their plot, and it passes their actions on to pubPlot.
    // Replacing pubPlot therefore redirects the drop targets to another script.
    game::plotManager* binding() const {
        return find("Canvas/gameLayer/testLevel/plotManager")->getComponent<game::plotManager>();
    }
    game::choiceMenu* menu() const {
        return find("Canvas/gameChoiceLayer")->getComponent<game::choiceMenu>();
    }
    // Goes through plot, so after makePlay it returns the new script with an empty call list.
    testPlot& script() const { return *plot->getComponent<testPlot>(); }
    rt::Object* slot(int i) const {
        return find("Canvas/uiLayer/itemLayer/itemMount/slot" + std::to_string(i));
    }
    /// Name of the item in slot i, or "" when the slot holds none.
    std::string inSlot(int i) const {
        // Asks itemControl which child is the item instead of taking the first child, and turns
        // the null of an empty slot into an empty string so that tests can compare names directly.
        rt::Object* item = game::itemControl::slotItem(slot(i));
        return item ? item->name() : "";
    }
    rt::Object* mask() const { return find("Canvas/uiLayer/itemLayer/itemMask"); }
    /// Puts items straight into the bar, as a level hands back a put-back item.
    void give(std::initializer_list<const char*> names) {
        // The second argument true skips the card, so the item lands in the next free slot at
        // once. Items fill the slots in the order of the list.
        for (const char* n : names) bar().newItem(n, true);
        player->frames(1);
    }
    // Plays a real pointer drag from the slot to an object under testLevel. A failed ASSERT here
    // ends only this helper, and the calling test goes on.
    void dragSlotTo(int i, const char* target) {
        rt::Object* item = game::itemControl::slotItem(slot(i));
        ASSERT_TRUE(item);
        ASSERT_TRUE(
            player->drag(*item, *find(std::string("Canvas/gameLayer/testLevel/") + target)));
        // Leaves time for the drop to be handled and for the bar to close the gap before the test
        // reads the slots.
        player->frames(2);
    }

    fs::path dir;
    // Made once per test and held in memory only, so it survives makePlay but carries nothing over
    // to another test.
    std::shared_ptr<rt::MemoryStore> store = std::make_shared<rt::MemoryStore>();
    // Declared before player, so that the members' own destruction also takes the player first.
    std::unique_ptr<rt::World> world;
    std::unique_ptr<rt::TestPlayer> player;
    // Owned by the world. makePlay sets it again for each new world.
    rt::Object* plot = nullptr;
};

// Without the second argument newItem opens a card instead of filling a slot. The newer card lies
// first in the list, yet confirming fills the slots in the order the items were received, so the
// two orders are checked separately.
TEST_F(FrameworkPlay, OneTapOnTheMaskConfirmsOpenCardsInOrder) {
    bar().newItem("itemApple");
    bar().newItem("itemPear");
    player->frames(1);
    rt::Object* cards = find("Canvas/uiLayer/itemLayer/uiItemList");
    ASSERT_EQ(cards->childCount(), 2u);
    EXPECT_EQ(cards->child(0)->name(), "itemPearbg");  // the newer card first
    EXPECT_TRUE(mask()->activeSelf());
    // itemNum counts items in slots only. Two open cards leave it at 0, and it becomes 2 once they
    // are confirmed.
    EXPECT_EQ(game::itemControl::itemNum, 0);

    ASSERT_TRUE(player->tap(*mask()));
    player->frames(2);
    EXPECT_EQ(inSlot(0), "itemApple");
    EXPECT_EQ(inSlot(1), "itemPear");
    EXPECT_EQ(game::itemControl::itemNum, 2);
    EXPECT_FALSE(mask()->activeSelf());
    EXPECT_EQ(cards->childCount(), 0u);
}

TEST_F(FrameworkPlay, PutBackItemAndSmallPictureItem) {
    give({"itemPictureSis"});
    EXPECT_EQ(inSlot(0), "itemPictureSis");
    rt::Object* item = game::itemControl::slotItem(slot(0));
    // Unlike the other items used here, this one is expected to lie in the slot shrunk to 0.6 and
    // tilted by 15 degrees.
    EXPECT_FLOAT_EQ(item->localScale().x, 0.6f);
    EXPECT_FLOAT_EQ(item->localEulerAngles().z, 15.0f);
    EXPECT_EQ(find("Canvas/uiLayer/itemLayer/uiItemList")->childCount(), 0u);
}

// Taking slot 1 out of A, Apple, C, D must give A, C, D: the two items behind the gap move up, and
// the last slot is hidden instead of the one that was emptied.
TEST_F(FrameworkPlay, RemovingFromSlotOneOfFourClosesTheGap) {
    give({"itemA", "itemApple", "itemC", "itemD"});
    dragSlotTo(1, "bin");
    EXPECT_EQ(script().calls, std::vector<std::string>{"OnPut"});
    EXPECT_EQ(inSlot(0), "itemA");
    EXPECT_EQ(inSlot(1), "itemC");
    EXPECT_EQ(inSlot(2), "itemD");
    EXPECT_FALSE(slot(3)->activeSelf());
    EXPECT_EQ(game::itemControl::itemNum, 3);
}

// The edge case of closing a gap: no item is left to move up, so the emptied slot itself is
// hidden.
TEST_F(FrameworkPlay, RemovingTheOnlyItemHidesSlotZero) {
    give({"itemApple"});
    dragSlotTo(0, "bin");
    EXPECT_FALSE(slot(0)->activeSelf());
    EXPECT_EQ(game::itemControl::itemNum, 0);
}

// Targets stacked on one place that all take the item dropped there: the first takes it, the
// others find it gone (one item, one use), and the item leaves the bar once. Two actions (shelfA
// over shelfB), and a scene target over an ending spot and another scene target (counterA over
// counterB and counterC).
TEST_F(FrameworkPlay, TwoTargetsTakingOneItemCloseItsGapOnce) {
    struct Case {
        const char* target;
        std::vector<std::string> calls;
        bool counterUsed;  // counterA's hsTrigger acted: it hides its own object
    };
    // With shelfA a second taker would add "OnGive:x" to the calls. With counterA a second taker
    // would either add an endAni call from counterB or hide counterC.
    const Case cases[] = {
        {"shelfA", {"OnPut"}, false},
        {"counterA", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // makePlay uses ASSERT, which leaves only makePlay itself. The wrapper stops the test here
        // instead of letting it go on with a world that was not built.
        ASSERT_NO_FATAL_FAILURE(makePlay());
        give({"itemB", "itemC", "itemD"});
        dragSlotTo(0, c.target);
        EXPECT_EQ(script().calls, c.calls);
        EXPECT_EQ(!find("Canvas/gameLayer/testLevel/counterA")->activeSelf(), c.counterUsed);
        EXPECT_TRUE(find("Canvas/gameLayer/testLevel/counterC")->activeSelf());
        // Three items less one. If the removal ran once per stacked target, the count would drop
        // below 2 and the slots would no longer match it.
        EXPECT_EQ(game::itemControl::itemNum, 2);
        EXPECT_EQ(inSlot(0), "itemC");
        EXPECT_EQ(inSlot(1), "itemD");
        EXPECT_TRUE(slot(1)->activeSelf());
        EXPECT_FALSE(slot(2)->activeSelf());
        // A further item shows that the count and the slots still agree: with two items left it
        // must land in slot 2 and make that slot visible again.
        give({"itemA"});
        EXPECT_EQ(inSlot(2), "itemA");
        EXPECT_TRUE(slot(2)->activeSelf());
    }
}

TEST_F(FrameworkPlay, WrongItemSnapsBackAndChangesNothing) {
    give({"itemA", "itemPear"});
    // Taken before any drag, so the check at the end compares with the undisturbed resting place
    // in the slot.
    const rt::Vec3 before = game::itemControl::slotItem(slot(1))->localPosition();
    // itemA matches none of them: bin needs itemApple, giver needs itemTag, and sisMount lists
    // itemJuice and itemPear. Both trigger kinds are covered, and the one item is reused because
    // each refusal must leave it in slot 0.
    for (const char* target : {"bin", "giver", "sisMount"}) {
        SCOPED_TRACE(target);
        dragSlotTo(0, target);
        EXPECT_TRUE(script().calls.empty());
        EXPECT_EQ(inSlot(0), "itemA");
        EXPECT_EQ(game::itemControl::itemNum, 2);
    }
    // The ending spot's table holds itemPear, the bin does not.
    dragSlotTo(1, "bin");
    EXPECT_EQ(inSlot(1), "itemPear");
    EXPECT_FLOAT_EQ(game::itemControl::slotItem(slot(1))->localPosition().x, before.x);
}

TEST_F(FrameworkPlay, LabelReachesContent1BeforeTheActionWithWho) {
    // The last argument is the text the item carries, here "27". Dropping the item must copy it to
    // content1 before OnGive runs, which contentAtCall proves.
    bar().newItem("itemTag", true, false, "27");
    player->frames(1);
    dragSlotTo(0, "giver");
    EXPECT_EQ(script().calls, std::vector<std::string>{"OnGive:sis"});
    EXPECT_EQ(script().contentAtCall, "27");
    EXPECT_EQ(game::plotManager::content1, "27");
}

// An open card already reserves its slot: four items and one card make five, so the sixth item is
// refused although itemNum is still 4.
TEST_F(FrameworkPlay, FullBarRefusesASixthItemAndLogsIt) {
    testing_support::LogCapture log;
    give({"itemA", "itemB", "itemC", "itemD"});
    bar().newItem("itemE");  // a card for the fifth slot
    bar().newItem("itemF");  // no slot left for this one, even before the card is confirmed
    player->frames(1);
    EXPECT_TRUE(log.hasError({"item bar full", "itemF"}));
    EXPECT_EQ(find("Canvas/uiLayer/itemLayer/uiItemList")->childCount(), 1u);
    ASSERT_TRUE(player->tap(*mask()));
    player->frames(2);
    EXPECT_EQ(game::itemControl::itemNum, 5);
    EXPECT_EQ(inSlot(4), "itemE");
    // The direct way into the bar, without a card, must refuse as well.
    bar().newItem("itemF", true);
    player->frames(1);
    EXPECT_EQ(game::itemControl::itemNum, 5);
    // One error for each of the two refused itemF calls and nothing else logged in between.
    EXPECT_EQ(log.errors().size(), 2u);
}

// Refusals can follow each other faster than a shake lasts (a level action tapped again and
// again with a full bar): each new shake starts from the bar's resting place, so the bar never
// ends up displaced.
TEST_F(FrameworkPlay, RepeatedBarShakesLeaveTheBarWhereItRests) {
    rt::Object* mount = find("Canvas/uiLayer/itemLayer/itemMount");
    const rt::Vec3 rest = mount->localPosition();
    // The second shake starts at an early, a middle and a late moment after the first. The loop
    // keeps using the same bar and the rest position read before it, so a displacement left by one
    // round would still show in the next.
    for (float gap : {0.05f, 0.5f, 1.9f}) {
        SCOPED_TRACE("gap " + std::to_string(gap));
        bar().shakeBar();
        player->seconds(gap);
        bar().shakeBar();
        // Long enough for the second shake to finish before the position is compared.
        player->seconds(2.5);
        EXPECT_EQ(mount->localPosition(), rest);
    }
}

TEST_F(FrameworkPlay, ContentErrorsEndOnlyTheirAction) {
    testing_support::LogCapture log;
    bar().newItem("itemNoSuchThing");
    player->frames(1);
    EXPECT_TRUE(log.hasError({"itemNoSuchThing"}));
    // The mask covers the whole layer, so leaving it on with no card to confirm would put it over
    // the play area.
    EXPECT_FALSE(mask()->activeSelf());
    EXPECT_EQ(find("Canvas/uiLayer/itemLayer/uiItemList")->childCount(), 0u);

    // The script publishes no "OnNothing": the item is used up, the call is logged.
    give({"itemPear"});
    dragSlotTo(0, "ghost");
    EXPECT_TRUE(log.hasError({"OnNothing"}));
    EXPECT_EQ(game::itemControl::itemNum, 0);
    // The game goes on: the next drop works.
    give({"itemApple"});
    dragSlotTo(0, "bin");
    EXPECT_EQ(script().calls, std::vector<std::string>{"OnPut"});
}

// Follows one drop through the whole chain: the trigger finds score 3 for itemJuice,
// testPlot::endAni records it and calls judge, and judge decides the level because the scene has
// only one spot to serve.
TEST_F(FrameworkPlay, ServingAnEndingSpotJudgesAndShowsTheScreenAfterTwoSeconds) {
    give({"itemJuice"});
    dragSlotTo(0, "sisMount");
    EXPECT_EQ(script().calls, std::vector<std::string>{"endAni:3:sisMount:itemJuice"});
    // The key is "tip" followed by levelNow. It is written when the level is decided, before the
    // end screen appears.
    EXPECT_EQ(store->getString("tip2"), "false");
    EXPECT_FALSE(find("Canvas/uiLayer/itemLayer")->activeSelf());
    EXPECT_FALSE(find("Canvas/uiLayer/overLayer")->activeSelf());
    // Just over the two seconds of delay. The checks before this line show that the item layer
    // disappears at once while the end screen is still hidden.
    player->seconds(2.1);
    EXPECT_TRUE(find("Canvas/uiLayer/overLayer")->activeSelf());
    EXPECT_TRUE(find("Canvas/uiLayer/overLayer/en/s")->activeSelf());
    EXPECT_FALSE(find("Canvas/uiLayer/overLayer/zh-Hans")->activeSelf());
    EXPECT_TRUE(find("Canvas/uiLayer/overLayer/commandButton/nextButton")->activeSelf());
}

TEST_F(FrameworkPlay, AStoredLanguageThatIsNoCodeShowsTheScreenWithoutATitle) {
    // The current language comes from the store as it was written; a code that names no title
    // group must not pick the screen itself ("", ".") or its parent ("..") as the group.
    for (const char* language : {"", ".", "..", "fr"}) {
        SCOPED_TRACE(std::string("language '") + language + "'");
        makePlay();
        // Must follow makePlay, which sets the language back to "en".
        game::init::language = language;
        give({"itemJuice"});
        dragSlotTo(0, "sisMount");
        player->seconds(2.1);
        rt::Object* over = find("Canvas/uiLayer/overLayer");
        ASSERT_TRUE(over->activeSelf());
        EXPECT_TRUE(find("Canvas/uiLayer/overLayer/bg")->activeSelf());
        EXPECT_TRUE(find("Canvas/uiLayer/overLayer/bgShadow1")->activeSelf());
        for (const char* code : {"zh-Hans", "en", "jap", "tw-Hans"})
            EXPECT_FALSE(over->find(code)->activeSelf()) << code;
        // The role picture and the buttons do not depend on the language, so they must appear even
        // when no title group matches.
        EXPECT_TRUE(find("Canvas/uiLayer/overLayer/role/s")->activeSelf());
        EXPECT_TRUE(find("Canvas/uiLayer/overLayer/commandButton/nextButton")->activeSelf());
        EXPECT_FALSE(find("Canvas/uiLayer/uiHeaderBg")->activeSelf());
    }
}

// A level script's walk and slicing tween scene objects of the level, not the script itself: a
// script whose object goes away mid-animation must not be called back when the tween ends.
TEST_F(FrameworkPlay, AScriptGoneMidAnimationIsNotCalledBack) {
    rt::Object* level = find("Canvas/gameLayer/testLevel");
    // Creates a plain object with an Image, standing in for the scene parts that a real level
    // would provide.
    auto object = [&](const char* name, rt::Object* parent) {
        rt::Object* o = world->createObject(name, parent);
        o->addComponent<rt::Image>();
        return o;
    };
    rt::Object* scriptObject = object("plot2", level);
    auto* script = scriptObject->addComponent<game::plot2>();
    // plot2 gets an endControl on its own object, in the same arrangement as the test script in
    // the scene.
    scriptObject->addComponent<game::endControl>();
    script->broMount = object("bro", level);
    script->handfood = object("handfood", level);
    script->tablefood = object("tablefood", level);
    rt::Object* inHand = object("juice", script->handfood.get());
    rt::Object* onTable = object("juice", script->tablefood.get());
    // Both start hidden, so each becomes a marker: inHand turning active shows that the walk
    // began, and onTable turning active would show that its end callback ran.
    inHand->setActive(false);
    onTable->setActive(false);
    script->toPosion = {0, 200, 0};
    script->itemNameList = {"itemJuice"};
    script->tomato = object("tomato", level);
    script->knife = object("knife", level);
    script->knife->setActive(false);
    script->tomatoSliced = object("tomatoSliced", level);
    script->tomatoSliced->setActive(false);
    player->frames(1);
    // From here the targets in the scene act on plot2 instead of testPlot.
    binding()->pubPlot = script;
    auto& bin = *find("Canvas/gameLayer/testLevel/bin")->getComponent<game::complexTrigger>();
    // Changes the action of the existing bin target, so that dropping itemApple there starts the
    // slicing.
    bin.aniName = "OnClickKnife";

    give({"itemJuice", "itemApple"});
    dragSlotTo(0, "sisMount");  // the walk to the table starts
    ASSERT_TRUE(inHand->activeSelf());
    // Slot 0 again: itemJuice has been used up and itemApple has moved up into its place.
    dragSlotTo(0, "bin");  // the knife starts moving onto the tomato
    ASSERT_TRUE(script->knife->activeSelf());
    // Both animations are running now. The objects they move belong to the level and live on, so
    // the tweens can still reach their end without the script.
    scriptObject->destroy();
    // One frame for the destruction to take effect before the animations are played out.
    player->frames(1);
    player->seconds(3);
    EXPECT_FALSE(onTable->activeSelf());
    EXPECT_FALSE(find("Canvas/uiLayer/overLayer")->activeSelf());
    // Looked up by path because the script pointer is no longer valid once its object is
    // destroyed.
    EXPECT_FALSE(find("Canvas/gameLayer/testLevel/tomatoSliced")->activeSelf());
}

// --- level end ------------------------------------------------------------------------------

struct JudgeCase {
    // Becomes part of the gtest name, so it may hold only letters, digits and underscores.
    const char* name;
    // How many spots have to be judged before the level can be won.
    int spots;
    std::vector<int> scores;
    bool success;  // the screen shown at the end
    int failures;  // failure sequences started ("0ShiBai1" plays this often)
};

class FrameworkJudge : public FrameworkPlay, public ::testing::WithParamInterface<JudgeCase> {};

TEST_P(FrameworkJudge, DecidesTheOutcome) {
    const JudgeCase& c = GetParam();
    testing_support::LogCapture log;
    auto& end = *plot->getComponent<game::endControl>();
    end.triggerNum = c.spots;
    // The component already ran with the scene's value of 1, so the case's number has to be
    // written to the running counter as well as to the setting.
    end.tempTriggerNum = c.spots;
    // The level being played is 2, so a success must raise the stored value from 1 to 2 and a
    // failure must leave it at 1.
    store->setInt("level", 1);
    for (int s : c.scores) {
        end.judge(s);
        // Shorter than the two-second delay, so later scores arrive while the end screen is still
        // pending. That is what the two "late" cases need.
        player->seconds(0.3);
    }
    player->seconds(2.5);
    rt::Object* over = find("Canvas/uiLayer/overLayer");
    EXPECT_TRUE(over->activeSelf());
    EXPECT_EQ(find("Canvas/uiLayer/overLayer/en/s")->activeSelf(), c.success);
    EXPECT_EQ(find("Canvas/uiLayer/overLayer/en/f")->activeSelf(), !c.success);
    EXPECT_EQ(store->getInt("level", 0), c.success ? 2 : 1);
    // The default "true" makes a key that was not written read the same as one holding "true".
    EXPECT_EQ(store->getString("tip2", "true"), c.success ? "false" : "true");
    int shown = 0;
    // Each started end sequence leaves one error line naming HideAdBottom, so counting these lines
    // counts the sequences. The comparison adds 0 or 1 per line.
    for (auto& l : log.errors()) shown += l.find("HideAdBottom") != std::string::npos;
    EXPECT_EQ(shown, c.success ? 1 : c.failures);
}

// Score 3 counts as served, 0 and 1 as failed. With several spots one wrong score is enough to
// lose: {3, 0, 3} fails although the last spot was right. Those cases expect two failure
// sequences, a single spot only one.
INSTANTIATE_TEST_SUITE_P(
    FrameworkSpots, FrameworkJudge,
    ::testing::Values(JudgeCase{"oneSpotSuccess", 1, {3}, true, 0},
                      JudgeCase{"oneSpotFailure", 1, {1}, false, 1},
                      JudgeCase{"oneSpotZero", 1, {0}, false, 1},
                      JudgeCase{"threeSpotsAllServed", 3, {3, 3, 3}, true, 0},
                      JudgeCase{"threeSpotsOneWrong", 3, {3, 0, 3}, false, 2},
                      JudgeCase{"twoSpotsSecondWrong", 2, {3, 0}, false, 2},
                      // A late judgement never turns a decided play around.
                      JudgeCase{"lateSuccessAfterFailure", 1, {0, 3}, false, 1},
                      JudgeCase{"lateFailureAfterSuccess", 1, {3, 0}, true, 0}),
    [](const ::testing::TestParamInfo<JudgeCase>& p) { return std::string(p.param.name); });

TEST_F(FrameworkPlay, SuccessRaisesLevelOnlyForTheNextLevelInOrder) {
    struct Case {
        int level, stored, expected;
    };
    // The stored level moves only when it is exactly one below the level just won: 4 becomes 5,
    // while 7 is not lowered and 2 does not jump ahead. Level 30 is still stored but has no next
    // level.
    for (Case c : {Case{5, 4, 5}, Case{5, 7, 7}, Case{5, 2, 2}, Case{30, 29, 30}}) {
        SCOPED_TRACE(c.level);
        makePlay();
        // Set again for each case, since the store keeps the value of the previous one.
        store->setInt("level", c.stored);
        game::plotManager::levelNow = c.level;
        plot->getComponent<game::endControl>()->judge(3);
        // Checked before any time passes, because the level is saved by judge itself and not when
        // the screen opens.
        EXPECT_EQ(store->getInt("level", 0), c.expected);
        player->seconds(2.1);
        const bool last = c.level == 30;
        // After the last level the back button takes the place of the next button.
        EXPECT_EQ(find("Canvas/uiLayer/overLayer/commandButton/nextButton")->activeSelf(), !last);
        EXPECT_EQ(find("Canvas/uiLayer/overLayer/commandButton/backButton")->activeSelf(), last);
    }
}

TEST_F(FrameworkPlay, NewBadgeOnlyForAFirstEnding) {
    // 59 endings, none reached yet. The static string and the store are given the same value
    // because both are in use.
    game::init::achievementString = std::string(59, '0');
    store->setString("achievementString", game::init::achievementString);
    game::choiceSelect2::achievementChange(5);
    EXPECT_TRUE(game::choiceSelect2::isNew);
    // The ending's number is used directly as the index, counted from 0.
    EXPECT_EQ(store->getString("achievementString")[5], '1');
    // A failed level shows the badge too. It sits on the restart button.
    plot->getComponent<game::endControl>()->judge(0);
    player->seconds(2.1);
    EXPECT_TRUE(find("Canvas/uiLayer/overLayer/commandButton/restartButton/new")->activeSelf());

    makePlay();  // the same ending again in a later play
    // Flag 5 is already '1' in the string kept from the first play, so the ending no longer counts
    // as new.
    game::choiceSelect2::achievementChange(5);
    EXPECT_FALSE(game::choiceSelect2::isNew);
    plot->getComponent<game::endControl>()->judge(0);
    player->seconds(2.1);
    EXPECT_FALSE(find("Canvas/uiLayer/overLayer/commandButton/restartButton/new")->activeSelf());
}

TEST_F(FrameworkPlay, OddEndingsStringsAreNeverWrittenPastTheirEnd) {
    // A string that is too short, an empty one, and one longer than the 59 flags, the first and
    // last also holding characters other than 0 and 1.
    for (std::string stored : {std::string("01x"), std::string(""), std::string(70, '2')}) {
        SCOPED_TRACE(stored);
        store->setString("achievementString", stored);
        game::init::achievementString = stored;
        // 58 is the last valid ending, the index furthest beyond the end of the short strings.
        game::choiceSelect2::achievementChange(58);
        const std::string now = store->getString("achievementString");
        // Fatal, because the next line reads index 58.
        ASSERT_GE(now.size(), 59u);
        EXPECT_EQ(now[58], '1');
        // What was stored before index 58 must be kept as it was, odd characters included: "01x"
        // still begins with "01x" after being extended.
        EXPECT_EQ(now.substr(0, std::min<size_t>(stored.size(), 58)),
                  stored.substr(0, std::min<size_t>(stored.size(), 58)));
    }
}

// --- hint steps -----------------------------------------------------------------------------

TEST_F(FrameworkPlay, HintArchiveSurvivesARestart) {
    // With nothing stored for level 2, initSelf writes an archive of one '0' per step, three for
    // this level.
    tips().initSelf();
    EXPECT_EQ(store->getString("stepsArchive_2"), "000");
    give({"itemTomato"});  // not an item of this scene: nothing reported
    tips().levelAddTips(2, "itemTomato");
    EXPECT_EQ(tips().stepsList, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(store->getString("stepsArchive_2"), "100");

    makePlay();
    tips().initSelf();
    // stepsList holds the steps of the current play and starts at zero, while stepsArchive gathers
    // the steps of earlier plays from the store.
    EXPECT_EQ(tips().stepsList, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(game::tipsControl::stepsArchive, "100");
}

TEST_F(FrameworkPlay, ConfirmedCardIsReportedAsAHintStep) {
    menu()->nowLevel = 7;
    game::plotManager::levelNow = 8;
    // Comes after the level numbers are set, because they decide which archive is loaded and how
    // many steps it has.
    tips().initSelf();
    bar().newItem("itemApple");
    player->frames(1);
    ASSERT_TRUE(player->tap(*mask()));
    player->frames(1);
    // The step is reported by confirming the card, with no call to levelAddTips in the test.
    // itemApple is step 1 of level 8, counted from 0, hence "0100000".
    EXPECT_EQ(tips().stepsList[1], 1);
    EXPECT_EQ(store->getString("stepsArchive_8"), "0100000");
}

TEST_F(FrameworkPlay, ShortArchiveIsFilledUpBeforeUse) {
    menu()->nowLevel = 19;  // level 20: 13 steps
    game::plotManager::levelNow = 20;
    store->setString("stepsArchive_20", "11");
    tips().initSelf();
    // The two stored steps stay in front and eleven zeros are added, giving the 13 that the level
    // needs. Without them the write to index 12 below would lie outside the string.
    EXPECT_EQ(game::tipsControl::stepsArchive, "1100000000000");
    tips().levelAddTips(20, "itemFragransCake");  // the last step
    EXPECT_EQ(store->getString("stepsArchive_20"), "1100000000001");
}

TEST_F(FrameworkPlay, EitherNameReachesASharedStep) {
    struct Case {
        int level;
        const char* name;
        int step;
    };
    // Two pairs of names that share a step: itemColaGas and itemPlug on level 15, CutWm and CutWm2
    // on level 17.
    for (Case c : {Case{15, "itemColaGas", 1}, Case{15, "itemPlug", 1}, Case{17, "CutWm", 2},
                   Case{17, "CutWm2", 2}}) {
        SCOPED_TRACE(c.name);
        menu()->nowLevel = c.level - 1;
        game::plotManager::levelNow = c.level;
        // Both names of a pair use the same level, so the archive of the first would otherwise
        // already hold the step that the second has to set.
        store->deleteAll();
        tips().initSelf();
        tips().levelAddTips(c.level, c.name);
        EXPECT_EQ(tips().stepsList[size_t(c.step)], 1);
        EXPECT_EQ(game::tipsControl::stepsArchive[size_t(c.step)], '1');
    }
}

// Needs no world, so it does without the fixture. It compares the lists built into the game with
// the text file, so a change to one must be made in the other too.
TEST(FrameworkHintSteps, GameListsAgreeWithTheHintPictureSource) {
    std::ifstream in(fs::path(GAME_SOURCE_DIR) / "content/hints/steps.txt");
    ASSERT_TRUE(in);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    game::tipsControl::StepTable fromFile;
    std::string error;
    ASSERT_TRUE(game::tipsControl::parseSteps(text, fromFile, &error)) << error;
    // Starts at 0, although levels count from 1, so that the unused entry is compared as well.
    for (int level = 0; level <= 30; ++level) {
        SCOPED_TRACE(level);
        // The variable hides the namespace only for plain names. In front of "::" the compiler
        // considers only namespaces and types, so the initializer still means the namespace.
        const auto& game = game::tipsControl::stepsOf(level);
        // A level beyond the end of the file's table counts as an empty list. The conditional
        // yields a temporary, which the reference keeps alive until the end of the loop body.
        const auto& file = size_t(level) < fromFile.size() ? fromFile[size_t(level)]
                                                           : decltype(fromFile)::value_type{};
        EXPECT_EQ(game, file);
    }
    // A fixed number in case both sources lose steps together. It matches the entry for level 20
    // in the scene's tipsList.
    EXPECT_EQ(game::tipsControl::stepsOf(20).size(), 13u);
}

}  // namespace
