#include "platform/store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>

#include "platform/data_file.h"
#include "platform/json_read.h"
#include "platform/log.h"

namespace rt {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// ---- UTF-8 ----------------------------------------------------------------------------------

// Length of the well-formed UTF-8 sequence (RFC 3629) starting at text[i], or 0 when it is
// ill-formed; then `skip` is the length of its longest valid prefix (at least 1), the part that
// one replacement character stands for.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i, std::size_t& skip) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    skip = 1;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;  // allowed range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // no overlong forms
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= text.size()) return 0;
        const unsigned char c = byte(i + k);
        const unsigned char lo = k == 1 ? low : 0x80;
        const unsigned char hi = k == 1 ? high : 0xBF;
        if (c < lo || c > hi) return 0;
        skip = k + 1;
    }
    return length;
}

// Answers `text` with each ill-formed UTF-8 sequence replaced by U+FFFD, or nothing when `text`
// is already well-formed (the common case, which then costs no copy).
std::optional<std::string> repairedUtf8(std::string_view text) {
    std::optional<std::string> repaired;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t skip = 1;
        const std::size_t length = utf8SequenceLength(text, i, skip);
        if (length != 0) {
            if (repaired) repaired->append(text.substr(i, length));
            i += length;
            continue;
        }
        if (!repaired) repaired.emplace(text.substr(0, i));
        repaired->append("\xEF\xBF\xBD");
        i += skip;
    }
    return repaired;
}

// Answers the UTF-8 form of a key or value, using `buffer` when it has to be repaired (logged,
// with `what` naming the text, since a caller handed in bytes that are not text).
std::string_view utf8Text(std::string_view text, std::string& buffer, std::string_view what) {
    std::optional<std::string> repaired = repairedUtf8(text);
    if (!repaired) return text;
    buffer = std::move(*repaired);
    log::error("store: " + std::string(what) + " is not valid UTF-8; used as '" +
               log::excerpt(buffer) + "' with the bad bytes replaced");
    return buffer;
}

// ---- File format ----------------------------------------------------------------------------

// The file is a header line and a payload line:
//   {"crc32":<CRC-32 of the payload>,"format":"portrait-puzzle store","length":<payload bytes>,
//    "version":1}
//   {"<key>":"<string value>","<key>":<integer value>,...}
// The length catches a truncated file and the checksum garbled bytes, which plain JSON would
// often still accept.
constexpr std::string_view kFormat = "portrait-puzzle store";
constexpr int kVersion = 1;
// Both lines are flat objects; one level more still gives a clear error about a bad value, and
// anything deeper is refused while reading, before it is built.
constexpr int kMaxDepth = 2;

