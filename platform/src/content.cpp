// Content packages: reading, checking and writing the package format, background opening and
// the data folder.
#include "platform/content.h"

#include <array>
#include <cassert>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <new>
#include <system_error>

#include "platform/log.h"

namespace rt {

namespace {

constexpr std::array<std::uint8_t, 8> kMagic = {'R', 'T', 'P', 'A', 'K', '\r', '\n', 0x1a};
constexpr std::size_t kHeaderSize = kMagic.size() + 4 * 4;
// Smallest index record: name length, a one-byte name, offset, size, checksum.
constexpr std::size_t kMinRecordSize = 2 + 1 + 8 + 8 + 4;

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

// CRC-32 as used by zip and PNG.
std::uint32_t crc32(std::span<const std::uint8_t> data) {
    static constexpr std::array<std::uint32_t, 256> kTable = makeCrcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : data) c = kTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Reads little-endian integers from a byte range, failing (not reading past the end) once the
// range is exhausted.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    bool u16(std::uint16_t& v) { return uint(v); }
    bool u32(std::uint32_t& v) { return uint(v); }
    bool u64(std::uint64_t& v) { return uint(v); }
    bool take(std::size_t n, std::span<const std::uint8_t>& out) {
        if (m_bytes.size() - m_pos < n) return false;
        out = m_bytes.subspan(m_pos, n);
        m_pos += n;
        return true;
    }
    std::size_t position() const { return m_pos; }

private:
    template <typename T>
    bool uint(T& v) {
        if (m_bytes.size() - m_pos < sizeof(T)) return false;
        v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) v |= T(m_bytes[m_pos + i]) << (8 * i);
        m_pos += sizeof(T);
        return true;
    }
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

template <typename T>
void putUint(Bytes& out, T v) {
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

std::string inQuotes(std::string_view s) {
    std::string q = "'";
    q += s;
    q += "'";
    return q;
}

// Reports a content error either into `error` or to the log.
void fail(std::string* error, std::string_view file, std::string_view asset, std::string_view field,
          const std::string& message) {
    if (error) {
        std::string line = "content error: ";
        line += file.empty() ? "<code>" : file;
        line += ": ";
        line += asset.empty() ? "-" : asset;
        line += ": ";
        line += field.empty() ? "-" : field;
        line += ": ";
        line += message;
        *error = std::move(line);
    } else {
        log::contentError(file, asset, field, message);
    }
}

std::string packageName(const std::filesystem::path& file) {
    std::filesystem::path p(file);
    return p.extension() == kPackageExtension ? p.stem().string() : p.filename().string();
}

}  // namespace

std::shared_ptr<const ContentPackage> ContentPackage::open(const std::filesystem::path& path,
                                                           std::string* error) {
    const std::string file = path.string();
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        fail(error, file, "", "file", "package does not exist");
        return nullptr;
    }
    if (!std::filesystem::is_regular_file(status)) {
        fail(error, file, "", "file", "package is not a file");
        return nullptr;
    }
    const std::uintmax_t length = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) {
        fail(error, file, "", "file", "package cannot be read");
        return nullptr;
    }
    Bytes bytes;
    try {
        bytes.resize(std::size_t(length));
    } catch (const std::bad_alloc&) {
        fail(error, file, "", "file",
             "package of " + std::to_string(length) + " bytes is too large to load");
        return nullptr;
    }
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // A file that shrank while being read is caught here; one that grew is checked as it was.
    if (std::uintmax_t(in.gcount()) != length) {
        fail(error, file, "", "file", "package cannot be read");
        return nullptr;
    }
    return fromBytes(std::move(bytes), file, error);
}

