// The room pager played through swipes: where the view settles after each lift, the glide, the
// room mutes, the room dots, the level-3 swipe hint and the level-1 tutorial pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "framework/SliderControl.h"
#include "framework/itemControl.h"
#include "framework/pageNumControl.h"
#include "framework_rooms_fixture.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/scene_file.h"
#include "platform/store.h"
#include "platform/test_player.h"
#include "shell/init.h"
#include "shell_fixture.h"

namespace {

using rooms_testing::RoomsView;
using shell_testing::ShellGame;

/// Level 1 and level 3 are two-room levels, level 2 has three rooms, level 4 one.
constexpr const char* kOneRoom = R"({"name": "one", "rect": {"anchor": "stretch"}, "children": [
  {"name": "Scroll View", "rect": {"anchor": "stretch"}, "components": {"Image": {"color": "#00000000"},
    "ScrollRect": {"content": "Scroll View/content"},
    "SliderControl": {"roomList": ["Scroll View/content/room1"]}}, "children": [
    {"name": "content", "rect": [640, 1136], "children": [{"name": "room1", "rect": [640, 1136]}]}]}]})";

shell_testing::GameSetup setup(rt::StoreValues stored = {}) {
    auto s = rooms_testing::roomsSetup({"test/rooms2", "test/rooms3", "test/rooms2", "levels/one"},
                                       {2, 3, 2, 1});
    s.templates["levels/one"] = kOneRoom;
    s.stored = std::move(stored);
    return s;
}

/// The scroll position of room n of `rooms`.
float roomValue(int rooms, int n) {
    return rooms == 2 ? float(n - 1) : (n - 1) * 0.5f;
}

/// Canvas units the view travels between scroll positions 0 and 1.
float range(int rooms) {
    return 640.0f * float(rooms - 1);
}

/// Expects `room` on screen: the view at its place, only its sounds audible and its dot lit.
void expectRoom(const RoomsView& v, int rooms, int room) {
    EXPECT_EQ(v.slider().roomNow, room);
    EXPECT_FLOAT_EQ(v.value(), roomValue(rooms, room));
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(v.muted(r), r != room) << "room " << r;
    const std::string group = rooms == 2 ? "two" : "three";
    for (int d = 1; d <= rooms; ++d)
        EXPECT_EQ(v.dotSprite(group, d), d == room ? "dot" + std::to_string(room) : "dot0")
            << "dot " << d;
}

struct Lift {
    const char* name;
    int rooms;
    int from;    // the room the swipe starts in
    float lift;  // scroll position when the finger lifts
    int room;    // the room the view settles on
};

const Lift kLifts[] = {
    {"two_in1_stays", 2, 1, 0.15f, 1},       {"two_in1_at02_stays", 2, 1, 0.2f, 1},
    {"two_in1_to2", 2, 1, 0.25f, 2},         {"two_in2_to1", 2, 2, 0.75f, 1},
    {"two_in2_at08_to1", 2, 2, 0.8f, 1},     {"two_in2_stays", 2, 2, 0.85f, 2},
    {"three_in1_stays", 3, 1, 0.05f, 1},     {"three_in1_at01_stays", 3, 1, 0.1f, 1},
    {"three_in1_to2", 3, 1, 0.5f, 2},        {"three_in1_at06_to2", 3, 1, 0.6f, 2},
    {"three_in1_to3", 3, 1, 0.7f, 3},        {"three_in2_to1", 3, 2, 0.35f, 1},
    {"three_in2_at04_to1", 3, 2, 0.4f, 1},   {"three_in2_stays", 3, 2, 0.45f, 2},
    {"three_in2_at06_stays", 3, 2, 0.6f, 2}, {"three_in2_to3", 3, 2, 0.65f, 3},
    {"three_in3_to1", 3, 3, 0.3f, 1},        {"three_in3_at04_to1", 3, 3, 0.4f, 1},
    {"three_in3_to2", 3, 3, 0.85f, 2},       {"three_in3_at09_to2", 3, 3, 0.9f, 2},
    {"three_in3_stays", 3, 3, 0.95f, 3},
};