// CRC-32 as used by zip and PNG.
std::uint32_t crc32(std::string_view data) {
    return static_cast<std::uint32_t>(::crc32_z(
        ::crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

std::string serialize(const StoreValues& values) {
    json object = json::object();
    for (const auto& [key, value] : values) {
        if (const int* number = std::get_if<int>(&value)) {
            object[key] = *number;
        } else {
            object[key] = std::get<std::string>(value);
        }
    }
    // Keys and values are well-formed UTF-8 by now; `replace` only keeps dump() from throwing.
    const std::string payload = object.dump(-1, ' ', false, json::error_handler_t::replace);
    const json header = {{"format", kFormat},
                         {"version", kVersion},
                         {"length", payload.size()},
                         {"crc32", crc32(payload)}};
    return header.dump() + '\n' + payload + '\n';
}

// Reads a store file's contents; nothing, with `error` saying why, when they are not a complete,
// intact store file.
std::optional<StoreValues> parse(std::string_view contents, std::string& error) {
    if (contents.empty()) {
        error = "the file is empty";
        return std::nullopt;
    }
    const std::size_t newline = contents.find('\n');
    std::string ignored;
    const json header = newline == std::string_view::npos
                            ? json(json::value_t::discarded)
                            : parseJson(contents.substr(0, newline), ignored, kMaxDepth)
                                  .value_or(json::value_t::discarded);
    const auto has = [&header](const char* name, bool (json::*kind)() const noexcept) {
        return header.contains(name) && (header[name].*kind)();
    };
    if (!header.is_object() || !has("format", &json::is_string) ||
        header["format"].get<std::string>() != kFormat ||
        !has("length", &json::is_number_unsigned) || !has("crc32", &json::is_number_unsigned) ||
        !has("version", &json::is_number_integer)) {
        error = "the header line is missing or garbled";
        return std::nullopt;
    }
    if (header["version"].get<std::int64_t>() != kVersion) {
        error = "it has format version " + jsonExcerpt(header["version"]) + ", not " +
                std::to_string(kVersion);
        return std::nullopt;
    }
    const std::uint64_t length = header["length"].get<std::uint64_t>();
    const std::string_view rest = contents.substr(newline + 1);
    if (rest.size() <= length) {
        error = "the file is truncated: " + std::to_string(rest.size()) + " of " +
                std::to_string(length + 1) + " bytes after the header";
        return std::nullopt;
    }
    if (rest.size() != length + 1 || rest.back() != '\n') {
        error = "the file has unexpected bytes after its contents";
        return std::nullopt;
    }
    const std::string_view payload = rest.substr(0, length);
    if (crc32(payload) != header["crc32"].get<std::uint64_t>()) {
        error = "the checksum does not match: the contents are garbled";
        return std::nullopt;
    }
    std::string parseError;
    const std::optional<json> parsed = parseJson(payload, parseError, kMaxDepth);
    if (!parsed || !parsed->is_object()) {
        error = "the contents are not a JSON object" + (parsed ? "" : " (" + parseError + ")");
        return std::nullopt;
    }
    const json& object = *parsed;
    StoreValues values;
    for (const auto& [key, value] : object.items()) {
        if (value.is_string()) {
            values.emplace(key, value.get<std::string>());
        } else if (value.is_number_unsigned() &&
                   value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)) {
            values.emplace(key, static_cast<int>(value.get<std::uint64_t>()));
        } else if (value.is_number_integer() && !value.is_number_unsigned() &&
                   value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX) {
            values.emplace(key, static_cast<int>(value.get<std::int64_t>()));
        } else {
            error = "key " + jsonExcerpt(json(key)) + " holds " + jsonExcerpt(value) +
                    ", neither a string nor an int";
            return std::nullopt;
        }
    }
    return values;
}

std::string keyCount(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " key" : " keys");
}

// ---- The system's files ---------------------------------------------------------------------

std::string errnoText(int code) {
    return std::error_code(code, std::generic_category()).message();
}

class PosixStoreFiles final : public StoreFiles {
public:
    Read read(const fs::path& file, std::string& contents, std::string& error) override {
        switch (readDataFile(file, contents, error)) {
            case DataRead::Ok:
                return Read::Ok;
            case DataRead::Missing:
                return Read::Missing;
            case DataRead::Failed:
                break;
        }
        return Read::Failed;
    }

    int create(const fs::path& file, std::string& error) override {
        // O_EXCL | O_NOFOLLOW: never write through a link or into something left at the name.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              S_IRUSR | S_IWUSR);
        if (fd < 0) error = "cannot create " + file.string() + ": " + errnoText(errno);
        return fd;
    }

    bool write(int handle, std::string_view data, std::string& error) override {
        while (!data.empty()) {
            const ssize_t n = ::write(handle, data.data(), data.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = "cannot write: " + errnoText(errno);
                return false;
            }
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    bool flush(int handle, std::string& error) override {
        if (::fsync(handle) == 0) return true;
        error = "cannot flush: " + errnoText(errno);
        return false;
    }

    bool close(int handle, std::string& error) override {
        if (::close(handle) == 0) return true;
        error = "cannot close: " + errnoText(errno);
        return false;
    }

    bool rename(const fs::path& from, const fs::path& to, std::string& error) override {
        if (::rename(from.c_str(), to.c_str()) == 0) return true;
        error = "cannot rename " + from.string() + " to " + to.string() + ": " + errnoText(errno);
        return false;
    }

    bool link(const fs::path& from, const fs::path& to, std::string& error) override {
        if (::link(from.c_str(), to.c_str()) == 0) return true;
        error = "cannot link " + from.string() + " as " + to.string() + ": " + errnoText(errno);
        return false;
    }

    bool remove(const fs::path& file, std::string& error) override {
        if (::unlink(file.c_str()) == 0 || errno == ENOENT) return true;
        error = "cannot remove " + file.string() + ": " + errnoText(errno);
        return false;
    }

    bool flushFolder(const fs::path& folder, std::string& error) override {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            error = "cannot open the folder to flush it: " + errnoText(errno);
            return false;
        }
        const bool ok = ::fsync(fd) == 0;
        if (!ok) error = "cannot flush the folder: " + errnoText(errno);
        ::close(fd);
        return ok;
    }

    bool exists(const fs::path& path) override {
        std::error_code ec;
        return fs::exists(fs::symlink_status(path, ec));
    }

    Lock lock(const fs::path& file, int& handle, std::string& error) override {
        handle = -1;
        // O_NOFOLLOW: a link left at the name is no lock file of ours.
        const int fd =
            ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                   S_IRUSR | S_IWUSR);
        if (fd < 0) {
            error = "cannot open " + file.string() + ": " + errnoText(errno);
            return Lock::Unavailable;
        }
        // flock belongs to the open file, so it ends with the process however the process ends.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            handle = fd;
            return Lock::Held;
        }
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK) return Lock::InUse;
        error = "cannot lock " + file.string() + ": " + errnoText(code);
        return Lock::Unavailable;
    }

    void unlock(int handle) override {
        if (handle >= 0) ::close(handle);
    }

    std::vector<std::string> list(const fs::path& folder) override {
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename().string());
        return names;
    }

    bool createFolders(const fs::path& folder, std::string& error) override {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (!ec) return true;
        error = ec.message();
        return false;
    }
};

