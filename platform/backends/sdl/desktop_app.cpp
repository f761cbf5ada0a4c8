// The desktop window: events into the input queue, the frame loop in real time, drawing.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/desktop.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/widgets.h"
#include "scene_renderer.h"

namespace rt {

// --- options -------------------------------------------------------------------------------------

std::optional<std::pair<int, int>> parseWindowSize(std::string_view text) {
    size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto number = [](std::string_view s, int& out) {
        if (s.empty()) return false;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && end == s.data() + s.size() && out > 0 && out <= 16384;
    };
    int w = 0, h = 0;
    if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return std::nullopt;
    return std::pair{w, h};
}

std::pair<int, int> fitWindowSize(int width, int height, int usableWidth, int usableHeight) {
    // Room for the window's title bar, which the usable area does not leave out.
    constexpr int kTitleBar = 60;
    const int roomW = std::max(1, usableWidth);
    const int roomH = std::max(1, usableHeight - kTitleBar);
    if (width <= roomW && height <= roomH) return {width, height};
    const double scale = std::min(double(roomW) / width, double(roomH) / height);
    return {std::max(1, int(width * scale)), std::max(1, int(height * scale))};
}

// --- shared set-up -------------------------------------------------------------------------------

namespace sdl {

Screen& installScreen(World& world, int width, int height) {
    Screen* screen = world.findSystem<Screen>();
    if (!screen) screen = &world.addSystem(std::make_unique<Screen>(width, height));
    screen->setSize(width, height);
    return *screen;
}

void installSpriteSizes() {
    Image::setSpriteSizeLookup(
        [](std::string_view name) { return SpriteStore::instance().size(name); });
}

}  // namespace sdl

namespace {
using sdl::installScreen;
using sdl::installSpriteSizes;

std::optional<Key> mapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (k - SDLK_0));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        default:
            return std::nullopt;
    }
}

}  // namespace

// --- the window ----------------------------------------------------------------------------------

struct DesktopApp::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<sdl::SceneRenderer> scene;
    bool videoStarted = false;
    Uint64 lastCounter = 0;
    bool stepped = false;   // whether a world step has run since the window opened
    bool software = false;  // the renderer draws into the window's surface
    // The one pointer: the mouse, or the first finger down while no other finger is down.
    bool mouseDown = false;
    bool fingerDown = false;
    SDL_FingerID finger = 0;
    // The app's state as a phone would see it: in the background (minimized or hidden), and
    // whether the game has been told it is paused. A window that only lost the focus is still
    // in the foreground: the game runs on.
    bool background = false;
    bool pauseSent = false;
    bool firstFrameLogged = false;
    // The screen the game was fitted to when the window opened. It keeps that size: a window
    // resized later (by the player, or by a window manager that fills the display) shows the same
    // picture scaled to fit, with bars beside or above it, and the pointer is mapped back.
    int screenW = 0, screenH = 0;
    // Drawing at the fitted size while the window has another one: the picture is drawn with the
    // software renderer into `frame`, then copied scaled into the window.
    SDL_Surface* frame = nullptr;
    SDL_Renderer* frameRenderer = nullptr;
    std::unique_ptr<sdl::SceneRenderer> frameScene;
    SDL_Texture* frameTexture = nullptr;

    /// Draws the world at the fitted size and copies it into `picture` of the window's output.
    void drawScaled(World& world, const SDL_Rect& picture);

    ~Impl() {
        frameScene.reset();
        if (frameTexture) SDL_DestroyTexture(frameTexture);
        if (frameRenderer) SDL_DestroyRenderer(frameRenderer);
        if (frame) SDL_FreeSurface(frame);
        scene.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

void DesktopApp::Impl::drawScaled(World& world, const SDL_Rect& picture) {
    Impl& s = *this;
    if (!s.frame) {
        s.frame =
            SDL_CreateRGBSurfaceWithFormat(0, s.screenW, s.screenH, 32, SDL_PIXELFORMAT_ARGB8888);
        s.frameRenderer = s.frame ? SDL_CreateSoftwareRenderer(s.frame) : nullptr;
        s.frameTexture = s.frameRenderer
                             ? SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STREAMING, s.screenW, s.screenH)
                             : nullptr;
        if (s.frameTexture) {
            s.frameScene = std::make_unique<sdl::SceneRenderer>(s.frameRenderer, s.frame);
        } else {
            log::error(std::string("cannot draw the game scaled into the resized window: ") +
                       SDL_GetError());
        }
    }
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    if (!s.frameScene) return;
    s.frameScene->draw(world);
    SDL_RenderPresent(s.frameRenderer);
    SDL_UpdateTexture(s.frameTexture, nullptr, s.frame->pixels, s.frame->pitch);
    SDL_RenderCopy(s.renderer, s.frameTexture, nullptr, &picture);
}

DesktopApp::DesktopApp(World& world, DesktopOptions options)
    : m_world(world), m_options(std::move(options)), m_impl(std::make_unique<Impl>()) {}

DesktopApp::~DesktopApp() = default;

