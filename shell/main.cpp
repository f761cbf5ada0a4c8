// The game executable.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/headless.h"
#include "platform/log.h"
#include "platform/scene_file.h"
#include "platform/world.h"

// Loads a scene, places it in a new world and runs it without a window for a set number of frames.
// Exits with 0, or with 2 when the scene cannot be loaded.
int main(int argc, char** argv) {
    std::string scene = "content/scenes/example.json";
    int frames = 180;
    bool headless = true;
    // Unknown arguments are skipped, and so is a "--scene" or "--frames" that comes last with no
    // value after it.
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--scene" && i + 1 < argc) scene = argv[++i];
        else if (a == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
        else if (a == "--headless") headless = true;
    }
    (void)headless;
    rt::World world;
    std::string error;
    auto tmpl = world.templates().loadFile(scene, &error);
    if (!tmpl) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    world.instantiate(*tmpl);
    rt::HeadlessRunner runner(world);
    runner.frames(frames);
    rt::log::info("ran " + std::to_string(frames) + " frames of " + scene);
    return 0;
}
