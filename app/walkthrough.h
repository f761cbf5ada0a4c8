// Walkthroughs: small text files that play a level through pointer input and check what the
// player should see and what the game should have stored. The format is described in
// docs/walkthroughs.md. The same file runs headless in the tests and step by step in a window.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/walkthrough_sound.h"
#include "platform/input.h"
#include "platform/math.h"

namespace rt {
class World;
class Object;
class TestPlayer;
}  // namespace rt

namespace game {

class choiceSelect;

/// A finger's gestures, planned ahead frame by frame and played one frame at a time: before each
/// frame, `step` queues that frame's pointer event on the world's input, as a player's finger
/// gives one event a frame. Walkthroughs and the soak both play their taps, drags and swipes
/// through it.
class Finger {
public:
    /// Frames a drag or a swipe takes to cross its distance.
    static constexpr int kDragSteps = 16;
    static constexpr int kSwipeSteps = 12;

    explicit Finger(rt::Input& input) : m_input(input) {}

    /// Plays the next planned frame (its pointer event or action); false when nothing is planned.
    bool step();
    /// Whether no frame is planned.
    bool idle() const { return m_frames.empty(); }
    /// Queues a pointer event for the frame about to run.
    void pointer(rt::PointerAction action, rt::Vec2 screen);
    /// Plans a pointer event for a later frame, after those already planned.
    void later(rt::PointerAction action, rt::Vec2 screen);
    /// Plans a later frame that runs `action` before it (empty: a frame without input).
    void frame(std::function<void()> action);
    /// Plans `frames` frames without input.
    void wait(int frames);
    /// A tap at `p`: down now, up on the next frame, then a frame for what it started.
    void tap(rt::Vec2 p);
    /// A drag from `start` to `end`: down now, a first move just past the drag threshold (so that
    /// the drag begins before anything travels), `kDragSteps` moves, a whole frame over the end
    /// (so that an overlap is reported), the release and two frames for the drop to act. When
    /// `follow` is given, the end is its screen point on each frame: it may move meanwhile, and
    /// its last place is kept should it go away.
    void drag(rt::Vec2 start, rt::Vec2 end, rt::Object* follow = nullptr);
    /// A swipe from `start` to `end` in `kSwipeSteps` moves, then the release and one frame.
    void swipe(rt::Vec2 start, rt::Vec2 end);

private:
    rt::Input& m_input;
    // One entry per planned frame: what to do before it runs (empty: nothing).
    std::deque<std::function<void()>> m_frames;
};

/// The screen point `distance` canvas units away from `start`, on the canvas of `from`.
rt::Vec2 swipeEnd(const rt::Object& from, rt::Vec2 start, rt::Vec2 distance);

/// What lies frontmost under the screen point, for messages: "the advert", an object's path in
/// quotes, or "nothing".
std::string frontmostAt(rt::Input& input, rt::Vec2 screen);

/// Whether a player could play now: the start-up cover is gone and the item package has been
/// handed over to the item bar (or, when it failed, every background load has been handed over).
bool readyForPlay(rt::World& world);

/// One line of a walkthrough file.
struct WalkLine {
    int line = 0;                    // 1-based line number in the file
    std::string verb;                // "start", "tap", "confirm", "drag", "swipe", "wait", "mark",
                                     // "expect"
    std::vector<std::string> words;  // the words after the verb
};

/// Reads walkthrough text; `file` names it in messages. Answers false and an error "file:line: ..."
/// for a line it does not understand.
bool parseWalkthrough(const std::string& text, const std::string& file, std::vector<WalkLine>& out,
                      std::string* error);

/// A walkthrough being played. Call `step` once per frame, before the world runs that frame; the
/// caller runs the frames. Each call queues at most one pointer event, so a tap, a drag or a swipe
/// plays over as many frames as a finger would take and can be watched in a window; expectations
/// are checked when their turn comes. A walkthrough that is still running after `kFrameLimit`
/// frames fails, so that nothing waits for ever (a wait for a level start that cannot come).
class Walkthrough {
public:
    /// The most frames one walkthrough may take: ten minutes at 60 frames a second.
    static constexpr int kFrameLimit = 60 * 600;

    /// Loads a walkthrough file; nullptr and an error line when it cannot be read or parsed.
    static std::unique_ptr<Walkthrough> load(const std::filesystem::path& path, std::string* error);
    Walkthrough(std::string file, std::vector<WalkLine> lines);
    ~Walkthrough();
    Walkthrough(const Walkthrough&) = delete;
    Walkthrough& operator=(const Walkthrough&) = delete;

