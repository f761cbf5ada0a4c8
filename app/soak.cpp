#include "app/soak.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <utility>

#include "app/walkthrough.h"
#include "framework/drag.h"
#include "framework/tipsControl.h"
#include "platform/content.h"
#include "platform/headless.h"
#include "platform/log.h"
#include "platform/overlap.h"
#include "platform/scene_file.h"
#include "platform/test_player.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/choiceMenu.h"
#include "shell/plotManager.h"
#include "shell/titleMenu.h"

// Set by the address and undefined-behaviour sanitizers' runtime; absent (null) in other builds.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace game {
namespace {

// The error-level lines that the game logs on purpose where adverts are placed; they change
// nothing in the game. Every other error-level line is a fault for the soak. A marker is matched
// exactly, or as the start of the line where the line goes on with values.
struct Marker {
    std::string_view text;
    bool prefix;  // the line starts with `text` and goes on with values
};
constexpr std::array<Marker, 8> kAdvertMarkers = {{
    // The end screen, as it shows: the banner slot at the foot is hidden and loaded again.
    {"HideAdBottom", false},
    {"LoadAdBottom", false},
    // 0.5 s after the end screen showed: the place of an advert in the middle of the screen.
    {"ShowAdCenter", false},
    // The hint panel's watch button, and its request for a rewarded video naming the hint step.
    {"OnAd.adType", false},
    {"hint panel: rewarded video asked for ", true},
    // The endings book asks for a rewarded video to open its how-to texts.
    {"noTip", false},
    // Every banner load (each level start asks for one) logs its slot id and size.
    {"log-->", true},
    // The player picked a reason in the banner's dislike dialog.
    {"express dislike OnSelected:", true},
}};

constexpr double kFrameSeconds = 1.0 / 60.0;
// The longest the start-up may take before the first input.
constexpr int kStartupFrameLimit = 60 * 60;
// Log lines a failure's report lists (the last ones before the fault).
constexpr std::size_t kRecalledLogLines = 20;

std::string pointText(rt::Vec2 p) {
    char text[48];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", double(p.x), double(p.y));
    return text;
}

bool shown(const rt::Object* o) {
    return o && !o->destroyPending() && o->activeInHierarchy();
}

// What a crash or a sanitizer's report prints about the soak: kept ready in plain buffers that
// outlive every destructor (a leak report comes after main), and written with write(2) from a
// signal handler or the sanitizer's death callback, where nothing may be allocated. Two buffers:
// the one being rewritten is never the one a crash would read.
struct CrashNote {
    char text[2][32768];
    std::size_t length[2];
    std::atomic<int> current;
    std::atomic<bool> written;  // a sanitizer's end aborts: the note is printed once
};
CrashNote g_crashNote{{}, {}, -1, false};

void writeCrashNote() {
    const int i = g_crashNote.current.load();
    if (i < 0 || g_crashNote.written.exchange(true)) return;
    std::size_t done = 0;
    while (done < g_crashNote.length[i]) {
        const ssize_t n = ::write(2, g_crashNote.text[i] + done, g_crashNote.length[i] - done);
        if (n <= 0) break;
        done += std::size_t(n);
    }
}

void setCrashNote(const std::string& note) {
    const int next = g_crashNote.current.load() == 0 ? 1 : 0;
    const std::size_t n = std::min(note.size(), sizeof g_crashNote.text[next]);
    std::memcpy(g_crashNote.text[next], note.data(), n);
    g_crashNote.length[next] = n;
    g_crashNote.current.store(next);
}

extern "C" void onFatalSignal(int sig) {
    writeCrashNote();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// Installs what prints the crash note when the process dies: handlers of the fatal signals, and
// in a sanitizer build the sanitizers' death callback, which follows their report (their own
// handlers of the signals they report on stay in place).
void installCrashNote() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int sig : {SIGILL, SIGABRT}) ::signal(sig, onFatalSignal);
    if (__sanitizer_set_death_callback) {
        __sanitizer_set_death_callback([] { writeCrashNote(); });
        return;
    }
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE}) ::signal(sig, onFatalSignal);
}

