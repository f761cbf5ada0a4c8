#include "platform/store.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "store-test-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr) << "cannot create a temporary folder";
        m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Collects every line logged while it is alive.
class LogCapture {
public:
    LogCapture() {
        m_previous = rt::log::setSink([this](rt::log::Level level, std::string_view line) {
            (level == rt::log::Level::Error ? m_errors : m_infos).emplace_back(line);
        });
    }
    ~LogCapture() { rt::log::setSink(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& errors() const { return m_errors; }
    const std::vector<std::string>& infos() const { return m_infos; }
    std::string allErrors() const {
        std::string all;
        for (const std::string& line : m_errors) all += line + '\n';
        return all;
    }

private:
    rt::log::Sink m_previous;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_infos;
};

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

void writeFile(const fs::path& path, std::string_view contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// Names of the files in `folder` that hold broken store files kept aside.
std::vector<std::string> brokenFiles(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(rt::FileStore::kBrokenSuffix) != std::string::npos) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// ---- Behaviour shared by both stores --------------------------------------------------------

enum class StoreKind { Memory, File };

// Runs each case on a MemoryStore and on a FileStore; reopen() checks that what a case sees
// survives closing and reopening the file store (for the memory store it changes nothing).
class StoreBasics : public ::testing::TestWithParam<StoreKind> {
protected:
    StoreBasics() { reopen(); }

    void reopen() {
        if (GetParam() == StoreKind::Memory) {
            if (!m_store) m_store = std::make_unique<rt::MemoryStore>();
            return;
        }
        m_store.reset();
        m_store = std::make_unique<rt::FileStore>(m_folder.path());
    }

    rt::Store& store() { return *m_store; }

    const LogCapture m_quiet;
    TempFolder m_folder;
    std::unique_ptr<rt::Store> m_store;
};

TEST_P(StoreBasics, MissingKeysAnswerTheDefault) {
    EXPECT_FALSE(store().hasKey("Voice"));
    EXPECT_EQ(store().getString("Voice"), "");
    EXPECT_EQ(store().getString("Voice", "true"), "true");
    EXPECT_EQ(store().getInt("level"), 0);
    EXPECT_EQ(store().getInt("level", 29), 29);
}

TEST_P(StoreBasics, StringsAndIntegersAreSeparateKinds) {
    store().setString("tip1", "5");
    store().setInt("level", 7);
    reopen();
    EXPECT_TRUE(store().hasKey("tip1"));
    EXPECT_EQ(store().getString("tip1"), "5");
    EXPECT_EQ(store().getInt("tip1", -1), -1) << "a string is not read as an integer";
    EXPECT_TRUE(store().hasKey("level"));
    EXPECT_EQ(store().getInt("level"), 7);
    EXPECT_EQ(store().getString("level", "none"), "none") << "an integer is not read as a string";

    // Setting the other kind replaces the value and its kind.
    store().setInt("tip1", 3);
    store().setString("level", "x");
    reopen();
    EXPECT_EQ(store().getInt("tip1"), 3);
    EXPECT_EQ(store().getString("tip1", "none"), "none");
    EXPECT_EQ(store().getString("level"), "x");
    EXPECT_EQ(store().getInt("level", -1), -1);
}

TEST_P(StoreBasics, SetReplacesTheValue) {
    store().setInt("giftTipNums", 3);
    store().setInt("giftTipNums", 2);
    store().setString("Language", "en");
    store().setString("Language", "zh-Hans");
    reopen();
    EXPECT_EQ(store().getInt("giftTipNums"), 2);
    EXPECT_EQ(store().getString("Language"), "zh-Hans");
}

TEST_P(StoreBasics, SeveralValuesAreSetTogether) {
    store().setString("stepsArchive_2", "000");
    store().setValues({{"giftTipNums", 2}, {"stepsArchive_2", std::string("100")}});
    reopen();
    EXPECT_EQ(store().getInt("giftTipNums"), 2);
    EXPECT_EQ(store().getString("stepsArchive_2"), "100");
    store().setValues({});
    EXPECT_EQ(store().getInt("giftTipNums"), 2) << "nothing to set changes nothing";
}

TEST_P(StoreBasics, DeleteOneKeyAndDeleteAll) {
    store().setString("Voice", "false");
    store().setInt("level", 4);
    store().setInt("Gift", 1);
    store().deleteKey("level");
    store().deleteKey("never-stored");
    reopen();
    EXPECT_FALSE(store().hasKey("level"));
    EXPECT_EQ(store().getInt("level", 29), 29);
    EXPECT_EQ(store().getString("Voice"), "false");
    EXPECT_EQ(store().getInt("Gift"), 1);

    store().deleteAll();
    reopen();
    EXPECT_FALSE(store().hasKey("Voice"));
    EXPECT_FALSE(store().hasKey("Gift"));

    store().setInt("level", 1);
    reopen();
    EXPECT_EQ(store().getInt("level"), 1) << "the store keeps working after deleteAll";
}

TEST_P(StoreBasics, KeysAndValuesAreArbitraryText) {
    const std::string nul("a\0b", 3);
    const std::string quoteAndNewline = "say \"hi\"\n\t\\ {\"x\":1}";
    const std::string longText(100000, '1');
    store().setString("中文键", "日本語テキスト 🎉");
    store().setString("", "empty key");
    store().setString("empty value", "");
    store().setString(nul, nul);
    store().setString(quoteAndNewline, quoteAndNewline);
    store().setString("long", longText);
    store().setInt("min", INT_MIN);
    store().setInt("max", INT_MAX);
    reopen();
    EXPECT_EQ(store().getString("中文键"), "日本語テキスト 🎉");
    EXPECT_EQ(store().getString(""), "empty key");
    EXPECT_TRUE(store().hasKey("empty value"));
    EXPECT_EQ(store().getString("empty value", "default"), "");
    EXPECT_EQ(store().getString(nul), nul);
    EXPECT_EQ(store().getString(quoteAndNewline), quoteAndNewline);
    EXPECT_EQ(store().getString("long"), longText);
    EXPECT_EQ(store().getInt("min"), INT_MIN);
    EXPECT_EQ(store().getInt("max"), INT_MAX);
}

TEST_P(StoreBasics, BytesThatAreNotUtf8AreRepairedAndLogged) {
    LogCapture log;
    // A stray continuation byte, a truncated sequence, an overlong form and a surrogate.
    store().setString("name\xFF",
                      "a\x80"
                      "b\xE3\x81"
                      "c\xC0\xAF"
                      "d\xED\xA0\x80");
    EXPECT_THAT(log.allErrors(), HasSubstr("not valid UTF-8"));
    reopen();
    const std::string repairedKey = "name\xEF\xBF\xBD";
    EXPECT_TRUE(store().hasKey(repairedKey));
    EXPECT_TRUE(store().hasKey("name\xFF")) << "lookups repair the key the same way";
    const std::string value = store().getString(repairedKey);
    EXPECT_THAT(value, HasSubstr("a\xEF\xBF\xBD"
                                 "b"));
    EXPECT_THAT(value, HasSubstr("b\xEF\xBF\xBD"
                                 "c"));
    EXPECT_EQ(value.find('\x80'), std::string::npos);
    EXPECT_EQ(value.find('\xC0'), std::string::npos);
    EXPECT_EQ(value.find('\xED'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoreBasics, ::testing::Values(StoreKind::Memory, StoreKind::File),
                         [](const ::testing::TestParamInfo<StoreKind>& param) {
                             return param.param == StoreKind::Memory ? "Memory" : "File";
                         });

// ---- The file store's folder ----------------------------------------------------------------

// Sets or unsets environment variables for one scope.
class EnvironmentOverride {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvironmentOverride() {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(StoreFolder, UserDataFolderFollowsTheEnvironment) {
    struct Case {
        const char* gameDataDir;
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/ci/data", "/xdg", "/home/ann", "/ci/data"},
        {"", "/xdg", "/home/ann", "/xdg/portrait-puzzle"},
        {nullptr, "/xdg", "/home/ann", "/xdg/portrait-puzzle"},
        {nullptr, "relative/xdg", "/home/ann", "/home/ann/.local/share/portrait-puzzle"},
        {nullptr, "", "/home/ann", "/home/ann/.local/share/portrait-puzzle"},
        {nullptr, nullptr, "/home/ann", "/home/ann/.local/share/portrait-puzzle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("GAME_DATA_DIR=") + (c.gameDataDir ? c.gameDataDir : "(unset)") +
                     " XDG_DATA_HOME=" + (c.xdgDataHome ? c.xdgDataHome : "(unset)"));
        EnvironmentOverride env;
        env.set("GAME_DATA_DIR", c.gameDataDir);
        env.set("XDG_DATA_HOME", c.xdgDataHome);
        env.set("HOME", c.home);
        EXPECT_EQ(rt::FileStore::userDataFolder(), fs::path(c.expected));
    }
}

TEST(StoreFolder, DefaultStoreIsCreatedInGameDataDir) {
    const LogCapture quiet;
    TempFolder root;
    const fs::path folder = root.path() / "nested" / "data";
    EnvironmentOverride env;
    env.set("GAME_DATA_DIR", folder.c_str());
    {
        rt::FileStore store;
        EXPECT_EQ(store.folder(), folder);
        store.setString("Language", "en");
    }
    EXPECT_TRUE(fs::is_regular_file(folder / rt::FileStore::kFileName));
    EXPECT_EQ(rt::FileStore(folder).getString("Language"), "en");
}

// ---- Saving and the previous copy -----------------------------------------------------------

TEST(StoreFile, PreviousCopyHoldsTheStateBeforeTheLastChange) {
    const LogCapture quiet;
    TempFolder dir;
    const fs::path main = dir.path() / rt::FileStore::kFileName;
    {
        rt::FileStore store(dir.path());
        store.setInt("level", 1);
        store.setInt("level", 2);
        store.setString("Voice", "false");
    }
    fs::remove(main);
    rt::FileStore store(dir.path());
    EXPECT_EQ(store.getInt("level"), 2);
    EXPECT_FALSE(store.hasKey("Voice"));
}

TEST(StoreFile, SavesNoTemporaryFileAndKeepsTheFilePrivate) {
    const LogCapture quiet;
    TempFolder dir;
    {
        rt::FileStore store(dir.path());
        store.setInt("level", 1);
        store.setInt("level", 2);
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // The lock file stays: a game that finds it unlocked takes it over.
    EXPECT_THAT(names, ::testing::ElementsAre("store.json", "store.json.prev", "store.lock"));
    for (const char* name : {"store.json", "store.lock"}) {
        const fs::perms perms = fs::status(dir.path() / name).permissions();
        EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none) << name;
    }
}

// ---- The order of a save, crashes and power cuts -----------------------------------------------

// A disk in memory that keeps through a power cut only what a real one must keep: a file's bytes
// once the file is flushed, and the folder's names once the folder is flushed. It logs its calls.
class MemoryDisk final : public rt::StoreFiles {
public:
    /// False: links fail, as on file systems that have none.
    bool linksWork = true;
    /// Called after each call that changes the disk.
    std::function<void()> afterChange;

    const std::vector<std::string>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    /// The disk as a process killed now leaves it: everything the system was told is there.
    std::shared_ptr<MemoryDisk> afterCrash() const { return copy(m_names, false); }
    /// The disk as a power cut now leaves it.
    std::shared_ptr<MemoryDisk> afterPowerCut() const { return copy(m_flushedNames, true); }
    void erase(const fs::path& file) { m_names.erase(file); }

    Read read(const fs::path& file, std::string& contents, std::string& error) override {
        log("read " + name(file));
        const auto it = m_names.find(file);
        if (it == m_names.end()) return Read::Missing;
        contents = it->second->bytes;
        return Read::Ok;
    }
    int create(const fs::path& file, std::string& error) override {
        log("create " + name(file));
        if (m_names.count(file)) {
            error = "exists";
            return -1;
        }
        auto f = std::make_shared<File>();
        m_names[file] = f;
        m_open[m_nextHandle] = {file, f};
        changed();
        return m_nextHandle++;
    }
    bool write(int handle, std::string_view data, std::string&) override {
        log("write " + name(m_open.at(handle).first));
        m_open.at(handle).second->bytes += data;
        changed();
        return true;
    }
    bool flush(int handle, std::string&) override {
        log("flush " + name(m_open.at(handle).first));
        auto& f = *m_open.at(handle).second;
        f.flushedBytes = f.bytes;
        changed();
        return true;
    }
    bool close(int handle, std::string&) override {
        log("close " + name(m_open.at(handle).first));
        m_open.erase(handle);
        return true;
    }
    bool rename(const fs::path& from, const fs::path& to, std::string& error) override {
        log("rename " + name(from) + " " + name(to));
        const auto it = m_names.find(from);
        if (it == m_names.end()) {
            error = "missing";
            return false;
        }
        m_names[to] = it->second;
        m_names.erase(from);
        changed();
        return true;
    }
    bool link(const fs::path& from, const fs::path& to, std::string& error) override {
        log("link " + name(from) + " " + name(to));
        if (!linksWork || !m_names.count(from) || m_names.count(to)) {
            error = "no link";
            return false;
        }
        m_names[to] = m_names[from];
        changed();
        return true;
    }
    bool remove(const fs::path& file, std::string&) override {
        log("remove " + name(file));
        if (m_names.erase(file)) changed();
        return true;
    }
    bool flushFolder(const fs::path&, std::string&) override {
        log("flush folder");
        m_flushedNames = m_names;
        changed();
        return true;
    }
    bool exists(const fs::path& path) override { return m_names.count(path) > 0; }
    bool createFolders(const fs::path&, std::string&) override { return true; }

private:
    struct File {
        std::string bytes, flushedBytes;
    };
    using Names = std::map<fs::path, std::shared_ptr<File>>;

    static std::string name(const fs::path& file) { return file.filename().string(); }
    void log(std::string call) { m_calls.push_back(std::move(call)); }
    void changed() {
        if (afterChange) afterChange();
    }
    // A disk holding `names`, each file with the bytes it has now or (`flushedOnly`) those that
    // reached the disk; files with two names stay one file.
    std::shared_ptr<MemoryDisk> copy(const Names& names, bool flushedOnly) const {
        auto disk = std::make_shared<MemoryDisk>();
        std::map<const File*, std::shared_ptr<File>> copies;
        for (const auto& [path, file] : names) {
            auto& c = copies[file.get()];
            if (!c)
                c = std::make_shared<File>(
                    File{flushedOnly ? file->flushedBytes : file->bytes, file->flushedBytes});
            disk->m_names[path] = c;
        }
        disk->m_flushedNames = disk->m_names;
        return disk;
    }

    Names m_names;         // what the system shows
    Names m_flushedNames;  // what the folder held when it was last flushed
    std::map<int, std::pair<fs::path, std::shared_ptr<File>>> m_open;
    int m_nextHandle = 3;
    std::vector<std::string> m_calls;
};

const fs::path kDiskFolder = "/data";

// The temporary files of this process's saves: "store.json.<pid>.tmp" and its previous copy's.
const std::string kTemporary = "store.json." + std::to_string(::getpid()) + ".tmp";
const std::string kPreviousTemporary = "store.json.prev." + std::to_string(::getpid()) + ".tmp";

// A disk whose store holds "level" = 2, with a previous copy holding 1, all flushed.
std::shared_ptr<MemoryDisk> diskWithTwoSaves() {
    const LogCapture quiet;
    auto disk = std::make_shared<MemoryDisk>();
    rt::FileStore store(kDiskFolder, disk);
    store.setInt("level", 1);
    store.setInt("level", 2);
    disk->clearCalls();
    return disk;
}

// The level that `disk` holds in its store file (-1 when the store did not load from it, which
// fails the test).
int levelInStoreFile(const std::shared_ptr<MemoryDisk>& disk) {
    LogCapture log;
    rt::FileStore store(kDiskFolder, disk);
    EXPECT_THAT(log.errors(), IsEmpty());
    const std::string fromFile = "from " + (kDiskFolder / "store.json").string();
    const bool fromMain = std::any_of(log.infos().begin(), log.infos().end(), [&](auto& line) {
        return line.find(fromFile) != std::string::npos &&
               line.find("previous copy") == std::string::npos;
    });
    EXPECT_TRUE(fromMain) << (log.infos().empty() ? std::string() : log.infos()[0]);
    return fromMain ? store.getInt("level", -1) : -1;
}

// A save, on a disk whose store holds two saves already, and whose links work (the parameter)
// or fail, as on file systems that have none.
class StoreSave : public ::testing::TestWithParam<bool> {
protected:
    StoreSave() { disk->linksWork = GetParam(); }

    /// The disk as a crash and as a power cut would leave it before `change` and after each of
    /// its steps, each named after the step.
    std::vector<std::pair<std::string, std::shared_ptr<MemoryDisk>>> statesDuring(
        const std::function<void()>& change) {
        std::vector<std::pair<std::string, std::shared_ptr<MemoryDisk>>> states;
        auto snapshot = [&] {
            const std::string step = disk->calls().empty() ? "start" : disk->calls().back();
            states.emplace_back("crash after " + step, disk->afterCrash());
            states.emplace_back("power cut after " + step, disk->afterPowerCut());
        };
        snapshot();
        disk->afterChange = snapshot;
        change();
        disk->afterChange = nullptr;
        return states;
    }

    const LogCapture quiet;
    const std::shared_ptr<MemoryDisk> disk = diskWithTwoSaves();
};

INSTANTIATE_TEST_SUITE_P(Store, StoreSave, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return std::string(p.param ? "WithLinks" : "WithoutLinks");
                         });

TEST_P(StoreSave, WritesFlushesRenamesOverTheOldFileThenFlushesTheFolder) {
    rt::FileStore store(kDiskFolder, disk);
    disk->clearCalls();
    store.setInt("level", 3);
    const std::vector<std::string>& calls = disk->calls();
    const auto at = [&](const std::string& call) {
        const auto it = std::find(calls.begin(), calls.end(), call);
        EXPECT_TRUE(it != calls.end()) << "no " << call;
        return it - calls.begin();
    };
    EXPECT_LT(at("write " + kTemporary), at("flush " + kTemporary));
    EXPECT_LT(at("flush " + kTemporary), at("rename " + kTemporary + " store.json"));
    EXPECT_LT(at("rename " + kPreviousTemporary + " store.json.prev"),
              at("rename " + kTemporary + " store.json"));
    EXPECT_EQ(calls.back(), "flush folder");
    EXPECT_EQ(at("rename " + kTemporary + " store.json") + 1, at("flush folder"));
    // The old file is replaced by the rename: never moved away or removed before it.
    for (const std::string& call : calls) {
        EXPECT_NE(call, "remove store.json");
        EXPECT_FALSE(call.starts_with("rename store.json ")) << call;
    }
}

// After a crash or a power cut at any step of a save, the store file is there and complete,
// holding the state before the change or after it, and so is the previous copy; a finished save
// survives a power cut.
TEST_P(StoreSave, ACrashOrPowerCutAtAnyStepLeavesCompleteFiles) {
    rt::FileStore store(kDiskFolder, disk);
    const auto states = statesDuring([&] { store.setInt("level", 3); });
    for (const auto& [what, state] : states) {
        SCOPED_TRACE(what);
        const int level = levelInStoreFile(state);
        EXPECT_TRUE(level == 2 || level == 3) << level;
        // Without the file, the previous copy holds the state before it.
        state->erase(kDiskFolder / "store.json");
        const int previous = rt::FileStore(kDiskFolder, state).getInt("level", -1);
        EXPECT_TRUE(previous == 1 || previous == 2) << previous;
        EXPECT_LE(previous, level);
    }
    EXPECT_EQ(levelInStoreFile(disk->afterPowerCut()), 3);
}

// Values set together are saved at once: a crash or a power cut at any step leaves all of them or
// none, never the gift's hints without its taken mark.
TEST_P(StoreSave, ValuesSetTogetherAreStoredInOneSave) {
    rt::FileStore store(kDiskFolder, disk);
    const auto states = statesDuring([&] { store.setValues({{"giftTipNums", 3}, {"Gift", 1}}); });
    EXPECT_EQ(std::count(disk->calls().begin(), disk->calls().end(),
                         "rename " + kTemporary + " store.json"),
              1);
    for (const auto& [what, state] : states) {
        SCOPED_TRACE(what);
        const LogCapture quiet;
        rt::FileStore after(kDiskFolder, state);
        EXPECT_EQ(after.getInt("giftTipNums", 0) == 3, after.getInt("Gift", 0) == 1);
    }
    const LogCapture quiet;
    rt::FileStore after(kDiskFolder, disk->afterPowerCut());
    EXPECT_EQ(after.getInt("Gift", 0), 1);
}

// ---- Crash safety ---------------------------------------------------------------------------

// The child process's writes: step j stores j in key j % 4, as an integer in the even keys and
// as text in the odd ones, so that the steps a store has reached can be read back from it.
constexpr std::array<const char*, 4> kCrashKeys = {"level", "achievementString", "giftTipNums",
                                                   "stepsArchive_12"};
constexpr std::string_view kCrashPrefix = "步-";

void writeStep(rt::Store& store, long step) {
    const char* key = kCrashKeys[static_cast<std::size_t>(step % 4)];
    if (step % 2 == 0) {
        store.setInt(key, static_cast<int>(step));
    } else {
        store.setString(key, std::string(kCrashPrefix) + std::to_string(step));
    }
}

// The step a store's contents show, after checking that they are exactly what the writes up to
// that step leave behind (every key at its own latest step, none ahead or missing).
long reachedStep(const rt::Store& store) {
    long reached = 0;
    std::array<long, 4> seen{};
    for (std::size_t k = 0; k < kCrashKeys.size(); ++k) {
        if (!store.hasKey(kCrashKeys[k])) continue;
        if (k % 2 == 0) {
            seen[k] = store.getInt(kCrashKeys[k], -1);
        } else {
            const std::string text = store.getString(kCrashKeys[k]);
            EXPECT_EQ(text.rfind(kCrashPrefix, 0), 0u) << kCrashKeys[k] << " = " << text;
            seen[k] = std::atol(text.c_str() + kCrashPrefix.size());
        }
        reached = std::max(reached, seen[k]);
    }
    for (std::size_t k = 0; k < kCrashKeys.size(); ++k) {
        long expected = reached - static_cast<long>((reached % 4 + 4 - static_cast<long>(k)) % 4);
        if (expected < 1) expected = 0;
        EXPECT_EQ(seen[k], expected) << kCrashKeys[k] << " at step " << reached;
    }
    return reached;
}

// The system's files, except that the calls stop for good before call number `stopBefore`,
// after telling the parent with a report of -1 through `reportFd`: a kill then lands exactly
// between two steps of a save.
class StoppingFiles final : public rt::StoreFiles {
public:
    StoppingFiles(int stopBefore, int reportFd) : m_stopBefore(stopBefore), m_reportFd(reportFd) {}

    Read read(const fs::path& file, std::string& contents, std::string& error) override {
        step();
        return m_files->read(file, contents, error);
    }
    int create(const fs::path& file, std::string& error) override {
        step();
        return m_files->create(file, error);
    }
    bool write(int handle, std::string_view data, std::string& error) override {
        step();
        return m_files->write(handle, data, error);
    }
    bool flush(int handle, std::string& error) override {
        step();
        return m_files->flush(handle, error);
    }
    bool close(int handle, std::string& error) override {
        step();
        return m_files->close(handle, error);
    }
    bool rename(const fs::path& from, const fs::path& to, std::string& error) override {
        step();
        return m_files->rename(from, to, error);
    }
    bool link(const fs::path& from, const fs::path& to, std::string& error) override {
        step();
        return m_files->link(from, to, error);
    }
    bool remove(const fs::path& file, std::string& error) override {
        step();
        return m_files->remove(file, error);
    }
    bool flushFolder(const fs::path& folder, std::string& error) override {
        step();
        return m_files->flushFolder(folder, error);
    }
    bool exists(const fs::path& path) override {
        step();
        return m_files->exists(path);
    }
    bool createFolders(const fs::path& folder, std::string& error) override {
        step();
        return m_files->createFolders(folder, error);
    }

private:
    void step() {
        if (++m_calls != m_stopBefore) return;
        const long stopped = -1;
        if (::write(m_reportFd, &stopped, sizeof stopped) != sizeof stopped) ::_exit(1);
        for (;;) ::pause();
    }
    std::shared_ptr<rt::StoreFiles> m_files = rt::StoreFiles::posix();
    int m_stopBefore;
    int m_reportFd;
    int m_calls = 0;
};

// A writer process is killed at a random moment, or stopped between two file calls and killed
// there, again and again: every time the store file is complete and holds each key old or new.
TEST(StoreCrash, KilledWriterLeavesEachKeyOldOrNew) {
    TempFolder dir;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 4000);

    // 30 kills at random moments, then one before each of the first 36 file calls of a writer:
    // its loading and its first three saves.
    std::vector<int> stopBefore(30, 0);
    for (int call = 1; call <= 36; ++call) stopBefore.push_back(call);

    long reached = 0;
    for (size_t round = 0; round < stopBefore.size(); ++round) {
        const int stop = stopBefore[round];
        SCOPED_TRACE("round " + std::to_string(round) +
                     (stop ? ", stopped before file call " + std::to_string(stop) : ""));
        int pipeEnds[2];
        ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writes steps until killed, reporting each one the store has accepted. A dead
            // parent ends it: the report then fails with SIGPIPE.
            ::close(pipeEnds[0]);
            rt::log::setSink([](rt::log::Level, std::string_view) {});
            rt::FileStore store(dir.path(), stop
                                                ? std::make_shared<StoppingFiles>(stop, pipeEnds[1])
                                                : rt::StoreFiles::posix());
            for (long step = reached + 1;; ++step) {
                writeStep(store, step);
                if (::write(pipeEnds[1], &step, sizeof step) != sizeof step) ::_exit(1);
            }
        }
        ::close(pipeEnds[1]);
        long step = 0;
        long reported = reached;
        bool started = false;
        if (stop) {
            // Up to the stop, then the kill.
            while (::read(pipeEnds[0], &step, sizeof step) == static_cast<ssize_t>(sizeof step) &&
                   step >= 0)
                reported = step;
            started = step < 0;
        } else {
            started = ::read(pipeEnds[0], &step, sizeof step) == static_cast<ssize_t>(sizeof step);
            reported = step;
            if (started)
                std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        while (::read(pipeEnds[0], &step, sizeof step) == static_cast<ssize_t>(sizeof step)) {
            if (step >= 0) reported = step;
        }
        ::close(pipeEnds[0]);
        ASSERT_TRUE(started) << "the writer made no progress";

        LogCapture log;
        rt::FileStore store(dir.path());
        const long now = reachedStep(store);
        // The last accepted step is saved; the one in flight at the kill may be saved or not.
        EXPECT_TRUE(now == reported || now == reported + 1)
            << "store at step " << now << ", writer had reported step " << reported;
        EXPECT_THAT(log.errors(), IsEmpty());
        // The store file itself was there: no fallback to the previous copy.
        for (const std::string& line : log.infos()) EXPECT_THAT(line, Not(HasSubstr("previous")));
        EXPECT_THAT(brokenFiles(dir.path()), IsEmpty());
        if (::testing::Test::HasFailure()) return;
        reached = now;
    }
}

// ---- Damaged files --------------------------------------------------------------------------

const rt::StoreValues kNewer = {{"level", 5},
                                {"Voice", std::string("false")},
                                {"achievementString", std::string("0110")},
                                {"Language", std::string("zh-Hans")}};
const rt::StoreValues kOlder = {{"level", 4}, {"Voice", std::string("true")}};

// The bytes of a store file holding `values`, as the file store writes them.
std::string storeFileWith(const rt::StoreValues& values) {
    const LogCapture quiet;
    TempFolder dir;
    {
        rt::FileStore store(dir.path());
        for (const auto& [key, value] : values) {
            if (const int* number = std::get_if<int>(&value)) {
                store.setInt(key, *number);
            } else {
                store.setString(key, std::get<std::string>(value));
            }
        }
    }
    return readFile(dir.path() / rt::FileStore::kFileName).value_or("");
}

std::string replaced(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A store file with an intact header, length and checksum around any `payload`.
std::string sealedStoreFile(std::string_view payload) {
    const auto crc = ::crc32_z(::crc32_z(0, nullptr, 0),
                               reinterpret_cast<const Bytef*>(payload.data()), payload.size());
    return R"({"crc32":)" + std::to_string(crc) + R"(,"format":"portrait-puzzle store","length":)" +
           std::to_string(payload.size()) + R"(,"version":1})" + "\n" + std::string(payload) + "\n";
}

enum class Loaded { Newer, Older, Nothing };

struct DamageCase {
    const char* name;
    // File contents before opening; nothing means the file is missing.
    std::function<std::optional<std::string>()> main;
    std::function<std::optional<std::string>()> previous;
    Loaded loaded;
    // What the error line must say about the first broken file; nothing when no error is due.
    const char* reason;
    // Broken files expected afterwards, by name, with the contents they must keep.
    std::vector<std::pair<std::string, std::function<std::string()>>> keptAside;
    // A file already kept aside by an earlier start, which must stay as it is.
    bool earlierBrokenFile = false;
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<DamageCase> damageCases() {
    const auto newer = [] { return std::optional<std::string>(storeFileWith(kNewer)); };
    const auto older = [] { return std::optional<std::string>(storeFileWith(kOlder)); };
    const auto missing = [] { return std::optional<std::string>(); };
    const auto empty = [] { return std::optional<std::string>(""); };
    // Cut in the middle of the values, after the header line.
    const auto truncated = [] {
        const std::string whole = storeFileWith(kNewer);
        const std::size_t payload = whole.find('\n') + 1;
        return whole.substr(0, payload + (whole.size() - payload) / 2);
    };
    const auto cutInHeader = [] { return storeFileWith(kNewer).substr(0, 20); };
    const auto lastBytesCut = [] {
        const std::string whole = storeFileWith(kNewer);
        return whole.substr(0, whole.size() - 2);
    };
    // Still valid JSON of the right shape: only the checksum tells.
    const auto garbledValue = [] { return replaced(storeFileWith(kNewer), "false", "fals3"); };
    const auto garbledHeader = [] {
        std::string text = storeFileWith(kNewer);
        text.replace(0, 6, "\xFF\x00\x13\x9A\x01\x7F", 6);
        return text;
    };
    const auto zeroed = [] { return std::string(storeFileWith(kNewer).size(), '\0'); };
    const auto plainJson = [] { return std::string(R"({"level":5,"Voice":"false"})"); };
    const auto futureVersion = [] {
        return replaced(storeFileWith(kNewer), "\"version\":1", "\"version\":2");
    };
    // Sealed like a good file: only reading the values tells.
    const auto deeplyNested = [] {
        return sealedStoreFile(R"({"level":)" + std::string(100000, '[') +
                               std::string(100000, ']') + "}");
    };
    const auto hugeValue = [] {
        std::string list = "0";
        for (int i = 1; i < 2000000; ++i) list += ",0";
        return sealedStoreFile(R"({"Voice":"true","level":[)" + list + "]}");
    };
    const auto some = [](auto make) {
        return [make] { return std::optional<std::string>(make()); };
    };

    // One case to a line or two, as a table.
    // clang-format off
    return {
        {"NothingSaved", missing, missing, Loaded::Nothing, nullptr, {}},
        {"IntactMain", newer, older, Loaded::Newer, nullptr, {}},
        {"MainMissingAfterCrashMidSave", missing, older, Loaded::Older, nullptr, {}},
        {"EmptyMain", empty, older, Loaded::Older, "empty",
         {{"store.json.broken-1", [] { return ""; }}}},
        {"TruncatedMain", some(truncated), older, Loaded::Older, "truncated",
         {{"store.json.broken-1", truncated}}},
        {"CutInsideHeader", some(cutInHeader), older, Loaded::Older, "header",
         {{"store.json.broken-1", cutInHeader}}},
        {"LastBytesCut", some(lastBytesCut), older, Loaded::Older, "truncated",
         {{"store.json.broken-1", lastBytesCut}}},
        {"GarbledValue", some(garbledValue), older, Loaded::Older, "checksum",
         {{"store.json.broken-1", garbledValue}}},
        {"GarbledHeader", some(garbledHeader), older, Loaded::Older, "header",
         {{"store.json.broken-1", garbledHeader}}},
        {"ZeroedBlocks", some(zeroed), older, Loaded::Older, "header",
         {{"store.json.broken-1", zeroed}}},
        {"PlainJsonWithoutHeader", some(plainJson), older, Loaded::Older, "header",
         {{"store.json.broken-1", plainJson}}},
        {"FutureVersion", some(futureVersion), older, Loaded::Older, "version 2",
         {{"store.json.broken-1", futureVersion}}},
        {"DeeplyNestedValue", some(deeplyNested), older, Loaded::Older, "nested",
         {{"store.json.broken-1", deeplyNested}}},
        {"HugeValue", some(hugeValue), older, Loaded::Older, "neither a string nor an int",
         {{"store.json.broken-1", hugeValue}}},
        {"BrokenMainNoPrevious", some(garbledValue), missing, Loaded::Nothing, "checksum",
         {{"store.json.broken-1", garbledValue}}},
        {"BrokenMainBrokenPrevious", some(truncated), some(garbledValue), Loaded::Nothing,
         "truncated",
         {{"store.json.broken-1", truncated}, {"store.json.prev.broken-1", garbledValue}}},
        {"MissingMainBrokenPrevious", missing, empty, Loaded::Nothing, "empty",
         {{"store.json.prev.broken-1", [] { return ""; }}}},
        {"EarlierBrokenFileIsKept", some(truncated), older, Loaded::Older, "truncated",
         {{"store.json.broken-1", [] { return "from an earlier start"; }},
          {"store.json.broken-2", truncated}},
         true},
    };
    // clang-format on
}

class StoreDamagedFile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(StoreDamagedFile, FallsBackAndKeepsTheBrokenFileAside) {
    const DamageCase& c = GetParam();
    TempFolder dir;
    const fs::path main = dir.path() / "store.json";
    const fs::path previous = dir.path() / "store.json.prev";
    if (const auto contents = c.main()) writeFile(main, *contents);
    if (const auto contents = c.previous()) writeFile(previous, *contents);
    if (c.earlierBrokenFile) writeFile(dir.path() / "store.json.broken-1", "from an earlier start");

    rt::StoreValues expected = c.loaded == Loaded::Newer   ? kNewer
                               : c.loaded == Loaded::Older ? kOlder
                                                           : rt::StoreValues{};
    std::vector<std::string> expectedAside;
    for (const auto& [name, contents] : c.keptAside) expectedAside.push_back(name);
    std::sort(expectedAside.begin(), expectedAside.end());
    {
        LogCapture log;
        rt::FileStore store(dir.path());
        for (const auto& [key, value] : expected) {
            if (const int* number = std::get_if<int>(&value)) {
                EXPECT_EQ(store.getInt(key, -1), *number) << key;
            } else {
                EXPECT_EQ(store.getString(key, "(missing)"), std::get<std::string>(value)) << key;
            }
        }
        EXPECT_EQ(store.hasKey("achievementString"), c.loaded == Loaded::Newer);
        if (c.reason) {
            ASSERT_THAT(log.errors(), ::testing::Not(IsEmpty()));
            EXPECT_THAT(log.errors()[0], HasSubstr("store.json"));
            EXPECT_THAT(log.errors()[0], HasSubstr(c.reason));
            EXPECT_THAT(log.errors()[0], HasSubstr("kept aside as"));
            // A bad value is quoted in part, never whole.
            EXPECT_LT(log.errors()[0].size(), 1000u);
        } else {
            EXPECT_THAT(log.errors(), IsEmpty());
            EXPECT_THAT(log.infos(), ::testing::Not(IsEmpty())) << "the load is logged";
        }
        EXPECT_EQ(brokenFiles(dir.path()), expectedAside);
        for (const auto& [name, contents] : c.keptAside) {
            EXPECT_EQ(readFile(dir.path() / name), contents()) << name;
        }

        // The next change saves what was loaded plus the change, and replaces no kept file.
        const std::size_t errorsBefore = log.errors().size();
        store.setInt("probe", 1);
        EXPECT_EQ(log.errors().size(), errorsBefore) << log.allErrors();
    }
    expected.insert_or_assign("probe", 1);
    const LogCapture quiet;
    rt::FileStore reopened(dir.path());
    EXPECT_EQ(reopened.getInt("probe"), 1);
    for (const auto& [key, value] : expected) EXPECT_TRUE(reopened.hasKey(key)) << key;
    EXPECT_EQ(brokenFiles(dir.path()), expectedAside);
    for (const auto& [name, contents] : c.keptAside) {
        EXPECT_EQ(readFile(dir.path() / name), contents()) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreDamagedFile, ::testing::ValuesIn(damageCases()),
                         [](const ::testing::TestParamInfo<DamageCase>& param) {
                             return std::string(param.param.name);
                         });

// ---- Not a file -----------------------------------------------------------------------------

// A pipe or a folder in place of the store file, its previous copy or the temporary file is
// refused at once, without waiting on it, and handled as a broken file.
TEST(StoreNotAFile, PipesAndFoldersAreRefusedWithoutWaiting) {
    struct Case {
        const char* name;
        const char* at;  // the file that is not one
        bool pipe;       // else a folder
        bool withMain;   // an intact store file holding "level" = 5 (the previous copy holds 4)
        int level;       // what loads; 0: nothing
        const char* error;
        std::vector<std::string> keptAside;
    } cases[] = {
        {"pipe as the store file",
         "store.json",
         true,
         false,
         4,
         "not a regular file",
         {"store.json.broken-1"}},
        {"folder as the store file",
         "store.json",
         false,
         false,
         4,
         "not a regular file",
         {"store.json.broken-1"}},
        {"pipe as the previous copy",
         "store.json.prev",
         true,
         false,
         0,
         "not a regular file",
         {"store.json.prev.broken-1"}},
        {"pipe as the temporary file", kTemporary.c_str(), true, true, 5, nullptr, {}},
        {"pipe as the previous copy's temporary file",
         kPreviousTemporary.c_str(),
         true,
         true,
         5,
         nullptr,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        if (c.withMain) writeFile(dir.path() / "store.json", storeFileWith({{"level", 5}}));
        writeFile(dir.path() / "store.json.prev", storeFileWith({{"level", 4}}));
        const fs::path odd = dir.path() / c.at;
        fs::remove(odd);
        if (c.pipe) {
            ASSERT_EQ(::mkfifo(odd.c_str(), 0600), 0);
        } else {
            fs::create_directory(odd);
        }

        LogCapture log;
        auto opened = std::async(std::launch::async, [&] {
            rt::FileStore store(dir.path());
            const int level = store.getInt("level", 0);
            store.setInt("probe", 1);
            return level;
        });
        if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Let the blocked open go on, so that the test can end.
            for (int mode : {O_RDONLY | O_NONBLOCK, O_WRONLY | O_NONBLOCK})
                if (const int fd = ::open(odd.c_str(), mode); fd >= 0) ::close(fd);
            ADD_FAILURE() << "the store waited on the pipe";
        }
        EXPECT_EQ(opened.get(), c.level);
        if (c.error) {
            ASSERT_THAT(log.errors(), Not(IsEmpty()));
            EXPECT_THAT(log.errors()[0], HasSubstr(odd.string()));
            EXPECT_THAT(log.errors()[0], HasSubstr(c.error));
            EXPECT_THAT(log.errors()[0], HasSubstr("kept aside"));
        } else {
            EXPECT_THAT(log.errors(), IsEmpty());
        }
        EXPECT_EQ(brokenFiles(dir.path()), c.keptAside);
        const LogCapture quiet;
        EXPECT_EQ(rt::FileStore(dir.path()).getInt("probe"), 1) << "the next save works";
    }
}

// ---- A folder that cannot be written --------------------------------------------------------

TEST(StoreUnwritable, FolderThatCannotBeCreatedKeepsChangesInMemory) {
    TempFolder dir;
    // A regular file where a folder should be: refused even to root, unlike permission bits.
    writeFile(dir.path() / "blocker", "not a folder");
    const fs::path folder = dir.path() / "blocker" / "data";
    LogCapture log;
    rt::FileStore store(folder);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_THAT(log.errors()[0], HasSubstr(folder.string()));

    store.setString("Voice", "false");
    store.setInt("level", 3);
    EXPECT_EQ(store.getString("Voice"), "false");
    EXPECT_EQ(store.getInt("level"), 3);
    ASSERT_EQ(log.errors().size(), 3u) << "each change that is not saved is an error";
    EXPECT_THAT(log.errors()[1], HasSubstr("'Voice' was not saved"));
    EXPECT_THAT(log.errors()[2], HasSubstr("'level' was not saved"));
}

TEST(StoreUnwritable, ChangesMadeWhileTheFolderIsLostAreSavedOnceItIsBack) {
    TempFolder dir;
    const fs::path folder = dir.path() / "data";
    const fs::path moved = dir.path() / "moved";
    {
        LogCapture log;
        rt::FileStore store(folder);
        store.setInt("level", 3);

        fs::rename(folder, moved);
        writeFile(folder, "not a folder");
        store.setString("Voice", "false");
        EXPECT_EQ(store.getString("Voice"), "false");
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_THAT(log.errors()[0], HasSubstr("'Voice' was not saved"));

        fs::remove(folder);
        fs::rename(moved, folder);
        store.setInt("Gift", 1);
        EXPECT_EQ(log.errors().size(), 1u) << log.allErrors();
        EXPECT_THAT(log.infos().back(), HasSubstr("earlier unsaved changes are saved now"));
    }
    const LogCapture quiet;
    rt::FileStore reopened(folder);
    EXPECT_EQ(reopened.getInt("level"), 3);
    EXPECT_EQ(reopened.getString("Voice"), "false");
    EXPECT_EQ(reopened.getInt("Gift"), 1);
}

// ---- Two games on one folder ----------------------------------------------------------------

// Two windows opened by mistake: before, both wrote the same temporary file and one game's
// progress was lost. The second game now says so and writes nothing.
TEST(StoreTwoGames, ASecondGameSaysSoAndKeepsItsChangesInMemory) {
    TempFolder dir;
    LogCapture log;
    auto first = std::make_unique<rt::FileStore>(dir.path());
    first->setInt("level", 3);
    ASSERT_THAT(log.errors(), IsEmpty());

    auto second = std::make_unique<rt::FileStore>(dir.path());
    EXPECT_TRUE(second->inUseElsewhere());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_THAT(log.errors()[0], HasSubstr(dir.path().string()));
    EXPECT_THAT(log.errors()[0], HasSubstr("in use by another running game"));
    EXPECT_EQ(second->getInt("level"), 3) << "it starts from the saved progress";
    second->setInt("level", 9);
    second->setInt("Gift", 1);
    EXPECT_EQ(second->getInt("level"), 9);
    first->setInt("tips", 2);
    EXPECT_EQ(log.errors().size(), 1u) << "the second game's changes log nothing more";
    second.reset();
    first.reset();

    const LogCapture later;
    rt::FileStore reopened(dir.path());
    EXPECT_FALSE(reopened.inUseElsewhere()) << "the lock goes with the store that held it";
    EXPECT_THAT(later.errors(), IsEmpty());
    EXPECT_EQ(reopened.getInt("level"), 3);
    EXPECT_EQ(reopened.getInt("tips"), 2);
    EXPECT_FALSE(reopened.hasKey("Gift"));
}

// A game killed while it ran leaves its lock file and, killed in the middle of a save, its
// temporary file: the next game takes the folder over and clears what was left.
TEST(StoreTwoGames, AKilledGameLeavesNoLockAndItsLeftoversAreCleared) {
    TempFolder dir;
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        rt::log::setSink([](rt::log::Level, std::string_view) {});
        rt::FileStore store(dir.path());
        store.setInt("level", 4);
        // What a kill between the temporary file's write and its rename leaves.
        std::ofstream(dir.path() / ("store.json." + std::to_string(::getpid()) + ".tmp")) << "half";
        const char ready = 1;
        if (::write(pipeEnds[1], &ready, 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(pipeEnds[1]);
    char ready = 0;
    ASSERT_EQ(::read(pipeEnds[0], &ready, 1), 1);
    ::close(pipeEnds[0]);
    {
        const LogCapture quiet;
        EXPECT_TRUE(rt::FileStore(dir.path()).inUseElsewhere()) << "the running game holds it";
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    LogCapture log;
    rt::FileStore store(dir.path());
    EXPECT_FALSE(store.inUseElsewhere());
    EXPECT_THAT(log.errors(), IsEmpty());
    EXPECT_EQ(store.getInt("level"), 4);
    EXPECT_FALSE(fs::exists(dir.path() / ("store.json." + std::to_string(child) + ".tmp")));
    store.setInt("level", 5);
    EXPECT_THAT(log.errors(), IsEmpty());
}

}  // namespace
