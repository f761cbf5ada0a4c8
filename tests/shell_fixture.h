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

#include "platform/audio.h"
#include "platform/content.h"
#include "platform/store.h"
#include "platform/test_player.h"
#include "platform/world.h"
#include "shell/bootstrap.h"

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
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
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
    b.insert(b.end(), samples, uint8_t(128));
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
    rt::StoreValues stored;
};

class ShellGame {
public:
    explicit ShellGame(const GameSetup& setup) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "shell-" + std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/' || c == '#') c = '_';
        dir = std::filesystem::path(::testing::TempDir()) / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "scenes");
        write(dir / "scenes" / "main.json", setup.mainScene);
        for (auto& [name, text] : setup.templates) {
            auto file = dir / "scenes" / (name + ".json");
            std::filesystem::create_directories(file.parent_path());
            write(file, text);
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
