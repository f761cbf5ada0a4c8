// Content packages: reading, checking and writing the zip archives, background opening and
// the data folder.
#include "platform/content.h"

#include <zip.h>

#include <cassert>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <new>
#include <set>
#include <system_error>

#include "platform/log.h"

namespace rt {

namespace {

// Every entry gets the same time stamp (1 January 1980, the first date zip can hold), so that a
// package's bytes depend on its entries only.
constexpr zip_uint16_t kDosTime = 0;
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;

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

// The packages opened from files, by absolute path, held weakly: they live as long as the game
// keeps them.
struct OpenedPackages {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<const ContentPackage>, std::less<>> byPath;
};

OpenedPackages& openedPackages() {
    static OpenedPackages opened;
    return opened;
}

std::string pathKey(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return (ec ? path : absolute).lexically_normal().string();
}

// A name that every unpacking tool keeps inside the folder it unpacks into.
bool staysInside(std::string_view name) {
    if (name.front() == '/' || name.back() == '/' || name.find('\\') != std::string_view::npos)
        return false;
    std::size_t at = 0;
    while (true) {
        std::size_t slash = name.find('/', at);
        if (name.substr(at, slash - at) == "..") return false;
        if (slash == std::string_view::npos) return true;
        at = slash + 1;
    }
}

// Closes an archive opened for reading and frees what the library holds.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

// Reading a zip entry's header turns its zip time into a time_t with mktime, and the C library's
// mktime sets the time zone up again on every call where TZ is unset, freeing and copying its
// name: under a lock inside the C library that race checkers cannot see. Packages load on
// threads of their own, so the archive opens (the directory and its headers) and the entry opens
// (each local header) take turns under this lock; unpacking the entries still runs side by side.
std::mutex& zipHeaderMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::shared_ptr<const ContentPackage> ContentPackage::open(const std::filesystem::path& path,
                                                           std::string* error) {
    const std::string file = path.string();
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // Only "nothing there" is a missing package; a loop of links or a folder that cannot be
    // looked into says what it is.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        fail(error, file, "", "file", "package cannot be looked at: " + ec.message());
        return nullptr;
    }
    if (!std::filesystem::exists(status)) {
        fail(error, file, "", "file", "package does not exist");
        return nullptr;
    }
    if (!std::filesystem::is_regular_file(status)) {
        fail(error, file, "", "file", "package is not a file");
        return nullptr;
    }
    const std::uintmax_t length = std::filesystem::file_size(path, ec);
    if (!ec && length > kMaxPackageBytes) {
        fail(error, file, "", "file",
             "package of " + std::to_string(length) + " bytes is larger than a package may be (" +
                 std::to_string(kMaxPackageBytes) + " bytes)");
        return nullptr;
    }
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
    std::shared_ptr<const ContentPackage> package = fromBytes(std::move(bytes), file, error);
    if (package) {
        OpenedPackages& opened = openedPackages();
        std::lock_guard lock(opened.mutex);
        opened.byPath[pathKey(path)] = package;
    }
    return package;
}

std::shared_ptr<const ContentPackage> ContentPackage::fromBytes(Bytes bytes, std::string file,
                                                                std::string* error) {
    auto bad = [&](std::string_view asset, std::string_view field, const std::string& message) {
        fail(error, file, asset, field, message);
        return nullptr;
    };
    if (bytes.empty()) return bad("", "archive", "truncated: the file is empty");

    zip_error_t why;
    zip_error_init(&why);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &why);
    if (!source) {
        std::string message = zip_error_strerror(&why);
        zip_error_fini(&why);
        return bad("", "archive", message);
    }
    std::unique_ptr<zip_t, ArchiveCloser> archive;
    {
        std::lock_guard lock(zipHeaderMutex());
        archive.reset(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &why));
    }
    if (!archive) {
        zip_source_free(source);
        const int code = zip_error_code_zip(&why);
        std::string message =
            code == ZIP_ER_NOZIP
                ? "not a content package (no zip archive, or its directory is damaged)"
            : code == ZIP_ER_INCONS
                ? std::string("damaged or truncated zip archive: ") + zip_error_strerror(&why)
            : code == ZIP_ER_EXISTS ? std::string("two entries have the same asset name")
                                    : std::string(zip_error_strerror(&why));
        zip_error_fini(&why);
        return bad("", "archive", message);
    }
    zip_error_fini(&why);

    std::shared_ptr<ContentPackage> pkg(new ContentPackage());
    pkg->m_name = packageName(file);
    // What the assets unpack to, in all: a small archive may claim (and inflate to) far more than
    // memory holds, so the claims are checked before anything is unpacked.
    std::uint64_t unpacked = 0;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = zip_uint64_t(i);
        const std::string where = "entry " + std::to_string(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
            !(stat.valid & ZIP_STAT_SIZE))
            return bad("", where, zip_strerror(archive.get()));
        std::string name = stat.name;
        if (!name.empty() && name.back() == '/') continue;  // a folder: holds no asset
        if (name.empty()) return bad("", where, "bad asset name");
        if (pkg->m_entries.contains(name)) return bad(name, where, "asset name occurs twice");
        if (stat.size > kMaxPackageBytes - unpacked)
            return bad(name, "data",
                       "unpacks to " + std::to_string(stat.size) +
                           " bytes, more than a package may hold (" +
                           std::to_string(kMaxPackageBytes) + " bytes in all)");
        unpacked += stat.size;

        std::unique_ptr<zip_file_t, EntryCloser> entry;
        {
            std::lock_guard lock(zipHeaderMutex());
            entry.reset(zip_fopen_index(archive.get(), index, 0));
        }
        if (!entry) return bad(name, "data", zip_strerror(archive.get()));
        // Read in pieces up to the end, where the library compares the checksum; the buffer grows
        // with the bytes that really come, whatever size the entry claims.
        Bytes data;
        std::uint8_t piece[16384];
        while (true) {
            const zip_int64_t got = zip_fread(entry.get(), piece, sizeof piece);
            if (got < 0) return bad(name, "data", zip_file_strerror(entry.get()));
            if (got == 0) break;
            if (data.size() + std::size_t(got) > stat.size)
                return bad(
                    name, "data",
                    "holds more than the " + std::to_string(stat.size) + " bytes its entry lists");
            data.insert(data.end(), piece, piece + got);
        }
        if (data.size() != stat.size)
            return bad(name, "data",
                       "truncated: " + std::to_string(data.size()) + " of " +
                           std::to_string(stat.size) + " bytes");
        pkg->m_names.push_back(name);
        pkg->m_entries.emplace(std::move(name), std::move(data));
    }
    pkg->m_file = std::move(file);
    return pkg;
}

