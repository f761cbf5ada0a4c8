// What the SDL drawing reads from disk: sprite pictures and fonts, each found and decoded once,
// and the text layout that turns UTF-8 into a picture.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/content.h"
#include "platform/math.h"
#include "platform/widgets.h"

namespace rt::sdl {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

/// Starts SDL_image (PNG) and SDL_ttf for as long as one of these lives.
class Libraries {
public:
    Libraries();
    ~Libraries();
    Libraries(const Libraries&) = delete;
    Libraries& operator=(const Libraries&) = delete;
    bool fontsReady() const { return m_ttf; }

private:
    bool m_ttf = false;
};

/// Sprite pictures by name: "<data folder>/sprites/<name>.png" first, then the pictures drawn by
/// the build ("<data folder>/pictures/<name>.png", the endings book's), then the pictures of the
/// hint package ("7-3") that the game has loaded (never opened a second time here). A sprite that
/// is missing or does not decode is logged once, naming it, and is then drawn as a placeholder;
/// a name that only the hint package can hold is looked up again once the package has loaded.
class SpriteStore {
public:
    static SpriteStore& instance();

    /// The picture in ARGB8888, or nullptr when there is none of that name.
    SDL_Surface* get(std::string_view name);
    /// The picture's size in pixels; nothing when there is none.
    std::optional<Vec2> size(std::string_view name);
    /// Forgets every picture when the data folder has changed since they were read; called once
    /// per drawn frame.
    void followDataFolder();
    /// Forgets every picture.
    void clear();

private:
    struct Entry {
        SurfacePtr surface;           // null for names that failed
        bool waitingForTips = false;  // failed while the hint package was not loaded yet
    };
    SurfacePtr load(const std::string& name, std::string& why, bool& waitingForTips);

    std::map<std::string, Entry, std::less<>> m_cache;
    std::filesystem::path m_folder;  // the data folder the pictures came from
};

/// The widest and tallest picture the game decodes: the design screen and its hint pictures fit
/// well inside; a larger one would cost hundreds of megabytes of pixels.
constexpr std::uint32_t kMaxPictureSide = 4096;

/// Decodes PNG bytes (no other format) of at most kMaxPictureSide pixels a side into an ARGB8888
/// surface; null with `why` set.
SurfacePtr decodePicture(std::span<const std::uint8_t> bytes, std::string& why);

/// The two font families: DejaVu Sans for Latin text, Noto Sans CJK for Chinese and Japanese
/// characters, each opened per pixel size on first use. Each family has a list of font files,
/// the data folder's fonts/ first, then Debian's font packages: a file that is missing is passed
/// over, one that cannot be opened is one error line naming it and the next file is tried. When
/// no file of a family serves, one error line says what to install.
class Fonts {
public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    /// Lays out `text` (UTF-8; "\n" breaks lines; lines wrap at `wrapWidth` pixels when it is
    /// above zero) at `pixelSize` and renders it white on transparent, in the interface's text
    /// language (`rt::textLanguage()`). Null when no font can be opened or the text is empty.
    SurfacePtr render(std::string_view text, int pixelSize, int wrapWidth, TextAlignment alignment);
    /// The same in the language `language` (a game language code; any other draws as English).
    SurfacePtr render(std::string_view text, int pixelSize, int wrapWidth, TextAlignment alignment,
                      std::string_view language);
    /// The lines `render` draws for `text`, trailing blanks removed. Lines wrap only where the
    /// Unicode line-breaking rules (UAX #14, by libunibreak) allow it, so closing punctuation such
    /// as "。" never starts a line; a piece wider than the wrap width stays whole on its own line.
    std::vector<std::u32string> layout(std::string_view text, int pixelSize, int wrapWidth,
                                       std::string_view language);
    /// The family name of the CJK face that texts in `language` use ("Noto Sans CJK SC" for
    /// "zh-Hans", "... TC" for "tw-Hans", "... JP" otherwise); empty when no CJK font opens.
    std::string cjkFaceName(std::string_view language);

    /// The font file in use for each family; empty when none could be opened yet.
    const std::filesystem::path& latinFile() const { return m_latin.file(); }
    const std::filesystem::path& cjkFile() const { return m_cjk.file(); }

private:
    /// One family: its candidate files and the fonts opened per pixel size from the one in use.
    class Family {
    public:
        Family(std::string name, std::string package, std::string consequence,
               std::vector<std::filesystem::path> candidates);
        ~Family();
        /// The font at `size` from face `face` of the file in use (0 for a file of one face),
        /// or nullptr when no candidate file can be opened.
        TTF_Font* at(int size, int face = 0);
        const std::filesystem::path& file() const;
        /// The index of the face whose family name is `family` in the file in use; 0 when the
        /// file has no such face.
        int faceNamed(std::string_view family);

    private:
        std::string m_name, m_package, m_consequence;
        std::vector<std::filesystem::path> m_candidates;
        std::size_t m_next = 0;  // the candidate in use (or to try next)
        bool m_exhausted = false;
        std::map<std::pair<int, int>, TTF_Font*> m_sizes;  // by (face, size)
        std::vector<std::string> m_faceNames;              // of the file in use, read on first need
    };
    struct Run {
        TTF_Font* font;
        std::string utf8;
    };
    TTF_Font* fontFor(char32_t c, int size, int cjkFace);
    /// Decodes `text` (tabs drawn as blanks) into `chars` and picks the font of each character
    /// for `language`; line breaks get no font.
    void shape(std::string_view text, int pixelSize, std::string_view language,
               std::u32string& chars, std::vector<TTF_Font*>& fontOf);
    /// The width in pixels of chars[begin, end) drawn with the fonts `fontOf`.
    static int measure(const std::u32string& chars, const std::vector<TTF_Font*>& fontOf,
                       size_t begin, size_t end);
    /// The lines of `chars` as [begin, end) ranges, trailing blanks left out.
    std::vector<std::pair<size_t, size_t>> lineRanges(const std::u32string& chars,
                                                      const std::vector<TTF_Font*>& fontOf,
                                                      int wrapWidth, std::string_view language);
    /// The CJK face for texts in `language`.
    int cjkFace(std::string_view language);

    Family m_latin, m_cjk;
};

/// The font files looked for, in order: the data folder's fonts/ first, then Debian's packages.
std::vector<std::filesystem::path> latinFontCandidates();
std::vector<std::filesystem::path> cjkFontCandidates();

/// Decodes UTF-8, replacing malformed bytes with U+FFFD.
std::u32string decodeUtf8(std::string_view text);
void appendUtf8(std::string& out, char32_t c);
/// Chinese, Japanese and full-width characters: drawn with the CJK font.
bool isCjk(char32_t c);

}  // namespace rt::sdl
