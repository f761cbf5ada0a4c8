// make_content: builds the game's data folder from the sources under content/.
//
//   make_content [--depfile FILE] items  <item template folder> <out item.pak>
//   make_content [--depfile FILE] audio  <sound key list> <out audio.pak>
//   make_content texts  <text resource folder> <out folder>
//   make_content scenes <scene folder> <out folder>
//   make_content sprites <sprite folder> <out folder>
//
// Every output is deterministic: the same sources give the same bytes. Outputs are written beside
// their final name and renamed into place, so an interrupted build leaves no half-written file.
// Sprites are copied the same way, except that an SVG picture "<name>.svg" becomes the PNG
// picture "<name>.png", drawn at kPictureScale times its size. The output folders of texts,
// scenes and sprites mirror their source folders exactly: files whose source
// is gone are removed. With --depfile, a package build also writes a make-style dependency file
// naming every file the package was made from, so that the build
// remakes the package when any of them changes.
#include "make_content.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/log.h"
#include "platform/texts.h"

namespace fs = std::filesystem;

namespace tools {

namespace {

// Every source file a package build read, for the dependency file.
std::vector<fs::path>& inputs() {
    static std::vector<fs::path> files;
    return files;
}

void noteInput(const fs::path& file) {
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    inputs().push_back(ec ? file : absolute.lexically_normal());
}

// A path as make reads it in a dependency file: spaces, '#' and '$' escaped.
std::string makeEscaped(const fs::path& path) {
    std::string out;
    for (char c : path.string()) {
        if (c == ' ' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

void writeDepfile(const fs::path& depfile, const fs::path& output) {
    std::string text = makeEscaped(fs::absolute(output).lexically_normal()) + ":";
    for (const fs::path& in : inputs()) text += " \\\n  " + makeEscaped(in);
    text += "\n";
    std::ofstream out(depfile, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw BuildError(depfile.string() + ": cannot be written");
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw BuildError(file.string() + ": cannot be read");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) throw BuildError(file.string() + ": cannot be read");
    return std::move(bytes).str();
}

void writeFile(const fs::path& file, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) throw BuildError(file.parent_path().string() + ": cannot be created: " + ec.message());
    fs::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.close();
        if (!out) throw BuildError(temporary.string() + ": cannot be written");
    }
    fs::rename(temporary, file, ec);
    if (ec) throw BuildError(file.string() + ": cannot be replaced: " + ec.message());
}

void writePackage(const fs::path& file, const std::vector<rt::PackageEntry>& entries) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::string error;
    if (!rt::writePackage(file, entries, &error)) throw BuildError(error);
    std::cout << "make_content: " << file.string() << ": " << entries.size() << " assets\n";
}

std::string_view trimmed(std::string_view s) {
    const char* blanks = " \t\r\n";
    std::size_t a = s.find_first_not_of(blanks);
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(blanks) - a + 1);
}

// Item templates: each "<itemName>.json" of the folder under its item name.
void buildItems(const fs::path& folder, const fs::path& out) {
    std::vector<rt::PackageEntry> entries;
    std::error_code ec;
    if (fs::is_directory(folder, ec)) {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(folder)) {
            if (e.is_regular_file() && e.path().extension() == ".json")
                files.push_back(e.path());
            else
                std::cout << "make_content: " << e.path().string()
                          << ": not an item template (<itemName>.json), ignored\n";
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            noteInput(file);
            std::string text = readFile(file);
            try {
                const auto doc =
                    nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
                (void)doc;
            } catch (const nlohmann::json::parse_error& e) {
                throw BuildError(file.string() + ": not valid JSON: " + e.what());
            }
            entries.push_back({file.stem().string(), rt::Bytes(text.begin(), text.end())});
        }
    } else {
        std::cout << "make_content: " << folder.string()
                  << " does not exist yet: the item package is empty\n";
    }
    writePackage(out, entries);
}

// One clip per sound key. Keys whose sounds would be alike are given another draw of the seed,
// in the order of the list, so that every key keeps a sound of its own.
void buildAudio(const fs::path& keysFile, const fs::path& out) {
    noteInput(keysFile);
    const std::vector<SoundKey> keys = readSoundKeys(keysFile);
    std::set<std::uint32_t> taken;
    std::vector<rt::PackageEntry> entries;
    for (const SoundKey& k : keys) {
        if (k.music) {
            entries.push_back({k.key, makeMelody()});
            continue;
        }
        unsigned attempt = 0;
        std::uint64_t seed = soundSeed(k.key, attempt);
        while (!taken.insert(effectSignature(seed)).second) seed = soundSeed(k.key, ++attempt);
        entries.push_back({k.key, makeEffect(seed)});
    }
    writePackage(out, entries);
}

