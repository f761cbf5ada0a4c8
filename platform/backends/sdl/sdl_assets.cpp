// Sprite pictures, fonts and text layout for the SDL drawing.
#include "sdl_assets.h"

#include <SDL_image.h>
#include <linebreak.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/data_file.h"
#include "platform/log.h"
#include "platform/texts.h"

namespace rt::sdl {

// --- libraries -----------------------------------------------------------------------------------

Libraries::Libraries() {
    // IMG_Init returns the set of formats that are ready, so the wanted bit is tested instead of
    // comparing with zero. A failure here or in TTF_Init is logged and the object is still
    // constructed.
    int want = IMG_INIT_PNG;
    if ((IMG_Init(want) & want) != want)
        log::error(std::string("SDL_image cannot read PNG: ") + IMG_GetError());
    m_ttf = TTF_Init() == 0;
    if (!m_ttf)
        log::error(std::string("SDL_ttf cannot start: ") + TTF_GetError() +
                   "; texts are not drawn");
}

Libraries::~Libraries() {
    // TTF_Quit must pair with a TTF_Init that succeeded, which is what m_ttf remembers.
    if (m_ttf) TTF_Quit();
    // IMG_Quit is left out on purpose: other live users may still decode pictures, and SDL_image
    // keeps no per-user state that needs freeing early.
}

// --- pictures ------------------------------------------------------------------------------------

namespace {

// PNG stores its numbers with the highest byte first. The casts come before the shifts because a
// byte promoted to int and shifted by 24 could reach the sign bit. The bytes 00 00 00 0D give 13.
std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Walks a PNG's chunks and checks their checksums, so that a damaged file gets one clear reason
// instead of reaching the decoder (whose library prints its own complaints).
bool checkPng(std::span<const std::uint8_t> bytes, std::string& why) {
    // The walk starts after the 8-byte signature, which decodePicture has compared before calling.
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, so it takes 12
    // bytes more than its length says.
    size_t at = 8;
    bool first = true;
    while (at + 12 <= bytes.size()) {
        std::uint32_t length = be32(bytes.data() + at);
        // The length is compared with what is left instead of being added to `at`: the loop
        // condition guarantees at least 12 bytes, so the subtraction cannot wrap whatever length
        // the file claims.
        if (length > bytes.size() - at - 12) break;
        const std::uint8_t* type = bytes.data() + at + 4;
        if (first && std::memcmp(type, "IHDR", 4) != 0) {
            why = "damaged PNG (no header chunk)";
            return false;
        }
        first = false;
        // The checksum covers the type and the data but not the length field, hence length + 4
        // bytes from `type`; the stored value follows directly after them.
        if (::crc32(0, type, length + 4) != be32(type + 4 + length)) {
            why = "damaged PNG (checksum of a '" +
                  std::string(reinterpret_cast<const char*>(type), 4) + "' chunk)";
            return false;
        }
        // The walk succeeds only on reaching the end chunk. Bytes after it are not looked at.
        if (std::memcmp(type, "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    // Reached when a chunk claims more bytes than remain, or when fewer than 12 are left before an
    // end chunk was seen, as in a file holding nothing but the signature.
    why = "damaged or truncated PNG";
    return false;
}

}  // namespace

// Returns the picture as an ARGB8888 surface that the caller owns, or null with the reason in
// `why`. The checks run from cheap to costly and each relies on the ones before it: signature,
// chunks, header size, dimensions, then decoding.
SurfacePtr decodePicture(std::span<const std::uint8_t> bytes, std::string& why) {
    if (bytes.empty()) {
        why = "empty picture";
        return nullptr;
    }
    // Pictures are PNG, as their names say: other bytes never reach a decoder that guesses the
    // format from them (and may take gigabytes or fault on a stray header).
    static constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kPngSignature, 8) != 0) {
        why = "not a PNG picture";
        return nullptr;
    }
    if (!checkPng(bytes, why)) return nullptr;
    // The first chunk's length is at offset 8 and its data starts at 16. A header of exactly 13
    // bytes guarantees that the width at 16 and the height at 20 lie inside it.
    if (be32(bytes.data() + 8) != 13) {
        why = "damaged PNG (header chunk of the wrong size)";
        return nullptr;
    }
    // The header chunk comes first (checked above): its width and height are read before
    // decoding, so that a small file cannot ask for gigabytes of pixels.
    const std::uint32_t width = be32(bytes.data() + 16), height = be32(bytes.data() + 20);
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        why = "PNG of " + std::to_string(width) + " x " + std::to_string(height) +
              " pixels, beyond the " + std::to_string(kMaxPictureSide) + " x " +
              std::to_string(kMaxPictureSide) + " a picture may have";
        return nullptr;
    }
    // The stream reads straight from `bytes` without copying, so they must stay in place until the
    // decoder returns. The 1 in the load call makes SDL_image close the stream, on failure too.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* raw = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
    if (!raw) {
        why = std::string("cannot decode: ") + IMG_GetError();
        return nullptr;
    }
    SurfacePtr decoded(raw);
    // Palette, grey and RGB pictures all become one 32-bit layout here, so code that reads the
    // pixels has a single format to handle.
    SurfacePtr converted(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!converted) why = std::string("cannot convert: ") + SDL_GetError();
    return converted;
}

namespace {

// Sprite names come from scene data; they may name subfolders of sprites/ but never leave it.
bool safeSpriteName(std::string_view name) {
    // Besides absolute names, this refuses backslashes, which some systems take as separators, and
    // embedded NULs, which would cut the path short once it is passed on as a C string.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    size_t at = 0;
    // The comparison is <= so that a trailing slash is caught: for "a/" the second round starts at
    // 2, the size, and finds an empty part. "a/b" passes, while "a//b" and "../a" are refused.
    while (at <= name.size()) {
        size_t slash = name.find('/', at);
        std::string_view part =
            name.substr(at, slash == std::string_view::npos ? std::string_view::npos : slash - at);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        at = slash + 1;
    }
    return true;
}

// The picture file's bytes; nothing when there is no file of that name, `why` set when there is
// one that cannot be read.
std::optional<Bytes> readPicture(const std::filesystem::path& path, bool& exists,
                                 std::string& why) {
    std::string contents;
    const DataRead read = readDataFile(path, contents, why);
    // A file that is there but cannot be read counts as existing. load() then reports it instead
    // of moving on to a picture of the same name elsewhere.
    exists = read != DataRead::Missing;
    if (read != DataRead::Ok) return std::nullopt;
    return Bytes(contents.begin(), contents.end());
}

}  // namespace

SpriteStore& SpriteStore::instance() {
    static SpriteStore store;
    return store;
}

// This frees the surfaces, so pointers obtained from get() must not be used afterwards. Remembered
// misses go as well, and those names are looked up again.
void SpriteStore::clear() {
    m_cache.clear();
    m_folder.clear();
}

// The cache is keyed by name alone, so pictures and misses from one data folder would answer for
// another if it were not emptied. get() does not make this check itself; it has to be called when
// the folder may have changed.
void SpriteStore::followDataFolder() {
    std::filesystem::path folder = dataDir();
    if (folder == m_folder) return;
    m_cache.clear();
    m_folder = std::move(folder);
}

// Searches the two folders and then the hint package. `waitingForTips` comes back true only when
// nothing was found and the package is not loaded, which marks the miss as temporary for get().
SurfacePtr SpriteStore::load(const std::string& name, std::string& why, bool& waitingForTips) {
    waitingForTips = false;
    if (!safeSpriteName(name)) {
        why = "not a usable sprite name";
        return nullptr;
    }
    // The content's own sprites first, then the pictures the build draws from the levels.
    const std::filesystem::path file = dataDir() / "sprites" / (name + ".png");
    for (const std::filesystem::path& at : {file, dataDir() / "pictures" / (name + ".png")}) {
        bool exists = false;
        std::optional<Bytes> bytes = readPicture(at, exists, why);
        if (exists) {
            SurfacePtr s = bytes ? decodePicture(*bytes, why) : nullptr;
            if (!s) why = at.string() + ": " + why;
            return s;
        }
    }
    // The shared pointer held here keeps the package alive while the picture is decoded from its
    // bytes.
    std::shared_ptr<const ContentPackage> tips = ContentPackage::loaded(packagePath("tip"));
    if (tips && tips->has(name)) {
        SurfacePtr s = decodePicture(tips->view(name), why);
        if (!s) why = tips->file() + ": " + why;
        return s;
    }
    why = "no " + file.string() + " and no picture of that name in the hint package";
    if (!tips) {
        why += " (not loaded yet)";
        waitingForTips = true;
    }
    return nullptr;
}

// Returns a surface that the store keeps owning, or null. Misses are cached too, as entries
// without a surface, so a missing sprite costs one search and one log line instead of one per
// frame.
SDL_Surface* SpriteStore::get(std::string_view name) {
    if (name.empty()) return nullptr;
    auto it = m_cache.find(name);
    if (it != m_cache.end()) {
        if (!it->second.waitingForTips) return it->second.surface.get();
        // Until the package is loaded a waiting miss is answered from the cache, without touching
        // the disk or logging again. Once it has loaded, the entry is dropped and load() runs once
        // more; a second miss is then final until the cache is emptied.
        if (!ContentPackage::loaded(packagePath("tip"))) return nullptr;
        m_cache.erase(it);  // the hint package has come: look again
    }
    std::string why;
    std::string key(name);
    bool waiting = false;
    SurfacePtr s = load(key, why, waiting);
    if (!s) log::error("sprite '" + key + "': " + why + "; drawn as a placeholder");
    Entry entry{std::move(s), waiting};
    return m_cache.emplace(std::move(key), std::move(entry)).first->second.surface.get();
}

// Gives the size in the picture's own pixels. Asking for it loads and caches the picture, and a
// missing one yields nothing, not a zero size.
std::optional<Vec2> SpriteStore::size(std::string_view name) {
    SDL_Surface* s = get(name);
    if (!s) return std::nullopt;
    return Vec2{static_cast<float>(s->w), static_cast<float>(s->h)};
}

// --- UTF-8 ---------------------------------------------------------------------------------------

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        // n is the number of continuation bytes the lead byte announces: 0xE4 >> 4 is 14, so two
        // follow. A stray continuation byte (0x80 to 0xBF) matches none of the patterns and gives
        // -1.
        int n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the text is caught before its missing bytes are read: a
        // lone 0xE4 has i + n = 2 against a size of 1. Bad input costs one byte and one U+FFFD,
        // and decoding resumes at the very next byte.
        if (n < 0 || i + static_cast<size_t>(n) >= text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask removes the length marker from the lead byte, and each continuation byte then
        // adds six bits. E4 B8 AD gives 4, then 0x138, then 0x4E2D.
        char32_t c = n == 0 ? b : n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            auto cb = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((cb >> 6) != 2) {
                ok = false;
                break;
            }
            c = (c << 6) | (cb & 0x3F);
        }
        // Surrogates and values past U+10FFFF are not characters, so they are replaced as well.
        // appendUtf8 can therefore rely on values that fit four bytes.
        if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(n) + 1;
    }
    return out;
}