int DesktopApp::width() const {
    return Screen::of(m_world).width();
}
int DesktopApp::height() const {
    return Screen::of(m_world).height();
}

bool DesktopApp::open() {
    if (m_impl->window) return true;
    // Touch and mouse each arrive once, as themselves: the backend turns both into the pointer.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Started once per app: a second open() after a failed one must not add a reference that the
    // destructor never gives back.
    if (!m_impl->videoStarted && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::info(std::string("SDL video: ") + SDL_GetError());
        m_error = "no display found: set DISPLAY or run with --headless";
        log::error(m_error);
        return false;
    }
    m_impl->videoStarted = true;
    // Without a display SDL falls back to drivers that draw nowhere; a person would see nothing.
    // They count as a display only when asked for by name (tests do).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    bool invisible =
        driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (invisible && !(wanted && SDL_strcmp(wanted, driver) == 0)) {
        // Given back at once: a running video subsystem keeps its driver for later windows.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_impl->videoStarted = false;
        m_error = "no display found: set DISPLAY or run with --headless";
        log::error(m_error);
        return false;
    }

    int w = m_options.windowWidth, h = m_options.windowHeight;
    if (w <= 0 || h <= 0) {
        w = kDefaultWindowWidth;
        h = kDefaultWindowHeight;
    }
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        auto [fw, fh] = fitWindowSize(w, h, usable.w, usable.h);
        if (fw != w || fh != h)
            log::info("window " + std::to_string(w) + "x" + std::to_string(h) + " fitted to " +
                      std::to_string(fw) + "x" + std::to_string(fh) + " on a display of " +
                      std::to_string(usable.w) + "x" + std::to_string(usable.h));
        w = fw;
        h = fh;
    }
    m_impl->window = SDL_CreateWindow(m_options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
    if (!m_impl->window) {
        m_error = std::string("cannot open a window: ") + SDL_GetError();
        log::error(m_error);
        return false;
    }
    m_impl->renderer = SDL_CreateRenderer(m_impl->window, -1,
                                          SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!m_impl->renderer)
        m_impl->renderer = SDL_CreateRenderer(m_impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_impl->renderer) {
        m_error = std::string("cannot draw in the window: ") + SDL_GetError();
        log::error(m_error);
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_impl->renderer, &info) == 0) {
        m_impl->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        log::info(std::string("window ") + std::to_string(w) + "x" + std::to_string(h) +
                  ", renderer " + info.name);
    }
    m_impl->scene = std::make_unique<sdl::SceneRenderer>(m_impl->renderer);
    installSpriteSizes();

    int ow = w, oh = h;
    SDL_GetRendererOutputSize(m_impl->renderer, &ow, &oh);
    installScreen(m_world, ow, oh);
    m_impl->screenW = std::max(1, ow);
    m_impl->screenH = std::max(1, oh);
    if (!m_world.findSystem<Input>()) m_world.addSystem(std::make_unique<Input>(m_world));
    if (!m_world.findSystem<AudioSystem>())
        m_world.addSystem(std::make_unique<AudioSystem>(m_world, createDesktopAudioDevice()));
    registerPlatformComponents();
    registerAudioTypes();
    m_impl->lastCounter = SDL_GetPerformanceCounter();
    return true;
}

namespace {

// Where a picture of `w` x `h` lies in an output of `outW` x `outH`: scaled to fit, keeping its
// shape, centred.
SDL_Rect fittedRect(int w, int h, int outW, int outH) {
    if (w == outW && h == outH) return {0, 0, w, h};
    const double scale = std::min(double(outW) / w, double(outH) / h);
    const int fw = std::max(1, int(std::lround(w * scale)));
    const int fh = std::max(1, int(std::lround(h * scale)));
    return {(outW - fw) / 2, (outH - fh) / 2, fw, fh};
}

// Resident memory of this process in MiB, from /proc; negative when it cannot be read.
double residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

}  // namespace

bool DesktopApp::inBackground() const {
    return m_impl->background;
}