class Soak {
public:
    Soak(rt::World& world, const SoakOptions& options)
        : m_world(world), m_options(options), m_random(options.seed) {}

    SoakResult run();

private:
    // --- choices, all drawn from the seed -----------------------------------------------------
    double uniform() { return double(m_random() >> 11) * 0x1.0p-53; }
    /// A whole number in [0, n).
    std::size_t below(std::size_t n) { return n == 0 ? 0 : std::size_t(m_random() % n); }
    int between(int lo, int hi) { return lo + int(below(std::size_t(hi - lo + 1))); }
    rt::Object* pick(const std::vector<rt::Object*>& from) {
        return from.empty() ? nullptr : from[below(from.size())];
    }
    rt::Vec2 randomPoint();
    /// A drop target half of the time when there is one, else any shown object.
    rt::Object* randomTarget();

    void beforeFrame();
    void afterFrame();
    void chooseAction();
    void fail(const std::string& why);

    // --- what the game shows ------------------------------------------------------------------
    /// The running level's object, or nullptr when none runs.
    rt::Object* levelObject() const;
    /// The running level (1-based), or 0 when none runs.
    int runningLevel() const { return levelObject() ? m_menu->nowLevel + 1 : 0; }
    /// The shown objects whose centre is on the screen: every one, those the hit test can
    /// find, and those that take part in overlap (drop targets).
    void collect(rt::Object& o);
    /// The items in the bar that can be dragged.
    std::vector<rt::Object*> barItems() const;
    /// Whether a tap at `p` would start a level not built yet: a "coming soon" button of the
    /// level select, or the end screen's next button after the last built level. Its content
    /// error is the level's absence, not a fault.
    bool startsUnbuiltLevel(rt::Vec2 p) const;
    bool built(int level) const;

    // --- inputs -------------------------------------------------------------------------------
    void record(const std::string& input);
    /// Makes what a crash prints name the seed, the repeat command and the last inputs.
    void updateCrashNote();
    /// Taps at `p`; false (nothing done) when the tap would start an unbuilt level.
    bool tapAt(rt::Vec2 p, const std::string& what);
    /// Taps the centre of the object at `nameOrPath` when it is shown.
    bool tapNamed(const std::string& nameOrPath);
    void dragTo(rt::Vec2 start, rt::Object* target, rt::Vec2 end, const std::string& what);
    void swipe(rt::Vec2 start, float designPixels);
    void startLevel(int level);
    void pause(int frames);

    rt::World& m_world;
    SoakOptions m_options;
    std::mt19937_64 m_random;
    rt::Input& m_input = m_world.system<rt::Input>();
    Finger m_finger{m_input};
    // Inputs that follow the one being played (a tap on the settings button, then on restart).
    std::deque<std::function<void()>> m_then;
    // A level change: the walkthrough line `start N`, played to its end.
    std::unique_ptr<Walkthrough> m_walk;
    bool m_started = false;  // the start-up is over
    int m_startupFrames = 0;

    rt::Ref<choiceMenu> m_menu;
    rt::Ref<rt::Object> m_level;  // the level seen running last
    /// The shown input blocker that is clear (nothing to see, nothing to tap), or nullptr: the
    /// game's "aniMask" and a level's "maskLayer" cover the screen so while a scripted animation
    /// plays. A dark panel that blocks input (settings, hints) has buttons of its own.
    rt::Object* clearBlocker();
    std::vector<rt::InputBlocker*> m_blockers;
    double m_blockedSeconds = 0;
    std::vector<int> m_builtLevels;
    std::vector<rt::Object*> m_shown, m_hittable, m_areas;

    std::deque<std::string> m_lastInputs;
    std::uint64_t m_frame = 0;
    int m_inputCount = 0;
    int m_levelStarts = 0;

    // Written by the log sink, which any thread may call.
    std::mutex m_logMutex;
    std::string m_failure;
    std::deque<std::string> m_lastLog;
};

