#include "platform/store.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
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
    EXPECT_THAT(names, ::testing::ElementsAre("store.json", "store.json.prev"));
    const fs::perms perms = fs::status(dir.path() / "store.json").permissions();
    EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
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

TEST(StoreCrash, KilledWriterLeavesEachKeyOldOrNew) {
    TempFolder dir;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 4000);

    long reached = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeEnds[2];
        ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Writes steps until killed, reporting each one the store has accepted. A dead
            // parent ends it: the report then fails with SIGPIPE.
            ::close(pipeEnds[0]);
            rt::log::setSink([](rt::log::Level, std::string_view) {});
            rt::FileStore store(dir.path());
            for (long step = reached + 1;; ++step) {
                writeStep(store, step);
                if (::write(pipeEnds[1], &step, sizeof step) != sizeof step) ::_exit(1);
            }
        }
        ::close(pipeEnds[1]);
        long step = 0;
        const bool started =
            ::read(pipeEnds[0], &step, sizeof step) == static_cast<ssize_t>(sizeof step);
        long reported = step;
        if (started) {
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        while (::read(pipeEnds[0], &step, sizeof step) == static_cast<ssize_t>(sizeof step)) {
            reported = step;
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

}  // namespace
