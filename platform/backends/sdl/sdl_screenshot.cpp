// Drawing without a window: the offscreen renderer, screenshots and the screenshot mode.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/desktop.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/widgets.h"
#include "scene_renderer.h"

namespace rt {

// Draws a world with SDL's software renderer into a surface in memory, whose pixels can then be
// read or saved as a PNG. Impl owns the surface, the renderer and the scene drawn through them; if
// setting them up fails, m_impl stays null and drawing does nothing, while reads and saves give 0,
// an empty list or false. The screenshot mode first steps the world headlessly, then draws and
// saves the picture.
struct OffscreenRenderer::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<sdl::SceneRenderer> scene;
    ~Impl() {
        // The scene was built on the renderer and the renderer draws into the surface, so they are
        // released in that order.
        scene.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

OffscreenRenderer::OffscreenRenderer(int width, int height)
    : m_width(std::clamp(width, 1, 16384)), m_height(std::clamp(height, 1, 16384)) {
    auto impl = std::make_unique<Impl>();
    impl->surface =
        SDL_CreateRGBSurfaceWithFormat(0, m_width, m_height, 32, SDL_PIXELFORMAT_ARGB8888);
    // Without a surface the renderer stays null too, so the one check below covers both failures.
    if (impl->surface) impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
    if (!impl->renderer) {
        log::error(std::string("cannot draw offscreen: ") + SDL_GetError());
        return;
    }
    impl->scene = std::make_unique<sdl::SceneRenderer>(impl->renderer, impl->surface);
    m_impl = std::move(impl);
}

OffscreenRenderer::~OffscreenRenderer() = default;

void OffscreenRenderer::draw(World& world) {
    if (!m_impl) return;
    sdl::installScreen(world, m_width, m_height);
    sdl::installSpriteSizes();
    m_impl->scene->draw(world);
    // SDL may queue drawing commands; presenting runs them, so the surface holds the finished
    // picture before anyone reads it.
    SDL_RenderPresent(m_impl->renderer);
}

// Outside the picture the result is 0, which a fully transparent black pixel gives as well.
std::uint32_t OffscreenRenderer::pixel(int x, int y) const {
    if (!m_impl || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    SDL_Surface* s = m_impl->surface;
    // pitch is the row length in bytes and may include padding, so the row is found before the
    // cast to pixels.
    auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    return reinterpret_cast<const Uint32*>(row)[x];
}

std::vector<std::uint32_t> OffscreenRenderer::pixels() const {
    std::vector<std::uint32_t> out;
    if (!m_impl) return out;
    SDL_Surface* s = m_impl->surface;
    out.resize(std::size_t(m_width) * std::size_t(m_height));
    for (int y = 0; y < m_height; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        // Rows are packed without padding: pixel (x, y) lands at y * m_width + x.
        std::copy(row, row + m_width, out.begin() + std::ptrdiff_t(y) * m_width);
    }
    return out;
}

bool OffscreenRenderer::save(const std::filesystem::path& path) const {
    if (!m_impl) return false;
    if (IMG_SavePNG(m_impl->surface, path.c_str()) != 0) {
        log::error("screenshot " + path.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

bool renderScreenshot(World& world, int width, int height, const std::filesystem::path& path) {
    OffscreenRenderer offscreen(width, height);
    if (!offscreen.ok()) return false;
    // Drawn as the window shows the moment once it has held still: its pictures settled.
    for (int i = 0; i < sdl::kStillFrames; ++i) offscreen.draw(world);
    return offscreen.save(path);
}

int runScreenshotMode(World& world, const DesktopOptions& options,
                      const std::function<void()>& beforeEachFrame) {
    int w = options.windowWidth > 0 ? options.windowWidth : kDefaultWindowWidth;
    int h = options.windowHeight > 0 ? options.windowHeight : kDefaultWindowHeight;
    sdl::installScreen(world, w, h);
    sdl::installSpriteSizes();
    if (!world.findSystem<Input>()) world.addSystem(std::make_unique<Input>(world));
    AudioSystem::ensure(world);
    registerPlatformComponents();
    HeadlessRunner runner(world);
    int frames = options.screenshotFrames;
    // Seconds override the frame count, rounded up to whole frames: at 0.02 s a frame, 0.51 s
    // gives 26. Subtracting 1e-6 keeps a quotient such as 25.0000001 at 25.
    if (options.screenshotSeconds > 0)
        frames = std::max(
            1,
            static_cast<int>(std::ceil(options.screenshotSeconds / runner.frameSeconds() - 1e-6)));
    for (int i = 0; i < frames; ++i) {
        if (beforeEachFrame) beforeEachFrame();
        runner.frames(1);
    }
    if (!renderScreenshot(world, w, h, options.screenshotPath)) return 1;
    log::info("screenshot " + options.screenshotPath.string() + " (" + std::to_string(w) + "x" +
              std::to_string(h) + ")");
    return 0;
}

}  // namespace rt
