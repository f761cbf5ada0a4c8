// The game executable's command line: one table of options, read into CommandLine, and the usage
// text made from the same table.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop.h"

namespace game {

/// What the command line asks for.
struct CommandLine {
    bool help = false;
    bool headless = false;
    /// Frames to run headless (counted from the start, a walkthrough's frames included).
    int frames = 180;
    std::filesystem::path scene, data, walk;
    /// The level to start straight after start-up; 0 for none.
    int level = 0;
    /// Seconds of played time (60 frames a second) of a random-input soak; 0: no soak.
    double soak = 0;
    /// The seed of the run's random numbers; none: one drawn at start.
    std::optional<std::uint64_t> seed;
    /// The window and the screenshot mode.
    rt::DesktopOptions desktop;
};

/// Reads the command line (program name excluded). Nothing, with `error` set to one line that
/// names the option, when an option is unknown, lacks its value or has a bad value, or when two
/// options cannot go together.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

/// Every option with its value and meaning, one line each, after a "usage:" line.
std::string usageText();

}  // namespace game
