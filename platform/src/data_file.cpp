// The one reader of whole data files: non-blocking open, regular files only, a size limit.
#include "platform/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace rt {

namespace {

std::string errnoText(int code) {
    if (code == ELOOP) return "a loop of symbolic links";
    return std::error_code(code, std::generic_category()).message();
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

DataRead readDataFile(const std::filesystem::path& path, std::string& contents, std::string& error,
                      std::size_t maxBytes) {
    contents.clear();
    // Without O_NONBLOCK, opening a pipe would wait for a writer that never comes; O_NOCTTY keeps
    // a terminal device from becoming the game's.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
    if (file.fd < 0) {
        if (errno == ENOENT) return DataRead::Missing;
        error = "cannot open it: " + errnoText(errno);
        return DataRead::Failed;
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        error = "cannot look at it: " + errnoText(errno);
        return DataRead::Failed;
    }
    if (!S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? "it is a folder, not a regular file"
                                      : "it is not a regular file";
        return DataRead::Failed;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        error = "it holds " + std::to_string(info.st_size) + " bytes, more than the " +
                std::to_string(maxBytes) + " a data file may hold";
        return DataRead::Failed;
    }
    contents.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read it: " + errnoText(errno);
            contents.clear();
            return DataRead::Failed;
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the limit all the same.
        if (contents.size() + static_cast<std::size_t>(n) > maxBytes) {
            error = "it holds more than the " + std::to_string(maxBytes) +
                    " bytes a data file may hold";
            contents.clear();
            return DataRead::Failed;
        }
        contents.append(buffer, static_cast<std::size_t>(n));
    }
    return DataRead::Ok;
}

}  // namespace rt