std::shared_ptr<const ContentPackage> ContentPackage::fromBytes(Bytes bytes, std::string file,
                                                                std::string* error) {
    const std::span<const std::uint8_t> all(bytes);
    auto bad = [&](std::string_view field, const std::string& message) {
        fail(error, file, "", field, message);
        return nullptr;
    };
    if (all.size() < kHeaderSize) {
        if (all.size() >= kMagic.size() && !std::equal(kMagic.begin(), kMagic.end(), all.begin()))
            return bad("header", "not a content package");
        return bad("header", "truncated: " + std::to_string(all.size()) +
                                 " bytes, a header needs " + std::to_string(kHeaderSize));
    }
    if (!std::equal(kMagic.begin(), kMagic.end(), all.begin()))
        return bad("header", "not a content package");
    Reader header(all.subspan(kMagic.size()));
    std::uint32_t version = 0, count = 0, indexSize = 0, indexCrc = 0;
    header.u32(version);
    header.u32(count);
    header.u32(indexSize);
    header.u32(indexCrc);
    if (version != kPackageVersion)
        return bad("header", "format version " + std::to_string(version) + ", expected " +
                                 std::to_string(kPackageVersion));
    if (all.size() - kHeaderSize < indexSize)
        return bad("index", "truncated: index of " + std::to_string(indexSize) +
                                " bytes, file has " + std::to_string(all.size()) + " bytes");
    const auto index = all.subspan(kHeaderSize, indexSize);
    if (crc32(index) != indexCrc) return bad("index", "checksum mismatch");
    if (count > indexSize / kMinRecordSize)
        return bad("index", std::to_string(count) + " entries do not fit an index of " +
                                std::to_string(indexSize) + " bytes");

    std::shared_ptr<ContentPackage> pkg(new ContentPackage());
    pkg->m_name = packageName(file);
    pkg->m_names.reserve(count);
    const std::size_t blobsStart = kHeaderSize + indexSize;
    Reader reader(index);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string where = "index entry " + std::to_string(i);
        std::uint16_t nameLength = 0;
        std::span<const std::uint8_t> nameBytes;
        std::uint64_t offset = 0, size = 0;
        std::uint32_t crc = 0;
        if (!reader.u16(nameLength) || !reader.take(nameLength, nameBytes) || !reader.u64(offset) ||
            !reader.u64(size) || !reader.u32(crc))
            return bad(where, "runs past the end of the index");
        std::string name(nameBytes.begin(), nameBytes.end());
        if (name.empty() || name.find('\0') != std::string::npos)
            return bad(where, "bad asset name");
        if (offset < blobsStart || offset > all.size() || size > all.size() - offset) {
            fail(error, file, name, "data",
                 "truncated or out of bounds: " + std::to_string(size) + " bytes at offset " +
                     std::to_string(offset) + ", file has " + std::to_string(all.size()) +
                     " bytes");
            return nullptr;
        }
        if (crc32(all.subspan(std::size_t(offset), std::size_t(size))) != crc) {
            fail(error, file, name, "data", "checksum mismatch");
            return nullptr;
        }
        if (pkg->m_entries.contains(name)) {
            fail(error, file, name, where, "asset name occurs twice");
            return nullptr;
        }
        pkg->m_entries.emplace(name, Entry{std::size_t(offset), std::size_t(size)});
        pkg->m_names.push_back(std::move(name));
    }
    if (reader.position() != index.size()) return bad("index", "holds bytes after its last entry");
    pkg->m_file = std::move(file);
    pkg->m_bytes = std::move(bytes);
    return pkg;
}

const ContentPackage::Entry* ContentPackage::find(std::string_view asset) const {
    auto it = m_entries.find(asset);
    if (it == m_entries.end()) {
        log::contentError(m_file, asset, "asset", "not in package " + inQuotes(m_name));
        return nullptr;
    }
    return &it->second;
}

bool ContentPackage::has(std::string_view asset) const {
    return m_entries.contains(asset);
}

std::span<const std::uint8_t> ContentPackage::view(std::string_view asset) const {
    const Entry* e = find(asset);
    if (!e) return {};
    return std::span<const std::uint8_t>(m_bytes).subspan(e->offset, e->size);
}

Bytes ContentPackage::read(std::string_view asset) const {
    auto v = view(asset);
    return Bytes(v.begin(), v.end());
}

std::string ContentPackage::readText(std::string_view asset) const {
    auto v = view(asset);
    return std::string(v.begin(), v.end());
}

