// Reading back the pictures that the software renderer writes, and what the screenshot tests of
// the real main scene share: the scene on a fresh store and a level started on it.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/bootstrap.h"
#include "app/walkthrough.h"
#include "platform/store.h"
#include "platform/world.h"

namespace testing_support {

struct Rgb {
    int r, g, b;
};

/// Reads back a screenshot.
class Picture {
public:
    explicit Picture(const std::filesystem::path& path) {
        SDL_Surface* raw = IMG_Load(path.c_str());
        if (raw) m_surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
    }
    ~Picture() { SDL_FreeSurface(m_surface); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool ok() const { return m_surface != nullptr; }
    int width() const { return m_surface->w; }
    int height() const { return m_surface->h; }
    /// The pixel at (x, y) counted from the top-left corner.
    Rgb at(int x, int y) const {
        auto* row = static_cast<const Uint8*>(m_surface->pixels) + y * m_surface->pitch;
        Uint32 p = reinterpret_cast<const Uint32*>(row)[x];
        return {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
    }

private:
    SDL_Surface* m_surface = nullptr;
};

/// The pixel at (x, y) from the top-left corner of a PNG file; (-1, -1, -1) when it cannot be
/// read.
inline Rgb pixelAt(const std::filesystem::path& file, int x, int y) {
    Picture p(file);
    return p.ok() ? p.at(x, y) : Rgb{-1, -1, -1};
}

/// Whether each channel of `got` is within `tolerance` of `want`.
inline ::testing::AssertionResult near(Rgb got, Rgb want, int tolerance = 6) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << got.r << ", " << got.g << ", " << got.b << "), wanted (" << want.r
           << ", " << want.g << ", " << want.b << ")";
}

/// Writes a PNG of `w` x `h` pixels all of the colour `argb`.
inline void writeSolidPicture(const std::filesystem::path& file, int w, int h, Uint32 argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
    SDL_FreeSurface(s);
}

/// The real main scene of the build's data folder on a fresh in-memory store; null, and the
/// reason in `error`, when it does not load.
inline std::unique_ptr<rt::World> mainScene(std::string* error) {
    game::GameOptions options;
    options.dataDir = std::filesystem::path(GAME_BINARY_DIR) / "data";
    options.store = std::make_shared<rt::MemoryStore>();
    return game::makeWorld(options, error);
}

/// Plays `script` to its end in frames of 1/60 s, as the game plays its start-up lines; a
/// million frames at the most. The start waits for background loads, which take real time.
inline void playOut(game::Walkthrough& script, rt::World& world) {
    for (int frame = 0; frame < 1000000 && script.step(world); ++frame) world.step(1.0 / 60);
}

}  // namespace testing_support
