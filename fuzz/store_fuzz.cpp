// The store file reader: a FileStore loads whatever bytes lie in its file (and, for inputs whose
// first byte is odd, the same bytes as the previous copy), through in-memory files, and the same
// bytes as the payload behind an intact header. What it kept must come back unchanged from the
// file it saves.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/store.h"

namespace {

namespace fs = std::filesystem;

// Files in memory, by path.
class MemoryFiles final : public rt::StoreFiles {
public:
    std::map<std::string, std::string> files;

    Read read(const fs::path& file, std::string& contents, std::string&) override {
        auto it = files.find(file.string());
        if (it == files.end()) return Read::Missing;
        contents = it->second;
        return Read::Ok;
    }
    int create(const fs::path& file, std::string& error) override {
        if (files.count(file.string())) {
            error = "exists";
            return -1;
        }
        files[file.string()];
        m_open[m_next] = file.string();
        return m_next++;
    }
    bool write(int handle, std::string_view data, std::string&) override {
        files[m_open.at(handle)] += data;
        return true;
    }
    bool flush(int, std::string&) override { return true; }
    bool close(int handle, std::string&) override { return m_open.erase(handle) == 1; }
    bool rename(const fs::path& from, const fs::path& to, std::string& error) override {
        auto it = files.find(from.string());
        if (it == files.end()) {
            error = "missing";
            return false;
        }
        std::string contents = std::move(it->second);
        files.erase(it);
        files[to.string()] = std::move(contents);
        return true;
    }
    bool link(const fs::path& from, const fs::path& to, std::string& error) override {
        if (!files.count(from.string()) || files.count(to.string())) {
            error = "cannot link";
            return false;
        }
        files[to.string()] = files[from.string()];
        return true;
    }
    bool remove(const fs::path& file, std::string&) override {
        files.erase(file.string());
        return true;
    }
    bool flushFolder(const fs::path&, std::string&) override { return true; }
    bool exists(const fs::path& path) override { return files.count(path.string()) > 0; }
    bool createFolders(const fs::path&, std::string&) override { return true; }

private:
    std::map<int, std::string> m_open;
    int m_next = 3;
};

const std::string kFolder = "/store";
const std::string kFile = kFolder + "/store.json";

// `payload` behind a header line that holds its true length and checksum, so that the payload
// reader is reached whatever the bytes.
std::string withValidHeader(std::string_view payload) {
    const std::uint32_t crc = static_cast<std::uint32_t>(::crc32_z(
        ::crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(payload.data()), payload.size()));
    return "{\"crc32\":" + std::to_string(crc) +
           ",\"format\":\"portrait-puzzle store\",\"length\":" + std::to_string(payload.size()) +
           ",\"version\":1}\n" + std::string(payload) + "\n";
}

// Loads `bytes` as the store file (and as its previous copy when the first byte is odd), then
// checks that what was kept saves and loads again unchanged.
void loadAndSave(const std::string& bytes) {
    auto files = std::make_shared<MemoryFiles>();
    files->files[kFile] = bytes;
    if (!bytes.empty() && (bytes[0] & 1)) files->files[kFile + ".prev"] = bytes;
    std::string saved;
    {
        rt::FileStore store(kFolder, files);
        store.getString("Language");
        store.getInt("level");
        // A change writes the whole store out.
        store.setString("fuzz", store.hasKey("fuzz") ? "again" : "new");
        saved = files->files[kFile];
    }
    // What was saved loads again as it was: the same change back and forth writes the same file.
    rt::FileStore again(kFolder, files);
    const std::string value = again.getString("fuzz");
    again.setString("fuzz", value + "x");
    again.setString("fuzz", value);
    if (files->files[kFile] != saved) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rt::log::setSink([](rt::log::Level, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The bytes as the whole file, where they mostly fail the header's checks, and as the
    // payload behind an intact header.
    loadAndSave(bytes);
    loadAndSave(withValidHeader(bytes));
    return 0;
}