const Bytes* ContentPackage::find(std::string_view asset) const {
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
    const Bytes* e = find(asset);
    if (!e) return {};
    return std::span<const std::uint8_t>(*e);
}

Bytes ContentPackage::read(std::string_view asset) const {
    auto v = view(asset);
    return Bytes(v.begin(), v.end());
}

std::string ContentPackage::readText(std::string_view asset) const {
    auto v = view(asset);
    return std::string(v.begin(), v.end());
}

std::shared_ptr<const ContentPackage> ContentPackage::loaded(const std::filesystem::path& path) {
    OpenedPackages& opened = openedPackages();
    std::lock_guard lock(opened.mutex);
    auto it = opened.byPath.find(pathKey(path));
    return it == opened.byPath.end() ? nullptr : it->second.lock();
}

bool encodePackage(const std::vector<PackageEntry>& entries, Bytes& out, std::string* error) {
    auto bad = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    std::set<std::string_view> seen;
    for (const PackageEntry& e : entries) {
        if (e.name.empty()) return bad("an asset name is empty");
        if (e.name.size() > std::numeric_limits<std::uint16_t>::max())
            return bad("asset name too long: " + inQuotes(log::excerpt(e.name, 40)));
        if (e.name.find('\0') != std::string::npos)
            return bad("asset name holds a NUL byte: " + inQuotes(e.name));
        if (!staysInside(e.name))
            return bad("asset name would leave the folder it is unpacked into: " +
                       inQuotes(e.name));
        if (!seen.insert(e.name).second) return bad("asset name occurs twice: " + inQuotes(e.name));
    }

    if (entries.empty()) {
        // libzip writes nothing for an archive without entries; a zip of none is its end record.
        out.assign({'P', 'K', 5, 6});
        out.resize(22, 0);
        return true;
    }
    // The archive is written into a memory buffer that outlives the archive (zip_source_keep).
    zip_error_t why;
    zip_error_init(&why);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &why);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &why) : nullptr;
    if (!archive) {
        std::string message = zip_error_strerror(&why);
        zip_error_fini(&why);
        if (buffer) zip_source_free(buffer);
        return bad("cannot make a zip archive: " + message);
    }
    zip_error_fini(&why);
    zip_source_keep(buffer);
    struct BufferRelease {
        zip_source_t* source;
        ~BufferRelease() { zip_source_free(source); }
    } release{buffer};

    // Entries are stored, not deflated: pictures and sounds hardly shrink (about 10 %), and
    // stored entries open without inflating at start-up.
    for (const PackageEntry& e : entries) {
        zip_source_t* data = zip_source_buffer(archive, e.bytes.data(), e.bytes.size(), 0);
        const zip_int64_t index =
            data ? zip_file_add(archive, e.name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (data) zip_source_free(data);
            std::string message = zip_strerror(archive);
            zip_discard(archive);
            return bad(inQuotes(e.name) + ": " + message);
        }
        bool stamped = zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0) == 0;
        if (stamped) {
            // The library turns the zip time into a time_t with mktime, as a read does.
            std::lock_guard lock(zipHeaderMutex());
            stamped =
                zip_file_set_dostime(archive, zip_uint64_t(index), kDosTime, kDosDate, 0) == 0;
        }
        if (!stamped) {
            std::string message = zip_strerror(archive);
            zip_discard(archive);
            return bad(inQuotes(e.name) + ": " + message);
        }
    }
    if (zip_close(archive) != 0) {
        std::string message = zip_strerror(archive);
        zip_discard(archive);
        return bad("cannot write the zip archive: " + message);
    }

    out.clear();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(buffer, &stat) != 0 || zip_source_open(buffer) != 0)
        return bad("cannot read back the zip archive");
    out.resize(std::size_t(stat.size));
    const zip_int64_t got = zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    if (got < 0 || std::size_t(got) != out.size()) return bad("cannot read back the zip archive");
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

