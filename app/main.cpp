// The game executable: the window on the main scene, or the same world headless. `game --help`
// lists the options (app/options.cpp); the README says what each does.
//
// Exit codes: 0 done; 1 the game could not start (no display, a missing or broken main scene);
// 2 a bad command line or walkthrough file; 3 a walkthrough (or the start of --level N) failed,
// or a soak found a fault.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/bootstrap.h"
#include "app/options.h"
#include "app/soak.h"
#include "app/walkthrough.h"
#include "platform/desktop.h"
#include "platform/headless.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace {

/// What to play after start-up: a walkthrough file, or the one line that starts --level N.
/// Nothing, with `error` set, when the file cannot be read or parsed.
std::unique_ptr<game::Walkthrough> makeScript(const game::CommandLine& o, std::string& error) {
    if (!o.walk.empty()) return game::Walkthrough::load(o.walk, &error);
    if (o.level == 0) return nullptr;
    return std::make_unique<game::Walkthrough>(
        "--level " + std::to_string(o.level),
        std::vector<game::WalkLine>{{1, "start", {std::to_string(o.level)}}});
}

/// A folder of its own for a soak's store, removed when the run ends: the soak plays on the file
/// store, as a player's game does, and leaves the player's own progress alone.
class SoakStoreFolder {
public:
    SoakStoreFolder() {
        std::error_code ec;
        std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
        if (ec) temporary = "/tmp";
        std::string pattern = (temporary / "portrait-puzzle-soak-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_path = pattern;
    }
    ~SoakStoreFolder() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    SoakStoreFolder(const SoakStoreFolder&) = delete;
    SoakStoreFolder& operator=(const SoakStoreFolder&) = delete;

    /// Empty when no folder could be made.
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

/// A seed drawn for this run: the system's random source mixed with the clock.
std::uint64_t drawSeed() {
    std::random_device device;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return (std::uint64_t(device()) << 32 ^ device()) ^ std::uint64_t(now);
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    std::optional<game::CommandLine> parsed =
        game::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed) {
        std::fprintf(stderr, "game: %s (game --help lists the options)\n", error.c_str());
        return 2;
    }
    game::CommandLine& o = *parsed;
    if (o.help) {
        std::fputs(game::usageText().c_str(), stdout);
        return 0;
    }
    std::unique_ptr<game::Walkthrough> script = makeScript(o, error);
    if (!script && !error.empty()) {
        std::fprintf(stderr, "game: %s\n", error.c_str());
        return 2;
    }
    const bool window = !o.headless && !o.desktop.screenshotMode();
    o.desktop.started = started;

    std::unique_ptr<rt::DesktopApp> app;
    // Declared before the options and the world, so that it outlives the store kept in it.
    std::optional<SoakStoreFolder> soakFolder;
    game::GameOptions options;
    options.dataDir = o.data;
    options.sceneFile = o.scene;
    // A walkthrough plays on the tests' fixed seed, so that it plays here as it does in the tests;
    // any other run draws its own.
    options.seed = o.seed ? *o.seed : !o.walk.empty() ? game::GameOptions{}.seed : drawSeed();
    rt::log::info("random seed " + std::to_string(options.seed) + " (--seed " +
                  std::to_string(options.seed) + " repeats this run)");
    // A walkthrough expects a first start and must not touch the player's own progress; nor
    // must a soak, which plays on a file store of its own.
    if (!o.walk.empty()) options.store = std::make_shared<rt::MemoryStore>();
    if (o.soak > 0) {
        soakFolder.emplace();
        if (soakFolder->path().empty()) {
            std::fprintf(stderr, "game: cannot make a temporary folder for the soak's store\n");
            return 1;
        }
        options.store = std::make_shared<rt::FileStore>(soakFolder->path());
    }
    if (o.desktop.screenshotMode()) {
        // The screen has the picture's size from the first frame on: the scene fits itself to
        // the screen once, on its first frame, and a scripted start runs frames before the
        // screenshot mode begins.
        options.beforeScene = [&](rt::World& world, std::string&) {
            world.addSystem(std::make_unique<rt::Screen>(
                o.desktop.windowWidth > 0 ? o.desktop.windowWidth : rt::kDefaultWindowWidth,
                o.desktop.windowHeight > 0 ? o.desktop.windowHeight : rt::kDefaultWindowHeight));
            return true;
        };
    }
    if (window) {
        options.audioDevice = [] { return rt::createDesktopAudioDevice(); };
        options.beforeScene = [&](rt::World& world, std::string& why) {
            app = std::make_unique<rt::DesktopApp>(world, o.desktop);
            if (app->open()) return true;
            why = app->error();
            return false;
        };
    }
    // Every failure here has been logged once, with its reason.
    std::unique_ptr<rt::World> world = game::makeWorld(options, &error);
    if (!world) return 1;

    if (o.desktop.screenshotMode()) {
        // The script plays first (its start waits for the background loads, which take real
        // time), then the screenshot's frames count.
        std::string report;
        if (script && !game::runWalkthrough(*world, *script, report)) {
            std::fputs(report.c_str(), stderr);
            return 3;
        }
        return rt::runScreenshotMode(*world, o.desktop);
    }
    if (window) {
        bool failed = false;
        while (app->frame([&] {
            if (!script || script->step(*world)) return;
            if (script->failed()) {
                std::string report = script->report();
                while (!report.empty() && report.back() == '\n') report.pop_back();
                rt::log::error(report);
                failed = true;
            } else if (!o.walk.empty()) {
                rt::log::info("walkthrough " + o.walk.string() + " passed");
            }
            script.reset();
        })) {
            // A level that cannot be started leaves nothing to look at.
            if (failed && o.walk.empty()) return 3;
        }
        return failed ? 3 : 0;
    }
    if (o.soak > 0) {
        game::SoakOptions soak;
        soak.seconds = o.soak;
        soak.seed = options.seed;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", o.soak);
        soak.repeat = std::string("game --headless --soak ") + seconds + " --seed " +
                      std::to_string(options.seed);
        if (!o.scene.empty()) soak.repeat += " --scene " + o.scene.string();
        if (!o.data.empty()) soak.repeat += " --data " + o.data.string();
        const game::SoakResult result = game::runSoak(*world, soak);
        std::fputs(result.report.c_str(), result.passed ? stdout : stderr);
        return result.passed ? 0 : 3;
    }
    if (script) {
        std::string report;
        if (!game::runWalkthrough(*world, *script, report)) {
            std::fputs(report.c_str(), stderr);
            return 3;
        }
        if (!o.walk.empty()) rt::log::info("walkthrough " + o.walk.string() + " passed");
    }
    rt::HeadlessRunner runner(*world);
    const auto ran = static_cast<int>(world->time().frame);
    if (o.frames > ran) runner.frames(o.frames - ran);
    rt::log::info("ran " + std::to_string(world->time().frame) + " frames headless");
    return 0;
}
