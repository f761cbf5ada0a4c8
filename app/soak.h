// The random-input soak: plays the game's built levels with random pointer input for a length of
// played time and stops at the first sign of a fault: an error-level log line that is not one of
// the advert placement markers, a level whose input blocker stays up, a crash or a sanitizer
// report. A failure names the seed and the last inputs, so that `--seed N` repeats the run.
//
// Input goes through the same path as a walkthrough's (one pointer event queued on the world's
// input service before each frame; a level change is a walkthrough's `start` line), at random
// screen points and at the screen points of random shown objects. Frames are a fixed 1/60 s, and
// every choice comes from the seed, so a seed plays the same inputs on every machine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt {
class World;
}

namespace game {

/// What a soak run is asked to do.
struct SoakOptions {
    /// Played time in seconds: frames / 60. A machine that runs frames faster only ends sooner.
    double seconds = 60;
    /// Seed of the soak's choices (the caller seeds the game's own random numbers).
    std::uint64_t seed = 0;
    /// Game time that clear input blockers (the game's "aniMask", a level's "maskLayer") may
    /// cover the screen before the game counts as stuck.
    double stuckSeconds = 60;
    /// How many of the last inputs a report lists.
    std::size_t recall = 50;
    /// The command that repeats the run, printed with a failure.
    std::string repeat;
};

/// What a soak run found.
struct SoakResult {
    bool passed = false;
    /// The first fault, one line; empty when the run passed.
    std::string failure;
    /// What to print: the outcome, and with a failure the seed, the last inputs and log lines.
    std::string report;
    /// The last `recall` inputs, oldest first, one line each.
    std::vector<std::string> lastInputs;
    std::uint64_t frames = 0;
    int inputs = 0;
    /// Levels built, however they were started (the level select, a restart, a next button).
    int levelStarts = 0;
};

/// Whether `line`, logged at error level, is one of the markers the game logs on purpose where
/// adverts are placed (not a fault).
bool isAdvertMarker(std::string_view line);

/// Plays `world` (a world made by makeWorld, on a store of its own) with random input for
/// `options.seconds` of played time. The log's sink is the soak's while it runs.
SoakResult runSoak(rt::World& world, const SoakOptions& options);

}  // namespace game
