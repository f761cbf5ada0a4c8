// Reading a whole data file (a scene, a text resource, a settings file, the store) in a way that
// no file in its place can hang or exhaust the game: a named pipe, a device or a folder is refused
// without waiting, and a file beyond a size limit is refused before it is read.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace rt {

/// The largest data file the game reads whole: hand-written scenes, texts and settings are a
/// few kilobytes, the store a few hundred bytes; this leaves them room a thousand times over.
constexpr std::size_t kMaxDataFileBytes = 16u << 20;

/// How reading a data file went.
enum class DataRead {
    Ok,       // `contents` holds the whole file
    Missing,  // nothing at that name (a dangling link counts as nothing)
    Failed,   // something is there but cannot be read; `error` says what
};

/// Reads `path` whole into `contents`. Only a regular file (or a link to one) is read; it is
/// opened without blocking, so a named pipe is refused at once. `error` says what really
/// happened ("it is not a regular file", "a loop of symbolic links", "permission denied", "it
/// holds more than N bytes") in words that fit after the file's name and a colon.
DataRead readDataFile(const std::filesystem::path& path, std::string& contents, std::string& error,
                      std::size_t maxBytes = kMaxDataFileBytes);

}  // namespace rt
