// A game world made through the bootstrap from scene texts of the test's own: a data folder in a
// temporary directory with scenes/main.json, optional extra templates and an audio package of
// short silent clips, and an in-memory settings store.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/bootstrap.h"
#include "platform/audio.h"
#include "platform/content.h"
#include "platform/store.h"
#include "platform/test_player.h"
#include "platform/world.h"

namespace shell_testing {

/// A mono 8-bit PCM WAV of `seconds` at 8 kHz.
inline rt::Bytes wav(double seconds) {
    const uint32_t rate = 8000;
    const uint32_t samples = uint32_t(seconds * rate);
    rt::Bytes b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
    };
    tag("RIFF");
    u32(36 + samples);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate);
    u16(1);
    u16(8);
    tag("data");
    u32(samples);
    b.resize(b.size() + samples, uint8_t(128));
    return b;
}

struct GameSetup {
    std::string mainScene;
    /// Further templates by name ("levels/a" is scenes/levels/a.json).
    std::map<std::string, std::string> templates;
    /// Clips of the audio package by sound key, with their length in seconds.
    std::map<std::string, double> clips;
    /// Item package entries (template texts by item name); no item package when empty.
    std::map<std::string, std::string> items;
    /// Text resources by language code (texts/<code>.txt).
    std::map<std::string, std::string> texts;
    rt::StoreValues stored;
};

class ShellGame {
public:
    explicit ShellGame(const GameSetup& setup) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps two test runs side by side (two build folders) off each other's files.
        std::string dirName = "shell-" + std::string(info->test_suite_name()) + "-" + info->name() +
                              "-" + std::to_string(::getpid());
        for (char& c : dirName)
            if (c == '/' || c == '#') c = '_';
        dir = std::filesystem::path(::testing::TempDir()) / dirName;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "scenes");
        write(dir / "scenes" / "main.json", setup.mainScene);
        for (auto& [name, text] : setup.templates) {
            auto file = dir / "scenes" / (name + ".json");
            std::filesystem::create_directories(file.parent_path());
            write(file, text);
        }
        for (auto& [code, text] : setup.texts) {
            std::filesystem::create_directories(dir / "texts");
            write(dir / "texts" / (code + ".txt"), text);
        }
        std::vector<rt::PackageEntry> audio;
        for (auto& [key, seconds] : setup.clips) audio.push_back({key, wav(seconds)});
        std::string error;
        EXPECT_TRUE(rt::writePackage(dir / "audio.pak", audio, &error)) << error;
        if (!setup.items.empty()) {
            std::vector<rt::PackageEntry> items;
            for (auto& [name, text] : setup.items)
                items.push_back({name, rt::Bytes(text.begin(), text.end())});
            EXPECT_TRUE(rt::writePackage(dir / "item.pak", items, &error)) << error;
        }
        store = std::make_shared<rt::MemoryStore>(setup.stored);
        game::GameOptions options;
        options.dataDir = dir;
        options.store = store;
        world = game::makeWorld(options, &error);
        EXPECT_TRUE(world) << error;
        if (world) player = std::make_unique<rt::TestPlayer>(*world);
    }
    ~ShellGame() {
        player.reset();
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    rt::Object& at(std::string_view path) const {
        rt::Object* o = world->root().find(path);
        EXPECT_TRUE(o) << "no object at " << path;
        if (!o) throw std::runtime_error("no object at " + std::string(path));
        return *o;
    }
    rt::HeadlessAudioDevice& audio() const {
        return *world->system<rt::AudioSystem>().headlessDevice();
    }

    std::filesystem::path dir;
    std::shared_ptr<rt::MemoryStore> store;
    std::unique_ptr<rt::World> world;
    std::unique_ptr<rt::TestPlayer> player;

private:
    static void write(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
};

}  // namespace shell_testing

namespace shell_testing {

/// A button at `pos` whose click goes to the settings panel with itself as the sender.
inline std::string panelButton(const std::string& name, int x, int y) {
    return R"({"name": ")" + name + R"(", "rect": [90, 50], "pos": [)" + std::to_string(x) + ", " +
           std::to_string(y) +
           R"(], "components": {"Image": {}, "Button": {"onClick": [{"target": "setup",
           "component": "setting", "action": "Click", "sender": true}]}}})";
}

/// A switch with its on look (child 0) and off look (child 1).
inline std::string switchObject(const std::string& name) {
    return R"({"name": ")" + name +
           R"(", "children": [{"name": "on"}, {"name": "off", "active": false}]})";
}