bool encodePackage(const std::vector<PackageEntry>& entries, Bytes& out, std::string* error) {
    auto bad = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    if (entries.size() > std::numeric_limits<std::uint32_t>::max()) return bad("too many entries");
    std::map<std::string_view, bool> seen;
    std::size_t indexSize = 0;
    for (const PackageEntry& e : entries) {
        if (e.name.empty()) return bad("an asset name is empty");
        if (e.name.size() > std::numeric_limits<std::uint16_t>::max())
            return bad("asset name too long: " + inQuotes(e.name.substr(0, 40)) + "...");
        if (e.name.find('\0') != std::string::npos)
            return bad("asset name holds a NUL byte: " + inQuotes(e.name));
        if (!seen.emplace(e.name, true).second)
            return bad("asset name occurs twice: " + inQuotes(e.name));
        indexSize += 2 + e.name.size() + 8 + 8 + 4;
    }
    if (indexSize > std::numeric_limits<std::uint32_t>::max()) return bad("index too large");

    Bytes index;
    index.reserve(indexSize);
    std::uint64_t offset = kHeaderSize + indexSize;
    for (const PackageEntry& e : entries) {
        putUint(index, std::uint16_t(e.name.size()));
        index.insert(index.end(), e.name.begin(), e.name.end());
        putUint(index, offset);
        putUint(index, std::uint64_t(e.bytes.size()));
        putUint(index, crc32(e.bytes));
        offset += e.bytes.size();
    }
    out.clear();
    out.reserve(std::size_t(offset));
    out.insert(out.end(), kMagic.begin(), kMagic.end());
    putUint(out, kPackageVersion);
    putUint(out, std::uint32_t(entries.size()));
    putUint(out, std::uint32_t(index.size()));
    putUint(out, crc32(index));
    out.insert(out.end(), index.begin(), index.end());
    for (const PackageEntry& e : entries) out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    return true;
}

bool writePackage(const std::filesystem::path& path, const std::vector<PackageEntry>& entries,
                  std::string* error) {
    Bytes bytes;
    std::string why;
    if (!encodePackage(entries, bytes, &why)) {
        if (error) *error = path.string() + ": " + why;
        return false;
    }
    // Written beside the target and renamed over it, so that an interrupted build never leaves
    // a half-written package under the real name.
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        if (!out) {
            if (error) *error = temporary.string() + ": cannot be written";
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        if (error) *error = path.string() + ": cannot be replaced: " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

PackageLoad::PackageLoad(std::filesystem::path path) : m_path(std::move(path)) {
    m_worker = std::thread([this] {
        // Nothing may escape the worker: an exception there would end the program.
        try {
            m_package = ContentPackage::open(m_path, &m_error);
        } catch (const std::exception& e) {
            m_package = nullptr;
            m_error = "content error: " + m_path.string() + ": -: file: " + e.what();
        }
        m_finished.store(true, std::memory_order_release);
    });
}

PackageLoad::~PackageLoad() {
    if (m_worker.joinable()) m_worker.join();
}

bool PackageLoad::done() {
    if (!m_finished.load(std::memory_order_acquire)) return false;
    if (!m_reported) {
        m_reported = true;
        m_worker.join();
        if (!m_package) log::error(m_error);
    }
    return true;
}

std::shared_ptr<const ContentPackage> PackageLoad::package() const {
    assert(m_reported && "PackageLoad::package() read before done() answered true");
    return m_reported ? m_package : nullptr;
}

std::unique_ptr<PackageLoad> openPackageAsync(std::filesystem::path path) {
    return std::make_unique<PackageLoad>(std::move(path));
}

std::filesystem::path dataDir() {
    if (const char* env = std::getenv("GAME_CONTENT_DIR"); env && *env)
        return std::filesystem::path(env);
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path beside = exe.parent_path().parent_path() / "data";
        if (std::filesystem::is_directory(beside, ec)) return beside;
    }
    return std::filesystem::path("data");
}

std::filesystem::path packagePath(std::string_view name) {
    assert(!name.empty() && "package names are fixed names from the program");
    for (char c : name) {
        assert((std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') &&
               "package names are letters, digits, '-' and '_'");
        (void)c;
    }
    std::string file(name);
    file += kPackageExtension;
    return dataDir() / file;
}

}  // namespace rt
