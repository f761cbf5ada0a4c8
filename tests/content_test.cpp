// Content packages: zip archives written and read by name, checked when opened, opened in the
// background, and the packages the content build made.
#include "platform/content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "support/log_capture.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using testing_support::LogCapture;

const fs::path kDataDir = fs::path(GAME_BINARY_DIR) / "data";
const fs::path kContentDir = fs::path(GAME_SOURCE_DIR) / "content";

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "content-test-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr) << "cannot create a temporary folder";
        m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

rt::Bytes bytesOf(std::string_view s) {
    return rt::Bytes(s.begin(), s.end());
}

void writeBytes(const fs::path& file, const rt::Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Names with the characters real asset names use: CJK, commas, '+' and digits with '-'.
std::vector<rt::PackageEntry> sampleEntries() {
    rt::Bytes binary;
    for (int i = 0; i < 300; ++i) binary.push_back(std::uint8_t(i * 7));
    return {{"12-1", bytesOf("first")},
            {"L4,8ZhaZhiJi", binary},
            {"煮饭+5", bytesOf(std::string("a\0b", 3))},
            {"empty", {}},
            {"itemApple", bytesOf(R"({"name": "itemApple"})")}};
}

rt::Bytes encoded(const std::vector<rt::PackageEntry>& entries) {
    rt::Bytes bytes;
    std::string error;
    EXPECT_TRUE(rt::encodePackage(entries, bytes, &error)) << error;
    return bytes;
}

TEST(ContentPackage, RoundTripKeepsNamesOrderAndBytes) {
    TempFolder dir;
    const auto entries = sampleEntries();
    std::string error;
    ASSERT_TRUE(rt::writePackage(dir.path() / "sample.pak", entries, &error)) << error;

    LogCapture log;
    auto pkg = rt::ContentPackage::open(dir.path() / "sample.pak");
    ASSERT_NE(pkg, nullptr);
    EXPECT_EQ(pkg->name(), "sample");
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    EXPECT_THAT(pkg->names(), ElementsAreArray(names));
    for (const auto& e : entries) {
        EXPECT_TRUE(pkg->has(e.name)) << e.name;
        EXPECT_EQ(pkg->read(e.name), e.bytes) << e.name;
    }
    EXPECT_EQ(pkg->readText("itemApple"), R"({"name": "itemApple"})");
    EXPECT_TRUE(log.errors().empty());
    EXPECT_FALSE(fs::exists(dir.path() / "sample.pak.tmp"));
}

TEST(ContentPackage, MissingAssetIsOneContentErrorNamingPackageAndAsset) {
    auto pkg = rt::ContentPackage::fromBytes(encoded(sampleEntries()), "data/tip.pak");
    ASSERT_NE(pkg, nullptr);
    LogCapture log;
    EXPECT_FALSE(pkg->has("2-99"));
    EXPECT_TRUE(log.errors().empty()) << "has() only asks";

    EXPECT_TRUE(pkg->read("2-99").empty());
    EXPECT_TRUE(pkg->view("2-9").empty());
    EXPECT_TRUE(pkg->readText("itemPear").empty());
    ASSERT_EQ(log.errors().size(), 3u);
    EXPECT_THAT(log.errors()[0], HasSubstr("content error"));
    EXPECT_THAT(log.errors()[0], HasSubstr("data/tip.pak"));
    EXPECT_THAT(log.errors()[0], HasSubstr("2-99"));
    EXPECT_THAT(log.errors()[0], HasSubstr("'tip'"));
}

// A zip archive made with the library directly, as another tool could make it: names as given.
rt::Bytes foreignZip(const std::vector<rt::PackageEntry>& entries) {
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, nullptr);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
    zip_source_keep(buffer);
    for (const auto& e : entries)
        zip_file_add(archive, e.name.c_str(),
                     zip_source_buffer(archive, e.bytes.data(), e.bytes.size(), 0), 0);
    zip_close(archive);
    zip_stat_t stat;
    zip_source_stat(buffer, &stat);
    rt::Bytes out(std::size_t(stat.size));
    zip_source_open(buffer);
    zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    return out;
}

