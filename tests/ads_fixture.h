// The real main scene with the advertising stand-in on short delays (0.2 s loads, 2 s videos),
// a fresh in-memory store, and a test player that acts through pointer events.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ads/ADManager.h"
#include "app/bootstrap.h"
#include "app/walkthrough.h"
#include "platform/advert_standin.h"
#include "platform/content.h"
#include "platform/headless.h"
#include "platform/store.h"
#include "platform/test_player.h"
#include "platform/world.h"

namespace ads_testing {

inline rt::AdvertStandIn::Options shortAdverts() {
    rt::AdvertStandIn::Options o;
    o.startSeconds = 0.1;
    o.loadSeconds = 0.2;
    o.showSeconds = 0.1;
    o.videoSeconds = 2.0;
    o.closeSeconds = 0.5;
    o.skipSeconds = 0.5;
    return o;
}

/// A memory store that keeps a copy of its contents after each save, as a disk would hold them
/// at each moment: a crash can leave any one of them.
class SavesStore final : public rt::Store {
public:
    explicit SavesStore(rt::StoreValues values = {}) : m_values(std::move(values)) {}
    bool hasKey(std::string_view key) const override { return m_values.hasKey(key); }
    std::string getString(std::string_view key, std::string_view def = "") const override {
        return m_values.getString(key, def);
    }
    int getInt(std::string_view key, int def = 0) const override {
        return m_values.getInt(key, def);
    }
    void setString(std::string_view key, std::string_view value) override {
        m_values.setString(key, value);
        saved();
    }
    void setInt(std::string_view key, int value) override {
        m_values.setInt(key, value);
        saved();
    }
    void setValues(const rt::StoreValues& values) override {
        m_values.setValues(values);
        saved();
    }
    void deleteKey(std::string_view key) override {
        m_values.deleteKey(key);
        saved();
    }
    void deleteAll() override {
        m_values.deleteAll();
        saved();
    }
    /// The contents after each save, oldest first.
    const std::vector<rt::StoreValues>& saves() const { return m_saves; }

private:
    void saved() { m_saves.push_back(m_values.values()); }
    rt::MemoryStore m_values;
    std::vector<rt::StoreValues> m_saves;
};

class AdsGame {
public:
    explicit AdsGame(rt::StoreValues stored = {}, rt::AdvertStandIn::Script script = {},
                     rt::AdvertStandIn::Options adverts = shortAdverts()) {
        game::GameOptions options;
        options.dataDir = std::filesystem::path(GAME_BINARY_DIR) / "data";
        store = std::make_shared<SavesStore>(std::move(stored));
        options.store = store;
        options.adverts = adverts;
        options.advertScript = script;
        std::string error;
        world = game::makeWorld(options, &error);
        if (!world) throw std::runtime_error("no world: " + error);
        player = std::make_unique<rt::TestPlayer>(*world);
        ads = rt::AdvertStandIn::of(*world);
    }
    ~AdsGame() {
        player.reset();
        world.reset();
    }

    /// Runs frames until the start-up cover is gone and the advert pool is loaded.
    void startUp() {
        player->seconds(3.2);
        ASSERT_TRUE(manager()) << "the SDK manager made the advert manager";
    }

    /// Starts level `n` the way the level select does.
    void startLevel(int n) {
        game::Walkthrough start("start", {{1, "start", {std::to_string(n)}}});
        while (start.step(*world)) {
            rt::HeadlessRunner(*world).frames(1);
            // As the walkthrough runner does: a package still loading in the background gets
            // real time, so that the start's frame limit does not run out on a busy machine.
            if (rt::pendingPackageLoads() > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(start.failed()) << start.report();
    }

    game::ADManager* manager() const { return world->findComponent<game::ADManager>(); }
    rt::Object* find(const std::string& name) const { return game::findForWalk(*world, name); }
    bool visible(const std::string& name) const {
        rt::Object* o = find(name);
        return o && !o->destroyPending() && o->activeInHierarchy();
    }
    /// Taps a shown object through the pointer; answers whether the finger reached it.
    bool tap(const std::string& name) {
        rt::Object* o = find(name);
        EXPECT_TRUE(o) << "no " << name;
        if (!o) return false;
        EXPECT_FALSE(player->input().overlayCovers(rt::TestPlayer::screenPoint(*o)))
            << name << " lies under the advert";
        const bool reached = player->tap(*o);
        EXPECT_TRUE(reached) << "the tap on " << name << " was taken by another object";
        player->frames(1);
        return reached;
    }
    std::string text(const std::string& name) const {
        rt::Object* o = find(name);
        return o ? rt::TestPlayer::textOf(*o) : std::string();
    }
    /// Runs frames until the stand-in's video has shown and gone again (at most `limit` s), and
    /// one more, in which its last events reach the game.
    bool watchVideo(double limit = 10) {
        for (int i = 0; i < int(limit * 60) && !ads->video().shown; ++i) player->frames(1);
        if (!ads->video().shown) return false;
        for (int i = 0; i < int(limit * 60) && ads->video().shown; ++i) player->frames(1);
        player->frames(1);
        return !ads->video().shown;
    }
    /// Waits for the video and taps its close button before the countdown ends.
    bool closeVideoEarly() {
        for (int i = 0; i < 600 && !ads->video().shown; ++i) player->frames(1);
        if (!ads->video().shown) return false;
        player->tapAt(ads->layout().videoClose.center());
        player->frames(2);
        return !ads->video().shown;
    }

    std::shared_ptr<SavesStore> store;
    std::unique_ptr<rt::World> world;
    std::unique_ptr<rt::TestPlayer> player;
    rt::AdvertStandIn* ads = nullptr;
};

}  // namespace ads_testing