std::optional<StoreValue> lookup(const StoreValues& values, std::string_view key) {
    const auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

}  // namespace

// ---- MemoryStore ----------------------------------------------------------------------------

bool MemoryStore::hasKey(std::string_view key) const {
    std::string buffer;
    return m_values.find(utf8Text(key, buffer, "key")) != m_values.end();
}

std::string MemoryStore::getString(std::string_view key, std::string_view def) const {
    std::string buffer;
    const auto it = m_values.find(utf8Text(key, buffer, "key"));
    if (it == m_values.end()) return std::string(def);
    const std::string* text = std::get_if<std::string>(&it->second);
    return text ? *text : std::string(def);
}

int MemoryStore::getInt(std::string_view key, int def) const {
    std::string buffer;
    const auto it = m_values.find(utf8Text(key, buffer, "key"));
    if (it == m_values.end()) return def;
    const int* number = std::get_if<int>(&it->second);
    return number ? *number : def;
}

void MemoryStore::setString(std::string_view key, std::string_view value) {
    std::string keyBuffer;
    const std::string_view validKey = utf8Text(key, keyBuffer, "key");
    std::string valueBuffer;
    const std::string_view validValue =
        utf8Text(value, valueBuffer, "the value of key '" + log::excerpt(validKey) + "'");
    m_values.insert_or_assign(std::string(validKey), std::string(validValue));
}

void MemoryStore::setInt(std::string_view key, int value) {
    std::string buffer;
    m_values.insert_or_assign(std::string(utf8Text(key, buffer, "key")), value);
}

void MemoryStore::setValues(const StoreValues& values) {
    for (const auto& [key, value] : values) {
        if (const int* number = std::get_if<int>(&value))
            setInt(key, *number);
        else
            setString(key, std::get<std::string>(value));
    }
}

void MemoryStore::deleteKey(std::string_view key) {
    std::string buffer;
    const auto it = m_values.find(utf8Text(key, buffer, "key"));
    if (it != m_values.end()) m_values.erase(it);
}

void MemoryStore::deleteAll() {
    m_values.clear();
}

// ---- FileStore ------------------------------------------------------------------------------

StoreFiles::Lock StoreFiles::lock(const fs::path&, int& handle, std::string&) {
    handle = -1;
    return Lock::Held;
}

void StoreFiles::unlock(int) {}

std::vector<std::string> StoreFiles::list(const fs::path&) {
    return {};
}