TEST(ContentPackage, NamesAreKeysNotPaths) {
    // An asset name that looks like a path (in an archive made by another tool) is only a key:
    // it reads its own blob and nothing outside the package, and a near-miss does not resolve.
    auto pkg = rt::ContentPackage::fromBytes(
        foreignZip({{"../../secret", bytesOf("inside")}, {"a", bytesOf("x")}}), "p.pak");
    ASSERT_NE(pkg, nullptr);
    EXPECT_EQ(pkg->readText("../../secret"), "inside");
    LogCapture log;
    EXPECT_TRUE(pkg->read("../secret").empty());
    EXPECT_TRUE(pkg->read("./a").empty());
    EXPECT_EQ(log.errors().size(), 2u);
}

TEST(ContentPackage, FolderEntriesOfOtherToolsAreSkipped) {
    auto pkg = rt::ContentPackage::fromBytes(
        foreignZip({{"pictures/", {}}, {"pictures/2-1", bytesOf("png")}}), "tip.pak");
    ASSERT_NE(pkg, nullptr);
    EXPECT_THAT(pkg->names(), ElementsAreArray({"pictures/2-1"}));
}

TEST(ContentPackage, EncodeRefusesBadNames) {
    struct Case {
        const char* what;
        std::vector<rt::PackageEntry> entries;
    };
    const Case cases[] = {
        {"empty name", {{"", bytesOf("x")}}},
        {"NUL in name", {{std::string("a\0b", 3), bytesOf("x")}}},
        {"duplicate", {{"same", bytesOf("1")}, {"same", bytesOf("2")}}},
        {"too long", {{std::string(70000, 'n'), bytesOf("x")}}},
        // Names that an unpacking tool would put outside its folder, or read as a folder.
        {"parent folder", {{"../secret", bytesOf("x")}}},
        {"parent folder inside", {{"a/../../b", bytesOf("x")}}},
        {"absolute", {{"/etc/x", bytesOf("x")}}},
        {"backslash", {{"a\\b", bytesOf("x")}}},
        {"folder", {{"a/", bytesOf("x")}}},
    };
    for (const Case& c : cases) {
        rt::Bytes out;
        std::string error;
        EXPECT_FALSE(rt::encodePackage(c.entries, out, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        TempFolder dir;
        EXPECT_FALSE(rt::writePackage(dir.path() / "bad.pak", c.entries, &error)) << c.what;
        EXPECT_FALSE(fs::exists(dir.path() / "bad.pak")) << c.what;
    }
}

// Where parts of the sample package lie: the compressed bytes of "L4,8ZhaZhiJi", the central
// directory and its end record.
struct ZipLayout {
    std::size_t blob = 0, central = 0, end = 0;
};
ZipLayout layoutOf(const rt::Bytes& b) {
    ZipLayout at;
    for (std::size_t i = b.size() - 22;; --i)
        if (b[i] == 'P' && b[i + 1] == 'K' && b[i + 2] == 5 && b[i + 3] == 6) {
            at.end = i;
            break;
        }
    const std::string_view name = "L4,8ZhaZhiJi";
    at.blob = std::string_view(reinterpret_cast<const char*>(b.data()), b.size()).find(name) +
              name.size();
    at.central = std::size_t(b[at.end + 16]) | std::size_t(b[at.end + 17]) << 8 |
                 std::size_t(b[at.end + 18]) << 16 | std::size_t(b[at.end + 19]) << 24;
    return at;
}

// Bad package files: each one is refused with exactly one error line that names the file, and
// nothing crashes (the sanitizer builds check the reads stay in bounds).
TEST(ContentPackageCorrupt, TableOfDamagedFilesYieldsNoPackageAndOneError) {
    const rt::Bytes good = encoded(sampleEntries());
    const ZipLayout at = layoutOf(good);
    auto flip = [&](std::size_t where) {
        rt::Bytes b = good;
        b[where] ^= 0x5A;
        return b;
    };
    auto put16 = [&](std::size_t where, std::uint16_t v) {
        rt::Bytes b = good;
        b[where] = std::uint8_t(v);
        b[where + 1] = std::uint8_t(v >> 8);
        return b;
    };
    const std::uint16_t count = std::uint16_t(sampleEntries().size());
    struct Case {
        const char* what;
        rt::Bytes bytes;
        const char* expect;
    };
    const Case cases[] = {
        {"empty file", {}, "truncated"},
        {"a few bytes", rt::Bytes(good.begin(), good.begin() + 12), "not a content package"},
        {"not a package", bytesOf("{\"this\": \"is json\"}"), "not a content package"},
        {"end record damaged", flip(at.end + 1), "not a content package"},
        {"central directory cut off", rt::Bytes(good.begin(), good.begin() + at.central + 10),
         "not a content package"},
        {"first local header damaged", flip(1), "not a content package"},
        {"first name damaged in the directory", flip(at.central + 46), "damaged"},
        {"first name damaged in its local header", flip(30), "damaged"},
        {"more entries than listed", put16(at.end + 10, count + 1), "not a content package"},
        {"fewer entries than listed", put16(at.end + 10, count - 1), "damaged"},
        {"blob byte damaged", flip(at.blob + 3), "L4,8ZhaZhiJi: data"},
        {"last byte cut off", rt::Bytes(good.begin(), good.end() - 1), "not a content package"},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        const fs::path file = dir.path() / "item.pak";
        writeBytes(file, c.bytes);
        LogCapture log;
        EXPECT_EQ(rt::ContentPackage::open(file), nullptr) << c.what;
        ASSERT_EQ(log.errors().size(), 1u) << c.what;
        EXPECT_THAT(log.errors()[0], HasSubstr(file.string())) << c.what;
        EXPECT_THAT(log.errors()[0], HasSubstr(c.expect)) << c.what;
    }
}

TEST(ContentPackageCorrupt, EveryTruncationIsRefused) {
    const rt::Bytes good = encoded(sampleEntries());
    for (std::size_t length = 0; length < good.size(); ++length) {
        LogCapture log;
        auto pkg = rt::ContentPackage::fromBytes(rt::Bytes(good.begin(), good.begin() + length),
                                                 "cut.pak");
        EXPECT_EQ(pkg, nullptr) << "length " << length;
        EXPECT_EQ(log.errors().size(), 1u) << "length " << length;
    }
}

// A garbled byte anywhere is refused with one error line, or it lies in a field that carries
// nothing read back (a time stamp, the version that made the entry): then every asset still
// reads exactly its own bytes. Damage never yields wrong bytes.
TEST(ContentPackageCorrupt, EveryGarbledByteIsRefusedOrHarmless) {
    const auto entries = sampleEntries();
    const rt::Bytes good = encoded(entries);
    int refused = 0;
    for (std::size_t at = 0; at < good.size(); ++at) {
        rt::Bytes bad = good;
        bad[at] ^= 0x5A;
        LogCapture log;
        auto pkg = rt::ContentPackage::fromBytes(std::move(bad), "garbled.pak");
        if (!pkg) {
            ++refused;
            EXPECT_EQ(log.errors().size(), 1u) << "byte " << at;
            continue;
        }
        EXPECT_TRUE(log.errors().empty()) << "byte " << at;
        ASSERT_EQ(pkg->names().size(), entries.size()) << "byte " << at;
        for (const auto& e : entries) EXPECT_EQ(pkg->read(e.name), e.bytes) << "byte " << at;
    }
    EXPECT_GT(refused, int(good.size() / 2)) << "most bytes of a package matter";
}

TEST(ContentPackageCorrupt, MissingFileOrNoFileIsOneClearError) {
    TempFolder dir;
    fs::create_directory(dir.path() / "tip.pak");
    // A loop of links was once told as a package that does not exist.
    fs::create_symlink("item.pak", dir.path() / "item.pak");
    const std::pair<fs::path, const char*> cases[] = {
        {dir.path() / "audio.pak", "does not exist"},
        {dir.path() / "tip.pak", "not a file"},
        {"/dev/null", "not a file"},
        {dir.path() / "item.pak", "cannot be looked at: Too many levels of symbolic links"},
    };
    for (const auto& [file, expect] : cases) {
        LogCapture log;
        EXPECT_EQ(rt::ContentPackage::open(file), nullptr) << file;
        ASSERT_EQ(log.errors().size(), 1u) << file;
        EXPECT_THAT(log.errors()[0], HasSubstr(file.string()));
        EXPECT_THAT(log.errors()[0], HasSubstr(expect));
    }
}

// A zip archive of deflated entries of zero bytes (name and count of zeros each), written by hand
// with honest sizes and checksums: the classic bomb, a few hundred KiB that unpack to hundreds of
// MiB.
rt::Bytes zipOfZeros(const std::vector<std::pair<std::string, std::uint64_t>>& entries) {
    struct Packed {
        std::string name;
        std::uint64_t zeros;
        uLong crc;
        rt::Bytes data;
        std::size_t offset = 0;
    };
    std::vector<Packed> packed;
    for (const auto& [name, zeros] : entries) {
        rt::Bytes data;
        z_stream z{};
        EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
        std::vector<std::uint8_t> in(1 << 20, 0), out(1 << 16);
        std::uint64_t left = zeros;
        uLong crc = crc32(0, nullptr, 0);
        int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        while (flush != Z_FINISH || z.avail_out == 0) {
            if (z.avail_in == 0 && flush != Z_FINISH) {
                const auto piece = std::uint32_t(std::min<std::uint64_t>(left, in.size()));
                left -= piece;
                crc = crc32(crc, in.data(), piece);
                z.next_in = in.data();
                z.avail_in = piece;
                if (left == 0) flush = Z_FINISH;
            }
            z.next_out = out.data();
            z.avail_out = std::uint32_t(out.size());
            deflate(&z, flush);
            data.insert(data.end(), out.data(), out.data() + (out.size() - z.avail_out));
        }
        deflateEnd(&z);
        packed.push_back({name, zeros, crc, std::move(data)});
    }
    rt::Bytes b;
    auto u16 = [&](std::uint32_t v) {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(v >> 8));
    };
    auto u32 = [&](std::uint64_t v) {
        u16(std::uint32_t(v & 0xFFFF));
        u16(std::uint32_t(v >> 16 & 0xFFFF));
    };
    auto header = [&](const Packed& e, bool central) {
        u32(central ? 0x02014b50 : 0x04034b50);
        if (central) u16(20);  // made by
        u16(20);               // needed to extract
        u16(0);                // flags
        u16(8);                // deflated
        u16(0);                // time
        u16(0x21);             // date: 1 January 1980
        u32(e.crc);
        u32(e.data.size());
        u32(e.zeros);
        u16(std::uint32_t(e.name.size()));
        u16(0);  // extra field
        if (central) {
            u16(0);         // comment
            u16(0);         // disk
            u16(0);         // internal attributes
            u32(0);         // external attributes
            u32(e.offset);  // offset of the local header
        }
        b.insert(b.end(), e.name.begin(), e.name.end());
    };
    for (Packed& e : packed) {
        e.offset = b.size();
        header(e, false);
        b.insert(b.end(), e.data.begin(), e.data.end());
    }
    const std::size_t central = b.size();
    for (const Packed& e : packed) header(e, true);
    const std::size_t centralSize = b.size() - central;
    u32(0x06054b50);
    u16(0);
    u16(0);
    u16(std::uint32_t(packed.size()));
    u16(std::uint32_t(packed.size()));
    u32(centralSize);
    u32(central);
    u16(0);
    return b;
}

rt::Bytes zipOfZeros(const std::string& name, std::uint64_t zeros) {
    return zipOfZeros({{name, zeros}});
}

// A package may hold at most kMaxPackageBytes, in its file and unpacked: a small archive whose
// entry inflates past that is refused before it is unpacked, with one error line; one that
// stays within it opens. A file larger than that is refused before it is read.
TEST(ContentPackageCorrupt, AZipBombIsRefusedBeforeItIsUnpacked) {
    {
        const rt::Bytes fits = zipOfZeros("zeros", 1 << 20);
        LogCapture log;
        auto pkg = rt::ContentPackage::fromBytes(fits, "fits.pak");
        ASSERT_NE(pkg, nullptr) << testing::PrintToString(log.errors());
        EXPECT_EQ(pkg->view("zeros").size(), std::size_t(1) << 20);
    }
    const rt::Bytes bomb = zipOfZeros("bomb", rt::kMaxPackageBytes + 1);
    ASSERT_LT(bomb.size(), std::size_t(1) << 20) << "the bomb is small";
    LogCapture log;
    EXPECT_EQ(rt::ContentPackage::fromBytes(bomb, "bomb.pak"), nullptr);
    ASSERT_EQ(log.errors().size(), 1u) << testing::PrintToString(log.errors());
    EXPECT_THAT(log.errors()[0], HasSubstr("bomb.pak: bomb: data: unpacks to"));
    EXPECT_THAT(log.errors()[0], HasSubstr("more than a package may hold"));

    TempFolder dir;
    const fs::path huge = dir.path() / "audio.pak";
    writeBytes(huge, bomb);
    fs::resize_file(huge, rt::kMaxPackageBytes + 1);  // sparse: takes no room on the disk
    log.clear();
    EXPECT_EQ(rt::ContentPackage::open(huge), nullptr);
    ASSERT_EQ(log.errors().size(), 1u) << testing::PrintToString(log.errors());
    EXPECT_THAT(log.errors()[0], HasSubstr("larger than a package may be"));
}

// The limit holds for all entries together: a package of one byte and an entry of exactly the
// limit is refused before the large entry is unpacked, though each entry alone would fit.
TEST(ContentPackageCorrupt, EntriesThatTogetherUnpackBeyondTheLimitAreRefused) {
    const rt::Bytes both = zipOfZeros({{"small", 1}, {"large", rt::kMaxPackageBytes}});
    LogCapture log;
    EXPECT_EQ(rt::ContentPackage::fromBytes(both, "both.pak"), nullptr);
    ASSERT_EQ(log.errors().size(), 1u) << testing::PrintToString(log.errors());
    EXPECT_THAT(log.errors()[0], HasSubstr("both.pak: large: data: unpacks to"));
    EXPECT_THAT(log.errors()[0], HasSubstr("bytes in all"));
}

// Another tool's archive with two entries of one name: one line that says so.
TEST(ContentPackageCorrupt, TwoEntriesOfOneNameAreSaidSo) {
    rt::Bytes one = zipOfZeros("same", 10);
    // The same entry twice: two local headers with their data, then two central records.
    const std::size_t central =
        std::size_t(one[one.size() - 6]) | std::size_t(one[one.size() - 5]) << 8 |
        std::size_t(one[one.size() - 4]) << 16 | std::size_t(one[one.size() - 3]) << 24;
    const rt::Bytes local(one.begin(), one.begin() + central);
    rt::Bytes record(one.begin() + central, one.end() - 22);
    rt::Bytes two = local;
    two.insert(two.end(), local.begin(), local.end());
    const std::size_t secondCentral = two.size();
    two.insert(two.end(), record.begin(), record.end());
    for (int k = 0; k < 4; ++k) record[42 + k] = std::uint8_t(central >> (8 * k));  // 2nd offset
    two.insert(two.end(), record.begin(), record.end());
    rt::Bytes end(one.end() - 22, one.end());
    end[8] = end[10] = 2;  // entries
    for (int k = 0; k < 4; ++k) end[12 + k] = std::uint8_t((record.size() * 2) >> (8 * k));
    for (int k = 0; k < 4; ++k) end[16 + k] = std::uint8_t(secondCentral >> (8 * k));
    two.insert(two.end(), end.begin(), end.end());
    LogCapture log;
    EXPECT_EQ(rt::ContentPackage::fromBytes(two, "twice.pak"), nullptr);
    ASSERT_EQ(log.errors().size(), 1u) << testing::PrintToString(log.errors());
    EXPECT_THAT(log.errors()[0], HasSubstr("twice.pak"));
    EXPECT_THAT(log.errors()[0], HasSubstr("same asset name"));
}

// Polls a background load the way a routine does, once per "frame".
std::shared_ptr<const rt::ContentPackage> pollUntilDone(rt::PackageLoad& load) {
    // A hang guard, not a speed goal: a load of a small file finishes far sooner.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!load.done()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            ADD_FAILURE() << "background load never finished";
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return load.package();
}

TEST(ContentAsync, BackgroundOpenCompletesAndIsPolled) {
    TempFolder dir;
    std::string error;
    ASSERT_TRUE(rt::writePackage(dir.path() / "tip.pak", sampleEntries(), &error)) << error;
    LogCapture log;
    auto load = rt::openPackageAsync(dir.path() / "tip.pak");
    auto pkg = pollUntilDone(*load);
    ASSERT_NE(pkg, nullptr);
    EXPECT_TRUE(load->done()) << "stays done";
    EXPECT_EQ(load->package(), pkg);
    EXPECT_EQ(pkg->readText("12-1"), "first");
    EXPECT_TRUE(log.errors().empty());
}

TEST(ContentAsync, FailedBackgroundOpenIsLoggedOnceWhenPolled) {
    TempFolder dir;
    writeBytes(dir.path() / "item.pak", bytesOf("garbage that is no package"));
    LogCapture log;
    auto broken = rt::openPackageAsync(dir.path() / "item.pak");
    auto missing = rt::openPackageAsync(dir.path() / "nowhere.pak");
    EXPECT_EQ(pollUntilDone(*broken), nullptr);
    EXPECT_EQ(pollUntilDone(*missing), nullptr);
    broken->done();
    missing->done();
    ASSERT_EQ(log.errors().size(), 2u);
    EXPECT_TRUE(log.hasError({"item.pak", "not a content package"}));
    EXPECT_TRUE(log.hasError({"nowhere.pak", "does not exist"}));
}

// A run that must play the same frames everywhere waits for the workers before each frame:
// then every load started, good, broken or missing, answers done on its first poll.
TEST(ContentAsync, AfterWaitingForTheWorkersEveryLoadIsDoneAtItsFirstPoll) {
    TempFolder dir;
    std::string error;
    ASSERT_TRUE(rt::writePackage(dir.path() / "tip.pak", sampleEntries(), &error)) << error;
    writeBytes(dir.path() / "item.pak", bytesOf("garbage"));
    LogCapture log;
    std::vector<std::unique_ptr<rt::PackageLoad>> loads;
    for (int i = 0; i < 4; ++i)
        for (const char* name : {"tip.pak", "item.pak", "nowhere.pak"})
            loads.push_back(rt::openPackageAsync(dir.path() / name));
    rt::waitForPackageWorkers();
    for (auto& load : loads) EXPECT_TRUE(load->done()) << load->path();
    EXPECT_NE(loads[0]->package(), nullptr);
    EXPECT_EQ(loads[1]->package(), nullptr);
    EXPECT_EQ(log.errors().size(), 8u);
    rt::waitForPackageWorkers();  // nothing left to wait for: it answers at once
}

// Loads that nobody polls to the end: dropping them waits for their workers, logs nothing (no
// one asked for the result), and leaves no load pending, so a level start that waits for the
// pending loads is not held by them.
TEST(ContentAsync, DroppingAnUnpolledLoadIsSafe) {
    TempFolder dir;
    std::string error;
    ASSERT_TRUE(rt::writePackage(dir.path() / "tip.pak", sampleEntries(), &error)) << error;
    writeBytes(dir.path() / "item.pak", bytesOf("garbage"));
    const int before = rt::pendingPackageLoads();
    LogCapture log;
    {
        std::vector<std::unique_ptr<rt::PackageLoad>> loads;
        for (int i = 0; i < 8; ++i) {
            loads.push_back(rt::openPackageAsync(dir.path() / "tip.pak"));
            loads.push_back(rt::openPackageAsync(dir.path() / "item.pak"));
        }
        EXPECT_EQ(rt::pendingPackageLoads(), before + 16);
    }
    EXPECT_EQ(rt::pendingPackageLoads(), before);
    EXPECT_TRUE(log.errors().empty());
    // The workers are gone: the folder can go at once.
    std::error_code ec;
    EXPECT_GT(fs::remove_all(dir.path(), ec), 0u);
    EXPECT_FALSE(ec);
}

TEST(ContentAsync, APolledLoadIsNoLongerPendingWhetherItOpenedOrFailed) {
    TempFolder dir;
    std::string error;
    ASSERT_TRUE(rt::writePackage(dir.path() / "tip.pak", sampleEntries(), &error)) << error;
    const int before = rt::pendingPackageLoads();
    LogCapture log;
    auto good = rt::openPackageAsync(dir.path() / "tip.pak");
    auto missing = rt::openPackageAsync(dir.path() / "item.pak");
    EXPECT_EQ(rt::pendingPackageLoads(), before + 2);
    EXPECT_NE(pollUntilDone(*good), nullptr);
    EXPECT_EQ(rt::pendingPackageLoads(), before + 1);
    EXPECT_EQ(pollUntilDone(*missing), nullptr);
    EXPECT_EQ(rt::pendingPackageLoads(), before);
}

// A package the game holds is found by its path without reading the file again; once nobody
// holds it, it is not kept.
TEST(ContentPackage, LoadedPackageIsFoundByPathWhileHeld) {
    TempFolder dir;
    std::string error;
    ASSERT_TRUE(rt::writePackage(dir.path() / "tip.pak", sampleEntries(), &error)) << error;
    EXPECT_EQ(rt::ContentPackage::loaded(dir.path() / "tip.pak"), nullptr);
    auto load = rt::openPackageAsync(dir.path() / "tip.pak");
    auto held = pollUntilDone(*load);
    ASSERT_NE(held, nullptr);
    fs::remove(dir.path() / "tip.pak");
    EXPECT_EQ(rt::ContentPackage::loaded(dir.path() / "." / "tip.pak"), held);
    load.reset();
    held.reset();
    EXPECT_EQ(rt::ContentPackage::loaded(dir.path() / "tip.pak"), nullptr);
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(ContentDataDir, SetFolderWinsThenEnvironmentElseDataBesideTheExecutable) {
    rt::setDataDir("/chosen/data");
    {
        ScopedEnv env("GAME_CONTENT_DIR", "/somewhere/else");
        EXPECT_EQ(rt::dataDir(), fs::path("/chosen/data"));
        EXPECT_EQ(rt::packagePath("item"), fs::path("/chosen/data/item.pak"));
    }
    rt::setDataDir({});
    {
        ScopedEnv env("GAME_CONTENT_DIR", "/somewhere/else");
        EXPECT_EQ(rt::dataDir(), fs::path("/somewhere/else"));
        EXPECT_EQ(rt::packagePath("tip"), fs::path("/somewhere/else/tip.pak"));
    }
    {
        ScopedEnv env("GAME_CONTENT_DIR", "");
        // The tests run from bin/ beside the build's data folder.
        EXPECT_EQ(fs::weakly_canonical(rt::dataDir()), fs::weakly_canonical(kDataDir));
    }
}

// --- The packages the build made ---------------------------------------------------------------

TEST(ContentBuilt, HintPicturesAreNamedByLevelAndStepInDecimal) {
    auto tip = rt::ContentPackage::open(kDataDir / "tip.pak");
    ASSERT_NE(tip, nullptr);
    // Level 12 step 1 and level 10 step 11: two-digit numbers on either side of the dash.
    for (const char* name : {"12-1", "10-11", "1-1", "2-3"}) {
        const rt::Bytes png = tip->read(name);
        ASSERT_GE(png.size(), 24u) << name;
        const rt::Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin())) << name;
        auto be32 = [&](std::size_t at) {
            return std::uint32_t(png[at]) << 24 | std::uint32_t(png[at + 1]) << 16 |
                   std::uint32_t(png[at + 2]) << 8 | png[at + 3];
        };
        EXPECT_EQ(be32(16), 480u) << name << " width";
        EXPECT_EQ(be32(20), 480u) << name << " height";
    }
    EXPECT_NE(tip->read("12-1"), tip->read("12-2"));

    // Level 2 has three steps, so a picture "2-10" is not there: looking it up is a content
    // error and an empty picture, never the picture of another step.
    LogCapture log;
    EXPECT_TRUE(tip->read("2-10").empty());
    EXPECT_TRUE(log.hasError({"tip.pak", "2-10"}));
}

