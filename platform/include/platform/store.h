// The persistent key-value store of the game's settings and progress: strings and integers by
// name, each change saved durably at the moment it is made.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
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
    /// Stores every key and value of `values` together: changes that belong together (a hint paid
    /// and unlocked, the gift's hints and its taken mark) are saved at once, so that a crash
    /// leaves either all of them stored or none.
    virtual void setValues(const StoreValues& values) = 0;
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
    void setValues(const StoreValues& values) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;

    /// Every key and value, in key order.
    const StoreValues& values() const { return m_values; }

private:
    StoreValues m_values;
};

/// The few file calls a FileStore makes. Tests put their own in their place, to see the order of
/// the calls or to stand in for a disk that loses its power; the game uses posix().
class StoreFiles {
public:
    enum class Read { Missing, Failed, Ok };
    /// How taking a store folder's lock file went.
    enum class Lock {
        Held,         // this store holds it until unlock()
        InUse,        // another running game holds it
        Unavailable,  // it cannot be made or locked here (a read-only or lock-less disk)
    };

    virtual ~StoreFiles() = default;
    /// The files of the running system.
    static std::shared_ptr<StoreFiles> posix();

    /// Reads the whole of a regular file. Anything else at that name (a pipe, a device, a
    /// folder) is refused, without waiting on it.
    virtual Read read(const std::filesystem::path& file, std::string& contents,
                      std::string& error) = 0;
    /// Creates `file`, readable by its owner only, and answers a handle to write it; -1 on
    /// failure, also when something is at that name already.
    virtual int create(const std::filesystem::path& file, std::string& error) = 0;
    virtual bool write(int handle, std::string_view data, std::string& error) = 0;
    /// Flushes what was written through `handle` to the disk.
    virtual bool flush(int handle, std::string& error) = 0;
    virtual bool close(int handle, std::string& error) = 0;
    /// Renames `from` to `to`, replacing what is at `to` in one step.
    virtual bool rename(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::string& error) = 0;
    /// Gives the file `from` the second name `to` (a hard link); false where links are not
    /// supported.
    virtual bool link(const std::filesystem::path& from, const std::filesystem::path& to,
                      std::string& error) = 0;
    /// Removes what is at `file` (a folder excepted); nothing there is no failure.
    virtual bool remove(const std::filesystem::path& file, std::string& error) = 0;
    /// Flushes a folder's entries (the names made, renamed and removed in it) to the disk.
    virtual bool flushFolder(const std::filesystem::path& folder, std::string& error) = 0;
    /// Whether anything is at `path`.
    virtual bool exists(const std::filesystem::path& path) = 0;
    /// Creates `folder`, and the folders above it, when missing.
    virtual bool createFolders(const std::filesystem::path& folder, std::string& error) = 0;
    /// Takes the lock file `file` without waiting, for as long as `handle` is not unlocked: the
    /// system lets it go on any exit of the process, a kill included, so a game that was killed
    /// leaves no lock behind. Files that only this process can see have no other game to fear:
    /// by default the lock is always held.
    virtual Lock lock(const std::filesystem::path& file, int& handle, std::string& error);
    /// Lets go of a lock taken by lock(); a handle of -1 is nothing to let go.
    virtual void unlock(int handle);
    /// The names of the entries in `folder` (empty when it cannot be listed), for clearing what
    /// a killed game left there; by default there is nothing to clear.
    virtual std::vector<std::string> list(const std::filesystem::path& folder);
};