std::shared_ptr<StoreFiles> StoreFiles::posix() {
    static const std::shared_ptr<StoreFiles> files = std::make_shared<PosixStoreFiles>();
    return files;
}

fs::path FileStore::userDataFolder() {
    if (const char* dir = std::getenv("GAME_DATA_DIR"); dir && *dir) return fs::path(dir);
    // A relative XDG_DATA_HOME is invalid under the XDG base directory rules and is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return fs::path(xdg) / kAppFolderName;
    }
    fs::path home;
    if (const char* env = std::getenv("HOME"); env && *env) {
        home = env;
    } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
        home = user->pw_dir;
    }
    if (home.empty()) return {};
    return home / ".local" / "share" / kAppFolderName;
}

FileStore::FileStore() : FileStore(userDataFolder()) {}

FileStore::FileStore(fs::path folder, std::shared_ptr<StoreFiles> files)
    : m_files(std::move(files)), m_folder(std::move(folder)) {
    if (m_folder.empty()) {
        log::error(
            "store: no per-user data folder (neither GAME_DATA_DIR nor HOME is set); settings "
            "are kept in memory only and will not be saved");
        return;
    }
    m_mainPath = m_folder / kFileName;
    m_previousPath = m_mainPath;
    m_previousPath += kPreviousSuffix;
    const std::string process = "." + std::to_string(::getpid());
    m_temporaryPath = m_mainPath;
    m_temporaryPath += process;
    m_temporaryPath += kTemporarySuffix;
    m_previousTemporaryPath = m_previousPath;
    m_previousTemporaryPath += process;
    m_previousTemporaryPath += kTemporarySuffix;
    std::string error;
    if (!m_files->createFolders(m_folder, error)) {
        log::error("store: cannot use folder " + m_folder.string() + " (" + error +
                   "); settings are kept in memory only and changes will not be saved");
        return;
    }
    switch (m_files->lock(m_folder / kLockFileName, m_lock, error)) {
        case StoreFiles::Lock::Held:
            break;
        case StoreFiles::Lock::InUse:
            m_inUseElsewhere = true;
            log::error("store: " + m_folder.string() +
                       " is in use by another running game; this game starts from a copy of "
                       "the saved progress and keeps its changes in memory only");
            break;
        case StoreFiles::Lock::Unavailable:
            // A disk that takes no lock may still take the store itself; the temporary names
            // are this process's own all the same.
            log::info("store: going on without the lock file (" + error + ")");
            break;
    }
    load();
    if (m_lock >= 0) clearLeftovers();
}

FileStore::~FileStore() {
    m_files->unlock(m_lock);
}

void FileStore::clearLeftovers() {
    // "store.json.<digits>.tmp" and "store.json.prev.<digits>.tmp" of other processes: only the
    // lock holder writes here, so these are what killed games left halfway through a save.
    const auto leftover = [](std::string_view name) {
        for (std::string_view stem : {std::string_view(".prev."), std::string_view(".")}) {
            std::string prefix(kFileName);
            prefix += stem;
            if (!name.starts_with(prefix) || !name.ends_with(kTemporarySuffix)) continue;
            const std::string_view digits =
                name.substr(prefix.size(), name.size() - prefix.size() - kTemporarySuffix.size());
            if (!digits.empty() && std::all_of(digits.begin(), digits.end(),
                                               [](char c) { return c >= '0' && c <= '9'; }))
                return true;
        }
        return false;
    };
    for (const std::string& name : m_files->list(m_folder)) {
        const fs::path file = m_folder / name;
        if (!leftover(name) || file == m_temporaryPath || file == m_previousTemporaryPath) continue;
        std::string error;
        if (!m_files->remove(file, error))
            log::info("store: cannot clear the leftover " + file.string() + " (" + error + ")");
    }
}

fs::path FileStore::renameAside(const fs::path& file, std::string& error) {
    for (int n = 1;; ++n) {
        fs::path aside = file;
        aside += kBrokenSuffix;
        aside += std::to_string(n);
        if (m_files->exists(aside)) continue;
        if (!m_files->rename(file, aside, error)) return {};
        return aside;
    }
}

