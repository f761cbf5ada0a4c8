// The clickable scene objects played through taps and swipes: what each one does on a tap, that
// a swipe starting on one moves the rooms and is no tap, the full-bar refusal, the sliding part
// and its drop target, the close button and the pointer pass-through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/SliderControl.h"
#include "framework/clickSeep.h"
#include "framework/itemControl.h"
#include "framework/materialMove.h"
#include "framework/scrollPassClick.h"
#include "framework/uiLimitItem.h"
#include "framework_rooms_fixture.h"
#include "platform/scene_file.h"
#include "platform/test_player.h"
#include "platform/widgets.h"
#include "shell/plotManager.h"
#include "shell_fixture.h"
#include "support/log_capture.h"

namespace {

using rooms_testing::RoomsView;
using shell_testing::ShellGame;

/// The level script of the click level: records the actions called on it.
class clickTestPlot : public rt::Component {
public:
    RT_COMPONENT(clickTestPlot)
    static void describe(rt::TypeBuilder<clickTestPlot>& t) {
        t.action("OnOpen", &clickTestPlot::OnOpen)
            .action("OnGive", &clickTestPlot::OnGive)
            .action("OnPut", &clickTestPlot::OnPut)
            .action("OnRing", &clickTestPlot::OnRing)
            .action("OnAlarm", &clickTestPlot::OnAlarm);
    }
    std::vector<std::string> calls;
    void OnOpen() { calls.push_back("OnOpen"); }
    void OnGive(std::string who) { calls.push_back("OnGive:" + who); }
    void OnPut() { calls.push_back("OnPut"); }
    void OnRing() { calls.push_back("OnRing"); }
    void OnAlarm() { calls.push_back("OnAlarm"); }
};

std::string thing(const std::string& name, int x, int y, const std::string& components,
                  bool active = true) {
    return R"({"name": ")" + name + R"(", )" + (active ? "" : R"("active": false, )") +
           R"("rect": [100, 100], "pos": [)" + std::to_string(x) + ", " + std::to_string(y) +
           R"(], "components": {"Image": {})" + (components.empty() ? "" : ", " + components) +
           "}}";
}

std::string marker(const std::string& name, bool active) {
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") + "}";
}