// Text resources: every "<code>.txt", checked against the text format; the game's four languages
// must be there.
void buildTexts(const fs::path& folder, const fs::path& out) {
    std::vector<std::string> problems;
    rt::log::Sink previous = rt::log::setSink([&](rt::log::Level level, std::string_view line) {
        if (level == rt::log::Level::Error) problems.emplace_back(line);
    });
    struct RestoreSink {
        rt::log::Sink& sink;
        ~RestoreSink() { rt::log::setSink(std::move(sink)); }
    } restore{previous};

    for (std::string_view code : rt::TextResources::kLanguages) {
        std::string file(code);
        file += rt::TextResources::kExtension;
        if (!fs::is_regular_file(folder / file))
            throw BuildError((folder / file).string() + ": missing text resource of a language");
    }
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file() && e.path().extension() == rt::TextResources::kExtension)
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    // Every file is checked before any is written, so a bad one leaves the old set in place.
    std::vector<std::pair<std::string, std::size_t>> checked;
    for (const fs::path& file : files) {
        std::string bytes = readFile(file);
        const rt::TextTable table = rt::TextTable::parse(bytes, file.string());
        if (!problems.empty()) throw BuildError(problems.front());
        checked.emplace_back(std::move(bytes), table.size());
    }
    std::set<fs::path> written;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const fs::path target = out / files[i].filename();
        writeFile(target, checked[i].first);
        written.insert(files[i].filename());
        std::cout << "make_content: " << target.string() << ": " << checked[i].second << " texts\n";
    }
    // The folder holds the sources' texts and nothing else: a removed language goes too.
    std::error_code ec;
    std::vector<fs::path> stale;
    for (const auto& e : fs::directory_iterator(out, ec))
        if (!written.contains(e.path().filename())) stale.push_back(e.path());
    for (const fs::path& p : stale) {
        fs::remove_all(p, ec);
        std::cout << "make_content: " << p.string() << ": removed, its source is gone\n";
    }
}

// Mirrors a folder tree: copies files that are new or changed and removes files and folders that
// are no longer in the source. Symbolic links are not followed, so nothing outside the source
// folder is copied. With `drawSvg`, SVG pictures are drawn into PNG pictures of the same stem.
void mirrorTree(const fs::path& from, const fs::path& to, bool drawSvg = false) {
    std::error_code ec;
    std::set<fs::path> wanted;
    if (fs::is_directory(from, ec)) {
        for (auto it = fs::recursive_directory_iterator(from);
             it != fs::recursive_directory_iterator(); ++it) {
            const fs::path relative = fs::relative(it->path(), from);
            if (it->is_symlink()) {
                std::cout << "make_content: " << it->path().string()
                          << ": symbolic link not copied\n";
                continue;
            }
            if (!it->is_regular_file()) continue;
            fs::path relativeOut = relative;
            std::string bytes = readFile(it->path());
            if (drawSvg && relative.extension() == ".svg") {
                relativeOut.replace_extension(".png");
                const rt::Bytes png = renderSvg(it->path(), bytes, kPictureScale);
                bytes.assign(png.begin(), png.end());
            }
            if (!wanted.insert(relativeOut).second)
                throw BuildError(it->path().string() + ": " + relativeOut.string() +
                                 " is made from two sources");
            const fs::path target = to / relativeOut;
            if (fs::is_regular_file(target, ec) && readFile(target) == bytes) continue;
            writeFile(target, bytes);
        }
    }
    fs::create_directories(to, ec);
    if (ec) throw BuildError(to.string() + ": cannot be created: " + ec.message());
    std::vector<fs::path> stale;
    for (auto it = fs::recursive_directory_iterator(to); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path relative = fs::relative(it->path(), to);
        if (!it->is_directory() && !wanted.contains(relative)) stale.push_back(it->path());
    }
    for (const fs::path& p : stale) fs::remove(p, ec);
    // Remove the folders left empty, deepest first.
    std::vector<fs::path> folders;
    for (auto it = fs::recursive_directory_iterator(to); it != fs::recursive_directory_iterator();
         ++it)
        if (it->is_directory() && !it->is_symlink()) folders.push_back(it->path());
    std::sort(folders.rbegin(), folders.rend());
    for (const fs::path& p : folders)
        if (fs::is_empty(p, ec)) fs::remove(p, ec);
    std::cout << "make_content: " << to.string() << ": " << wanted.size() << " files\n";
}

int usage() {
    std::cerr << "usage: make_content [--depfile FILE] items <folder> <out.pak>\n"
                 "       make_content [--depfile FILE] audio <keys.txt> <out.pak>\n"
                 "       make_content texts <folder> <out folder>\n"
                 "       make_content scenes <folder> <out folder>\n"
                 "       make_content sprites <folder> <out folder>\n";
    return 2;
}

}  // namespace

std::vector<SoundKey> readSoundKeys(const fs::path& file) {
    std::istringstream in(readFile(file));
    std::vector<SoundKey> keys;
    std::set<std::string> seen;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string_view text = trimmed(line);
        if (text.empty() || text.front() == '#') continue;
        SoundKey key;
        if (text.starts_with("music ")) {
            key.music = true;
            text = trimmed(text.substr(6));
        }
        key.key = std::string(text);
        if (!seen.insert(key.key).second)
            throw BuildError(file.string() + ":" + std::to_string(number) + ": key '" + key.key +
                             "' is listed twice");
        keys.push_back(std::move(key));
    }
    return keys;
}

}  // namespace tools

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    fs::path depfile;
    if (args.size() >= 2 && args[0] == "--depfile") {
        depfile = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    const bool package = !args.empty() && (args[0] == "items" || args[0] == "audio");
    if (!depfile.empty() && !package) return tools::usage();
    try {
        if (args.size() == 3 && args[0] == "items") {
            tools::buildItems(args[1], args[2]);
        } else if (args.size() == 3 && args[0] == "audio") {
            tools::buildAudio(args[1], args[2]);
        } else if (args.size() == 3 && args[0] == "texts") {
            tools::buildTexts(args[1], args[2]);
        } else if (args.size() == 3 && args[0] == "scenes") {
            tools::mirrorTree(args[1], args[2]);
        } else if (args.size() == 3 && args[0] == "sprites") {
            tools::mirrorTree(args[1], args[2], /*drawSvg=*/true);
        } else {
            return tools::usage();
        }
        if (!depfile.empty()) tools::writeDepfile(depfile, args.back());
    } catch (const tools::BuildError& e) {
        std::cerr << "make_content: error: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "make_content: error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