namespace {

std::atomic<int> g_pendingLoads{0};
// Loads whose worker thread is still reading.
std::atomic<int> g_workingLoads{0};

struct DataFolderSetting {
    std::mutex mutex;
    std::filesystem::path folder;
};

DataFolderSetting& dataFolderSetting() {
    static DataFolderSetting setting;
    return setting;
}

}  // namespace

PackageLoad::PackageLoad(std::filesystem::path path, std::string consequence)
    : m_path(std::move(path)), m_consequence(std::move(consequence)) {
    g_pendingLoads.fetch_add(1);
    g_workingLoads.fetch_add(1);
    m_worker = std::thread([this] {
        // Nothing may escape the worker: an exception there would end the program.
        try {
            m_package = ContentPackage::open(m_path, &m_error);
        } catch (const std::exception& e) {
            m_package = nullptr;
            m_error = "content error: " + m_path.string() + ": -: file: " + e.what();
        }
        m_finished.store(true, std::memory_order_release);
        g_workingLoads.fetch_sub(1);
        g_workingLoads.notify_all();
    });
}

PackageLoad::~PackageLoad() {
    if (m_worker.joinable()) m_worker.join();
    if (!m_reported) g_pendingLoads.fetch_sub(1);
}

bool PackageLoad::done() {
    if (!m_finished.load(std::memory_order_acquire)) return false;
    if (!m_reported) {
        m_reported = true;
        m_worker.join();
        g_pendingLoads.fetch_sub(1);
        if (!m_package)
            log::error(m_consequence.empty() ? m_error : m_error + "; " + m_consequence);
    }
    return true;
}

std::shared_ptr<const ContentPackage> PackageLoad::package() const {
    assert(m_reported && "PackageLoad::package() read before done() answered true");
    return m_reported ? m_package : nullptr;
}

std::unique_ptr<PackageLoad> openPackageAsync(std::filesystem::path path, std::string consequence) {
    return std::make_unique<PackageLoad>(std::move(path), std::move(consequence));
}

int pendingPackageLoads() {
    return g_pendingLoads.load();
}

void waitForPackageWorkers() {
    for (int working = g_workingLoads.load(); working > 0; working = g_workingLoads.load())
        g_workingLoads.wait(working);
}

std::filesystem::path dataDir() {
    {
        DataFolderSetting& setting = dataFolderSetting();
        std::lock_guard lock(setting.mutex);
        if (!setting.folder.empty()) return setting.folder;
    }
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

void setDataDir(const std::filesystem::path& folder) {
    DataFolderSetting& setting = dataFolderSetting();
    std::lock_guard lock(setting.mutex);
    setting.folder = folder;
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
