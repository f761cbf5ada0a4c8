// The persistent key-value store of the game's settings and progress: strings and integers by
// name, each change saved durably at the moment it is made.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace rt {

/// A stored value. Strings and integers are separate kinds: a key holds one or the other, reading
/// it as the other kind answers the caller's default, and setting it as the other kind replaces
/// the value and its kind.
using StoreValue = std::variant<std::string, int>;
using StoreValues = std::map<std::string, StoreValue, std::less<>>;

/// Keys and values are UTF-8 text. A key or value with bytes that are not valid UTF-8 is repaired
/// (each bad sequence becomes U+FFFD) and an error is logged, so that what is kept in memory is
/// exactly what is saved. Use from the main thread only.
class Store {
public:
    virtual ~Store() = default;

    /// True when `key` holds a value of either kind.
    virtual bool hasKey(std::string_view key) const = 0;
    /// The string stored under `key`; `def` when the key is missing or holds an integer.
    virtual std::string getString(std::string_view key, std::string_view def = "") const = 0;
    /// The integer stored under `key`; `def` when the key is missing or holds a string.
    virtual int getInt(std::string_view key, int def = 0) const = 0;
    /// Stores a string under `key`, replacing any value of either kind.
    virtual void setString(std::string_view key, std::string_view value) = 0;
    /// Stores an integer under `key`, replacing any value of either kind.
    virtual void setInt(std::string_view key, int value) = 0;
    /// Removes `key`; nothing happens when it is missing.
    virtual void deleteKey(std::string_view key) = 0;
    /// Removes every key.
    virtual void deleteAll() = 0;
};

/// A store that lives only as long as the object: for tests, and the working copy of FileStore.
class MemoryStore final : public Store {
public:
    MemoryStore() = default;
    /// Starts with `values` (trusted to be valid UTF-8, as FileStore's loaded values are).
    explicit MemoryStore(StoreValues values) : m_values(std::move(values)) {}

    bool hasKey(std::string_view key) const override;
    std::string getString(std::string_view key, std::string_view def = "") const override;
    int getInt(std::string_view key, int def = 0) const override;
    void setString(std::string_view key, std::string_view value) override;
    void setInt(std::string_view key, int value) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;

    /// Every key and value, in key order.
    const StoreValues& values() const { return m_values; }

private:
    StoreValues m_values;
};

/// A store kept in one file of a folder, "store.json", written again in full at every change:
/// the new contents go to a temporary file that is flushed to disk and renamed over the old one,
/// whose last good version is kept as "store.json.prev"; then the folder is flushed. The file
/// carries its length and a CRC-32, so that a truncated or garbled file is detected when loading:
/// it is renamed aside to "<name>.broken-<n>" (never deleted) and the previous copy is used, else
/// the store starts empty; either way the log says what happened.
///
/// When the folder cannot be created or written, the store keeps working in memory: every change
/// still takes effect, and each one that cannot be saved logs an error saying so. The next change
/// that can be saved writes the whole current contents, so nothing is lost once the disk recovers.
class FileStore final : public Store {
public:
    /// The file names inside the store's folder.
    static constexpr std::string_view kFileName = "store.json";
    static constexpr std::string_view kPreviousSuffix = ".prev";
    static constexpr std::string_view kTemporarySuffix = ".tmp";
    static constexpr std::string_view kBrokenSuffix = ".broken-";

    /// The folder name under the per-user data folder.
    static constexpr std::string_view kAppFolderName = "portrait-puzzle";

    /// The per-user store folder: $GAME_DATA_DIR when set (tests and CI point it elsewhere), else
    /// $XDG_DATA_HOME/portrait-puzzle when that is an absolute path, else
    /// ~/.local/share/portrait-puzzle. Empty when no home folder can be found.
    static std::filesystem::path userDataFolder();

    /// Opens the store in userDataFolder().
    FileStore();
    /// Opens the store in `folder`, creating the folder when missing, and loads it.
    explicit FileStore(std::filesystem::path folder);

    FileStore(const FileStore&) = delete;
    FileStore& operator=(const FileStore&) = delete;

    bool hasKey(std::string_view key) const override;
    std::string getString(std::string_view key, std::string_view def = "") const override;
    int getInt(std::string_view key, int def = 0) const override;
    void setString(std::string_view key, std::string_view value) override;
    void setInt(std::string_view key, int value) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;

    /// The folder the store lives in.
    const std::filesystem::path& folder() const { return m_folder; }

private:
    void load();
    /// Writes the whole store durably; logs an error naming `change` when that fails.
    void save(std::string_view change);
    bool writeFile(std::string& error);
    /// Renames a broken file aside; answers false (after logging) when it cannot.
    bool keepAside(const std::filesystem::path& file);

    std::filesystem::path m_folder;
    std::filesystem::path m_mainPath;
    std::filesystem::path m_previousPath;
    std::filesystem::path m_temporaryPath;
    MemoryStore m_memory;
    /// True when store.json holds contents we loaded or wrote; only then is it kept as the
    /// previous copy at the next save (a broken or foreign file must not replace a good one).
    bool m_mainIsGood = false;
    /// Broken files that could not be renamed aside yet; no save replaces them until they are.
    std::vector<std::filesystem::path> m_toKeepAside;
    /// True after a save failed, so that the first save that works again is logged.
    bool m_unsaved = false;
};

}  // namespace rt