void FileStore::load() {
    const auto damaged = [this](const fs::path& file, const std::string& reason) {
        // The game that holds the folder deals with its damaged files; this one only reads.
        if (m_inUseElsewhere) {
            log::error("store: " + file.string() + " is damaged (" + reason + ")");
            return;
        }
        std::string error;
        const fs::path aside = renameAside(file, error);
        if (!aside.empty()) {
            log::error("store: " + file.string() + " is damaged (" + reason + "); kept aside as " +
                       aside.string());
            return;
        }
        log::error("store: " + file.string() + " is damaged (" + reason +
                   ") and could not be kept aside (" + error +
                   "); it stays in place and no change is saved until it can be moved");
        m_toKeepAside.push_back(file);
    };

    using Read = StoreFiles::Read;
    std::string contents;
    std::string error;
    const Read mainRead = m_files->read(m_mainPath, contents, error);
    if (mainRead == Read::Ok) {
        if (std::optional<StoreValues> values = parse(contents, error)) {
            log::info("store: loaded " + keyCount(values->size()) + " from " + m_mainPath.string());
            m_memory = MemoryStore(std::move(*values));
            m_mainIsGood = true;
            m_mainContents = std::move(contents);
            return;
        }
    }
    if (mainRead != Read::Missing) damaged(m_mainPath, error);

    const Read previousRead = m_files->read(m_previousPath, contents, error);
    if (previousRead == Read::Ok) {
        if (std::optional<StoreValues> values = parse(contents, error)) {
            const std::string line = "store: loaded " + keyCount(values->size()) +
                                     " from the previous copy " + m_previousPath.string();
            // A saved store never lacks its file, but one removed by hand (or left by an older
            // game that renamed it away while saving) leaves an up-to-date previous copy; a
            // damaged file may have lost changes.
            if (mainRead == Read::Missing) {
                log::info(line + " (" + m_mainPath.string() + " is missing)");
            } else {
                log::error(line + "; the latest changes may be lost");
            }
            m_memory = MemoryStore(std::move(*values));
            return;
        }
    }
    if (previousRead != Read::Missing) damaged(m_previousPath, error);

    if (mainRead == Read::Missing && previousRead == Read::Missing) {
        log::info("store: no saved data in " + m_folder.string() + "; starting empty");
    } else {
        log::error("store: no intact saved data in " + m_folder.string() + "; starting empty");
    }
}

bool FileStore::writeFlushed(const fs::path& file, std::string_view contents, std::string& error) {
    // Whatever a crash left at the name (a half-written file, or anything else) goes first.
    if (!m_files->remove(file, error)) return false;
    const int handle = m_files->create(file, error);
    if (handle < 0) return false;
    bool ok = m_files->write(handle, contents, error) && m_files->flush(handle, error);
    std::string closeError;
    if (!m_files->close(handle, closeError) && ok) {
        ok = false;
        error = closeError;
    }
    if (!ok) {
        error = file.string() + ": " + error;
        std::string ignored;
        m_files->remove(file, ignored);
    }
    return ok;
}

bool FileStore::keepPrevious() {
    // The current file gets a second name, so that it never goes missing (it is replaced in one
    // step afterwards); where links are not supported, its contents are written out instead.
    std::string error;
    std::string linkError;
    bool ok = m_files->remove(m_previousTemporaryPath, error);
    if (ok && !m_files->link(m_mainPath, m_previousTemporaryPath, linkError)) {
        ok = writeFlushed(m_previousTemporaryPath, m_mainContents, error);
        if (!ok) error = linkError + "; " + error;
    }
    if (ok) ok = m_files->rename(m_previousTemporaryPath, m_previousPath, error);
    if (ok) return true;
    std::string ignored;
    m_files->remove(m_previousTemporaryPath, ignored);
    log::error("store: cannot keep the previous copy as " + m_previousPath.string() + " (" + error +
               "); the change is saved without it");
    return false;
}