TEST(ContentBuilt, AudioPackageHoldsAClipForEverySoundKey) {
    auto audio = rt::ContentPackage::open(kDataDir / "audio.pak");
    ASSERT_NE(audio, nullptr) << "build the content target first";
    std::istringstream in(readFile(kContentDir / "audio" / "keys.txt"));
    std::vector<std::string> keys;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        keys.push_back(line.starts_with("music ") ? line.substr(6) : line);
    }
    EXPECT_THAT(audio->names(), ElementsAreArray(keys));
    for (const char* key : {"bgm1", "0AnNiuUi", "L4,8ZhaZhiJi", "L4,8Zhazhiji", "煮饭+5",
                            "0小黑叹气", "L6,8,10,DDShiBai"})
        EXPECT_TRUE(audio->has(key)) << key;

    std::set<rt::Bytes> distinct;
    for (const std::string& key : keys) {
        const rt::Bytes wav = audio->read(key);
        ASSERT_GT(wav.size(), 44u) << key;
        auto le = [&](std::size_t at, int n) {
            std::uint32_t v = 0;
            for (int i = 0; i < n; ++i) v |= std::uint32_t(wav[at + i]) << (8 * i);
            return v;
        };
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF") << key;
        EXPECT_EQ(le(22, 2), 1u) << key << " mono";
        EXPECT_EQ(le(24, 4), 22050u) << key << " rate";
        EXPECT_EQ(le(34, 2), 16u) << key << " bits";
        const double seconds = le(40, 4) / 2.0 / 22050.0;
        if (key == "bgm1") {
            EXPECT_GE(seconds, 2.0) << key;
            // The loop joins silently: the melody starts and ends at rest.
            EXPECT_EQ(std::int16_t(le(44, 2)), 0);
            EXPECT_LE(std::abs(std::int16_t(le(wav.size() - 2, 2))), 64);
        } else {
            EXPECT_GE(seconds, 0.2) << key;
            EXPECT_LE(seconds, 0.6) << key;
        }
        EXPECT_TRUE(distinct.insert(wav).second) << key << " sounds like another key";
    }
}

TEST(ContentBuilt, ItemPackageHoldsEveryItemTemplateByItemName) {
    auto item = rt::ContentPackage::open(kDataDir / "item.pak");
    ASSERT_NE(item, nullptr) << "build the content target first";
    std::set<std::string> expected;
    std::error_code ec;
    if (fs::is_directory(kContentDir / "items", ec))
        for (const auto& e : fs::directory_iterator(kContentDir / "items"))
            if (e.path().extension() == ".json") {
                expected.insert(e.path().stem().string());
                EXPECT_EQ(item->readText(e.path().stem().string()), readFile(e.path()));
            }
    EXPECT_EQ(std::set<std::string>(item->names().begin(), item->names().end()), expected);
}

}  // namespace
