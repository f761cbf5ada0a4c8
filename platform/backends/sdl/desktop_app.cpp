// The desktop window: events into the input queue, the frame loop in real time, drawing.
#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cstdlib>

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

DesktopOptions DesktopOptions::parse(int argc, const char* const* argv,
                                     std::vector<std::string>* rest) {
    DesktopOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--window" || a == "--screenshot" || a == "--screenshot-frames" ||
            a == "--screenshot-seconds") {
            if (!hasValue) {
                log::error(std::string(a) + ": a value is missing");
                continue;
            }
            std::string_view v = argv[++i];
            if (a == "--window") {
                if (auto size = parseWindowSize(v)) {
                    o.windowWidth = size->first;
                    o.windowHeight = size->second;
                } else {
                    log::error("--window " + std::string(v) +
                               ": expected WIDTHxHEIGHT, e.g. 450x800");
                }
            } else if (a == "--screenshot") {
                o.screenshotPath = std::string(v);
            } else if (a == "--screenshot-frames") {
                int n = 0;
                auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                if (ec == std::errc() && end == v.data() + v.size() && n >= 0)
                    o.screenshotFrames = n;
                else
                    log::error("--screenshot-frames " + std::string(v) +
                               ": expected a whole number");
            } else {
                char* end = nullptr;
                std::string s(v);
                double d = std::strtod(s.c_str(), &end);
                if (end && *end == 0 && d >= 0 && d < 1e6)
                    o.screenshotSeconds = d;
                else
                    log::error("--screenshot-seconds " + s + ": expected a number of seconds");
            }
            continue;
        }
        if (rest) rest->emplace_back(a);
    }
    return o;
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
    bool vsync = false;
    bool software = false;  // the renderer draws into the window's surface
    // The one pointer: the mouse, or the first finger down while no other finger is down.
    bool mouseDown = false;
    bool fingerDown = false;
    SDL_FingerID finger = 0;

    ~Impl() {
        scene.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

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
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.h < h + 60) {
            // Shrink to the display, keeping the portrait shape and room for the title bar.
            h = std::max(160, usable.h - 60);
            w = h * kDefaultWindowWidth / kDefaultWindowHeight;
        }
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
        m_impl->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        m_impl->software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        log::info(std::string("window ") + std::to_string(w) + "x" + std::to_string(h) +
                  ", renderer " + info.name);
    }
    m_impl->scene = std::make_unique<sdl::SceneRenderer>(m_impl->renderer);
    installSpriteSizes();

    int ow = w, oh = h;
    SDL_GetRendererOutputSize(m_impl->renderer, &ow, &oh);
    installScreen(m_world, ow, oh);
    if (!m_world.findSystem<Input>()) m_world.addSystem(std::make_unique<Input>(m_world));
    if (!m_world.findSystem<AudioSystem>())
        m_world.addSystem(std::make_unique<AudioSystem>(m_world, createDesktopAudioDevice()));
    registerPlatformComponents();
    registerAudioTypes();
    m_impl->lastCounter = SDL_GetPerformanceCounter();
    return true;
}

bool DesktopApp::frame() {
    if (!m_impl->window && !open()) return false;
    Impl& s = *m_impl;
    Input* input = m_world.findSystem<Input>();
    int winW = 1, winH = 1, outW = 1, outH = 1;
    SDL_GetWindowSize(s.window, &winW, &winH);
    SDL_GetRendererOutputSize(s.renderer, &outW, &outH);
    // Window coordinates to screen pixels (origin at the lower left, y up).
    auto toScreen = [&](float x, float y) {
        float sx = static_cast<float>(outW) / static_cast<float>(std::max(1, winW));
        float sy = static_cast<float>(outH) / static_cast<float>(std::max(1, winH));
        return Vec2{x * sx, static_cast<float>(outH) - y * sy};
    };
    auto fingerToScreen = [&](float nx, float ny) {
        return Vec2{nx * static_cast<float>(outW), static_cast<float>(outH) * (1 - ny)};
    };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                m_quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    m_world.sendApplicationPause(true);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    m_world.sendApplicationPause(false);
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
    }
    if (m_quit) return false;

    installScreen(m_world, outW, outH);
    Uint64 now = SDL_GetPerformanceCounter();
    double seconds = double(now - s.lastCounter) / double(SDL_GetPerformanceFrequency());
    s.lastCounter = now;
    // A stall (a dragged window, a debugger) counts as one long frame, not as lost game time.
    seconds = std::clamp(seconds, 0.0, 0.25);
    m_world.step(seconds);

    // The software renderer draws into the window's surface, which a resize replaces.
    if (s.software) s.scene->setTarget(SDL_GetWindowSurface(s.window));
    s.scene->draw(m_world);
    SDL_RenderPresent(s.renderer);
    if (!s.vsync) {
        // Without vertical sync, keep to about 60 frames a second.
        double spent =
            double(SDL_GetPerformanceCounter() - now) / double(SDL_GetPerformanceFrequency());
        if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
    }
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