/// An object that takes drags itself and hands them on to the rooms, but not presses, as a
/// level's own drag handling may: the press goes to the view, the drag comes here.
class viewDragger : public rt::Component,
                    public rt::BeginDragHandler,
                    public rt::DragHandler,
                    public rt::EndDragHandler {
public:
    RT_COMPONENT(viewDragger)
    void onBeginDrag(rt::PointerEvent& e) override {
        view().getComponent<rt::ScrollRect>()->onBeginDrag(e);
    }
    void onDrag(rt::PointerEvent& e) override { view().getComponent<rt::ScrollRect>()->onDrag(e); }
    void onEndDrag(rt::PointerEvent& e) override {
        view().getComponent<game::SliderControl>()->getTargetValue();
        view().getComponent<rt::ScrollRect>()->onEndDrag(e);
    }

private:
    rt::Object& view() const { return *world().find("Scroll View"); }
};

/// What a swipe starts on, in the room on screen: the empty floor (the view itself), a lamp (a
/// clickable with a button), a poster (passes swipes only), a jar whose item was taken (a
/// picture left without its button) or an object with drag handling of its own.
const char* const kStarts[] = {"floor", "lamp", "poster", "usedJar", "dragger"};

/// Puts an object with a viewDragger into each room of the running level.
void addDraggers(ShellGame& game, const RoomsView& v) {
    rt::Registry::global().ensure<viewDragger>();
    for (int room = 1; room <= int(v.slider().roomList.size()); ++room) {
        rt::Object* o = game.world->createObject("dragger", &v.room(room));
        o->makeRect();
        o->setSizeDelta({160, 160});
        o->setAnchoredPosition({0, -100});
        o->addComponent<rt::Image>();
        o->addComponent<viewDragger>();
    }
}

/// An item template for the jars.
constexpr const char* kJarItem =
    R"({"name": "itemJar", "rect": [100, 100], "components": {"Image": {}, "drag": {}, "BoxArea": {}}})";

void addJarItem(ShellGame& game) {
    game.world->templates().add("itemJar",
                                game.world->templates().compile(kJarItem, "itemJar", "itemJar"));
}

/// Takes the jar's item in room `room` (on screen) and confirms the card: the jar stays as a
/// picture without its button.
void useJar(ShellGame& game, const RoomsView& v, int room) {
    rt::Object& jar = *v.room(room).find("jar");
    ASSERT_TRUE(v.player().tap(jar));
    v.player().frames(1);
    ASSERT_TRUE(v.player().tap(game.at("main/Canvas/uiLayer/itemLayer/itemMask")));
    v.player().frames(2);
    ASSERT_EQ(game::itemControl::itemNum, 1);
    ASSERT_FALSE(jar.getComponent<rt::Button>());
}

/// The screen point a swipe on `start` begins at, in room `room`.
rt::Vec2 startPoint(const RoomsView& v, const std::string& start, int room) {
    if (start == "floor") return rooms_testing::screenAt(0, -300);
    return rt::TestPlayer::screenPoint(*v.room(room).find(start == "usedJar" ? "jar" : start));
}

using LiftFrom = std::tuple<Lift, const char*>;

class FrameworkRoomsLift : public ::testing::TestWithParam<LiftFrom> {};

// The same lift lands on the same room wherever the swipe starts.
TEST_P(FrameworkRoomsLift, SettlesOnTheRoomOfTheThreshold) {
    const Lift c = std::get<0>(GetParam());
    const std::string start = std::get<1>(GetParam());
    ShellGame game(setup());
    addJarItem(game);
    RoomsView v{game};
    v.startLevel(c.rooms == 2 ? 1 : 2);
    addDraggers(game, v);
    // To the start room with a lift between two rooms, so that the glide brings it there.
    if (c.from == 2) v.swipeBy(range(c.rooms) * (c.rooms == 2 ? 0.5f : 0.3f));
    if (c.from == 3) v.swipeBy(range(c.rooms) * 0.8f);
    ASSERT_EQ(v.slider().roomNow, c.from);
    ASSERT_FLOAT_EQ(v.value(), roomValue(c.rooms, c.from));
    if (start == "usedJar") {
        ASSERT_NO_FATAL_FAILURE(useJar(game, v, c.from));
    }

    const rt::Vec2 from = startPoint(v, start, c.from);
    const float lifted =
        v.swipeAndLift(from, from + rt::Vec2{-(c.lift - v.value()) * range(c.rooms), 0});
    EXPECT_NEAR(lifted, c.lift, 1e-4f);
    // The room is picked as the finger lifts; the dots follow on the next frame.
    EXPECT_EQ(v.slider().roomNow, c.room);
    v.player().seconds(1.5);
    expectRoom(v, c.rooms, c.room);
    EXPECT_FALSE(v.room(c.from).find("light")->activeSelf()) << "the swipe was taken as a tap";
}