bool DesktopApp::frame(const std::function<void()>& beforeStep) {
    if (!m_impl->window && !open()) return false;
    Impl& s = *m_impl;
    Input* input = m_world.findSystem<Input>();
    int winW = 1, winH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(s.window, &winW, &winH);
    SDL_GetRendererOutputSize(s.renderer, &outW, &outH);
    // Where the game's picture lies in the window's output: all of it, unless the window has
    // been resized since it opened.
    const SDL_Rect picture = fittedRect(s.screenW, s.screenH, std::max(1, outW), std::max(1, outH));
    const float pictureScale = static_cast<float>(picture.w) / static_cast<float>(s.screenW);
    // An output pixel position to screen pixels (origin at the lower left, y up).
    auto outputToScreen = [&](float px, float py) {
        return Vec2{
            (px - static_cast<float>(picture.x)) / pictureScale,
            static_cast<float>(s.screenH) - (py - static_cast<float>(picture.y)) / pictureScale};
    };
    // Window coordinates to screen pixels. A mouse position names a pixel; the point it stands
    // for is that pixel's centre.
    auto toScreen = [&](float x, float y) {
        float sx = static_cast<float>(outW) / static_cast<float>(std::max(1, winW));
        float sy = static_cast<float>(outH) / static_cast<float>(std::max(1, winH));
        return outputToScreen((x + 0.5f) * sx, (y + 0.5f) * sy);
    };
    auto fingerToScreen = [&](float nx, float ny) {
        return outputToScreen(nx * static_cast<float>(outW), ny * static_cast<float>(outH));
    };
    // The game is paused while the window is in the background; the pause and the resume are
    // each sent once per change, so a resume always follows a pause.
    auto updatePause = [&] {
        const bool paused = s.background;
        if (paused == s.pauseSent) return;
        s.pauseSent = paused;
        m_world.sendApplicationPause(paused);
    };
    auto setBackground = [&](bool background) {
        if (background == s.background) return;
        s.background = background;
        if (SDL_WasInit(SDL_INIT_AUDIO)) {
            if (background)
                Mix_Pause(-1);
            else
                Mix_Resume(-1);
        }
        // The time spent in the background is no frame time.
        if (!background) s.lastCounter = SDL_GetPerformanceCounter();
        updatePause();
    };

    auto handle = [&](const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                m_quit = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                setBackground(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                setBackground(false);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        setBackground(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        setBackground(false);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    s.fingerDown)
                    break;
                s.mouseDown = true;
                if (input)
                    input->queuePointer(PointerAction::Down,
                                        toScreen(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || s.fingerDown) break;
                if (input)
                    input->queuePointer(PointerAction::Move,
                                        toScreen(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !s.mouseDown)
                    break;
                s.mouseDown = false;
                if (input)
                    input->queuePointer(PointerAction::Up,
                                        toScreen(float(e.button.x), float(e.button.y)));
                break;
            case SDL_FINGERDOWN:
                if (s.fingerDown || s.mouseDown) break;
                s.fingerDown = true;
                s.finger = e.tfinger.fingerId;
                if (input)
                    input->queuePointer(PointerAction::Down,
                                        fingerToScreen(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                if (!s.fingerDown || e.tfinger.fingerId != s.finger) break;
                if (input)
                    input->queuePointer(PointerAction::Move,
                                        fingerToScreen(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                if (!s.fingerDown || e.tfinger.fingerId != s.finger) break;
                s.fingerDown = false;
                if (input)
                    input->queuePointer(PointerAction::Up,
                                        fingerToScreen(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (auto key = mapKey(e.key.keysym.sym); key && input) input->queueKeyDown(*key);
                break;
            default:
                break;
        }
    };

    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (m_quit) return false;
    if (s.background) {
        // Nothing runs in the background: wait for the window to come back (or to be closed).
        if (SDL_WaitEventTimeout(&e, 100)) handle(e);
        return !m_quit;
    }

    installScreen(m_world, s.screenW, s.screenH);
    if (beforeStep) beforeStep();
    Uint64 now = SDL_GetPerformanceCounter();
    // The first step is one frame long: the time since the window opened went into loading the
    // game. Counted, it would run a walkthrough's first wait (begun before this step) ahead of
    // the timers the game sets on this step, such as the start-up cover's.
    double seconds =
        s.stepped ? double(now - s.lastCounter) / double(SDL_GetPerformanceFrequency()) : 1.0 / 60;
    s.stepped = true;
    s.lastCounter = now;
    // A stall (a dragged window, a debugger) counts as one long frame, not as lost game time.
    seconds = std::clamp(seconds, 0.0, 0.25);
    m_world.step(seconds);

    // Drawn straight into the window only while its output is the game's screen; any other
    // size, twice the screen as much as a stretch of it, goes through the scaled copy.
    if (outW == s.screenW && outH == s.screenH) {
        // The software renderer draws into the window's surface, which a resize replaces.
        if (s.software) s.scene->setTarget(SDL_GetWindowSurface(s.window));
        s.scene->draw(m_world);
    } else {
        s.drawScaled(m_world, picture);
    }
    SDL_RenderPresent(s.renderer);
    if (!s.firstFrameLogged && m_options.started) {
        s.firstFrameLogged = true;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - *m_options.started);
        char line[128];
        std::snprintf(line, sizeof line,
                      "first frame drawn %lld ms after start; resident memory %.1f MiB",
                      static_cast<long long>(ms.count()), residentMiB());
        log::info(line);
    }
    // Keep to about 60 frames a second by the clock, whatever the renderer says: a renderer that
    // reports vertical sync need not wait for it (SDL's software renderer does not), and a
    // display faster than 60 Hz would run the game faster than a phone does.
    const double spent =
        double(SDL_GetPerformanceCounter() - now) / double(SDL_GetPerformanceFrequency());
    if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
    return !m_quit;
}

int DesktopApp::run() {
    if (!m_impl->window && !open()) return 1;
    int frames = 0;
    while (frame()) {
        if (m_options.maxFrames > 0 && ++frames >= m_options.maxFrames) break;
    }
    return 0;
}

}  // namespace rt
