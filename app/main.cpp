// The game executable: the window on the main scene, or the same world headless.
//
//   game                          the main scene in a window
//   game --level 2                ... starting level 2 straight after start-up
//   game --walk FILE              ... replaying a walkthrough so that it can be watched
//   game --headless --frames N    no window: run N frames and exit (timing, scripted runs)
//   game --scene FILE             any scene file instead of the main scene
//   game --screenshot FILE.png    draw without a window after --screenshot-frames N frames
//   game --window WxH             window size in pixels
//   game --data DIR               the data folder (scenes, packages, texts)
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/bootstrap.h"
#include "app/walkthrough.h"
#include "platform/desktop.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace {

struct Options {
    bool headless = false;
    int frames = 180;
    std::filesystem::path scene, data, walk;
    int level = 0;
    rt::DesktopOptions desktop;
};

void usage() {
    std::fprintf(stderr,
                 "usage: game [--headless] [--frames N] [--scene FILE] [--level N] [--walk FILE]\n"
                 "            [--window WxH] [--screenshot FILE.png [--screenshot-frames N]]\n"
                 "            [--data DIR]\n");
}

/// Reads the command line; nothing (after a message) when it makes no sense.
std::optional<Options> parse(int argc, char** argv) {
    Options o;
    std::vector<std::string> rest;
    o.desktop = rt::DesktopOptions::parse(argc, argv, &rest);
    for (size_t i = 0; i < rest.size(); ++i) {
        const std::string& a = rest[i];
        bool hasValue = i + 1 < rest.size();
        auto number = [&](int& out, int lo, int hi) {
            char* end = nullptr;
            long v = std::strtol(rest[++i].c_str(), &end, 10);
            if (!end || *end || v < lo || v > hi) return false;
            out = static_cast<int>(v);
            return true;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames" && hasValue) {
            if (!number(o.frames, 0, 100000000)) return std::nullopt;
        } else if (a == "--level" && hasValue) {
            if (!number(o.level, 1, 30)) {
                std::fprintf(stderr, "--level takes a level number 1 .. 30\n");
                return std::nullopt;
            }
        } else if (a == "--scene" && hasValue) {
            o.scene = rest[++i];
        } else if (a == "--walk" && hasValue) {
            o.walk = rest[++i];
        } else if (a == "--data" && hasValue) {
            o.data = rest[++i];
        } else {
            std::fprintf(stderr, "unknown or incomplete option: %s\n", a.c_str());
            return std::nullopt;
        }
    }
    return o;
}

/// What to play after start-up: a walkthrough file, or the one line that starts --level N.
std::unique_ptr<game::Walkthrough> makeScript(const Options& o, std::string& error) {
    if (!o.walk.empty()) return game::Walkthrough::load(o.walk, &error);
    if (o.level == 0) return nullptr;
    return std::make_unique<game::Walkthrough>(
        "--level", std::vector<game::WalkLine>{{0, "start", {std::to_string(o.level)}}});
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<Options> parsed = parse(argc, argv);
    if (!parsed) {
        usage();
        return 2;
    }
    Options& o = *parsed;
    bool window = !o.headless && !o.desktop.screenshotMode();

    std::unique_ptr<rt::DesktopApp> app;
    game::GameOptions options;
    options.dataDir = o.data;
    options.sceneFile = o.scene;
    // A walkthrough expects a first start and must not touch the player's own progress.
    if (!o.walk.empty()) options.store = std::make_shared<rt::MemoryStore>();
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
        options.beforeScene = [&](rt::World& world, std::string& error) {
            app = std::make_unique<rt::DesktopApp>(world, o.desktop);
            if (app->open()) return true;
            error = app->error();
            return false;
        };
    }
    std::string error;
    std::unique_ptr<rt::World> world = game::makeWorld(options, &error);
    if (!world) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<game::Walkthrough> script = makeScript(o, error);
    if (!script && !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    int code = 0;
    if (o.desktop.screenshotMode()) {
        // The script plays first (its start waits for the background loads, which take real
        // time), then the screenshot's frames count.
        while (script && script->step(*world)) world->step(1.0 / 60.0);
        if (script && script->failed()) {
            std::fprintf(stderr, "%s\n", script->report().c_str());
            return 3;
        }
        code = rt::runScreenshotMode(*world, o.desktop);
    } else if (window) {
        while (app->frame()) {
            if (script && !script->step(*world) && script->failed()) {
                rt::log::error(script->report());
                script.reset();
            }
        }
    } else {
        for (int i = 0; i < o.frames || (script && !script->finished()); ++i) {
            if (script && !script->step(*world)) {
                if (script->failed()) {
                    std::fprintf(stderr, "%s\n", script->report().c_str());
                    return 3;
                }
                script.reset();
            }
            world->step(1.0 / 60.0);
        }
        rt::log::info("ran " + std::to_string(world->time().frame) + " frames headless");
    }
    return code;
}