/// The shell's part of the main scene: level select with three level buttons (level 1 from the
/// template "levels/one", level 2 with an empty entry, level 3 with a missing template), the
/// in-level interface, the settings panel and end-screen buttons, five audio sources, init and
/// the settings component. The level select is shown; the in-level layers start hidden.
inline std::string shellScene() {
    std::string levelButtons;
    for (int i = 0; i < 3; ++i) {
        levelButtons += R"({"name": "level)" + std::to_string(i + 1) +
                        R"(", "rect": [90, 50], "pos": [)" + std::to_string(-200 + 200 * i) +
                        R"(, 300], "components": {"Image": {}, "Button": {"onClick": [{"target":
                        "Canvas/gameChoiceLayer", "component": "choiceMenu", "action": "newLevel",
                        "int": )" +
                        std::to_string(i) + "}]}}},";
    }
    levelButtons.pop_back();
    return R"({"name": "main", "children": [
 {"name": "Canvas", "rect": [640, 1136], "components": {"Canvas": {}}, "children": [
  {"name": "gameLayer", "active": false, "rect": {"anchor": "stretch"}},
  {"name": "titleLayer", "active": false, "rect": {"anchor": "stretch"}},
  {"name": "gameChoiceLayer", "rect": {"anchor": "stretch"}, "components": {"choiceMenu": {
     "uiLayer": "Canvas/uiLayer", "itemLayer": "Canvas/uiLayer/itemLayer",
     "pageLayer": "Canvas/pageLayer", "uiHeaderBg": "Canvas/uiLayer/uiHeaderBg",
     "itemMount": "Canvas/uiLayer/itemLayer/itemMount", "tipsLayer": "Canvas/tipsLayer",
     "levelList": ["levels/one", "", "levels/missing"], "gameLayer": "Canvas/gameLayer"}},
   "children": [)" +
           levelButtons + R"(]},
  {"name": "uiLayer", "active": false, "rect": {"anchor": "stretch"}, "children": [
   {"name": "uiHeaderBg", "rect": [640, 100], "pos": [0, 500], "children": [)" +
           panelButton("settingButton", 250, 0) + R"(]},
   {"name": "itemLayer", "rect": {"anchor": "stretch"}, "children": [
    {"name": "itemMask", "active": false, "rect": [10, 10], "pos": [-300, -500],
     "components": {"Image": {"color": [0, 0, 0, 0.5], "raycastTarget": false}}},
    {"name": "uiItemList", "rect": [10, 10], "pos": [-300, -500]},
    {"name": "itemMount", "rect": [500, 90], "pos": [0, -500], "components": {"itemControl": {}},
     "children": [{"name": "slot0", "active": false}, {"name": "slot1", "active": false},
                  {"name": "slot2", "active": false}, {"name": "slot3", "active": false},
                  {"name": "slot4", "active": false}]}]},
   {"name": "overLayer", "active": false, "rect": {"anchor": "stretch"}, "children": [)" +
           panelButton("restartButton", -200, -300) + "," + panelButton("nextButton", 0, -300) +
           "," + panelButton("backButton", 200, -300) + R"(]}]},
  {"name": "pageLayer", "active": false, "rect": [10, 10]},
  {"name": "tipsLayer", "rect": [10, 10], "pos": [300, 0],
   "components": {"tipsControl": {"gameChoiceLayer": "Canvas/gameChoiceLayer",
                                   "tipsList": [1, 1, 1]}},
   "children": [{"name": "tipsMount", "active": false}]},
  {"name": "achievementLayer", "active": false, "rect": [10, 10]},
  {"name": "settingLayer", "active": false, "rect": {"anchor": "stretch"}, "children": [)" +
           panelButton("closeButton", -200, 100) + "," + panelButton("voiceOnButton", -200, 0) +
           "," + panelButton("voiceCloseButton", 0, 0) + "," +
           panelButton("shakeOnButton", -200, -100) + "," +
           panelButton("shakeCloseButton", 0, -100) + "," +
           panelButton("openAchievementButton", 200, 0) + "," + switchObject("voiceSwitch") + "," +
           switchObject("voiceSwitch2") + "," + switchObject("shakeSwitch") + "," +
           switchObject("shakeSwitch2") + R"(]}]},
 {"name": "sound", "components": {"soundManager": {}}, "children": [
  {"name": "bg", "components": {"AudioSource": {"volume": 0.8}}},
  {"name": "st", "components": {"AudioSource": {"volume": 0.8}}},
  {"name": "room1", "components": {"AudioSource": {"volume": 0.8}}},
  {"name": "room2", "components": {"AudioSource": {"volume": 0.8}}},
  {"name": "room3", "components": {"AudioSource": {"volume": 0.8}}}]},
 {"name": "setup", "components": {
  "init": {"aNum": 59, "defaultIanguage_": "en", "voiceSwitch": "Canvas/settingLayer/voiceSwitch",
           "voiceSwitch2": "Canvas/settingLayer/voiceSwitch2"},
  "setting": {"gameLayer": "Canvas/gameLayer", "titleLayer": "Canvas/titleLayer",
   "gameChoiceLayer": "Canvas/gameChoiceLayer", "settingLayer": "Canvas/settingLayer",
   "voiceSwitch": "Canvas/settingLayer/voiceSwitch",
   "voiceSwitch2": "Canvas/settingLayer/voiceSwitch2",
   "shakeSwitch": "Canvas/settingLayer/shakeSwitch",
   "shakeSwitch2": "Canvas/settingLayer/shakeSwitch2",
   "achievementLayer": "Canvas/achievementLayer", "overLayer": "Canvas/uiLayer/overLayer",
   "uiHeaderBg": "Canvas/uiLayer/uiHeaderBg", "itemLayer": "Canvas/uiLayer/itemLayer",
   "pageLayer": "Canvas/pageLayer"}}}]})";
}

/// Level 1's template: a root with the binding child, the script object and a level clock.
inline const char* kLevelOne = R"({"name": "levelRoot", "rect": {"anchor": "stretch"}, "children": [
  {"name": "binding", "components": {"plotManager": {"plot": "script"}}},
  {"name": "script", "components": {"plot1": {}}},
  {"name": "clock"}]})";

}  // namespace shell_testing