void Soak::fail(const std::string& why) {
    std::lock_guard lock(m_logMutex);
    if (m_failure.empty()) m_failure = why;
}

rt::Vec2 Soak::randomPoint() {
    const rt::Vec2 screen = rt::Screen::of(m_world).size();
    const float x = float(uniform()) * screen.x;
    return {x, float(uniform()) * screen.y};
}

rt::Object* Soak::randomTarget() {
    if (!m_areas.empty() && uniform() < 0.5) return pick(m_areas);
    return pick(m_shown);
}

rt::Object* Soak::levelObject() const {
    if (!m_menu || !shown(m_menu->gameLayer.get())) return nullptr;
    for (const auto& level : m_menu->gameLayer->children())
        if (!level->destroyPending() && level->activeSelf()) return level.get();
    return nullptr;
}

void Soak::collect(rt::Object& o) {
    const rt::Vec2 size = rt::Screen::of(m_world).size();
    for (const auto& child : o.children()) {
        rt::Object& c = *child;
        if (c.destroyPending() || !c.activeSelf()) continue;
        if (c.hasRect()) {
            const rt::Vec2 p = rt::TestPlayer::screenPoint(c);
            if (p.x >= 0 && p.y >= 0 && p.x < size.x && p.y < size.y) {
                m_shown.push_back(&c);
                auto* graphic = c.getComponent<rt::Graphic>();
                if (graphic && graphic->enabled() && graphic->raycastTarget())
                    m_hittable.push_back(&c);
                if (auto* area = c.getComponent<rt::BoxArea>(); area && area->enabled())
                    m_areas.push_back(&c);
            }
        }
        collect(c);
    }
}

std::vector<rt::Object*> Soak::barItems() const {
    std::vector<rt::Object*> items;
    rt::Object* bar = m_menu ? m_menu->itemMount.get() : nullptr;
    if (!shown(bar)) return items;
    std::vector<drag*> draggables;
    bar->getComponentsInChildren<drag>(draggables);
    for (drag* d : draggables)
        if (d->enabled()) items.push_back(&d->object());
    return items;
}

bool Soak::built(int level) const {
    return std::find(m_builtLevels.begin(), m_builtLevels.end(), level) != m_builtLevels.end();
}

bool Soak::startsUnbuiltLevel(rt::Vec2 p) const {
    if (m_input.overlayCovers(p) || !m_menu) return false;
    const rt::Object* select = &m_menu->object();
    for (rt::Object* o = m_input.raycast(p).object; o; o = o->parent()) {
        if (o->name() == "nextButton") return !built(m_menu->nowLevel + 2);
        const int n = plotManager::levelNumberOf(o->name());
        if (n > 0 && o->isChildOf(select)) return !built(n);
    }
    return false;
}

void Soak::record(const std::string& input) {
    ++m_inputCount;
    char head[64];
    std::snprintf(head, sizeof head, "frame %llu (%.2f s) level %d: ",
                  static_cast<unsigned long long>(m_frame + 1), double(m_frame) * kFrameSeconds,
                  runningLevel());
    m_lastInputs.push_back(head + input);
    while (m_lastInputs.size() > m_options.recall) m_lastInputs.pop_front();
    updateCrashNote();
}

void Soak::updateCrashNote() {
    std::string note = "\nsoak: the run crashed or a sanitizer stopped it; seed " +
                       std::to_string(m_options.seed) + "\nsoak: repeat with: " + m_options.repeat +
                       "\nsoak: the last inputs, oldest first:\n";
    for (const std::string& line : m_lastInputs) note += "  " + line + "\n";
    setCrashNote(note);
}

bool Soak::tapAt(rt::Vec2 p, const std::string& what) {
    if (startsUnbuiltLevel(p)) return false;
    record("tap " + what + pointText(p) + " on " + frontmostAt(m_input, p));
    m_finger.tap(p);
    return true;
}