bool FileStore::writeFile(std::string& error) {
    if (!m_files->createFolders(m_folder, error)) {
        error = "cannot create the folder: " + error;
        return false;
    }
    while (!m_toKeepAside.empty()) {
        const fs::path& file = m_toKeepAside.back();
        std::string renameError;
        const fs::path aside = renameAside(file, renameError);
        if (aside.empty()) {
            error = "cannot keep the damaged " + file.string() + " aside: " + renameError;
            return false;
        }
        log::info("store: kept the damaged " + file.string() + " aside as " + aside.string());
        m_toKeepAside.pop_back();
    }

    // 1. The new contents, complete and flushed to the disk, under a temporary name.
    std::string contents = serialize(m_memory.values());
    if (!writeFlushed(m_temporaryPath, contents, error)) return false;
    // 2. The previous copy, without taking the current file away.
    if (m_mainIsGood) keepPrevious();
    // 3. The new file replaces the old one in one step: at every moment one of them is there.
    if (!m_files->rename(m_temporaryPath, m_mainPath, error)) {
        std::string ignored;
        m_files->remove(m_temporaryPath, ignored);
        return false;
    }
    m_mainIsGood = true;
    m_mainContents = std::move(contents);
    // 4. The renames reach the disk.
    if (!m_files->flushFolder(m_folder, error)) {
        error += "; the file is written but may not survive a power loss";
        return false;
    }
    return true;
}

void FileStore::save(std::string_view change) {
    // Another game holds the folder: its saves are the ones kept (said once, at start).
    if (m_inUseElsewhere) return;
    std::string error;
    if (m_mainPath.empty()) {
        error = "there is no data folder";
    } else if (writeFile(error)) {
        if (m_unsaved) {
            log::info("store: saved " + m_mainPath.string() +
                      " again; earlier unsaved changes are saved now");
        }
        m_unsaved = false;
        return;
    }
    m_unsaved = true;
    log::error("store: the " + std::string(change) + " was not saved to " +
               (m_mainPath.empty() ? std::string("disk") : m_mainPath.string()) + " (" + error +
               "); it is kept in memory only");
}

bool FileStore::hasKey(std::string_view key) const {
    return m_memory.hasKey(key);
}

std::string FileStore::getString(std::string_view key, std::string_view def) const {
    return m_memory.getString(key, def);
}

int FileStore::getInt(std::string_view key, int def) const {
    return m_memory.getInt(key, def);
}

// Each change below is saved only when it changes something, or when an earlier save failed (so
// that the store catches up as soon as the disk works again).

void FileStore::setString(std::string_view key, std::string_view value) {
    std::string buffer;
    const std::string validKey(utf8Text(key, buffer, "key"));
    const std::optional<StoreValue> before = lookup(m_memory.values(), validKey);
    m_memory.setString(validKey, value);
    if (m_unsaved || before != lookup(m_memory.values(), validKey)) {
        save("change of key '" + log::excerpt(validKey) + "'");
    }
}

void FileStore::setInt(std::string_view key, int value) {
    std::string buffer;
    const std::string validKey(utf8Text(key, buffer, "key"));
    const std::optional<StoreValue> before = lookup(m_memory.values(), validKey);
    m_memory.setInt(validKey, value);
    if (m_unsaved || before != lookup(m_memory.values(), validKey)) {
        save("change of key '" + log::excerpt(validKey) + "'");
    }
}

void FileStore::setValues(const StoreValues& values) {
    const StoreValues before = m_memory.values();
    m_memory.setValues(values);
    if (values.empty()) return;
    if (m_unsaved || before != m_memory.values()) {
        std::string keys;
        for (const auto& entry : values)
            keys += (keys.empty() ? "'" : ", '") + log::excerpt(entry.first) + "'";
        save("change of keys " + keys);
    }
}

void FileStore::deleteKey(std::string_view key) {
    std::string buffer;
    const std::string validKey(utf8Text(key, buffer, "key"));
    const bool had = m_memory.hasKey(validKey);
    m_memory.deleteKey(validKey);
    if (had || m_unsaved) save("removal of key '" + log::excerpt(validKey) + "'");
}

void FileStore::deleteAll() {
    const bool hadAny = !m_memory.values().empty();
    m_memory.deleteAll();
    if (hadAny || m_unsaved) save("removal of all keys");
}

}  // namespace rt
