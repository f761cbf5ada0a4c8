#include "app/walkthrough.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "app/walkthrough_look.h"
#include "framework/EventPermeate.h"
#include "framework/itemControl.h"
#include "platform/advert_standin.h"
#include "platform/content.h"
#include "platform/headless.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/test_player.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/choiceMenu.h"

namespace game {
namespace {

// The longest a video line waits for the stand-in's video (a minute at 60 frames a second).
constexpr int kVideoFrameLimit = 60 * 60;

// A finite decimal number: "inf" and "nan" would make a wait endless or a swipe go nowhere.
bool parseNumber(const std::string& word, double& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool parseInt(const std::string& word, int& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Lines for the advertising stand-in and stored progress (below).
bool isAdvertVerb(const std::string& verb);
std::string checkAdvertLine(const WalkLine& l);

// Checks the shape of one line; answers an error text, empty when the line is good.
std::string checkLine(const WalkLine& l) {
    if (std::optional<std::string> problem = checkFrontLine(l)) return *problem;
    const auto& w = l.words;
    double number = 0;
    int whole = 0;
    if (l.verb == "start") {
        if (w.size() != 1 || !parseInt(w[0], whole) || whole < 1 || whole > 30)
            return "start takes a level number 1 .. 30";
    } else if (l.verb == "tap") {
        if (w.size() != 1) return "tap takes one object";
    } else if (l.verb == "confirm") {
        if (!w.empty()) return "confirm takes nothing";
    } else if (l.verb == "drag") {
        if (w.size() != 2) return "drag takes an item and a target";
    } else if (l.verb == "swipe") {
        if (w.size() != 1 || !parseNumber(w[0], number)) return "swipe takes a distance in pixels";
    } else if (l.verb == "wait") {
        if (w.size() != 1 || !parseNumber(w[0], number) || number < 0) return "wait takes seconds";
    } else if (l.verb == "mark") {
        if (w.size() != 1) return "mark takes one object";
    } else if (isAdvertVerb(l.verb)) {
        return checkAdvertLine(l);
    } else if (l.verb == "expect") {
        if (w.empty()) return "expect takes what to check";
        const std::string& what = w[0];
        if (what == "shown" || what == "hidden") {
            if (w.size() != 2) return "expect " + what + " takes one object";
        } else if (what == "key") {
            if (w.size() != 3) return "expect key takes a key and a value";
        } else if (what == "ending") {
            if (w.size() != 2 || !parseInt(w[1], whole) || whole < 0)
                return "expect ending takes an ending index";
        } else if (what == "screen") {
            if (w.size() != 2 || (w[1] != "success" && w[1] != "failure" && w[1] != "new"))
                return "expect screen takes success, failure or new";
        } else if (what == "still" || what == "moved") {
            if (w.size() != 2) return "expect " + what + " takes one marked object";
        } else if (std::string problem; isLookExpectation(w, problem)) {
            return problem;
        } else if (isSoundExpectation(w, problem)) {
            return problem;
        } else {
            return "unknown expectation '" + what + "'";
        }
    } else {
        return "unknown command '" + l.verb + "'";
    }
    return {};
}

// The object's own active flag and every ancestor's: what the player sees.
std::string visibility(const rt::Object* o) {
    if (!o) return "gone";
    if (o->destroyPending()) return "destroyed";
    for (const rt::Object* p = o; p; p = p->parent())
        if (!p->activeSelf()) return p == o ? "hidden" : "hidden (" + p->path() + " is inactive)";
    return "shown";
}

rt::Object* findInTree(rt::Object& top, std::string_view name, bool activeOnly) {
    for (const auto& c : top.children()) {
        if (c->destroyPending()) continue;
        if (activeOnly && !c->activeSelf()) continue;
        if (c->name() == name) return c.get();
    }
    for (const auto& c : top.children()) {
        if (c->destroyPending() || (activeOnly && !c->activeSelf())) continue;
        if (rt::Object* o = findInTree(*c, name, activeOnly)) return o;
    }
    return nullptr;
}

// Whether the object, or something below it, is frontmost under the screen point (an advert
// above the scene takes the finger first).
bool frontmostIs(rt::TestPlayer& player, rt::Vec2 screen, const rt::Object& object) {
    if (player.input().overlayCovers(screen)) return false;
    rt::Object* hit = player.input().raycast(screen).object;
    return hit && (hit == &object || hit->isChildOf(&object));
}

std::string coverAt(rt::TestPlayer& player, rt::Vec2 screen) {
    return frontmostAt(player.input(), screen);
}

std::string vec(rt::Vec3 v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", double(v.x), double(v.y), double(v.z));
    return text;
}

std::string storedValue(rt::Store& store, const std::string& key) {
    if (!store.hasKey(key)) return "(not stored)";
    // A string of one control byte cannot be stored text of the game: it marks "holds a number".
    const std::string notText = "\x01";
    std::string text = store.getString(key, notText);
    return text != notText ? text : std::to_string(store.getInt(key));
}

// --- lines for the advertising stand-in and stored progress -----------------------------------

// The stored keys that hold whole numbers.
bool isNumberKey(const std::string& key) {
    return key == "level" || key == "Gift" || key == "giftTipNums" || key == "faildTimes";
}

bool isAdvertVerb(const std::string& verb) {
    return verb == "video" || verb == "stored";
}

std::string checkAdvertLine(const WalkLine& l) {
    const auto& w = l.words;
    int whole = 0;
    if (l.verb == "video") {
        if (w.size() != 1 || (w[0] != "watch" && w[0] != "close"))
            return "video takes watch or close";
    } else if (w.size() != 2 || (isNumberKey(w[0]) && !parseInt(w[1], whole))) {
        return "stored takes a key and a value (a whole number for the number keys)";
    }
    return {};
}

}  // namespace

bool Finger::step() {
    if (m_frames.empty()) return false;
    auto action = std::move(m_frames.front());
    m_frames.pop_front();
    if (action) action();
    return true;
}

void Finger::pointer(rt::PointerAction action, rt::Vec2 screen) {
    m_input.queuePointer(action, screen);
}

void Finger::later(rt::PointerAction action, rt::Vec2 screen) {
    m_frames.push_back([this, action, screen] { pointer(action, screen); });
}

void Finger::frame(std::function<void()> action) {
    m_frames.push_back(std::move(action));
}

void Finger::wait(int frames) {
    for (int i = 0; i < frames; ++i) m_frames.emplace_back();
}

void Finger::tap(rt::Vec2 p) {
    pointer(rt::PointerAction::Down, p);
    later(rt::PointerAction::Up, p);
    wait(1);
}

void Finger::drag(rt::Vec2 start, rt::Vec2 end, rt::Object* follow) {
    pointer(rt::PointerAction::Down, start);
    // Straight up when the end lies under the start.
    const rt::Vec2 way = end - start;
    const float length = way.length();
    const rt::Vec2 dir = length > 0 ? way / length : rt::Vec2{0, 1};
    later(rt::PointerAction::Move, start + dir * (m_input.dragThresholdPixels() + 1));
    auto goal = std::make_shared<rt::Vec2>(end);
    rt::Ref<rt::Object> followed(follow);
    auto endPoint = [goal, followed] {
        if (followed && !followed->destroyPending())
            *goal = rt::TestPlayer::screenPoint(*followed);
        return *goal;
    };
    for (int i = 1; i <= kDragSteps; ++i)
        frame([this, start, endPoint, i] {
            const float share = static_cast<float>(i) / kDragSteps;
            pointer(rt::PointerAction::Move, start + (endPoint() - start) * share);
        });
    wait(1);
    frame([this, endPoint] { pointer(rt::PointerAction::Up, endPoint()); });
    wait(2);
}

void Finger::swipe(rt::Vec2 start, rt::Vec2 end) {
    pointer(rt::PointerAction::Down, start);
    for (int i = 1; i <= kSwipeSteps; ++i)
        later(rt::PointerAction::Move,
              start + (end - start) * (static_cast<float>(i) / kSwipeSteps));
    later(rt::PointerAction::Up, end);
    wait(1);
}

rt::Vec2 swipeEnd(const rt::Object& from, rt::Vec2 start, rt::Vec2 distance) {
    rt::Canvas* canvas = rt::Canvas::rootCanvasOf(from);
    if (!canvas) return start + distance;
    rt::Object& c = canvas->object();
    rt::Vec3 a = c.position();
    rt::Vec3 b = c.transformPoint(rt::Vec3(distance));
    rt::Camera* cam = canvas->eventCamera();
    return start + (rt::worldToScreenPoint(cam, b) - rt::worldToScreenPoint(cam, a));
}

std::string frontmostAt(rt::Input& input, rt::Vec2 screen) {
    if (input.overlayCovers(screen)) return "the advert";
    rt::RaycastHit hit = input.raycast(screen);
    return hit.object ? "'" + hit.object->path() + "'" : "nothing";
}

bool readyForPlay(rt::World& world) {
    rt::Object* mount = findForWalk(world, "itemMount");
    auto* bar = mount ? mount->getComponent<itemControl>() : nullptr;
    return (!bar || bar->itemAb != nullptr || rt::pendingPackageLoads() == 0) &&
           visibility(findForWalk(world, "Load")) != "shown";
}

std::string Walkthrough::describeChange(const Look& was, const Look& now) {
    std::string out;
    auto add = [&out](const std::string& what) { out += (out.empty() ? "" : ", ") + what; };
    if (was.seen != now.seen) add(was.seen + " then " + now.seen);
    if (!(was.position == now.position))
        add("position " + vec(was.position) + " then " + vec(now.position));
    if (!(was.rotation == now.rotation))
        add("rotation " + vec(was.rotation) + " then " + vec(now.rotation));
    if (!(was.scale == now.scale)) add("scale " + vec(was.scale) + " then " + vec(now.scale));
    if (!(was.color == now.color))
        add("alpha " + std::to_string(was.color.a) + " then " + std::to_string(now.color.a));
    if (was.fill != now.fill) add("fill amount changed");
    return out;
}

bool parseWalkthrough(const std::string& text, const std::string& file, std::vector<WalkLine>& out,
                      std::string* error) {
    out.clear();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // Some editors begin a file with a UTF-8 byte-order mark.
        if (number == 1 && raw.starts_with("\xEF\xBB\xBF")) raw.erase(0, 3);
        std::istringstream words(raw);
        WalkLine l;
        l.line = number;
        if (!(words >> l.verb) || l.verb[0] == '#') continue;
        for (std::string w; words >> w;) l.words.push_back(w);
        std::string problem = checkLine(l);
        if (!problem.empty()) {
            if (error) *error = file + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
        out.push_back(std::move(l));
    }
    return true;
}

rt::Object* findForWalk(rt::World& world, const std::string& nameOrPath) {
    size_t slash = nameOrPath.find('/');
    std::string head = nameOrPath.substr(0, slash);
    rt::Object* o = findInTree(world.root(), head, true);
    if (!o) o = findInTree(world.root(), head, false);
    if (!o || slash == std::string::npos) return o;
    return o->find(std::string_view(nameOrPath).substr(slash + 1));
}

/// What a line that spans frames still waits for.
struct Walkthrough::Pending {
    double until = 0;             // real (unscaled) time at which a wait ends
    std::function<bool()> ready;  // or the condition the line waits for
    std::function<void()> then;   // what the line does once it is ready
};

std::unique_ptr<Walkthrough> Walkthrough::load(const std::filesystem::path& path,
                                               std::string* error) {
    // A folder would read as an empty walkthrough that passes, and a named pipe would wait for
    // a writer for ever: only a plain file is read.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (error)
            *error = path.string() + (std::filesystem::exists(path, ec)
                                          ? ": cannot read the walkthrough: not a file"
                                          : ": cannot read the walkthrough");
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path.string() + ": cannot read the walkthrough";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<WalkLine> lines;
    if (!parseWalkthrough(text.str(), path.string(), lines, error)) return nullptr;
    return std::make_unique<Walkthrough>(path.string(), std::move(lines));
}

Walkthrough::Walkthrough(std::string file, std::vector<WalkLine> lines)
    : m_file(std::move(file)), m_lines(std::move(lines)) {}

Walkthrough::~Walkthrough() = default;

bool Walkthrough::step(rt::World& world) {
    if (m_done) return false;
    // A line that failed in a later frame of its own (a tap after page moves) ends the play.
    if (m_failed) {
        m_done = true;
        return false;
    }
    if (++m_steps > kFrameLimit) {
        m_failed = true;
        m_done = true;
        m_report += m_file + ":" + std::to_string(m_line) + ": still running after " +
                    std::to_string(kFrameLimit) + " frames (" + std::to_string(kFrameLimit / 3600) +
                    " minutes at 60 frames a second)\n";
        return false;
    }
    if (m_finger && m_finger->step()) return true;
    if (m_pending) {
        if (m_pending->ready) {
            if (!m_pending->ready()) return true;
            auto then = std::move(m_pending->then);
            m_pending.reset();
            if (then) then();
            if (m_failed) {
                m_done = true;
                return false;
            }
            return true;
        }
        if (world.time().unscaledTime + 1e-6 < m_pending->until) return true;
        m_pending.reset();
    }
    if (m_next >= m_lines.size()) {
        m_done = true;
        return false;
    }
    if (!m_player) {
        m_player = std::make_unique<rt::TestPlayer>(world);
        m_finger = std::make_unique<Finger>(m_player->input());
        m_sounds = soundWindowNow(world, 0);
    }
    const WalkLine& line = m_lines[m_next++];
    m_line = line.line;
    // Checks look back over the frames of the last line that did something.
    if (line.verb != "expect" && line.verb != "mark") m_sounds = soundWindowNow(world, line.line);
    if (!begin(world, line)) {
        m_done = true;
        return false;
    }
    return true;
}

void Walkthrough::waitFor(std::function<bool()> ready, std::function<void()> then) {
    m_pending = std::make_unique<Pending>();
    m_pending->ready = std::move(ready);
    m_pending->then = std::move(then);
}

void Walkthrough::fail(const WalkLine& line, const std::string& message) {
    m_failed = true;
    std::string what = line.verb;
    for (const auto& w : line.words) what += " " + w;
    m_report += m_file + ":" + std::to_string(line.line) + ": " + what + ": " + message + "\n";
}

// The advertising stand-in's video, which takes real time and pauses nothing but its own
// screen, and progress stored before play.
bool Walkthrough::beginAdvert(rt::World& world, const WalkLine& line) {
    const auto& w = line.words;
    if (line.verb == "stored") {
        int number = 0;
        if (isNumberKey(w[0]) && parseInt(w[1], number))
            world.store().setInt(w[0], number);
        else
            world.store().setString(w[0], w[1]);
        return true;
    }
    rt::AdvertStandIn* ads = rt::AdvertStandIn::of(world);
    if (!ads) {
        fail(line, "the world has no advertising stand-in");
        return false;
    }
    // Frames are counted, not game time: an open hint panel stops game time.
    auto frames = std::make_shared<int>(0);
    auto shown = std::make_shared<bool>(false);
    m_pending = std::make_unique<Pending>();
    if (w[0] == "watch") {
        m_pending->ready = [this, ads, frames, shown, line] {
            *shown = *shown || ads->video().shown;
            if (++*frames > kVideoFrameLimit) {
                fail(line, *shown ? "the video is still on the screen" : "no video was shown");
                return true;
            }
            return *shown && !ads->video().shown;
        };
        m_pending->then = [this] {
            if (!m_failed) idle(1);
        };
    } else {
        m_pending->ready = [this, ads, frames, line] {
            if (++*frames > kVideoFrameLimit) {
                fail(line, "no video was shown");
                return true;
            }
            return ads->video().shown;
        };
        m_pending->then = [this, ads] {
            if (m_failed) return;
            const rt::Vec2 p = ads->layout().videoClose.center();
            m_finger->tap(p);
            idle(1);
        };
    }
    return true;
}

// Does one line; answers false when it failed.
bool Walkthrough::begin(rt::World& world, const WalkLine& line) {
    const auto& w = line.words;
    auto visibleObject = [&](const std::string& name) -> rt::Object* {
        rt::Object* o = findForWalk(world, name);
        std::string seen = visibility(o);
        if (seen != "shown") {
            fail(line, "'" + name + "' is " + seen);
            return nullptr;
        }
        return o;
    };
    if (isFrontLine(line)) return beginFront(world, line);
    if (line.verb == "start") {
        auto* menu = world.findComponent<choiceMenu>();
        if (!menu) {
            // The level select may be hidden; the menu is found among inactive objects too.
            std::vector<choiceMenu*> all;
            world.root().getComponentsInChildren<choiceMenu>(all, true);
            menu = all.empty() ? nullptr : all.front();
        }
        if (!menu) {
            fail(line, "the scene has no choiceMenu");
            return false;
        }
        int level = 0;
        parseInt(w[0], level);
        // A level that cannot be placed fails here, not at a later line (the menu has logged the
        // content error that says why).
        if (!menu->levelTemplate(level - 1)) {
            fail(line, "level " + w[0] + " has no usable template");
            return false;
        }
        // Items can be handed out once the item package has loaded in the background; a player
        // who starts a level that early is held by the start-up cover. When the item package
        // fails to load (logged once), the start goes on once every background load has been
        // handed over: the level then starts without items (their pick-up cards are content
        // errors) instead of waiting for a package that never comes.
        rt::Ref<choiceMenu> menuRef(menu);
        m_pending = std::make_unique<Pending>();
        m_pending->ready = [&world] { return readyForPlay(world); };
        m_pending->then = [this, menuRef, level] {
            if (!menuRef) return;
            // As a player gets there: the title and the level select go away before the level
            // comes.
            if (rt::Object* title = menuRef->world().find("titleLayer")) title->setActive(false);
            menuRef->object().setActive(false);
            menuRef->newLevel(level - 1);
            idle(2);
        };
        return true;
    }
    if (line.verb == "tap") {
        rt::Object* o = visibleObject(w[0]);
        if (!o) return false;
        rt::Vec2 p = rt::TestPlayer::screenPoint(*o);
        // The tutorial spotlight covers the scene but hands its taps on to the lit element.
        rt::Object* cover = m_player->input().raycast(p).object;
        auto* spotlight = cover ? cover->getComponent<EventPermeate>() : nullptr;
        const bool spotlit = spotlight && spotlight->target.get() == o;
        if (!frontmostIs(*m_player, p, *o) && !spotlit) {
            fail(line, "'" + w[0] + "' is covered by " + coverAt(*m_player, p));
            return false;
        }
        m_finger->tap(p);
        return true;
    }
    if (line.verb == "confirm") {
        rt::Object* list = findForWalk(world, "uiItemList");
        rt::Object* mask = findForWalk(world, "itemMask");
        if (!list || list->childCount() == 0 || !mask || visibility(mask) != "shown") {
            fail(line, "no pick-up card is open");
            return false;
        }
        // The card sits in the middle of the backdrop; a tap on the backdrop above it confirms.
        rt::Vec3 corners[4];
        mask->worldCorners(corners);
        rt::Vec3 point =
            corners[0] + (corners[1] - corners[0]) * 0.85f + (corners[3] - corners[0]) * 0.5f;
        rt::Canvas* canvas = rt::Canvas::rootCanvasOf(*mask);
        rt::Vec2 p = rt::worldToScreenPoint(canvas ? canvas->eventCamera() : nullptr, point);
        m_finger->tap(p);
        idle(1);
        return true;
    }
    if (line.verb == "drag") {
        // An item in the bar first; else a draggable object of the scene.
        rt::Object* bar = findForWalk(world, "itemMount");
        rt::Object* item = bar ? findInTree(*bar, w[0], true) : nullptr;
        if (!item) item = findForWalk(world, w[0]);
        if (visibility(item) != "shown") {
            fail(line, "'" + w[0] + "' is neither in the item bar nor shown in the scene");
            return false;
        }
        rt::Object* target = visibleObject(w[1]);
        if (!target) return false;
        const rt::Vec2 start = rt::TestPlayer::screenPoint(*item);
        if (!frontmostIs(*m_player, start, *item)) {
            fail(line, "'" + w[0] + "' is covered by " + coverAt(*m_player, start));
            return false;
        }
        // The target is followed while the item travels: it may move meanwhile.
        m_finger->drag(start, rt::TestPlayer::screenPoint(*target), target);
        return true;
    }
    if (line.verb == "swipe") {
        rt::Object* view = visibleObject("Scroll View");
        if (!view) return false;
        double dx = 0;
        parseNumber(w[0], dx);
        const rt::Vec2 start = rt::TestPlayer::screenPoint(*view);
        m_finger->swipe(start, swipeEnd(*view, start, {static_cast<float>(dx), 0}));
        return true;
    }
    if (isAdvertVerb(line.verb)) return beginAdvert(world, line);
    if (line.verb == "wait") {
        // Real time, as a player waits: with the settings panel open the game stands still
        // while the wait goes on.
        double seconds = 0;
        parseNumber(w[0], seconds);
        m_pending = std::make_unique<Pending>();
        m_pending->until = world.time().unscaledTime + seconds;
        return true;
    }
    if (line.verb == "mark") {
        m_marks[w[0]] = lookOf(world, w[0]);
        return true;
    }
    check(world, line);
    return !m_failed;
}

Walkthrough::Look Walkthrough::lookOf(rt::World& world, const std::string& name) {
    Look look;
    rt::Object* o = findForWalk(world, name);
    look.seen = visibility(o);
    if (!o || o->destroyPending()) return look;
    look.position = o->position();
    look.rotation = o->localEulerAngles();
    look.scale = o->localScale();
    if (auto* image = o->getComponent<rt::Image>()) {
        look.color = image->color();
        look.fill = image->fillAmount();
    }
    return look;
}

void Walkthrough::check(rt::World& world, const WalkLine& line) {
    if (checkFront(world, line)) return;
    const auto& w = line.words;
    const std::string& what = w[0];
    if (what == "shown" || what == "hidden") {
        std::string seen = visibility(findForWalk(world, w[1]));
        bool isShown = seen == "shown";
        if (isShown != (what == "shown")) fail(line, seen);
    } else if (what == "key") {
        // "-" stands for a key that is not stored at all.
        if (w[2] == "-") {
            if (world.store().hasKey(w[1]))
                fail(line, "stored \"" + storedValue(world.store(), w[1]) + "\"");
            return;
        }
        std::string seen = storedValue(world.store(), w[1]);
        if (seen != w[2]) fail(line, "stored \"" + seen + "\"");
    } else if (what == "ending") {
        int index = 0;
        parseInt(w[1], index);
        std::string reached = storedValue(world.store(), "achievementString");
        if (static_cast<size_t>(index) >= reached.size() || reached[size_t(index)] != '1')
            fail(line, "\"achievementString\" is \"" + reached + "\"");
    } else if (std::string problem; isLookExpectation(w, problem)) {
        if (std::string seen = checkLook(world, w); !seen.empty()) fail(line, seen);
    } else if (isSoundExpectation(w, problem)) {
        if (std::string heard = checkSound(world, w, m_sounds); !heard.empty()) fail(line, heard);
    } else if (what == "screen") {
        rt::Object* over = findForWalk(world, "Canvas/uiLayer/overLayer");
        if (visibility(over) != "shown") {
            fail(line, "the end screen is " + visibility(over));
            return;
        }
        if (w[1] == "new") {
            rt::Object* badge = over->find("commandButton/restartButton/new");
            if (visibility(badge) != "shown")
                fail(line, "the \"new\" badge is " + visibility(badge));
            return;
        }
        rt::Object* role = over->find("role");
        int want = w[1] == "success" ? 0 : 1;
        rt::Object* look = role && role->childCount() > 2 ? role->child(size_t(want)) : nullptr;
        if (!look || !look->activeSelf()) {
            std::string seen = "neither look";
            for (size_t i = 0; role && i < role->childCount(); ++i)
                if (role->child(i)->activeSelf()) seen = "role child " + std::to_string(i);
            fail(line, "the end screen shows " + seen);
        }
    } else if (what == "still" || what == "moved") {
        auto mark = m_marks.find(w[1]);
        if (mark == m_marks.end()) {
            fail(line, "'" + w[1] + "' was not marked");
            return;
        }
        const Look now = lookOf(world, w[1]);
        if (what == "still" && !(now == mark->second))
            fail(line, "changed since it was marked: " + describeChange(mark->second, now));
        if (what == "moved" && now == mark->second) fail(line, "looks as when it was marked");
    }
}

bool runWalkthrough(rt::World& world, Walkthrough& walk, std::string& report) {
    rt::HeadlessRunner runner(world);
    while (walk.step(world)) {
        runner.frames(1);
        // Headless frames take microseconds: while a package loads in the background, give
        // the loader real time, so that the frame limit measures the game and not the disk.
        if (rt::pendingPackageLoads() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    report = walk.report();
    return !walk.failed();
}

bool runWalkthrough(rt::World& world, const std::filesystem::path& path, std::string& report) {
    std::string error;
    auto walk = Walkthrough::load(path, &error);
    if (!walk) {
        report = error + "\n";
        return false;
    }
    return runWalkthrough(world, *walk, report);
}

}  // namespace game