bool Soak::tapNamed(const std::string& nameOrPath) {
    rt::Object* o = findForWalk(m_world, nameOrPath);
    if (!shown(o)) return false;
    return tapAt(rt::TestPlayer::screenPoint(*o), "'" + o->path() + "' at ");
}

void Soak::dragTo(rt::Vec2 start, rt::Object* target, rt::Vec2 end, const std::string& what) {
    record("drag " + what + pointText(start) + " on " + frontmostAt(m_input, start) + " to " +
           (target ? "'" + target->path() + "' at " : std::string()) + pointText(end));
    m_finger.drag(start, end, target);
}

void Soak::swipe(rt::Vec2 start, float designPixels) {
    record("swipe " + std::to_string(int(designPixels)) + " from " + pointText(start) + " on " +
           frontmostAt(m_input, start));
    rt::Object* canvas = findForWalk(m_world, "Canvas");
    const rt::Vec2 distance{designPixels, 0};
    m_finger.swipe(start, canvas ? swipeEnd(*canvas, start, distance) : start + distance);
}

void Soak::startLevel(int level) {
    record("start " + std::to_string(level));
    m_walk = std::make_unique<Walkthrough>(
        "soak", std::vector<WalkLine>{{0, "start", {std::to_string(level)}}});
}

void Soak::pause(int frames) {
    record("application pause for " + std::to_string(frames) + " frames");
    m_world.sendApplicationPause(true);
    m_finger.wait(frames);
    m_finger.frame([this] { m_world.sendApplicationPause(false); });
}

void Soak::chooseAction() {
    m_shown.clear();
    m_hittable.clear();
    m_areas.clear();
    collect(m_world.root());
    const int level = runningLevel();
    const bool settingsOpen = shown(findForWalk(m_world, "Canvas/settingLayer"));
    const bool hintsOpen = shown(findForWalk(m_world, "Canvas/tipsLayer/tipsMount"));
    rt::Object* view = findForWalk(m_world, "Scroll View");
    const std::vector<rt::Object*> items = barItems();

    // Each choice with its weight in the present state; a choice that finds nothing to do
    // answers false and another is drawn.
    struct Choice {
        double weight;
        std::function<bool()> act;
    };
    const std::vector<Choice> choices = {
        {14, [&] { return tapAt(randomPoint(), "at "); }},
        {30,
         [&] {
             rt::Object* o = pick(m_hittable);
             return o && tapAt(rt::TestPlayer::screenPoint(*o), "'" + o->path() + "' at ");
         }},
        // An item from the bar onto a drop target or anything else shown.
        {items.empty() ? 0.0 : 16.0,
         [&] {
             rt::Object* item = pick(items);
             rt::Object* target = randomTarget();
             if (!item || !target) return false;
             dragTo(rt::TestPlayer::screenPoint(*item), target, rt::TestPlayer::screenPoint(*target),
                  "item '" + item->name() + "' from ");
             return true;
         }},
        // A drag from anything that takes the finger, onto a target or to a random point.
        {5,
         [&] {
             rt::Object* from = pick(m_hittable);
             rt::Object* target = randomTarget();
             const rt::Vec2 start = from ? rt::TestPlayer::screenPoint(*from) : randomPoint();
             dragTo(start, target, target ? rt::TestPlayer::screenPoint(*target) : randomPoint(),
                  "");
             return true;
         }},
        // Mostly from the middle of the room pager, as the walkthroughs swipe.
        {shown(view) ? 8.0 : 2.0,
         [&] {
             const rt::Vec2 start = shown(view) && uniform() < 0.7
                                        ? rt::TestPlayer::screenPoint(*view)
                                        : randomPoint();
             swipe(start, float(between(80, 700)) * (uniform() < 0.5 ? -1.f : 1.f));
             return true;
         }},
        {level ? 3.0 : 0.0, [&] { return tapNamed("settingButton"); }},
        {level ? 3.0 : 0.0, [&] { return tapNamed("tipsButton"); }},
        {settingsOpen ? 12.0 : 0.0,
         [&] { return tapNamed("Canvas/settingLayer/panel/closeButton"); }},
        {settingsOpen ? 4.0 : 0.0,
         [&] { return tapNamed("Canvas/settingLayer/panel/restartButton"); }},
        {settingsOpen ? 1.5 : 0.0,
         [&] { return tapNamed("Canvas/settingLayer/panel/backButton"); }},
        {hintsOpen ? 12.0 : 0.0, [&] { return tapNamed("tipsClose"); }},
        // A restart from the settings panel, as a player who gives a level up does, or the way
        // back to the level select.
        {level && !settingsOpen ? 3.0 : 0.0,
         [&] {
             if (!tapNamed("settingButton")) return false;
             const char* button = uniform() < 0.5 ? "restartButton" : "backButton";
             m_then.push_back([this] { m_finger.wait(between(1, 30)); });
             m_then.push_back([this, button] {
                 if (!tapNamed(std::string("Canvas/settingLayer/panel/") + button))
                     m_finger.wait(1);
             });
             return true;
         }},
        // A level button of the level select (the walkthroughs' start line), where no level runs.
        {m_builtLevels.empty() || level ? 0.0 : 25.0,
         [&] {
             startLevel(m_builtLevels[below(m_builtLevels.size())]);
             return true;
         }},
        // The game in the background for a while (on the next frame at the soonest).
        {2,
         [&] {
             pause(uniform() < 0.5 ? 0 : between(1, 600));
             return true;
         }},
        {10,
         [&] {
             m_finger.wait(between(1, 120));
             return true;
         }},
        // Long enough for a level's scripted animations and its end screen.
        {3,
         [&] {
             m_finger.wait(between(120, 900));
             return true;
         }},
    };
    double total = 0;
    for (const Choice& c : choices) total += c.weight;
    for (int attempt = 0; attempt < 8; ++attempt) {
        double at = uniform() * total;
        for (const Choice& c : choices) {
            if (c.weight <= 0) continue;
            if (at < c.weight) {
                if (c.act()) return;
                break;
            }
            at -= c.weight;
        }
    }
    m_finger.wait(1);
}