/// A store kept in one file of a folder, "store.json", written again in full at every change so
/// that a crash or a power cut at any moment leaves a complete file: the new contents go to a
/// temporary file that is flushed to the disk; the current file gets a second name,
/// "store.json.prev", its previous copy (or, where links are not supported, the copy is written
/// out); the temporary file is renamed over the current one; then the folder is flushed. The file
/// carries its length and a CRC-32, so that a truncated or garbled file is detected when loading:
/// it is renamed aside to "<name>.broken-<n>" (never deleted) and the previous copy is used, else
/// the store starts empty; either way the log says what happened. A pipe, a folder or anything
/// else that is not a regular file in place of either file is treated as a broken file.
///
/// One game at a time uses a store folder: it holds the folder's lock file, "store.lock", while
/// the store lives. A second game started on the same folder (a second window opened by
/// mistake) says so in the log, starts from a copy of the saved progress and keeps its changes
/// in memory only, so that the two never write over each other's saves.
///
/// When the folder cannot be created or written, the store keeps working in memory: every change
/// still takes effect, and each one that cannot be saved logs an error saying so. The next change
/// that can be saved writes the whole current contents, so nothing is lost once the disk recovers.
class FileStore final : public Store {
public:
    /// The file names inside the store's folder.
    static constexpr std::string_view kFileName = "store.json";
    static constexpr std::string_view kPreviousSuffix = ".prev";
    /// Temporary files are "store.json.<process id>.tmp" and "store.json.prev.<process id>.tmp"
    /// (the previous copy is made under a name of its own, then renamed into place): no two
    /// running games ever share one. The lock holder clears those a killed game left.
    static constexpr std::string_view kTemporarySuffix = ".tmp";
    static constexpr std::string_view kBrokenSuffix = ".broken-";
    static constexpr std::string_view kLockFileName = "store.lock";

    /// The folder name under the per-user data folder.
    static constexpr std::string_view kAppFolderName = "portrait-puzzle";

    /// The per-user store folder: $GAME_DATA_DIR when set (tests and CI point it elsewhere), else
    /// $XDG_DATA_HOME/portrait-puzzle when that is an absolute path, else
    /// ~/.local/share/portrait-puzzle. Empty when no home folder can be found.
    static std::filesystem::path userDataFolder();

    /// Opens the store in userDataFolder().
    FileStore();
    /// Opens the store in `folder`, creating the folder when missing, and loads it; its file
    /// calls go through `files`.
    explicit FileStore(std::filesystem::path folder,
                       std::shared_ptr<StoreFiles> files = StoreFiles::posix());

    /// Lets go of the folder's lock file.
    ~FileStore() override;
    FileStore(const FileStore&) = delete;
    FileStore& operator=(const FileStore&) = delete;

    bool hasKey(std::string_view key) const override;
    std::string getString(std::string_view key, std::string_view def = "") const override;
    int getInt(std::string_view key, int def = 0) const override;
    void setString(std::string_view key, std::string_view value) override;
    void setInt(std::string_view key, int value) override;
    /// Writes the file once for all of `values`.
    void setValues(const StoreValues& values) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;

    /// The folder the store lives in.
    const std::filesystem::path& folder() const { return m_folder; }
    /// True when another running game holds the folder: changes are kept in memory only.
    bool inUseElsewhere() const { return m_inUseElsewhere; }

private:
    void load();
    /// Removes the temporary files that games killed while saving left in the folder.
    void clearLeftovers();
    /// Writes the whole store durably; logs an error naming `change` when that fails.
    void save(std::string_view change);
    bool writeFile(std::string& error);
    /// Writes `contents` to a fresh `file` and flushes it to the disk.
    bool writeFlushed(const std::filesystem::path& file, std::string_view contents,
                      std::string& error);
    /// Makes the current store file the previous copy, leaving the file itself in place; logs
    /// and answers false when it cannot.
    bool keepPrevious();
    /// Renames `file` to the first free "<file>.broken-<n>" and answers the new name; an empty
    /// path, with `error` set, when the rename fails.
    std::filesystem::path renameAside(const std::filesystem::path& file, std::string& error);

    std::shared_ptr<StoreFiles> m_files;
    std::filesystem::path m_folder;
    std::filesystem::path m_mainPath;
    std::filesystem::path m_previousPath;
    std::filesystem::path m_temporaryPath;
    std::filesystem::path m_previousTemporaryPath;
    MemoryStore m_memory;
    /// True when store.json holds contents we loaded or wrote; only then is it kept as the
    /// previous copy at the next save (a broken or foreign file must not replace a good one).
    bool m_mainIsGood = false;
    /// What store.json holds while m_mainIsGood, for a previous copy written out in full.
    std::string m_mainContents;
    /// Broken files that could not be renamed aside yet; no save replaces them until they are.
    std::vector<std::filesystem::path> m_toKeepAside;
    /// True after a save failed, so that the first save that works again is logged.
    bool m_unsaved = false;
    /// The lock file's handle while this store holds it, else -1.
    int m_lock = -1;
    /// True when another game held the lock file at start: nothing is written then.
    bool m_inUseElsewhere = false;
};

}  // namespace rt