    /// Does this frame's part of the walkthrough (at most one pointer event; it never runs a frame
    /// itself). Answers false once it has finished or failed.
    bool step(rt::World& world);
    bool finished() const { return m_done; }
    /// The file line number of the line being played (0 before the first).
    int line() const { return m_line; }
    /// Whether a line failed; `report` then says where and what was seen.
    bool failed() const { return m_failed; }
    /// What happened: one line per failed expectation or broken step, "file:line: ...".
    const std::string& report() const { return m_report; }

private:
    struct Pending;
    /// What the player sees of an object, kept by `mark` for `expect still` and `expect moved`.
    struct Look {
        std::string seen;                    // visibility(): "shown", "hidden", ...
        rt::Vec3 position, rotation, scale;  // world position, local angles and scale
        rt::Color color;                     // of its image, when it has one
        float fill = 1;
        bool operator==(const Look&) const = default;
    };
    bool begin(rt::World& world, const WalkLine& line);
    /// The lines of the title screen and the level select (walkthrough_front.cpp); answers false
    /// when the line failed at once.
    bool beginFront(rt::World& world, const WalkLine& line);
    /// Checks an expectation of those lines; false when the line is not one of them.
    bool checkFront(rt::World& world, const WalkLine& line);
    /// The lines of the advert stand-in's video and of the store (walkthrough.cpp's advert part);
    /// answers false when the line failed at once.
    bool beginAdvert(rt::World& world, const WalkLine& line);
    /// Plans the rest of a `choose` line once no page turn runs: the arrow taps to the level's
    /// page, then the tap on its button.
    void chooseLevel(const WalkLine& line, choiceSelect& select);
    /// Taps `target` once it is frontmost under the finger; else fails `line` naming the cover.
    void tapFrontmost(const WalkLine& line, rt::Object& target);
    void fail(const WalkLine& line, const std::string& message);
    void check(rt::World& world, const WalkLine& line);
    static Look lookOf(rt::World& world, const std::string& name);
    static std::string describeChange(const Look& was, const Look& now);
    /// Queues a pointer event for the frame about to run.
    void pointer(rt::PointerAction action, rt::Vec2 screen) { m_finger->pointer(action, screen); }
    /// Queues a pointer event for a later frame, after those already planned.
    void later(rt::PointerAction action, rt::Vec2 screen) { m_finger->later(action, screen); }
    /// Plans `frames` frames without input.
    void idle(int frames) { m_finger->wait(frames); }
    /// Holds the line until `ready` answers true (checked once per frame, after the planned
    /// frames), then runs `then`.
    void waitFor(std::function<bool()> ready, std::function<void()> then);

    std::string m_file;
    std::vector<WalkLine> m_lines;
    size_t m_next = 0;
    std::unique_ptr<Pending> m_pending;  // a line that waits for time or a condition
    std::unique_ptr<rt::TestPlayer> m_player;
    // The rest of the line being played, frame by frame.
    std::unique_ptr<Finger> m_finger;
    std::map<std::string, Look> m_marks;  // by the object's name in the `mark` line
    // The sounds `expect sound` looks at begin when the last line that does something began.
    SoundWindow m_sounds;
    int m_steps = 0;                      // step() calls so far: one per frame
    int m_line = 0;
    bool m_done = false;
    bool m_failed = false;
    std::string m_report;
};

/// The shape check of the title and level-select lines: nothing when `line` is none of them,
/// else the error text (empty when the line is good).
std::optional<std::string> checkFrontLine(const WalkLine& line);
/// Whether `line` is one of the title and level-select lines that beginFront plays.
bool isFrontLine(const WalkLine& line);

/// Plays `walk` in `world` without a window, one fixed 1/60 s frame after each step, to its end,
/// its first failure or its frame limit. Answers whether every line passed; `report` receives
/// what failed. The tests and `game --headless --walk` both play walkthroughs with this.
bool runWalkthrough(rt::World& world, Walkthrough& walk, std::string& report);
/// Loads the walkthrough at `path` and plays it as above; a file that cannot be read or parsed
/// fails with its error in `report`.
bool runWalkthrough(rt::World& world, const std::filesystem::path& path, std::string& report);

/// Finds an object for a walkthrough line: a path with '/' from the top of the scene, or a name.
/// Active objects come first, then inactive ones; nullptr when nothing carries that name.
rt::Object* findForWalk(rt::World& world, const std::string& nameOrPath);

}  // namespace game
