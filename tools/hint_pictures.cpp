// Placeholder hint pictures: a coloured card with the level, the step number and the step's name,
// rendered with SDL2_ttf and encoded with SDL2_image.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <memory>
#include <system_error>

#include "make_content.h"

namespace tools {

namespace {

// Draws one small card per hint step and returns it as PNG bytes held in memory. The constructor
// starts SDL_ttf and SDL_image and opens one font file at two sizes; painting relies on both fonts
// being open, and closing releases them together with the two libraries. Failures are thrown as
// BuildError, so a caller gets either a finished picture or an exception.
constexpr int kWidth = 256;
constexpr int kHeight = 192;
constexpr int kMargin = 12;

// Lets a unique_ptr own a surface, so the card and each rendered text line are freed even when a
// throw leaves the painting halfway.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

std::string sdlError(const std::string& what) {
    return what + ": " + SDL_GetError();
}

// A light background hue per level, so that neighbouring levels look different.
SDL_Color levelColour(int level) {
    // Example: level 1 gives hue 137.508, sector 2, so g = 0.35 and b = x, about 0.102; with the
    // light added the colour is about (153, 242, 179).
    const double hue = std::fmod(level * 137.508, 360.0);  // golden angle steps
    const double c = 0.35, x = c * (1 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    switch (int(hue / 60.0)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    // The largest channel is 0.35 + 0.6 = 0.95, which scales to 242 and so fits a Uint8.
    const double light = 0.6;
    return {Uint8((r + light) * 255), Uint8((g + light) * 255), Uint8((b + light) * 255), 255};
}

}  // namespace

struct HintPainter::Fonts {
    TTF_Font* title = nullptr;
    TTF_Font* body = nullptr;
};

HintPainter::HintPainter(const std::filesystem::path& fontFile) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fontFile, ec))
        throw BuildError("font " + fontFile.string() +
                         " not found: install the Debian package fonts-dejavu-core "
                         "(scripts/setup.sh) or point GAME_HINT_FONT at a TrueType font");
    if (TTF_Init() != 0) throw BuildError(sdlError("cannot start SDL_ttf"));
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        TTF_Quit();
        throw BuildError(sdlError("cannot start SDL_image's PNG support"));
    }
    // From here on close() can undo everything; before this it would see a null m_fonts and do
    // nothing, which is why the branch above calls TTF_Quit itself.
    m_fonts = new Fonts;
    m_fonts->title = TTF_OpenFont(fontFile.c_str(), 26);
    m_fonts->body = TTF_OpenFont(fontFile.c_str(), 17);
    if (!m_fonts->title || !m_fonts->body) {
        // The message is built before close(), whose library calls could replace SDL's error text.
        // The explicit close() is needed because a constructor that throws never gets its
        // destructor run.
        std::string message = sdlError("cannot open font " + fontFile.string());
        close();
        throw BuildError(message);
    }
}

HintPainter::~HintPainter() {
    close();
}

// Fonts are closed before TTF_Quit, while the library is still running. Resetting m_fonts makes a
// second call harmless, so each library is quit once per successful start.
void HintPainter::close() {
    if (m_fonts) {
        if (m_fonts->title) TTF_CloseFont(m_fonts->title);
        if (m_fonts->body) TTF_CloseFont(m_fonts->body);
        delete m_fonts;
        m_fonts = nullptr;
        IMG_Quit();
        TTF_Quit();
    }
}

rt::Bytes HintPainter::paint(int level, int step, int stepCount,
                             const std::vector<std::string>& names) {
    Surface card(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32));
    if (!card) throw BuildError(sdlError("cannot make a picture surface"));
    const SDL_Color bg = levelColour(level);
    const Uint32 border = SDL_MapRGBA(card->format, 60, 60, 60, 255);
    SDL_FillRect(card.get(), nullptr, border);
    SDL_Rect inner{3, 3, kWidth - 6, kHeight - 6};
    SDL_FillRect(card.get(), &inner, SDL_MapRGBA(card->format, bg.r, bg.g, bg.b, 255));

    const SDL_Color ink{30, 30, 30, 255};
    int y = kMargin;
    // Draws one centred text and moves y below it, so the order of the calls is the order on the
    // card. Text 100 pixels wide starts at x = (256 - 100) / 2 = 78.
    auto draw = [&](TTF_Font* font, const std::string& text, bool wrap) {
        Surface line(
            wrap ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), ink, kWidth - 2 * kMargin)
                 : TTF_RenderUTF8_Blended(font, text.c_str(), ink));
        if (!line) throw BuildError(sdlError("cannot render '" + text + "'"));
        SDL_Rect at{(kWidth - line->w) / 2, y, line->w, line->h};
        if (SDL_BlitSurface(line.get(), nullptr, card.get(), &at) != 0)
            throw BuildError(sdlError("cannot draw '" + text + "'"));
        y += line->h + 6;
    };
    draw(m_fonts->title, "Level " + std::to_string(level), false);
    draw(m_fonts->body, "Step " + std::to_string(step) + " of " + std::to_string(stepCount), false);
    y += 10;
    std::string label;
    // Several names for one step are joined as alternatives: "key" and "coin" become "key or
    // coin".
    for (const std::string& n : names) label += (label.empty() ? "" : " or ") + n;
    draw(m_fonts->body, label, true);

    // Room for any PNG of this size: raw pixels plus generous slack for headers.
    std::vector<std::uint8_t> buffer(std::size_t(kWidth * kHeight * 4 * 2 + 65536));
    // The stream writes into the fixed buffer and cannot grow it.
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    if (!out) throw BuildError(sdlError("cannot open a memory stream"));
    // The 0 keeps the stream open after saving, because its position is still needed to learn the
    // PNG's length; it must therefore be closed by hand on both paths.
    if (IMG_SavePNG_RW(card.get(), out, 0) != 0) {
        SDL_RWclose(out);
        throw BuildError(sdlError("cannot encode the picture " + std::to_string(level) + "-" +
                                  std::to_string(step)));
    }
    const Sint64 size = SDL_RWtell(out);
    SDL_RWclose(out);
    if (size <= 0)
        throw BuildError("empty PNG for " + std::to_string(level) + "-" + std::to_string(step));
    buffer.resize(std::size_t(size));
    return buffer;
}

}  // namespace tools