// The reverse of decodeUtf8: U+4E2D becomes E4 B8 AD. The value is not checked, so it must be at
// most U+10FFFF.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Characters in these ranges are tried in the CJK font first, even when the Latin font has a glyph
// for them; see fontFor.
bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) ||  // radicals, punctuation, kana, ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // hangul
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||  // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);  // extension ideographs
}

// --- fonts ---------------------------------------------------------------------------------------

namespace {

std::string listPaths(const std::vector<std::filesystem::path>& candidates) {
    std::string out;
    for (auto& p : candidates) out += (out.empty() ? "" : ", ") + p.string();
    return out;
}

// U+3000 is the full-width space of CJK text. The no-break space is left out, so it counts as text
// and keeps its room at the end of a line.
bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

}  // namespace

// Order is preference: a font in the data folder wins over the system's. The list is built when
// Fonts is constructed, so a data folder chosen later does not change it.
std::vector<std::filesystem::path> latinFontCandidates() {
    return {dataDir() / "fonts" / "DejaVuSans.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}
std::vector<std::filesystem::path> cjkFontCandidates() {
    return {dataDir() / "fonts" / "NotoSansCJK-Regular.ttc",
            "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
}

Fonts::Family::Family(std::string name, std::string package, std::string consequence,
                      std::vector<std::filesystem::path> candidates)
    : m_name(std::move(name)),
      m_package(std::move(package)),
      m_consequence(std::move(consequence)),
      m_candidates(std::move(candidates)) {}

Fonts::Family::~Family() {
    // TTF_Quit tears down the library the fonts belong to, so they may be closed only while it is
    // still running.
    if (!TTF_WasInit()) return;
    for (auto& [size, f] : m_sizes) TTF_CloseFont(f);
}

// m_next stays on the candidate that opened, so it names the file in use. While no size is open it
// is merely the next one to try, and an empty path is returned.
const std::filesystem::path& Fonts::Family::file() const {
    static const std::filesystem::path none;
    return !m_sizes.empty() && m_next < m_candidates.size() ? m_candidates[m_next] : none;
}

// Returns the font for a size and face, opened on first use and owned by the family, or null when
// no candidate works. m_next only moves forward, so a rejected file is not tried again, and
// m_exhausted keeps the closing error to one log line.
TTF_Font* Fonts::Family::at(int size, int face) {
    if (!TTF_WasInit()) return nullptr;
    auto it = m_sizes.find({face, size});
    if (it != m_sizes.end()) return it->second;
    std::error_code ec;
    while (!m_exhausted) {
        if (m_next >= m_candidates.size()) {
            m_exhausted = true;
            log::error(m_name + " not found or unusable (looked for " + listPaths(m_candidates) +
                       "): install " + m_package + "; " + m_consequence);
            break;
        }
        const std::filesystem::path& file = m_candidates[m_next];
        if (!std::filesystem::is_regular_file(file, ec)) {
            ++m_next;
            continue;
        }
        // Success leaves m_next on this file, so further sizes and faces come from the same one;
        // faceNamed and file() depend on that.
        if (TTF_Font* f = TTF_OpenFontIndex(file.c_str(), size, face)) {
            m_sizes[{face, size}] = f;
            return f;
        }
        // Only faces found by faceNamed are asked for: a face that does not open falls back to
        // the file's first one.
        if (face != 0) return at(size, 0);
        log::error("font " + file.string() + " cannot be opened: " + TTF_GetError() +
                   "; trying the next font file");
        // One file per family: sizes opened from the broken one go with it.
        for (auto& [key, f] : m_sizes) TTF_CloseFont(f);
        m_sizes.clear();
        // Face numbers belong to one file, so the names must be read afresh from the next one.
        m_faceNames.clear();
        ++m_next;
    }
    return nullptr;
}

// Gives the position of a named family inside the font collection, or 0, the first face, when
// there is no font or no such name. The names are read once by opening each face briefly, and kept
// until the file changes.
int Fonts::Family::faceNamed(std::string_view family) {
    constexpr int kProbeSize = 16;
    TTF_Font* first = at(kProbeSize);
    if (!first) return 0;
    if (m_faceNames.empty()) {
        // The clamp limits how many faces are opened, whatever number the file reports.
        const long faces = std::clamp<long>(TTF_FontFaces(first), 1, 64);
        const char* name = TTF_FontFaceFamilyName(first);
        m_faceNames.push_back(name ? name : "");
        for (long i = 1; i < faces; ++i) {
            // at() has just succeeded or answered from its cache, so m_next is in range and points
            // at the file `first` came from.
            TTF_Font* f = TTF_OpenFontIndex(m_candidates[m_next].c_str(), kProbeSize, i);
            const char* n = f ? TTF_FontFaceFamilyName(f) : nullptr;
            // A face that fails to open still gets an empty entry, because the position in this
            // list is the face number that is returned.
            m_faceNames.push_back(n ? n : "");
            if (f) TTF_CloseFont(f);
        }
    }
    for (size_t i = 0; i < m_faceNames.size(); ++i)
        if (m_faceNames[i] == family) return static_cast<int>(i);
    return 0;
}

Fonts::Fonts()
    : m_latin("font DejaVuSans.ttf", "fonts-dejavu-core", "texts are not drawn",
              latinFontCandidates()),
      m_cjk("CJK font NotoSansCJK-Regular.ttc", "fonts-noto-cjk",
            "Chinese and Japanese characters are drawn as boxes", cjkFontCandidates()) {}

Fonts::~Fonts() = default;

namespace {

/// The face of Noto Sans CJK that draws a language's own forms of the shared characters.
std::string_view cjkFamilyFor(std::string_view language) {
    if (language == "zh-Hans") return "Noto Sans CJK SC";
    if (language == "tw-Hans") return "Noto Sans CJK TC";
    // Every other language ends up here, English included, so stray CJK characters in such texts
    // take the Japanese forms.
    return "Noto Sans CJK JP";
}

/// The language tag that tailors the line-breaking rules.
const char* breakLanguageFor(std::string_view language) {
    if (language == "zh-Hans" || language == "tw-Hans") return "zh";
    if (language == "jap") return "ja";
    return "en";
}

}  // namespace

int Fonts::cjkFace(std::string_view language) {
    return m_cjk.faceNamed(cjkFamilyFor(language));
}

// Reports the family actually opened, not the one asked for: when the wanted face is absent this
// is the first face's name, and it is empty without a CJK font.
std::string Fonts::cjkFaceName(std::string_view language) {
    TTF_Font* f = m_cjk.at(16, cjkFace(language));
    const char* name = f ? TTF_FontFaceFamilyName(f) : nullptr;
    return name ? name : "";
}

TTF_Font* Fonts::fontFor(char32_t c, int size, int cjkFace) {
    TTF_Font* l = m_latin.at(size);
    // Everything below U+2E80 goes to the Latin font without checking for a glyph. Without a Latin
    // font nothing is drawn, CJK text included, which matches render() giving up in that case.
    if (c < 0x2E80 || !l) return l;
    // Above that limit a character outside the CJK ranges stays Latin if the glyph is there. The
    // rest try the CJK font and return to the Latin one, with its missing-glyph mark, when neither
    // has it.
    if (!isCjk(c) && TTF_GlyphIsProvided32(l, c)) return l;
    TTF_Font* k = m_cjk.at(size, cjkFace);
    return (k && TTF_GlyphIsProvided32(k, c)) ? k : l;
}

// Measures whole runs of one font instead of single characters, so kerning inside a run is
// counted. render() splits its lines by the same rule, which keeps widths and drawn text in step.
int Fonts::measure(const std::u32string& chars, const std::vector<TTF_Font*>& fontOf, size_t begin,
                   size_t end) {
    int total = 0;
    size_t i = begin;
    while (i < end) {
        size_t j = i;
        std::string run;
        while (j < end && fontOf[j] == fontOf[i]) appendUtf8(run, chars[j++]);
        int w = 0, h = 0;
        if (fontOf[i] && TTF_SizeUTF8(fontOf[i], run.c_str(), &w, &h) == 0) total += w;
        i = j;
    }
    return total;
}

// Returns half-open index ranges into `chars`, one per drawn line, without line ends or trailing
// blanks. Each paragraph yields at least one range: empty text gives one empty line, and "a\n"
// gives (0,1) and (2,2).
std::vector<std::pair<size_t, size_t>> Fonts::lineRanges(const std::u32string& chars,
                                                         const std::vector<TTF_Font*>& fontOf,
                                                         int wrapWidth, std::string_view language) {
    // The line-breaking library needs its tables set up before the first query; once per process
    // is enough for all Fonts objects.
    static std::once_flag breakTables;
    std::call_once(breakTables, [] { init_linebreak(); });
    struct Piece {  // the text between two break opportunities, or the blanks that end it
        size_t begin, end;
        bool space;
        int width;
    };
    std::vector<std::pair<size_t, size_t>> ranges;
    auto emit = [&](size_t begin, size_t end) {
        while (end > begin && isSpace(chars[end - 1])) --end;  // trailing spaces take no room
        ranges.emplace_back(begin, end);
    };
    std::vector<utf32_t> units;
    std::vector<char> breaks;
    size_t paragraph = 0;
    while (paragraph <= chars.size()) {
        size_t stop = chars.find(U'\n', paragraph);
        if (stop == std::u32string::npos) stop = chars.size();
        size_t end = stop;
        if (end > paragraph && chars[end - 1] == '\r') --end;
        // Where the paragraph may break, by the Unicode rules: breaks[k] tells whether a line may
        // end after character paragraph + k.
        const size_t n = end - paragraph;
        units.assign(chars.begin() + static_cast<std::ptrdiff_t>(paragraph),
                     chars.begin() + static_cast<std::ptrdiff_t>(end));
        breaks.assign(n, LINEBREAK_NOBREAK);
        if (n > 0) set_linebreaks_utf32(units.data(), n, breakLanguageFor(language), breaks.data());
        std::vector<Piece> pieces;
        // Cuts the paragraph at its break opportunities and splits the blanks off each segment.
        // "ab cd" may break after index 2, giving the text [0,2), the blank [2,3) and the text
        // [3,5).
        for (size_t i = paragraph; i < end;) {
            size_t j = i;
            while (j + 1 < end && breaks[j - paragraph] != LINEBREAK_ALLOWBREAK) ++j;
            const size_t segmentEnd = j + 1;
            size_t text = segmentEnd;
            while (text > i && isSpace(chars[text - 1])) --text;
            if (text > i) pieces.push_back({i, text, false, measure(chars, fontOf, i, text)});
            if (segmentEnd > text)
                pieces.push_back(
                    {text, segmentEnd, true, measure(chars, fontOf, text, segmentEnd)});
            i = segmentEnd;
        }
        if (pieces.empty()) {
            emit(paragraph, paragraph);
        } else {
            size_t lineBegin = pieces.front().begin;
            int width = 0;
            for (const Piece& piece : pieces) {
                // A wrap width of 0 or less means no wrapping. The width == 0 case lets a piece
                // wider than the line stand alone instead of emitting an empty line before it.
                // With a limit of 100 and pieces of 60, a blank of 5 and 50, the sum of 115 starts
                // a new line at the last piece.
                const bool fits = wrapWidth <= 0 || width + piece.width <= wrapWidth || width == 0;
                // Lines break only before a piece of text, that is at a break opportunity;
                // spaces at the end of a line take no room.
                if (!fits && !piece.space) {
                    emit(lineBegin, piece.begin);
                    lineBegin = piece.begin;
                    width = 0;
                }
                width += piece.width;
            }
            emit(lineBegin, end);
        }
        if (stop == chars.size()) break;
        paragraph = stop + 1;
    }
    return ranges;
}

// Fills two parallel arrays: fontOf[i] is the font for chars[i]. Line ends keep a null font, and
// tabs are replaced one for one so that the indices still match.
void Fonts::shape(std::string_view text, int pixelSize, std::string_view language,
                  std::u32string& chars, std::vector<TTF_Font*>& fontOf) {
    chars = decodeUtf8(text);
    const int face = cjkFace(language);
    fontOf.assign(chars.size(), nullptr);
    for (size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == '\t') chars[i] = ' ';
        if (chars[i] != '\n' && chars[i] != '\r') fontOf[i] = fontFor(chars[i], pixelSize, face);
    }
}

// Takes the same clamping, shaping and line breaking as render(), so it tells where render() would
// break the same text without drawing it.
std::vector<std::u32string> Fonts::layout(std::string_view text, int pixelSize, int wrapWidth,
                                          std::string_view language) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    std::u32string chars;
    std::vector<TTF_Font*> fontOf;
    shape(text, pixelSize, language, chars, fontOf);
    std::vector<std::u32string> lines;
    for (auto [begin, end] : lineRanges(chars, fontOf, wrapWidth, language))
        lines.push_back(chars.substr(begin, end - begin));
    return lines;
}

SurfacePtr Fonts::render(std::string_view text, int pixelSize, int wrapWidth,
                         TextAlignment alignment) {
    return render(text, pixelSize, wrapWidth, alignment, textLanguage());
}

SurfacePtr Fonts::render(std::string_view text, int pixelSize, int wrapWidth,
                         TextAlignment alignment, std::string_view language) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    TTF_Font* base = m_latin.at(pixelSize);
    // Empty text yields no surface, the same result as a missing font, so callers must expect null
    // for both.
    if (!base || text.empty()) return nullptr;

    struct Line {
        std::vector<Run> runs;
        int width = 0;
        int ascent = 0;
        int height = 0;
    };

    std::u32string chars;
    std::vector<TTF_Font*> fontOf;
    shape(text, pixelSize, language, chars, fontOf);

    std::vector<Line> lines;
    for (auto [begin, end] : lineRanges(chars, fontOf, wrapWidth, language)) {
        Line line;
        for (size_t i = begin; i < end;) {
            size_t j = i;
            Run run{fontOf[i], {}};
            while (j < end && fontOf[j] == fontOf[i]) appendUtf8(run.utf8, chars[j++]);
            line.runs.push_back(std::move(run));
            i = j;
        }
        line.width = measure(chars, fontOf, begin, end);
        // Starting from the Latin font gives an empty line its normal height. Taller fonts in the
        // line then raise ascent and height, so mixed runs fit and share one baseline.
        line.ascent = TTF_FontAscent(base);
        line.height = TTF_FontLineSkip(base);
        for (auto& r : line.runs) {
            line.ascent = std::max(line.ascent, TTF_FontAscent(r.font));
            line.height = std::max(line.height, TTF_FontLineSkip(r.font));
        }
        lines.push_back(std::move(line));
    }

    // The picture is at least as wide as the wrap width, so centred and right-aligned lines are
    // placed within the whole text box and not within the longest line.
    int width = std::max(wrapWidth, 1);
    int height = 0;
    for (auto& l : lines) {
        width = std::max(width, l.width);
        height += l.height;
    }
    // The caps bound the memory to 8192 x 8192 x 4 bytes, 256 MiB; whatever lies beyond is clipped
    // by the blits.
    width = std::min(width, 8192);
    height = std::clamp(height, 1, 8192);
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!out) return nullptr;
    SDL_FillRect(out.get(), nullptr, 0);
    // The alignments run in rows of three, so the remainder is the horizontal place: 4 % 3 = 1 is
    // centred. The row, the vertical part, has no effect in this method.
    int column = static_cast<int>(alignment) % 3;  // left, centre, right
    int y = 0;
    // White glyphs take on any colour when multiplied by it at drawing time, so the picture need
    // not depend on the text's colour.
    SDL_Color white{255, 255, 255, 255};
    for (auto& l : lines) {
        // For a line of 120 in a width of 200 the start is 0, 40 or 80.
        int x = column == 0 ? 0 : column == 1 ? (width - l.width) / 2 : width - l.width;
        for (auto& r : l.runs) {
            if (r.utf8.empty() || !r.font) continue;
            SurfacePtr piece(TTF_RenderUTF8_Blended(r.font, r.utf8.c_str(), white));
            if (!piece) continue;
            // Runs do not overlap, so copying (not blending) keeps the glyphs' straight alpha.
            SDL_SetSurfaceBlendMode(piece.get(), SDL_BLENDMODE_NONE);
            // Each piece has its own ascent above the baseline, so a run with a smaller one is
            // moved down by the difference: a line ascent of 18 and a run ascent of 15 give 3
            // pixels.
            SDL_Rect at{x, y + l.ascent - TTF_FontAscent(r.font), piece->w, piece->h};
            SDL_BlitSurface(piece.get(), nullptr, out.get(), &at);
            // SDL_BlitSurface writes the clipped rectangle back into `at`, so the next start is
            // taken from the piece's own width.
            x += piece->w;
        }
        y += l.height;
    }
    return out;
}

}  // namespace rt::sdl
