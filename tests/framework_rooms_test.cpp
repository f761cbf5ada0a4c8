// The room pager played through swipes: where the view settles after each lift, the glide, the
// room mutes, the room dots, the level-3 swipe hint and the level-1 tutorial pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/SliderControl.h"
#include "framework/pageNumControl.h"
#include "framework_rooms_fixture.h"
#include "platform/input.h"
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

void PrintTo(const Lift& lift, std::ostream* os) {
    *os << lift.name;
}

class FrameworkRoomsLift : public ::testing::TestWithParam<Lift> {};

TEST_P(FrameworkRoomsLift, SettlesOnTheRoomOfTheThreshold) {
    const Lift c = GetParam();
    ShellGame game(setup());
    RoomsView v{game};
    v.startLevel(c.rooms == 2 ? 1 : 2);
    // To the start room with a lift between two rooms, so that the glide brings it there.
    if (c.from == 2) v.swipeBy(range(c.rooms) * (c.rooms == 2 ? 0.5f : 0.3f));
    if (c.from == 3) v.swipeBy(range(c.rooms) * 0.8f);
    ASSERT_EQ(v.slider().roomNow, c.from);
    ASSERT_FLOAT_EQ(v.value(), roomValue(c.rooms, c.from));

    const float lifted =
        v.swipeAndLift(rooms_testing::screenAt(0, -300),
                       rooms_testing::screenAt(-(c.lift - v.value()) * range(c.rooms), -300));
    EXPECT_NEAR(lifted, c.lift, 1e-4f);
    // The room is picked as the finger lifts; the dots follow on the next frame.
    EXPECT_EQ(v.slider().roomNow, c.room);
    v.player().seconds(1.5);
    expectRoom(v, c.rooms, c.room);
}

INSTANTIATE_TEST_SUITE_P(
    FrameworkRooms, FrameworkRoomsLift,
    ::testing::Values(
        Lift{"two_in1_stays", 2, 1, 0.15f, 1}, Lift{"two_in1_at02_stays", 2, 1, 0.2f, 1},
        Lift{"two_in1_to2", 2, 1, 0.25f, 2}, Lift{"two_in2_to1", 2, 2, 0.75f, 1},
        Lift{"two_in2_at08_to1", 2, 2, 0.8f, 1}, Lift{"two_in2_stays", 2, 2, 0.85f, 2},
        Lift{"three_in1_stays", 3, 1, 0.05f, 1}, Lift{"three_in1_at01_stays", 3, 1, 0.1f, 1},
        Lift{"three_in1_to2", 3, 1, 0.5f, 2}, Lift{"three_in1_at06_to2", 3, 1, 0.6f, 2},
        Lift{"three_in1_to3", 3, 1, 0.7f, 3}, Lift{"three_in2_to1", 3, 2, 0.35f, 1},
        Lift{"three_in2_at04_to1", 3, 2, 0.4f, 1}, Lift{"three_in2_stays", 3, 2, 0.45f, 2},
        Lift{"three_in2_at06_stays", 3, 2, 0.6f, 2}, Lift{"three_in2_to3", 3, 2, 0.65f, 3},
        Lift{"three_in3_to1", 3, 3, 0.3f, 1}, Lift{"three_in3_at04_to1", 3, 3, 0.4f, 1},
        Lift{"three_in3_to2", 3, 3, 0.85f, 2}, Lift{"three_in3_at09_to2", 3, 3, 0.9f, 2},
        Lift{"three_in3_stays", 3, 3, 0.95f, 3}),
    [](const ::testing::TestParamInfo<Lift>& p) { return std::string(p.param.name); });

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

TEST(FrameworkRooms, ATouchDuringTheGlideStopsItAndTheNextLiftDecides) {
    ShellGame game(setup());
    RoomsView v{game};
    v.startLevel(1);
    v.player().swipeScreen(rooms_testing::screenAt(0, -300), rooms_testing::screenAt(-160, -300));
    v.player().frames(2);
    auto& input = v.player().input();
    input.queuePointer(rt::PointerAction::Down, rooms_testing::screenAt(0, -300));
    v.player().frames(1);
    const float held = v.value();
    v.player().frames(10);
    EXPECT_FLOAT_EQ(v.value(), held);
    ASSERT_LT(held, 0.8f);
    // The glide had already made room 2 the current one, so its thresholds decide.
    input.queuePointer(rt::PointerAction::Up, rooms_testing::screenAt(0, -300));
    v.player().seconds(1.5);
    expectRoom(v, 2, 1);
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
