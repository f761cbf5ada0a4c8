// The desktop backend: the game in a portrait SDL window with the mouse (or one finger) as the
// pointer, sound through SDL_mixer, and screenshots drawn without a window. Implemented in the
// platform_sdl library; this header itself needs no SDL.
//
//   rt::World world;
//   rt::DesktopApp app(world, options);
//   if (!app.open()) { std::fprintf(stderr, "%s\n", app.error().c_str()); return 1; }
//   ... load and instantiate the main scene ...
//   return app.run();
//
// Open the app before the scene is built: open() installs the screen, the input and the audio
// service, and clips decoded before then would not play through the window's mixer.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/world.h"

namespace rt {

/// The window's default size in pixels when it fits the display (a 9:16 portrait).
inline constexpr int kDefaultWindowWidth = 450;
inline constexpr int kDefaultWindowHeight = 800;

/// Settings of the window and of the screenshot mode, usually from the command line.
struct DesktopOptions {
    /// Window size in pixels; 0 picks the default size. Either is fitted to the display.
    int windowWidth = 0;
    int windowHeight = 0;
    std::string title = "Portrait Puzzle";
    /// Screenshot mode: run without a window and write the picture to this PNG file.
    std::filesystem::path screenshotPath;
    /// Frames to run before the screenshot (at 1/60 s each), or seconds when above zero.
    int screenshotFrames = 60;
    double screenshotSeconds = 0;
    /// Stop the window after this many frames (0: run until the window is closed).
    int maxFrames = 0;
    /// When the program started; the window logs how long after it the first frame was drawn
    /// and how much memory the process then holds. Unset: nothing is logged.
    std::optional<std::chrono::steady_clock::time_point> started;

    bool screenshotMode() const { return !screenshotPath.empty(); }
};

/// Parses "WxH" (positive whole numbers up to 16384); nothing for anything else.
std::optional<std::pair<int, int>> parseWindowSize(std::string_view text);

/// The window size for a requested `width` x `height` on a display whose usable area (without
/// panels) is `usableWidth` x `usableHeight`: the request when it fits with room for the title
/// bar, else the request shrunk to fit, keeping its shape.
std::pair<int, int> fitWindowSize(int width, int height, int usableWidth, int usableHeight);

/// The sound device for the desktop: SDL_mixer with a channel per voice. When no audio output
/// can be opened it logs why and answers the silent mixer, which behaves the same.
std::unique_ptr<AudioDevice> createDesktopAudioDevice();

/// A portrait window that runs the world's frame loop in real time and draws the scene.
class DesktopApp {
public:
    explicit DesktopApp(World& world, DesktopOptions options = {});
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    /// Opens the window and the sound device and installs the world's screen, input and audio
    /// service (those already installed are kept). False, with error() set and logged, when no
    /// window can be opened; without a display the error is
    /// "no display found: set DISPLAY or run with --headless".
    bool open();
    /// Why open() failed.
    const std::string& error() const { return m_error; }

    /// Runs frames until the window is closed (or `maxFrames` have run); answers the exit code.
    int run();
    /// Runs one frame: window events into the input queue, then `beforeStep` (a walkthrough
    /// queues its pointer events there), a world step with the real time since the last frame,
    /// and the drawing. False once the window was asked to close.
    ///
    /// A minimized or hidden window is the app in the background, as on a phone: the game gets
    /// its pause event, no world step runs (game time stands still) and the sounds pause; on
    /// restore they go on and the game gets its resume event. Losing the focus alone is no
    /// background: the game gets no event and runs on. A resume is only ever sent after a pause.
    /// In the background this waits for window events instead of drawing. Frames are kept to
    /// about 60 a second by the clock, whatever the renderer says of vertical sync.
    bool frame(const std::function<void()>& beforeStep = {});
    /// Whether the window is minimized or hidden.
    bool inBackground() const;
    /// Makes run() stop after the current frame.
    void requestQuit() { m_quit = true; }

    /// The size of the drawing area in pixels.
    int width() const;
    int height() const;

private:
    struct Impl;
    World& m_world;
    DesktopOptions m_options;
    std::unique_ptr<Impl> m_impl;
    std::string m_error;
    bool m_quit = false;
};

/// Draws worlds into a picture in memory with SDL's software renderer, without a window
/// (screenshots, benchmarks). Keeps its sprite and text pictures from one draw to the next.
class OffscreenRenderer {
public:
    OffscreenRenderer(int width, int height);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    /// False (logged) when the picture or the renderer could not be made.
    bool ok() const { return m_impl != nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    /// Installs (or resizes) the world's screen to this size, lays out its canvases and draws it.
    void draw(World& world);
    /// The pixel at (x, y) from the top-left corner as 0xAARRGGBB.
    std::uint32_t pixel(int x, int y) const;
    /// Every pixel as `pixel` gives it, row by row from the top; empty when nothing was drawn.
    std::vector<std::uint32_t> pixels() const;
    /// Writes the picture as PNG; false with one error line when it cannot.
    bool save(const std::filesystem::path& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_width, m_height;
};

/// Draws the world as a screen of `width` x `height` pixels with SDL's software renderer and
/// writes it to `path` as PNG. Installs (or resizes) the world's screen and lays out its
/// canvases first; runs no frame. False, with one error line, when it cannot write the file.
bool renderScreenshot(World& world, int width, int height, const std::filesystem::path& path);

/// The screenshot mode of the game executable: sets the screen to the window size of `options`
/// (the default window size when none is given), runs the world on fixed 1/60 s frames for
/// `screenshotFrames` frames (or `screenshotSeconds`), then writes `screenshotPath`. Answers
/// the exit code: 0 when the picture was written. `beforeEachFrame`, when given, runs before
/// every frame (a scripted play, for example).
int runScreenshotMode(World& world, const DesktopOptions& options,
                      const std::function<void()>& beforeEachFrame = {});

}  // namespace rt