INSTANTIATE_TEST_SUITE_P(FrameworkRooms, FrameworkRoomsLift,
                         ::testing::Combine(::testing::ValuesIn(kLifts),
                                            ::testing::ValuesIn(kStarts)),
                         [](const ::testing::TestParamInfo<LiftFrom>& p) {
                             return std::string(std::get<0>(p.param).name) + "_from_" +
                                    std::get<1>(p.param);
                         });

// A touch during the glide stops it where it is, on whatever the finger lands; lifting the
// finger then lets the view settle again.
class FrameworkRoomsTouch : public ::testing::TestWithParam<const char*> {};

TEST_P(FrameworkRoomsTouch, ATouchDuringTheGlideStopsItAndTheLiftDecides) {
    const std::string on = GetParam();
    ShellGame game(setup());
    addJarItem(game);
    RoomsView v{game};
    v.startLevel(1);
    addDraggers(game, v);
    if (on == "usedJar") {
        v.swipeBy(640);
        ASSERT_NO_FATAL_FAILURE(useJar(game, v, 2));
        v.swipeBy(-640);
        ASSERT_EQ(v.slider().roomNow, 1);
    }
    v.player().swipeScreen(rooms_testing::screenAt(0, -300), rooms_testing::screenAt(-160, -300));
    v.player().frames(2);
    // Room 2 comes into view: its objects are under the finger.
    const rt::Vec2 at = startPoint(v, on, 2);
    auto& input = v.player().input();
    input.queuePointer(rt::PointerAction::Down, at);
    v.player().frames(1);
    const float held = v.value();
    v.player().frames(10);
    EXPECT_FLOAT_EQ(v.value(), held);
    ASSERT_LT(held, 0.8f);
    // The glide had already made room 2 the current one, so its thresholds decide.
    input.queuePointer(rt::PointerAction::Up, at);
    v.player().seconds(1.5);
    expectRoom(v, 2, 1);
}

INSTANTIATE_TEST_SUITE_P(FrameworkRooms, FrameworkRoomsTouch, ::testing::ValuesIn(kStarts));

TEST(FrameworkRooms, ALevelStartsInRoomOneWithTheOtherRoomsMuted) {
    ShellGame game(setup());
    RoomsView v{game};
    v.startLevel(2);
    expectRoom(v, 3, 1);
    EXPECT_TRUE(game.at("main/Canvas/pageLayer/dots/three").activeSelf());
    EXPECT_FALSE(game.at("main/Canvas/pageLayer/dots/two").activeSelf());
}

TEST(FrameworkRooms, TheMutesSwitchOnTheFirstFrameOfTheGlide) {
    ShellGame game(setup());
    RoomsView v{game};
    v.startLevel(1);
    v.player().swipeScreen(rooms_testing::screenAt(0, -300), rooms_testing::screenAt(-160, -300));
    v.player().frames(1);
    EXPECT_GT(std::fabs(v.value() - 1.0f), 0.01f) << "still gliding";
    EXPECT_TRUE(v.muted(1));
    EXPECT_FALSE(v.muted(2));
}

// A swipe that pulls the view all the way to the last room leaves nothing to glide; the view
// still counts as being there, for the sounds and for the next lift.
TEST(FrameworkRooms, ASwipeRightOntoARoomCountsAsArrivingThere) {
    {
        ShellGame game(setup());
        RoomsView v{game};
        v.startLevel(1);
        v.swipeBy(900);  // past the edge: the view stops at 1
        expectRoom(v, 2, 2);
        v.swipeBy(-160);  // back to 0.75
        expectRoom(v, 2, 1);
    }
    {
        ShellGame game(setup());
        RoomsView v{game};
        v.startLevel(2);
        v.swipeBy(1400);
        expectRoom(v, 3, 3);
        v.swipeBy(-0.15f * 1280);  // to 0.85: room 2, as from room 3
        expectRoom(v, 3, 2);
    }
}

