// A small main scene for the room pager and the clickable scene objects: level select, the
// in-level interface with the item bar, the room dots with the tutorial pieces, the hint layer,
// the sound manager and init. Levels are started by tapping their level-select buttons.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "framework/SliderControl.h"
#include "framework/itemControl.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/scene_file.h"
#include "platform/test_player.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/init.h"
#include "shell_fixture.h"

namespace rooms_testing {

/// The screen point of the canvas point (x, y): the headless screen is the design screen, with
/// the canvas centred on it.
inline rt::Vec2 screenAt(float x, float y) {
    return {x + 320, y + 568};
}

/// The main scene; `levels` are the level templates of the level-select buttons "level1" ..,
/// `roomCounts` the rooms of each level for the dots.
inline std::string mainScene(const std::vector<std::string>& levels,
                             const std::vector<int>& roomCounts) {
    std::string list, buttons, counts;
    for (size_t i = 0; i < levels.size(); ++i) {
        list += (i ? ", \"" : "\"") + levels[i] + "\"";
        buttons += std::string(i ? "," : "") + R"({"name": "level)" + std::to_string(i + 1) +
                   R"(", "rect": [100, 100], "pos": [)" + std::to_string(-250 + 120 * int(i)) +
                   R"(, 0], "components": {"Image": {}, "Button": {"onClick": [{"target":
                   "Canvas/gameChoiceLayer", "component": "choiceMenu", "action": "newLevel",
                   "int": )" +
                   std::to_string(i) + "}]}}}";
    }
    for (size_t i = 0; i < roomCounts.size(); ++i)
        counts += (i ? ", " : "") + std::to_string(roomCounts[i]);
    auto dot = [](const std::string& name, int x) {
        return R"({"name": ")" + name + R"(", "rect": [24, 24], "pos": [)" + std::to_string(x) +
               R"(, 0], "components": {"Image": {"sprite": "dot0", "raycastTarget": false}}})";
    };
    auto slot = [](int i) {
        return R"({"name": "slot)" + std::to_string(i) + R"(", "active": false, "rect": [110, 110],
                  "pos": [)" +
               std::to_string(-240 + 120 * i) + ", 0]}";
    };
    return R"({"name": "main", "children": [
 {"name": "Canvas", "rect": [640, 1136], "components": {"Canvas": {}, "CanvasScaler": {}}, "children": [
  {"name": "gameChoiceLayer", "rect": {"anchor": "stretch"}, "components": {"choiceMenu": {
     "uiLayer": "Canvas/uiLayer", "itemLayer": "Canvas/uiLayer/itemLayer",
     "pageLayer": "Canvas/pageLayer", "uiHeaderBg": "Canvas/uiLayer/uiHeaderBg",
     "itemMount": "Canvas/uiLayer/itemLayer/itemMount", "tipsLayer": "Canvas/tipsLayer",
     "levelList": [)" +
           list + R"(], "gameLayer": "Canvas/gameLayer"}}, "children": [)" + buttons + R"(]},
  {"name": "gameLayer", "active": false, "rect": {"anchor": "stretch"}},
  {"name": "uiLayer", "active": false, "rect": {"anchor": "stretch"}, "children": [
   {"name": "uiHeaderBg", "rect": [640, 110], "pos": [0, 513], "children": [
    {"name": "nextLevel", "rect": [90, 90], "pos": [250, 0], "components": {"Image": {},
     "Button": {"onClick": [{"target": "Canvas/gameChoiceLayer", "component": "choiceMenu",
     "action": "newLevel", "int": 1}]}}}]},
   {"name": "itemLayer", "rect": {"anchor": "stretch"}, "children": [
    {"name": "itemMount", "rect": [600, 120], "pos": [0, -498], "components": {"itemControl": {
      "itemList": ["Canvas/uiLayer/itemLayer/itemMount/slot0", "Canvas/uiLayer/itemLayer/itemMount/slot1",
                   "Canvas/uiLayer/itemLayer/itemMount/slot2", "Canvas/uiLayer/itemLayer/itemMount/slot3",
                   "Canvas/uiLayer/itemLayer/itemMount/slot4"],
      "itemMask": "Canvas/uiLayer/itemLayer/itemMask", "uiItemList": "Canvas/uiLayer/itemLayer/uiItemList",
      "itemBg": "ui/itemBg", "itemTipBg": "ui/itemTipBg"}}, "children": [)" +
           slot(0) + "," + slot(1) + "," + slot(2) + "," + slot(3) + "," + slot(4) + R"(]},
    {"name": "itemMask", "active": false, "rect": {"anchor": "stretch"},
     "components": {"Image": {"color": "#00000000"}, "Button": {}}},
    {"name": "uiItemList", "rect": [400, 400], "pos": [0, 60]}]}]},
  {"name": "pageLayer", "active": false, "rect": [640, 40], "pos": [0, 440],
   "components": {"pageNumControl": {"pot0": "dot0", "pot1": "dot1", "pot2": "dot2", "pot3": "dot3",
     "gameChoiceLayer": "Canvas/gameChoiceLayer", "levelRoomCount": [)" +
           counts + R"(],
     "tipHand": "Canvas/pageLayer/tipHand", "tipBookHand": "Canvas/pageLayer/tipBookHand",
     "tipFoodHand": "Canvas/pageLayer/tipFoodHand", "tipDragHand": "Canvas/pageLayer/tipDragHand",
     "bubble": "Canvas/pageLayer/bubble", "fakerButton": "Canvas/pageLayer/fakerButton",
     "bg": "Canvas/pageLayer/bg"}},
   "children": [
    {"name": "dots", "rect": [200, 30], "children": [
     {"name": "one", "active": false, "rect": [200, 30]},
     {"name": "two", "active": false, "rect": [200, 30], "children": [)" +
           dot("d1", -20) + "," + dot("d2", 20) + R"(]},
     {"name": "three", "active": false, "rect": [200, 30], "children": [)" +
           dot("d1", -40) + "," + dot("d2", 0) + "," + dot("d3", 40) + R"(]}]},
    {"name": "tipHand", "active": false},
    {"name": "tipBookHand", "active": false},
    {"name": "tipFoodHand", "active": false},
    {"name": "tipDragHand", "active": false},
    {"name": "bubble", "active": false, "children": [{"name": "say0", "active": false},
     {"name": "say1", "active": false}, {"name": "say2", "active": false}]},
    {"name": "fakerButton", "active": false},
    {"name": "bg", "active": false}]},
  {"name": "tipsLayer", "rect": [10, 10], "pos": [300, 0],
   "components": {"tipsControl": {"gameChoiceLayer": "Canvas/gameChoiceLayer",
     "tipsList": [1, 3, 5, 5, 7, 4, 9, 7, 9, 11, 3, 6, 6, 4, 6, 5, 6, 4, 8, 13, 6, 7, 5, 6, 5, 8, 6, 8, 11, 5]}},
   "children": [{"name": "tipsMount", "active": false}]}]},
 {"name": "sound", "components": {"soundManager": {}}, "children": [
  {"name": "bg", "components": {"AudioSource": {}}},
  {"name": "st", "components": {"AudioSource": {}}},
  {"name": "room1", "components": {"AudioSource": {}}},
  {"name": "room2", "components": {"AudioSource": {}}},
  {"name": "room3", "components": {"AudioSource": {}}}]},
 {"name": "setup", "components": {"init": {"aNum": 59, "defaultIanguage_": "en"}}}]})";
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// A game on the main scene above with the checked-in card templates and two-room and
/// three-room test levels, plus the test's own templates and clips.
inline shell_testing::GameSetup roomsSetup(const std::vector<std::string>& levels,
                                           const std::vector<int>& roomCounts) {
    shell_testing::GameSetup setup;
    setup.mainScene = mainScene(levels, roomCounts);
    const std::filesystem::path scenes = std::filesystem::path(GAME_SOURCE_DIR) / "content/scenes";
    for (const char* name : {"ui/itemBg", "ui/itemTipBg", "test/rooms2", "test/rooms3"})
        setup.templates[name] = readFile(scenes / (std::string(name) + ".json"));
    return setup;
}

/// Reads the running level back: its scroll view, room pager, dots and room sounds.
struct RoomsView {
    shell_testing::ShellGame& game;

    rt::TestPlayer& player() const { return *game.player; }
    rt::Object& level() const { return *game.at("main/Canvas/gameLayer").child(0); }
    rt::Object& view() const { return *level().find("Scroll View"); }
    game::SliderControl& slider() const { return *view().getComponent<game::SliderControl>(); }
    float value() const { return slider().scrollValue(); }
    rt::Object& room(int n) const { return *view().find("content/room" + std::to_string(n)); }
    /// Starts level `number` (1-based) with a tap on its level-select button.
    void startLevel(int number) const {
        player().tap(game.at("main/Canvas/gameChoiceLayer/level" + std::to_string(number)));
        player().frames(2);
    }
    /// A swipe on the empty part of the room (below its objects) by `dx` canvas units, then
    /// time for the glide.
    void swipeBy(float dx) const {
        player().swipeScreen(screenAt(0, -300), screenAt(-dx, -300));
        player().seconds(1.5);
    }
    /// A swipe between two screen points in eight moves, as TestPlayer::swipeScreen makes it;
    /// answers the scroll position just before the finger lifts.
    float swipeAndLift(rt::Vec2 start, rt::Vec2 end) const {
        rt::Input& input = player().input();
        input.queuePointer(rt::PointerAction::Down, start);
        player().frames(1);
        for (int i = 1; i <= 8; ++i) {
            input.queuePointer(rt::PointerAction::Move, start + (end - start) * (float(i) / 8));
            player().frames(1);
        }
        const float atLift = value();
        input.queuePointer(rt::PointerAction::Up, end);
        player().frames(1);
        return atLift;
    }
    /// Whether the effect source of room 1 .. 3 is muted.
    bool muted(int room) const {
        return game.at("main/sound/room" + std::to_string(room))
            .getComponent<rt::AudioSource>()
            ->mute();
    }
    std::string dotSprite(const std::string& group, int dot) const {
        return game.at("main/Canvas/pageLayer/dots/" + group + "/d" + std::to_string(dot))
            .getComponent<rt::Image>()
            ->sprite();
    }
};

}  // namespace rooms_testing
