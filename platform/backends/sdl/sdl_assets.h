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

/// Sprite pictures by name: "<data folder>/sprites/<name>.png" first, then the pictures of the
/// hint package ("7-3"). A sprite that is missing or does not decode is logged once, naming it,
/// and is then drawn as a placeholder.
class SpriteStore {
public:
    static SpriteStore& instance();

    /// The picture in ARGB8888, or nullptr when there is none of that name.
    SDL_Surface* get(std::string_view name);
    /// The picture's size in pixels; nothing when there is none.
    std::optional<Vec2> size(std::string_view name);
    /// Forgets every picture and the hint package (the data folder may have changed).
    void clear();

private:
    SurfacePtr load(const std::string& name, std::string& why);

    std::map<std::string, SurfacePtr, std::less<>> m_cache;  // null for names that failed
    std::shared_ptr<const ContentPackage> m_tips;
    bool m_tipsTried = false;
    std::string m_tipsError;
};

/// Decodes PNG (or any SDL_image format) bytes into an ARGB8888 surface; null with `why` set.
SurfacePtr decodePicture(std::span<const std::uint8_t> bytes, std::string& why);

/// The two font families: DejaVu Sans for Latin text, Noto Sans CJK for Chinese and Japanese
/// characters, each opened per pixel size on first use. A missing font file is one error line
/// naming it and what to install.
class Fonts {
public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    /// Lays out `text` (UTF-8; "\n" breaks lines; lines wrap at `wrapWidth` pixels when it is
    /// above zero) at `pixelSize` and renders it white on transparent. Null when no font can
    /// be opened or the text is empty.
    SurfacePtr render(std::string_view text, int pixelSize, int wrapWidth, TextAlignment alignment);

    /// Where the font files were looked for; empty paths when not found.
    const std::filesystem::path& latinFile() const { return m_latinFile; }
    const std::filesystem::path& cjkFile() const { return m_cjkFile; }

private:
    struct Run {
        TTF_Font* font;
        std::string utf8;
    };
    TTF_Font* latin(int size);
    TTF_Font* cjk(int size);
    TTF_Font* fontFor(char32_t c, int size);

    std::filesystem::path m_latinFile, m_cjkFile;
    std::map<int, TTF_Font*> m_latin, m_cjk;
    bool m_cjkReported = false;
};

/// Finds the fonts at run time: the data folder's fonts/ first, then Debian's font packages.
std::filesystem::path findLatinFont();
std::filesystem::path findCjkFont();

/// Decodes UTF-8, replacing malformed bytes with U+FFFD.
std::u32string decodeUtf8(std::string_view text);
void appendUtf8(std::string& out, char32_t c);
/// Chinese, Japanese and full-width characters: drawn with the CJK font and breakable anywhere.
bool isCjk(char32_t c);

}  // namespace rt::sdl