void Soak::beforeFrame() {
    // As a player's first input comes once the start-up cover is gone and the items have loaded.
    if (!m_started) {
        m_started = readyForPlay(m_world);
        if (!m_started && ++m_startupFrames > kStartupFrameLimit)
            fail("the start-up did not end within " + std::to_string(kStartupFrameLimit) +
                 " frames");
        if (!m_started) return;
    }
    for (;;) {
        if (m_walk) {
            if (m_walk->step(m_world)) return;
            if (m_walk->failed()) fail("level change: " + m_walk->report());
            m_walk.reset();
        }
        if (m_finger.step()) return;
        if (!m_then.empty()) {
            auto next = std::move(m_then.front());
            m_then.pop_front();
            next();
        } else {
            chooseAction();
        }
    }
}

rt::Object* Soak::clearBlocker() {
    m_blockers.clear();
    m_world.root().getComponentsInChildren<rt::InputBlocker>(m_blockers);
    for (rt::InputBlocker* blocker : m_blockers) {
        auto* image = blocker->object().getComponent<rt::Image>();
        if (blocker->enabled() && !blocker->object().destroyPending() && image &&
            image->enabled() && image->color().a == 0)
            return &blocker->object();
    }
    return nullptr;
}

void Soak::afterFrame() {
    ++m_frame;
    // Every level built counts, however it was started (the level select, a restart, the end
    // screen's next button).
    if (rt::Object* level = levelObject(); level && level != m_level.get()) {
        m_level = level;
        ++m_levelStarts;
    }
    rt::Object* blocker = clearBlocker();
    if (!blocker) {
        m_blockedSeconds = 0;
        return;
    }
    m_blockedSeconds += m_world.time().deltaTime;
    if (m_blockedSeconds > m_options.stuckSeconds) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", m_options.stuckSeconds);
        fail("stuck: input has been blocked for more than " + std::string(seconds) +
             " s of game time, now by '" + blocker->path() + "', in level " +
             std::to_string(runningLevel()));
    }
}