/// Level 1: two rooms. Room 1 holds one clickable of each kind, a pick-up whose item has no
/// template, the drop target "bin", the sill behind the window and an alarm under a shade under a
/// pass-through screen that stops at the shade; above the rooms lie a panel with its close button
/// and a glass pane over a door bell.
std::string clickLevel() {
    const std::string r1 = "Scroll View/content/room1/";
    const std::string room1 =
        thing("opener", -220, 350,
              R"("Button": {}, "complexUiItem": {"plot": "plotManager", "aniName": "OnOpen"})") +
        "," +
        thing(
            "giver", -75, 350,
            R"("Button": {}, "complexUiItem": {"plot": "plotManager", "aniName": "OnGive", "who": "sis"})") +
        "," +
        thing("broken", 75, 350,
              R"("Button": {}, "complexUiItem": {"plot": "plotManager", "aniName": "OnNothing"})") +
        "," +
        thing("apple", 220, 350,
              R"("Button": {}, "uiLimitItem": {"itemName": "itemApple", "showSn": ")" + r1 +
                  R"(tree", "hideSn": ")" + r1 +
                  R"(bud", "voiceName": "pick", "room": 1, "tipsName": "appleStep"})") +
        "," +
        thing("pear", -220, 200,
              R"("Button": {}, "uiLimitItem": {"itemName": "itemPear", "inoperation": true})") +
        "," +
        thing("cup", -75, 200,
              R"("Button": {}, "uiLimitItem": {"itemName": "itemCup", "justHide": true})") +
        "," + thing("note", 75, 200, R"("Button": {}, "uiTip": {"itemName": "itemNote"})") + "," +
        thing("lamp", 220, 200,
              R"("Button": {}, "switchClick": {"itemShow": ")" + r1 + R"(light", "itemClose": ")" +
                  r1 + R"(dark"})") +
        "," +
        thing("box", -220, 50,
              R"("Button": {}, "iceboxClick": {"itemShow": ")" + r1 +
                  R"(boxOpen", "setActiveItemTrue": ")" + r1 + R"(cat", "setActiveItemFalse": ")" +
                  r1 + R"(dust"})") +
        "," + thing("boxOpen", -220, 50, R"("Button": {})", false) + "," +
        thing("bell", -75, 50, R"("Button": {}, "shock": {})") + "," +
        thing(
            "sill", 100, -100,
            R"("BoxArea": {"isTrigger": true}, "hsTrigger": {"needItem": "itemPot", "acceptTrigger": false, "showSn": ")" +
                r1 + R"(flower"})") +
        "," +
        thing(
            "kitchenWindow", 100, -100,
            R"("Button": {}, "materialMove": {"moveX": -150, "resetMoveX": 100, "setTriggerItem": ")" +
                r1 + R"(sill"})") +
        "," +
        thing(
            "bin", 220, -250,
            R"("BoxArea": {"isTrigger": true}, "complexTrigger": {"plot": "plotManager", "aniName": "OnPut", "needItem": "itemA"})") +
        "," +
        thing("ghost", 75, 50,
              R"("Button": {}, "uiLimitItem": {"itemName": "itemGhost", "showSn": ")" + r1 +
                  R"(tree"})") +
        "," + thing("sign", 220, 50, R"("Button": {}, "uiTip": {"itemName": "itemA"})") + "," +
        thing(
            "alarm", -220, -100,
            R"("Button": {"onClick": [{"target": "plotManager/plot", "component": "clickTestPlot", "action": "OnAlarm"}]})") +
        "," + thing("shade", -220, -100, "") + "," +
        thing("screen", -220, -100, R"("clickSeep": {"sendAll": false, "deep": 1})") + "," +
        marker("tree", false) + "," + marker("bud", true) + "," + marker("light", false) + "," +
        marker("dark", true) + "," + marker("cat", false) + "," + marker("dust", true) + "," +
        marker("flower", false);
    return R"({"name": "clicks", "rect": {"anchor": "stretch"}, "children": [
  {"name": "Scroll View", "rect": {"anchor": "stretch"}, "components": {"Image": {"color": "#00000000"},
    "ScrollRect": {"content": "Scroll View/content"},
    "SliderControl": {"roomList": ["Scroll View/content/room1", "Scroll View/content/room2"]}}, "children": [
    {"name": "content", "rect": [1280, 1136], "pos": [320, 0], "children": [
      {"name": "room1", "rect": [640, 1136], "pos": [-320, 0], "children": [)" +
           room1 + R"(]},
      {"name": "room2", "rect": [640, 1136], "pos": [320, 0], "children": [)" +
           thing("poster", 0, 100, R"("penetration": {})") + R"(]}]}]},
  {"name": "plotManager", "components": {"plotManager": {"plot": "plotManager/plot"}}, "children": [
    {"name": "plot", "components": {"clickTestPlot": {}}}]},
  {"name": "panel", "rect": [200, 100], "pos": [-150, -250], "children": [)" +
           thing("closeButton", 0, 0, R"("Button": {}, "closeSelf": {})") + R"(]},
  )" +
           thing(
               "doorbell", 0, -200,
               R"("Button": {"onClick": [{"target": "plotManager/plot", "component": "clickTestPlot", "action": "OnRing"}]})") +
           "," + thing("glass", 0, -200, R"("clickSeep": {})") + "]}";
}

/// An item template: a box the size of a slot that can be dragged.
std::string itemText(const std::string& name) {
    return R"({"name": ")" + name +
           R"(", "rect": [100, 100], "components": {"Image": {}, "drag": {}, "BoxArea": {}}})";
}

class FrameworkClick : public ::testing::Test {
protected:
    void SetUp() override {
        rt::Registry::global().ensure<clickTestPlot>();
        auto setup = rooms_testing::roomsSetup({"levels/clicks"}, {2});
        setup.templates["levels/clicks"] = clickLevel();
        setup.clips = {{"pick", 0.5}, {"关开窗", 0.5}};
        game = std::make_unique<ShellGame>(setup);
        for (const char* name : {"itemApple", "itemPear", "itemCup", "itemNote", "itemPot", "itemA",
                                 "itemB", "itemC", "itemD", "itemE"})
            game->world->templates().add(
                name, game->world->templates().compile(itemText(name), name, name));
        view = std::make_unique<RoomsView>(RoomsView{*game});
        view->startLevel(1);
        // The test level is no numbered level; its script is bound by hand.
        level().find("plotManager")->getComponent<game::plotManager>()->pubPlot =
            level().find("plotManager/plot")->getComponent<clickTestPlot>();
    }

    rt::TestPlayer& player() const { return *game->player; }
    rt::Object& level() const { return view->level(); }
    rt::Object* inRoom1(const std::string& name) const {
        return level().find("Scroll View/content/room1/" + name);
    }
    rt::Object& at(const std::string& path) const { return *level().find(path); }
    clickTestPlot& script() const {
        return *level().find("plotManager/plot")->getComponent<clickTestPlot>();
    }
    game::itemControl& bar() const {
        return *game->at("main/Canvas/uiLayer/itemLayer/itemMount")
                    .getComponent<game::itemControl>();
    }
    rt::Object& barObject() const { return game->at("main/Canvas/uiLayer/itemLayer/itemMount"); }
    size_t openCards() const {
        return size_t(
            game::itemControl::liveChildren(&game->at("main/Canvas/uiLayer/itemLayer/uiItemList")));
    }
    /// Confirms the open pick-up cards with a tap on the backdrop.
    void confirmCards() {
        player().tap(game->at("main/Canvas/uiLayer/itemLayer/itemMask"));
        player().frames(2);
    }
    std::string inSlot(int i) const {
        rt::Object* item = game::itemControl::slotItem(bar().slot(i));
        return item ? item->name() : "";
    }
    void tapInRoom1(const std::string& name) {
        rt::Object* o = inRoom1(name);
        ASSERT_TRUE(o) << name << " is gone";
        ASSERT_TRUE(player().tap(*o)) << name << " is not frontmost";
        player().frames(1);
    }

    std::unique_ptr<ShellGame> game;
    std::unique_ptr<RoomsView> view;
};

TEST_F(FrameworkClick, ActionObjectsCallTheLevelScriptByName) {
    testing_support::LogCapture log;
    tapInRoom1("opener");
    tapInRoom1("giver");
    EXPECT_EQ(script().calls, (std::vector<std::string>{"OnOpen", "OnGive:sis"}));
    tapInRoom1("broken");
    EXPECT_EQ(script().calls.size(), 2u);
    EXPECT_TRUE(log.hasError({"content error", "room1/broken", "OnNothing"}));
}

TEST_F(FrameworkClick, AnItemObjectHandsOutItsItemAndChangesTheScene) {
    testing_support::LogCapture log;
    tapInRoom1("apple");
    EXPECT_EQ(openCards(), 1u);
    EXPECT_FALSE(inRoom1("apple")) << "the object is removed";
    EXPECT_TRUE(inRoom1("tree")->activeSelf());
    EXPECT_FALSE(inRoom1("bud")->activeSelf());
    EXPECT_TRUE(game->audio().audible("pick"));
    EXPECT_TRUE(log.hasInfo({"!!!!tree"}));
    EXPECT_TRUE(log.hasInfo({"!!!!appleStep"}));
    confirmCards();
    EXPECT_EQ(inSlot(0), "itemApple");
}

TEST_F(FrameworkClick, ItemObjectsGoAwayHiddenOrAsAPictureThatNoLongerReacts) {
    tapInRoom1("cup");
    confirmCards();
    EXPECT_FALSE(inRoom1("cup")->activeSelf());

    tapInRoom1("pear");
    confirmCards();
    EXPECT_EQ(inSlot(1), "itemPear");
    rt::Object* pear = inRoom1("pear");
    ASSERT_TRUE(pear);
    EXPECT_TRUE(pear->activeSelf()) << "the picture stays";
    EXPECT_FALSE(pear->getComponent<rt::Button>());
    player().tap(*pear);
    player().frames(1);
    EXPECT_EQ(openCards(), 0u);
    EXPECT_EQ(game::itemControl::itemNum, 2);
}

TEST_F(FrameworkClick, AFullBarRefusesWithAShakeAndTheItemWaitsForAFreeSlot) {
    for (const char* name : {"itemA", "itemB", "itemC", "itemD", "itemE"})
        bar().newItem(name, true);
    player().frames(1);
    ASSERT_EQ(game::itemControl::itemNum, 5);
    const rt::Vec3 rest = barObject().localPosition();

    ASSERT_NO_FATAL_FAILURE(tapInRoom1("apple"));
    player().frames(3);
    EXPECT_NE(barObject().localPosition(), rest) << "the bar shakes";
    // A second tap while the bar still shakes starts the shake again from where the bar rests.
    ASSERT_NO_FATAL_FAILURE(tapInRoom1("apple"));
    player().seconds(2.5);
    EXPECT_EQ(barObject().localPosition(), rest);
    EXPECT_EQ(openCards(), 0u);
    ASSERT_TRUE(inRoom1("apple"));
    EXPECT_FALSE(inRoom1("tree")->activeSelf());

    rt::Object* itemA = game::itemControl::slotItem(bar().slot(0));
    ASSERT_TRUE(itemA);
    ASSERT_TRUE(player().drag(*itemA, *inRoom1("bin")));
    player().frames(2);
    EXPECT_EQ(script().calls, std::vector<std::string>{"OnPut"});
    EXPECT_EQ(game::itemControl::itemNum, 4);

    ASSERT_NO_FATAL_FAILURE(tapInRoom1("apple"));
    EXPECT_EQ(openCards(), 1u);
    confirmCards();
    EXPECT_EQ(inSlot(4), "itemApple");
}

TEST_F(FrameworkClick, ATipObjectOpensATipCardOnEveryTap) {
    testing_support::LogCapture log;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        tapInRoom1("note");
        EXPECT_EQ(openCards(), 1u);
        confirmCards();
        EXPECT_EQ(openCards(), 0u);
    }
    EXPECT_EQ(game::itemControl::itemNum, 0) << "a tip card never fills the bar";
    EXPECT_TRUE(log.hasInfo({"!!!!itemNote"}));
}

TEST_F(FrameworkClick, SwitchesAndTheFridgeShowAndHideTheirObjects) {
    tapInRoom1("lamp");
    EXPECT_TRUE(inRoom1("light")->activeSelf());
    EXPECT_FALSE(inRoom1("dark")->activeSelf());
    tapInRoom1("box");
    EXPECT_FALSE(inRoom1("box")->activeSelf());
    EXPECT_TRUE(inRoom1("boxOpen")->activeSelf());
    EXPECT_TRUE(inRoom1("cat")->activeSelf());
    EXPECT_FALSE(inRoom1("dust")->activeSelf());
}

TEST_F(FrameworkClick, AShakingObjectComesBackToItsPlaceAfterRepeatedTaps) {
    rt::Object& bell = *inRoom1("bell");
    const rt::Vec3 rest = bell.localPosition();
    tapInRoom1("bell");
    player().frames(5);
    EXPECT_NE(bell.localPosition(), rest);
    tapInRoom1("bell");
    player().frames(5);
    tapInRoom1("bell");
    player().seconds(2.5);
    EXPECT_EQ(bell.localPosition(), rest);
}

TEST_F(FrameworkClick, TheWindowSlidesOpenAndShutAndOpensTheSillBehindIt) {
    rt::Object& window = *inRoom1("kitchenWindow");
    rt::Object& sill = *inRoom1("sill");
    bar().newItem("itemPot", true);
    player().frames(1);
    auto dropPot = [&] {
        rt::Object* pot = game::itemControl::slotItem(bar().slot(0));
        ASSERT_TRUE(pot);
        ASSERT_TRUE(player().drag(*pot, sill));
        player().frames(2);
    };

    dropPot();  // shut: the sill takes nothing
    EXPECT_EQ(inSlot(0), "itemPot");
    EXPECT_FALSE(inRoom1("flower")->activeSelf());

    const std::vector<float> places{-150, 100, -150};
    for (size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(i);
        tapInRoom1("kitchenWindow");
        EXPECT_TRUE(game->audio().audible("关开窗")) << "the window sound on every tap";
        player().seconds(0.6);
        EXPECT_FLOAT_EQ(window.localPosition().x, places[i]);
    }
    dropPot();  // open: the sill takes the pot
    EXPECT_EQ(game::itemControl::itemNum, 0);
    EXPECT_TRUE(inRoom1("flower")->activeSelf());
}

TEST_F(FrameworkClick, TheCloseButtonHidesItsPanel) {
    player().tap(at("panel/closeButton"));
    player().frames(1);
    EXPECT_FALSE(at("panel").activeSelf());
}

TEST_F(FrameworkClick, ATapOnTheGlassReachesTheBellBelowItOnce) {
    ASSERT_TRUE(player().tap(at("glass")));
    player().frames(1);
    EXPECT_EQ(script().calls, std::vector<std::string>{"OnRing"});
}

TEST_F(FrameworkClick, AnObjectHiddenDuringASwipeOnItStillLetsTheViewSettle) {
    rt::Object& lamp = *inRoom1("lamp");
    rt::Input& input = player().input();
    const rt::Vec2 from = rt::TestPlayer::screenPoint(lamp);
    input.queuePointer(rt::PointerAction::Down, from);
    player().frames(1);
    for (int i = 1; i <= 4; ++i) {
        input.queuePointer(rt::PointerAction::Move, from - rt::Vec2{80.0f * i, 0});
        player().frames(1);
    }
    lamp.setActive(false);  // as a level animation may do
    input.queuePointer(rt::PointerAction::Up, from - rt::Vec2{320, 0});
    player().seconds(1.5);
    EXPECT_EQ(view->slider().roomNow, 2);
    EXPECT_FLOAT_EQ(view->value(), 1);

    view->swipeBy(-640);
    lamp.setActive(true);
    tapInRoom1("lamp");
    EXPECT_TRUE(inRoom1("light")->activeSelf()) << "the lamp takes taps again";
}

// A pick-up asks the bar first and goes away only once its item was handed out. With no template
// for the item the object stays, and nothing else of the tap happens.
TEST_F(FrameworkClick, APickUpWhoseItemHasNoTemplateStays) {
    testing_support::LogCapture log;
    tapInRoom1("ghost");
    EXPECT_TRUE(log.hasError({"content error", "itemGhost"}));
    ASSERT_TRUE(inRoom1("ghost"));
    EXPECT_TRUE(inRoom1("ghost")->activeSelf());
    EXPECT_EQ(openCards(), 0u);
    EXPECT_FALSE(inRoom1("tree")->activeSelf());
}

// A card template that nothing can confirm (its button component left out) is a content error:
// no card opens, so no backdrop is left over the game for good, and the pick-up stays.
TEST_F(FrameworkClick, ACardTemplateWithoutItsButtonOpensNoCard) {
    struct Case {
        const char* card;
        const char* pickUp;
        const char* field;
    };
    for (const Case& c :
         {Case{"ui/itemBg", "apple", "itemBg"}, Case{"ui/itemTipBg", "note", "itemTipBg"}}) {
        SCOPED_TRACE(c.card);
        game->world->templates().add(
            c.card, game->world->templates().compile(R"({"name": "card", "rect": [220, 220]})",
                                                     c.card, c.card));
        testing_support::LogCapture log;
        ASSERT_NO_FATAL_FAILURE(tapInRoom1(c.pickUp));
        player().frames(1);
        EXPECT_TRUE(log.hasError({"content error", c.field}));
        EXPECT_EQ(openCards(), 0u);
        EXPECT_FALSE(game->at("main/Canvas/uiLayer/itemLayer/itemMask").activeSelf());
        EXPECT_EQ(game::itemControl::itemNum, 0);
        ASSERT_TRUE(inRoom1(c.pickUp)) << "the pick-up is lost";
        // The scene still takes taps.
        ASSERT_NO_FATAL_FAILURE(tapInRoom1("lamp"));
        EXPECT_TRUE(inRoom1("light")->activeSelf());
        inRoom1("light")->setActive(false);
    }
}

// The bar holds four items and a level action has opened a card for the fifth slot: the bar
// refuses the pick-up's item, and the pick-up stays for a later tap. (The open card's backdrop
// takes every tap on the scene, so the pick-up is asked in code, as a second listener would.)
TEST_F(FrameworkClick, APickUpRefusedForTheOpenCardsStays) {
    for (const char* name : {"itemA", "itemB", "itemC", "itemD"}) bar().newItem(name, true);
    bar().newItem("itemE");
    player().frames(1);
    ASSERT_EQ(game::itemControl::itemNum, 4);
    ASSERT_EQ(openCards(), 1u);
    testing_support::LogCapture log;
    inRoom1("apple")->getComponent<game::uiLimitItem>()->OnClick();
    player().frames(1);
    EXPECT_TRUE(log.hasError({"item bar full", "itemApple"}));
    ASSERT_TRUE(inRoom1("apple")) << "the pick-up was lost";
    EXPECT_EQ(openCards(), 1u);
    EXPECT_FALSE(inRoom1("tree")->activeSelf());
    EXPECT_FALSE(game->audio().audible("pick"));
}

// A tip card's picture is no item in play: dragged off the card it reaches no target, and a tap
// on it closes the card like a tap beside it.
TEST_F(FrameworkClick, ATipCardsPictureReachesNoTargetAndATapOnItClosesTheCard) {
    tapInRoom1("sign");
    player().seconds(0.4);  // the card has scaled in
    rt::Object* picture =
        game->at("main/Canvas/uiLayer/itemLayer/uiItemList").find("itemAbg/itemA");
    ASSERT_TRUE(picture);
    player().drag(*picture, *inRoom1("bin"));
    player().frames(2);
    EXPECT_TRUE(script().calls.empty());
    EXPECT_EQ(
        game::itemControl::liveChildren(&game->at("main/Canvas/uiLayer/itemLayer/uiItemList")), 1);

    player().tapAt(rt::TestPlayer::screenPoint(*picture));
    player().frames(1);
    EXPECT_EQ(
        game::itemControl::liveChildren(&game->at("main/Canvas/uiLayer/itemLayer/uiItemList")), 0);
    EXPECT_FALSE(game->at("main/Canvas/uiLayer/itemLayer/itemMask").activeSelf());
}

// A wrong item dropped on a drop target that acts by itself (the open sill) stays in its slot,
// and nothing shows, plays or is reported.
TEST_F(FrameworkClick, AWrongItemOnTheSillStaysInItsSlotAndNothingShows) {
    tapInRoom1("kitchenWindow");
    player().seconds(0.6);  // slid open: the sill takes items
    bar().newItem("itemA", true);
    player().frames(1);
    testing_support::LogCapture log;
    rt::Object* item = game::itemControl::slotItem(bar().slot(0));
    ASSERT_TRUE(item);
    ASSERT_TRUE(player().drag(*item, *inRoom1("sill")));
    player().frames(2);
    EXPECT_EQ(inSlot(0), "itemA");
    EXPECT_EQ(game::itemControl::itemNum, 1);
    EXPECT_FALSE(inRoom1("flower")->activeSelf());
    EXPECT_TRUE(inRoom1("sill")->activeSelf());
    EXPECT_EQ(openCards(), 0u);
    EXPECT_FALSE(log.hasInfo({"!!!!flower"}));

    bar().newItem("itemPot", true);  // the right item: the sill was open all along
    player().frames(1);
    ASSERT_TRUE(player().drag(*game::itemControl::slotItem(bar().slot(1)), *inRoom1("sill")));
    player().frames(2);
    EXPECT_TRUE(inRoom1("flower")->activeSelf());
    EXPECT_EQ(inSlot(0), "itemA");
}

// A button that is not interactable ignores taps, whether it calls a listener (the lamp) or a
// scene binding (the door bell, reached through the glass over it).
TEST_F(FrameworkClick, AButtonThatIsNotInteractableIgnoresTaps) {
    auto* lamp = inRoom1("lamp")->getComponent<rt::Button>();
    auto* bell = at("doorbell").getComponent<rt::Button>();
    lamp->setInteractable(false);
    bell->setInteractable(false);
    tapInRoom1("lamp");
    ASSERT_TRUE(player().tap(at("glass")));
    player().frames(1);
    EXPECT_FALSE(inRoom1("light")->activeSelf());
    EXPECT_TRUE(script().calls.empty());

    lamp->setInteractable(true);
    bell->setInteractable(true);
    tapInRoom1("lamp");
    ASSERT_TRUE(player().tap(at("glass")));
    player().frames(1);
    EXPECT_TRUE(inRoom1("light")->activeSelf());
    EXPECT_EQ(script().calls, std::vector<std::string>{"OnRing"});
}

// A pass-through that does not hand on to all stops after the hit at its depth; under the finger
// lie the screen itself (0), the shade (1) and the alarm (2).
TEST_F(FrameworkClick, APassThroughThatDoesNotSendToAllStopsAtItsDepth) {
    struct Case {
        bool sendAll;
        int deep;
        bool rings;
    };
    const Case cases[] = {{false, 0, false}, {false, 1, false}, {false, 2, true}, {true, 1, true}};
    auto* seep = inRoom1("screen")->getComponent<game::clickSeep>();
    for (const Case& c : cases) {
        SCOPED_TRACE("sendAll " + std::to_string(c.sendAll) + ", deep " + std::to_string(c.deep));
        seep->sendAll = c.sendAll;
        seep->deep = c.deep;
        script().calls.clear();
        ASSERT_NO_FATAL_FAILURE(tapInRoom1("screen"));
        EXPECT_EQ(script().calls,
                  c.rings ? std::vector<std::string>{"OnAlarm"} : std::vector<std::string>{});
    }
}

// A swipe that starts on a clickable moves the rooms and does nothing that a tap would.
class FrameworkClickSwipe : public FrameworkClick,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(FrameworkClickSwipe, ASwipeStartingOnItMovesTheRoomsAndIsNoTap) {
    const std::string name = GetParam();
    const bool inRoom2 = name == "poster";
    if (inRoom2) {
        view->swipeBy(640);
        ASSERT_EQ(view->slider().roomNow, 2);
    }
    rt::Object& start =
        *level().find(std::string("Scroll View/content/") + (inRoom2 ? "room2/" : "room1/") + name);
    const rt::Vec3 bell = inRoom1("bell")->localPosition();
    ASSERT_TRUE(player().swipe(start, {inRoom2 ? 320.0f : -320.0f, 0}));
    player().seconds(1.5);

    EXPECT_EQ(view->slider().roomNow, inRoom2 ? 1 : 2);
    EXPECT_TRUE(script().calls.empty());
    EXPECT_EQ(openCards(), 0u);
    EXPECT_TRUE(inRoom1("apple"));
    EXPECT_FALSE(inRoom1("light")->activeSelf());
    EXPECT_TRUE(inRoom1("box")->activeSelf());
    EXPECT_EQ(inRoom1("bell")->localPosition(), bell);
    EXPECT_FLOAT_EQ(inRoom1("kitchenWindow")->localPosition().x, 100);
    for (auto* c : {start.getComponent<game::scrollPassClick>()})
        EXPECT_TRUE(c && c->acceptClick) << "taps are taken again after the swipe";
}

INSTANTIATE_TEST_SUITE_P(FrameworkClick, FrameworkClickSwipe,
                         ::testing::Values("opener", "apple", "note", "lamp", "box", "bell",
                                           "kitchenWindow", "poster"));

}  // namespace
