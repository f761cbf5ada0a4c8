// Shared pieces of the content build tool: list files and the sounds.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content.h"

namespace tools {

/// A build failure: the message says what is wrong and where; main() prints it and fails.
struct BuildError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// One sound to make: its key and whether it is a looping melody rather than a short sound.
struct SoundKey {
    std::string key;
    bool music = false;
};

/// Reads the sound key list file (one key per line; "music <key>" for a melody). Throws
/// BuildError naming the file and line for a duplicate key.
std::vector<SoundKey> readSoundKeys(const std::filesystem::path& file);

/// The scale at which interface pictures are drawn: twice the design screen, so that they stay
/// sharp on every screen the fitting makes up to twice the design size.
constexpr double kPictureScale = 2.0;

/// Draws the SVG picture `text` (read from `file`, which names it in errors) as PNG bytes at
/// `scale` times its own size in pixels. Throws BuildError naming the file when it cannot.
rt::Bytes renderSvg(const std::filesystem::path& file, std::string_view text, double scale);

/// A 16-bit mono 22050 Hz WAV file of a short sound whose pitch, timbre, contour and length are
/// drawn from `seed`.
rt::Bytes makeEffect(std::uint64_t seed);
/// A WAV file of a short looping melody whose end joins its start without a click.
rt::Bytes makeMelody();
/// The seed of a key: a hash of its UTF-8 bytes, salted by `attempt` to resolve clashes.
std::uint64_t soundSeed(const std::string& key, unsigned attempt);
/// What makes two effects sound alike: two keys whose signatures are equal get a new attempt.
std::uint32_t effectSignature(std::uint64_t seed);

}  // namespace tools