SoakResult Soak::run() {
    installCrashNote();
    updateCrashNote();
    rt::log::Sink previous = rt::log::setSink([this](rt::log::Level level, std::string_view line) {
        std::lock_guard lock(m_logMutex);
        m_lastLog.push_back((level == rt::log::Level::Error ? "[error] " : "[info] ") +
                            std::string(line));
        while (m_lastLog.size() > kRecalledLogLines) m_lastLog.pop_front();
        if (level == rt::log::Level::Error && !isAdvertMarker(line) && m_failure.empty())
            m_failure = "error-level log line: " + std::string(line);
    });

    // The levels the level list can start; a list entry without a template is a level not built
    // yet.
    std::vector<choiceMenu*> menus;
    m_world.root().getComponentsInChildren<choiceMenu>(menus, true);
    if (!menus.empty()) {
        m_menu = menus.front();
        for (std::size_t i = 0; i < m_menu->levelList.size(); ++i)
            if (!m_menu->levelList[i].empty() && rt::resolve(m_world, m_menu->levelList[i]))
                m_builtLevels.push_back(int(i) + 1);
    }

    const auto started = std::chrono::steady_clock::now();
    const auto total = std::uint64_t(std::llround(m_options.seconds / kFrameSeconds));
    rt::HeadlessRunner runner(m_world, kFrameSeconds);
    auto failed = [this] {
        std::lock_guard lock(m_logMutex);
        return !m_failure.empty();
    };
    while (m_frame < total && !failed()) {
        beforeFrame();
        if (failed()) break;
        // A package read in the background arrives on the first frame that asks for it, on
        // every machine, so that the seed alone decides what happens.
        rt::waitForPackageWorkers();
        runner.frames(1);
        afterFrame();
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    rt::log::setSink(std::move(previous));

    SoakResult result;
    result.failure = m_failure;
    result.passed = m_failure.empty();
    result.lastInputs.assign(m_lastInputs.begin(), m_lastInputs.end());
    result.frames = m_frame;
    result.inputs = m_inputCount;
    result.levelStarts = m_levelStarts;
    char summary[256];
    std::snprintf(summary, sizeof summary,
                  "%.1f s of play (%llu frames, %.1f s on this machine), %d inputs, %d level "
                  "starts, seed %llu",
                  double(m_frame) * kFrameSeconds, static_cast<unsigned long long>(m_frame), wall,
                  m_inputCount, m_levelStarts, static_cast<unsigned long long>(m_options.seed));
    if (result.passed) {
        result.report = std::string("soak: passed: ") + summary + "\n";
        return result;
    }
    result.report = "soak: FAILED at frame " + std::to_string(m_frame) + ": " + m_failure +
                    "\nsoak: " + summary + "\nsoak: repeat with: " + m_options.repeat +
                    "\nsoak: the last " + std::to_string(m_lastInputs.size()) +
                    " inputs, oldest first:\n";
    for (const std::string& line : m_lastInputs) result.report += "  " + line + "\n";
    result.report += "soak: the last log lines:\n";
    for (const std::string& line : m_lastLog) result.report += "  " + line + "\n";
    return result;
}

}  // namespace

bool isAdvertMarker(std::string_view line) {
    for (const Marker& m : kAdvertMarkers)
        if (m.prefix ? line.starts_with(m.text) : line == m.text) return true;
    return false;
}

SoakResult runSoak(rt::World& world, const SoakOptions& options) {
    // The privacy and review buttons would start the system browser at every tap.
    auto noBrowser = [](std::string_view address) {
        rt::log::info("soak: " + std::string(address) + " is not opened");
        return true;
    };
    auto policyOpener = std::exchange(Policy::opener, noBrowser);
    auto tipsOpener = std::exchange(tipsControl::opener, noBrowser);
    SoakResult result = Soak(world, options).run();
    Policy::opener = std::move(policyOpener);
    tipsControl::opener = std::move(tipsOpener);
    return result;
}

}  // namespace game
