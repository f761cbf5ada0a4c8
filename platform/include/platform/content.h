// Content packages: named blobs (item templates, hint pictures, audio clips) in one file per
// package, built by tools/make_content and read by name at run time.
//
// A package is a zip archive (read and written with libzip), so that it can be listed and unpacked
// with standard tools: one entry per asset, named by the asset name (UTF-8), in the order written.
// Directory entries are skipped. A package is read whole and checked when it is opened: a file
// that is not a zip archive, is truncated, or has an entry that fails the library's consistency
// or checksum checks is logged as one content error line and yields no package. Asset names are
// only keys inside the package; they never become file paths.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace rt {

/// Bytes of one asset.
using Bytes = std::vector<std::uint8_t>;

/// The file name extension of package files.
inline constexpr std::string_view kPackageExtension = ".pak";

/// The most a package may hold: the size of its file and what its assets unpack to, in all.
/// Far above what the game's packages need (a few MiB), far below what would exhaust a phone's
/// memory; a larger package (a zip bomb among them) is refused before it is unpacked.
inline constexpr std::uint64_t kMaxPackageBytes = std::uint64_t(256) << 20;

/// An opened, checked content package, held in memory. Immutable, so it may be shared freely
/// once handed to the main thread.
class ContentPackage {
public:
    /// Reads and checks the package file at `path`. On failure answers nullptr and, when `error`
    /// is given, puts the content error line there instead of logging it (background loads log
    /// it on the main thread).
    static std::shared_ptr<const ContentPackage> open(const std::filesystem::path& path,
                                                      std::string* error = nullptr);
    /// Checks package bytes already in memory; `file` names them in error messages.
    static std::shared_ptr<const ContentPackage> fromBytes(Bytes bytes, std::string file,
                                                           std::string* error = nullptr);

    /// The file the package came from, as used in error messages.
    const std::string& file() const { return m_file; }
    /// The package name: the file name without its extension ("tip" for ".../tip.pak").
    const std::string& name() const { return m_name; }

    bool has(std::string_view asset) const;
    /// Every asset name, in the order the package lists them.
    const std::vector<std::string>& names() const { return m_names; }
    /// A view of the asset's bytes, valid as long as the package lives; empty and a logged
    /// content error naming the package and the asset when the package does not hold it.
    std::span<const std::uint8_t> view(std::string_view asset) const;
    /// A copy of the asset's bytes; empty and logged like view() when missing.
    Bytes read(std::string_view asset) const;
    /// The asset's bytes as text (item templates); empty and logged like view() when missing.
    std::string readText(std::string_view asset) const;

    /// The package last opened from `path` that is still held somewhere (by the game's loaders),
    /// or nullptr. Lets a service read a package the game has loaded without opening the file a
    /// second time (the window's drawing takes the hint pictures from the loaded "tip" package).
    static std::shared_ptr<const ContentPackage> loaded(const std::filesystem::path& path);

private:
    ContentPackage() = default;
    const Bytes* find(std::string_view asset) const;

    std::string m_file, m_name;
    std::vector<std::string> m_names;
    std::map<std::string, Bytes, std::less<>> m_entries;
};

/// One asset to be written into a package.
struct PackageEntry {
    std::string name;
    Bytes bytes;
};

/// Encodes `entries` as a zip archive, in their order, with fixed time stamps so that the same
/// entries always give the same bytes. Answers false with `error` set when a name is empty, too
/// long, holds a NUL byte, occurs twice, or would leave the folder it is unpacked into (an
/// absolute name, a ".." part, a backslash, a trailing '/').
bool encodePackage(const std::vector<PackageEntry>& entries, Bytes& out, std::string* error);
/// Encodes and writes a package file, replacing `path` only once the whole file is written.
/// Answers false with `error` set when the entries are bad or the file cannot be written.
bool writePackage(const std::filesystem::path& path, const std::vector<PackageEntry>& entries,
                  std::string* error);

/// A package being opened on a worker thread. The game polls done() from the main thread (a
/// routine can wait with WaitUntil); package() is only read after done() answered true. Errors
/// are logged on the main thread, by the done() call that first sees the load finished, as one
/// line: the content error, followed by `consequence` (what the game goes without) when given.
/// Destroying an unfinished load waits for the worker.
class PackageLoad {
public:
    explicit PackageLoad(std::filesystem::path path, std::string consequence = {});
    ~PackageLoad();
    PackageLoad(const PackageLoad&) = delete;
    PackageLoad& operator=(const PackageLoad&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    /// True once the worker has finished, whether or not the package could be opened.
    bool done();
    /// The opened package, or nullptr when it could not be opened. Call only after done().
    std::shared_ptr<const ContentPackage> package() const;

private:
    std::filesystem::path m_path;
    std::string m_consequence;  // added to the error line: what the game goes without
    std::thread m_worker;
    std::atomic<bool> m_finished{false};
    bool m_reported = false;  // done() has seen the finish and logged any error
    // Written by the worker before m_finished is set, read on the main thread only after it.
    std::shared_ptr<const ContentPackage> m_package;
    std::string m_error;
};

/// Starts opening the package file at `path` in the background; a failure is logged as one line
/// ending in `consequence` when given.
std::unique_ptr<PackageLoad> openPackageAsync(std::filesystem::path path,
                                              std::string consequence = {});

/// Background loads started and not yet handed over: neither seen finished by done() nor
/// dropped. Zero once every load the game started has reached its caller, whether it opened the
/// package or failed (a level start waits for that instead of for one package that may never
/// come).
int pendingPackageLoads();

/// The game's data folder: the folder set with setDataDir() when one is set; else
/// $GAME_CONTENT_DIR when set and not empty, else "../data" beside the running executable when
/// that folder exists, else "./data".
std::filesystem::path dataDir();
/// Sets the data folder that everything reads (scenes, packages, texts, fonts, sprites) for the
/// rest of the run; an empty path goes back to the default above.
void setDataDir(const std::filesystem::path& folder);

/// The file of the package called `name` ("item", "tip", "audio") in the data folder. `name` is a
/// fixed name from the program: letters, digits, '-' and '_' only.
std::filesystem::path packagePath(std::string_view name);

}  // namespace rt
