// The settings readers: any bytes as the service settings or the links file give either their
// values or one error line naming the file, through the same file reader and JSON limits as the
// game's other data files.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ads/ServiceSettings.h"
#include "platform/log.h"
#include "shell/links.h"
#include "shell/registerShell.h"

namespace {

namespace fs = std::filesystem;

// The data folder the settings are written to, one per fuzzing process, removed at its end.
fs::path& folder() {
    static fs::path path;
    return path;
}

int errorLines = 0;

void removeFolder() {
    std::error_code ec;
    fs::remove_all(folder(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rt::log::setSink([](rt::log::Level level, std::string_view) {
        if (level == rt::log::Level::Error) ++errorLines;
    });
    std::string pattern = (fs::temp_directory_path() / "settings-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    folder() = pattern;
    fs::create_directories(folder() / "settings");
    std::atexit(removeFolder);
    game::setDataFolder(folder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path services = folder() / "settings" / "services.json";
    const fs::path links = folder() / "settings" / "links.json";
    for (const fs::path& file : {services, links})
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));

    errorLines = 0;
    game::ServiceSettings::read(services);
    // Six fields, each at most one line; a file that cannot be read at all is one line.
    if (errorLines > 6) std::abort();

    errorLines = 0;
    const std::optional<std::string> address = game::linkAddress("privacy");
    if (address.has_value() == (errorLines != 0) || errorLines > 1) std::abort();
    return 0;
}
