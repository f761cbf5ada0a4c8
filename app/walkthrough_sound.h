// Walkthrough expectations about what the player hears: which sound keys were played since the
// last line that did something, and whether the player could hear them.
//
//   expect sound <key>            the key was played since the last line that is not an
//                                 `expect` or a `mark`
//   expect sound <key> audible    ... and at least once on a source that was heard (not muted)
//   expect sound <key> silent     ... and only on muted sources (a room the view is not on, or
//                                 every room under an end screen)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rt {
class World;
}

namespace game {

/// Whether `words` (the words after "expect") ask about a sound; `problem` then receives what is
/// wrong with their shape (empty when they are good).
bool isSoundExpectation(const std::vector<std::string>& words, std::string& problem);

/// Where the sounds an `expect sound` line looks at begin: the audio service's count of started
/// sounds when the last line that does something began, and that line's number (0 before any).
struct SoundWindow {
    std::uint64_t playedBefore = 0;
    int line = 0;
};

/// The window for a line about to begin in `world`.
SoundWindow soundWindowNow(rt::World& world, int line);

/// Checks a sound expectation against the sounds started since `window`; answers what was heard
/// when it does not hold, else "".
std::string checkSound(rt::World& world, const std::vector<std::string>& words,
                       const SoundWindow& window);

}  // namespace game