// The old dot's shrink tweens the dot, not the room pager: a pager removed meanwhile must not be
// called back when the shrink ends.
TEST(FrameworkRooms, ADotShrinkingAfterThePagerIsGoneLeavesTheDotAlone) {
    ShellGame game(setup());
    RoomsView v{game};
    v.startLevel(1);
    v.player().swipeScreen(rooms_testing::screenAt(0, -300), rooms_testing::screenAt(-400, -300));
    v.player().frames(1);  // the dots follow: dot 1 starts shrinking
    ASSERT_EQ(v.slider().roomNow, 2);
    rt::Object& pager = game.at("main/Canvas/pageLayer");
    pager.getComponent<game::pageNumControl>()->destroy();
    v.player().frames(1);
    v.player().seconds(0.5);
    EXPECT_EQ(v.dotSprite("two", 1), "dot1");
    EXPECT_EQ(v.dotSprite("two", 2), "dot2");
}

TEST(FrameworkRooms, MoveOneGlidesBackToTheFirstRoom) {
    ShellGame game(setup());
    RoomsView v{game};
    v.startLevel(2);
    v.swipeBy(1000);
    expectRoom(v, 3, 3);
    v.slider().MoveOne();
    v.player().seconds(1.5);
    expectRoom(v, 3, 1);
}

TEST(FrameworkRooms, ALevelWithOneRoomShowsNoDotsAndNeverGlides) {
    ShellGame game(setup());
    RoomsView v{game};
    v.startLevel(4);
    for (const char* group : {"one", "two", "three"})
        EXPECT_FALSE(game.at(std::string("main/Canvas/pageLayer/dots/") + group).activeSelf());
    const rt::Vec3 before = v.room(1).position();
    v.swipeBy(300);
    EXPECT_EQ(v.room(1).position(), before);
    EXPECT_EQ(v.slider().roomNow, 1);
}

TEST(FrameworkRooms, TheLevelThreeHandShowsUntilItsSecondRoomIsReached) {
    rt::StoreValues stored;
    {
        ShellGame game(setup());
        RoomsView v{game};
        rt::Object& hand = game.at("main/Canvas/pageLayer/tipHand");
        v.startLevel(3);
        EXPECT_TRUE(hand.activeSelf());
        v.swipeBy(100);  // not far enough: still room 1
        EXPECT_TRUE(hand.activeSelf());
        v.swipeBy(300);
        EXPECT_FALSE(hand.activeSelf());
        EXPECT_EQ(game.store->getString("tip1"), "false");
        EXPECT_EQ(game::init::tip1, "false");
        stored = game.store->values();
    }
    ShellGame again(setup(stored));
    RoomsView v{again};
    v.startLevel(3);
    EXPECT_FALSE(again.at("main/Canvas/pageLayer/tipHand").activeSelf());
}

TEST(FrameworkRooms, TheSwipeHintDoesNotFollowThePlayerIntoTheNextLevel) {
    ShellGame game(setup());
    RoomsView v{game};
    v.startLevel(3);
    ASSERT_TRUE(game.at("main/Canvas/pageLayer/tipHand").activeSelf());
    v.player().tap(game.at("main/Canvas/uiLayer/uiHeaderBg/nextLevel"));  // starts level 2
    v.player().frames(1);
    EXPECT_FALSE(game.at("main/Canvas/pageLayer/tipHand").activeSelf());
    EXPECT_EQ(game.store->getString("tip1", "true"), "true");
}

TEST(FrameworkRooms, LevelOneShowsTheTutorialOnlyWhileItIsPending) {
    for (const char* tip2 : {"true", "false"}) {
        SCOPED_TRACE(std::string("tip2 = ") + tip2);
        ShellGame game(setup({{"tip2", std::string(tip2)}}));
        RoomsView v{game};
        v.startLevel(1);
        const bool pending = std::string(tip2) == "true";
        for (const char* piece : {"tipBookHand", "bubble", "bubble/say0", "bg", "fakerButton"})
            EXPECT_EQ(game.at(std::string("main/Canvas/pageLayer/") + piece).activeSelf(), pending)
                << piece;
        for (const char* piece : {"tipFoodHand", "tipDragHand", "bubble/say1", "bubble/say2"})
            EXPECT_FALSE(game.at(std::string("main/Canvas/pageLayer/") + piece).activeSelf())
                << piece;
    }
}

}  // namespace
