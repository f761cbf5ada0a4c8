// The accounts of the advertising and analytics services, read from the data folder's
// settings/services.json: the shipped file starts both, and each way the file can be wrong ends
// in a logged error and a service that does not start, never in a built-in value or a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "ads_fixture.h"
#include "support/log_capture.h"

namespace {

namespace fs = std::filesystem;

// A well-formed key: 24 characters, digits and lower-case a to f. The cases below spoil it by one
// property at a time.
constexpr const char* kKey = "6f1c2a9e4b7d3058a1e2c4b6";

// Joins the values into the text as they are, without escaping, so they must not hold quotes or
// backslashes. A number in place of a string cannot be made this way; the case that needs one
// writes its text out.
std::string services(const std::string& appId, const std::string& appName, const std::string& key) {
    return R"({"advertising": {"appId": ")" + appId + R"(", "appName": ")" + appName +
           R"(", "rewardSlot": "945100001", "bannerSlot": "945100002"},
               "analytics": {"appKey": ")" +
           key + R"(", "channel": "desktop"}})";
}

/// The built data folder, but for its settings/services.json (nothing when the file is absent).
struct DataFolder {
    // Gives each case its own folder, named after the case, so that only the settings differ from
    // the built data.
    DataFolder(const std::string& name, const std::optional<std::string>& servicesJson) {
        dir = fs::path(::testing::TempDir()) / ("advert-settings-" + name);
        // Clears what an interrupted earlier run may have left, as creating a link over an
        // existing name would throw.
        fs::remove_all(dir);
        fs::create_directories(dir / "settings");
        const fs::path built = fs::path(GAME_BINARY_DIR) / "data";
        // Links everything but the settings folder. That one has to be a real directory, or
        // writing services.json would write through the link into the built data.
        for (const auto& e : fs::directory_iterator(built))
            if (e.path().filename() != "settings")
                fs::create_symlink(e.path(), dir / e.path().filename());
        // The new settings folder starts empty, so the other file kept there is copied to leave
        // services.json as the sole difference.
        fs::copy_file(built / "settings" / "links.json", dir / "settings" / "links.json");
        // An empty optional leaves the file out altogether, which is another case than a file with
        // bad content. The temporary stream closes at the end of the statement, so the text is on
        // disk before a world reads it.
        if (servicesJson)
            std::ofstream(dir / "settings" / "services.json", std::ios::binary) << *servicesJson;
    }
    ~DataFolder() {
        // The form with an error code does not throw, as a destructor must not.
        std::error_code ec;
        fs::remove_all(dir, ec);  // the links go, not what they point at
    }
    fs::path dir;
};

/// The game on `data`, with a store in memory and quick adverts.
std::unique_ptr<rt::World> startOn(const DataFolder& data) {
    // The caller keeps the folder alive for as long as the world, which is given its path. A
    // failed start is reported here but still returns null, so callers assert on the result.
    game::GameOptions options;
    options.dataDir = data.dir;
    // A fresh store in memory, so no case sees what another one saved.
    options.store = std::make_shared<rt::MemoryStore>();
    options.adverts = ads_testing::shortAdverts();
    std::string error;
    std::unique_ptr<rt::World> world = game::makeWorld(options, &error);
    EXPECT_TRUE(world) << error;
    return world;
}

TEST(AdvertSettings, EachBadSettingsFileIsLoggedAndItsServiceDoesNotStart) {
    struct Case {
        const char* name;
        // Empty means that no file is written.
        std::optional<std::string> file;
        bool adverts, analytics;  // which services start
        const char* error;        // a part of the logged error; nullptr: none logged
    };
    // The two services fail apart from each other: a bad app id stops the adverts and leaves
    // analytics running, and a bad key does the reverse. Text that does not parse, or no file,
    // stops both. The case with a numeric app id also lacks the analytics part, so there neither
    // starts.
    const Case cases[] = {
        {"shipped", services("5123456", "Portrait Puzzle", kKey), true, true, nullptr},
        {"no file", std::nullopt, false, false, "services.json"},
        {"not JSON", std::string("{\"advertising\": "), false, false, "not valid JSON"},
        {"no analytics", std::string(R"({"advertising": {"appId": "5123456",
             "appName": "Portrait Puzzle", "rewardSlot": "945100001",
             "bannerSlot": "945100002"}})"),
         true, false, "analytics.appKey"},
        {"a number for the app id",
         std::string(R"({"advertising": {"appId": 5123456, "appName": "P"}})"), false, false,
         "advertising.appId"},
        {"letters in the app id", services("51a3456", "Portrait Puzzle", kKey), false, true,
         "app id must be 1 to 20 digits"},
        {"an upper-case key", services("5123456", "Portrait Puzzle", "6F1C2A9E4B7D3058A1E2C4B6"),
         true, false, "24 lowercase hexadecimal"},
        {"a short key", services("5123456", "Portrait Puzzle", "6f1c2a9e4b7d3058a1e2c4b"), true,
         false, "24 lowercase hexadecimal"},
        {"a 10 MB app name", services("5123456", std::string(10 << 20, 'P'), kKey), false, true,
         "app name must be 1 to 64"},
        {"10 MB of nesting", std::string(10 << 20, '['), false, false, "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder data(c.name, c.file);
        testing_support::LogCapture log;
        std::unique_ptr<rt::World> world = startOn(data);
        ASSERT_TRUE(world);
        rt::TestPlayer player(*world);
        player.seconds(3.2);
        auto* analytics = dynamic_cast<rt::AnalyticsStandIn*>(rt::AnalyticsService::of(*world));
        ASSERT_TRUE(analytics);
        EXPECT_EQ(rt::AdvertStandIn::of(*world)->started(), c.adverts);
        EXPECT_EQ(analytics->started(), c.analytics);
        auto* manager = world->findComponent<game::ADManager>();
        ASSERT_TRUE(manager);
        // Ties the settings to the game: the reward item exists exactly when the service accepted
        // its values.
        EXPECT_EQ(manager->m_ReWardsQueue.size(), c.adverts ? 1u : 0u);
        if (!c.adverts) {
            EXPECT_TRUE(log.hasError({"廣告初始化失敗："}));
        }
        if (c.error) {
            EXPECT_TRUE(log.hasError({c.error}));
        }
        EXPECT_FALSE(log.hasError({kKey}) || log.hasInfo({kKey})) << "the key is never logged";
        world.reset();
    }
}

TEST(AdvertSettings, ALongSlotIdIsLoggedAsAnExcerpt) {
    // 1,048,576 nines: digits only, so it is the length alone that is tried.
    const std::string slot(1 << 20, '9');
    DataFolder data("long slot",
                    R"({"advertising": {"appId": "5123456", "appName": "Portrait Puzzle",
                        "rewardSlot": "945100001", "bannerSlot": ")" +
                        slot + R"("}, "analytics": {"appKey": ")" + kKey +
                        R"(", "channel": "desktop"}})");
    testing_support::LogCapture log;
    std::unique_ptr<rt::World> world = startOn(data);
    ASSERT_TRUE(world);
    rt::TestPlayer player(*world);
    player.seconds(3.2);
    // Finding the beginning of the id proves that the line was written, so the length check below
    // cannot pass merely because nothing was logged.
    EXPECT_TRUE(log.hasError({"log-->999"})) << "the banner's load is logged";
    // Looks through both lists, since the id could turn up in either. A failure prints the first
    // 80 characters of the line and not a megabyte.
    for (const auto* lines : {&log.errors(), &log.infos()})
        for (const std::string& line : *lines) EXPECT_LT(line.size(), 2000u) << line.substr(0, 80);
    world.reset();
}

}  // namespace
