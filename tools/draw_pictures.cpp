// draw_pictures: draws the hint pictures and the endings book's pictures from the levels
// themselves. It plays the level walkthroughs headless, through the same pointer input as the
// tests, and draws the screen as the game draws it:
//
//   - the picture of hint step k of level L ("L-k" in the hint package) is the screen just before
//     the walkthrough line that reached the step (the tap on what hands the item out, the drag of
//     the item onto its place), with that line's object and target outlined and an arrow from the
//     one to the other; it adds no words, so it serves every language;
//   - the picture of ending M ("endingM.png" in the picture folder) is the screen at the end of
//     the failure that ending names, just before the end screen covers it.
//
//   draw_pictures <data folder> <walkthrough folder> <out tip.pak> <out picture folder>
//
// Walkthroughs are found by their names: "level<N>-<outcome>.walk". A level is built when the
// level select can start it (its level list entry names a template that loads); the walkthroughs
// and hint steps of other levels are listed as waiting for their level. The picture folder holds
// the drawn pictures and nothing else afterwards. Exit code 0 when both outputs were written.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/bootstrap.h"
#include "app/walkthrough.h"
#include "framework/tipsControl.h"
#include "platform/content.h"
#include "platform/data_file.h"
#include "platform/desktop.h"
#include "platform/headless.h"
#include "platform/log.h"
#include "platform/scene_file.h"
#include "platform/store.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/choiceMenu.h"

namespace fs = std::filesystem;

namespace {

// The screen the levels are drawn on: the design screen, so that a screen pixel is a design pixel.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 1136;
// The pictures are square: the hint panel's picture and the book's entries and illustrations are.
constexpr int kPictureSide = 480;
// The part of the screen a picture shows is at least the room's width, so that the player sees
// where in the room the marked things are.
constexpr int kLeastCrop = kScreenWidth;
// While an ending plays out, every this many frames the screen is drawn; the last drawing before
// the end screen shows is the ending's picture (a tenth of a second before it at most).
constexpr int kEndingDrawEvery = 6;

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // screen pixels from the top-left corner
    float cx() const { return (x0 + x1) / 2; }
    float cy() const { return (y0 + y1) / 2; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

/// A drawn screen as 0xAARRGGBB pixels, row by row from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + x]; }
};

/// What a hint picture is made from: the screen before a pointer line, and that line's objects.
struct Shot {
    Picture screen;
    std::optional<Box> from;  // what the finger takes (a tapped object, a dragged item)
    std::optional<Box> to;    // where a dragged item goes
};

/// The screen rectangle of an object's rectangle, seen through its canvas.
std::optional<Box> screenBox(const rt::Object& object) {
    if (!object.hasRect()) return std::nullopt;
    rt::Canvas* canvas = rt::Canvas::rootCanvasOf(object);
    if (canvas) canvas->applyLayout();
    rt::Vec3 corners[4];
    object.worldCorners(corners);
    const rt::Camera* camera = canvas ? canvas->eventCamera() : nullptr;
    Box box{1e9f, 1e9f, -1e9f, -1e9f};
    const float height = float(kScreenHeight);
    for (const rt::Vec3& c : corners) {
        // Screen points count from the lower left; pictures from the top.
        const rt::Vec2 p = rt::worldToScreenPoint(camera, c);
        box.x0 = std::min(box.x0, p.x);
        box.x1 = std::max(box.x1, p.x);
        box.y0 = std::min(box.y0, height - p.y);
        box.y1 = std::max(box.y1, height - p.y);
    }
    if (box.empty()) return std::nullopt;
    return box;
}

rt::Object* findInTree(rt::Object& root, const std::string& name) {
    if (root.name() == name && root.activeInHierarchy()) return &root;
    for (const auto& child : root.children())
        if (rt::Object* found = findInTree(*child, name)) return found;
    return nullptr;
}

/// The objects a pointer line acts on, as the walkthrough finds them: the item in the item bar
/// before a scene object of that name.
std::optional<Box> boxOf(rt::World& world, const std::string& name, bool barFirst) {
    rt::Object* o = nullptr;
    if (barFirst)
        if (rt::Object* bar = game::findForWalk(world, "itemMount")) o = findInTree(*bar, name);
    if (!o) o = game::findForWalk(world, name);
    if (!o || !o->activeInHierarchy()) return std::nullopt;
    return screenBox(*o);
}

Picture grab(rt::OffscreenRenderer& renderer, rt::World& world) {
    renderer.draw(world);
    return Picture{renderer.width(), renderer.height(), renderer.pixels()};
}

// --- marks -------------------------------------------------------------------------------------

constexpr std::uint32_t kMarkColour = 0xFFFFD400;  // a warm yellow, seen on every room's colours
constexpr std::uint32_t kMarkEdge = 0xFF202020;    // the dark rim that keeps it apart from light

void blend(Picture& p, int x, int y, std::uint32_t colour, float alpha) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height || alpha <= 0) return;
    alpha = std::min(alpha, 1.0f);
    std::uint32_t& d = p.at(x, y);
    auto mix = [&](int shift) {
        const float a = float((d >> shift) & 0xFF), b = float((colour >> shift) & 0xFF);
        return std::uint32_t(std::lround(a + (b - a) * alpha)) << shift;
    };
    d = 0xFF000000u | mix(16) | mix(8) | mix(0);
}

/// A thick line from a to b with round ends, smoothed over one pixel at its edge.
void line(Picture& p, float ax, float ay, float bx, float by, float width, std::uint32_t colour) {
    const float r = width / 2;
    const int x0 = int(std::floor(std::min(ax, bx) - r - 1)),
              x1 = int(std::ceil(std::max(ax, bx) + r + 1));
    const int y0 = int(std::floor(std::min(ay, by) - r - 1)),
              y1 = int(std::ceil(std::max(ay, by) + r + 1));
    const float dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    for (int y = std::max(0, y0); y <= std::min(p.height - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(p.width - 1, x1); ++x) {
            const float px = float(x) + 0.5f - ax, py = float(y) + 0.5f - ay;
            const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
            const float ex = px - t * dx, ey = py - t * dy;
            blend(p, x, y, colour, r + 0.5f - std::sqrt(ex * ex + ey * ey));
        }
}

void outline(Picture& p, const Box& b, float width, std::uint32_t colour) {
    line(p, b.x0, b.y0, b.x1, b.y0, width, colour);
    line(p, b.x1, b.y0, b.x1, b.y1, width, colour);
    line(p, b.x1, b.y1, b.x0, b.y1, width, colour);
    line(p, b.x0, b.y1, b.x0, b.y0, width, colour);
}

void arrow(Picture& p, float ax, float ay, float bx, float by, float width, std::uint32_t colour) {
    const float len = std::hypot(bx - ax, by - ay);
    if (len < 1) return;
    const float ux = (bx - ax) / len, uy = (by - ay) / len;
    const float head = 34;
    line(p, ax, ay, bx - ux * 4, by - uy * 4, width, colour);
    // The head: two strokes back from the tip, at thirty degrees either side of the shaft.
    const float c = std::cos(0.52f), s = std::sin(0.52f);
    line(p, bx, by, bx - head * (ux * c - uy * s), by - head * (uy * c + ux * s), width, colour);
    line(p, bx, by, bx - head * (ux * c + uy * s), by - head * (uy * c - ux * s), width, colour);
}

/// Where the segment from the centre of `from` towards (tx, ty) leaves `from`'s box grown by
/// `margin`: arrows start and end at the outlines, not over what they point at.
void leaveBox(const Box& from, float margin, float tx, float ty, float& x, float& y) {
    const float cx = from.cx(), cy = from.cy(), dx = tx - cx, dy = ty - cy;
    const float hx = (from.x1 - from.x0) / 2 + margin, hy = (from.y1 - from.y0) / 2 + margin;
    float t = 1;
    if (std::fabs(dx) > 1e-3f) t = std::min(t, hx / std::fabs(dx));
    if (std::fabs(dy) > 1e-3f) t = std::min(t, hy / std::fabs(dy));
    x = cx + dx * t;
    y = cy + dy * t;
}

void markShot(Shot& shot) {
    Picture& p = shot.screen;
    constexpr float kGap = 10;  // between an object and its outline
    auto ring = [&](const Box& b) {
        const Box grown{b.x0 - kGap, b.y0 - kGap, b.x1 + kGap, b.y1 + kGap};
        outline(p, grown, 11, kMarkEdge);
        outline(p, grown, 6, kMarkColour);
    };
    auto pointer = [&](float ax, float ay, float bx, float by) {
        arrow(p, ax, ay, bx, by, 14, kMarkEdge);
        arrow(p, ax, ay, bx, by, 8, kMarkColour);
    };
    if (shot.from) ring(*shot.from);
    if (shot.to) ring(*shot.to);
    if (shot.from && shot.to) {
        float ax, ay, bx, by;
        leaveBox(*shot.from, kGap + 8, shot.to->cx(), shot.to->cy(), ax, ay);
        leaveBox(*shot.to, kGap + 8, shot.from->cx(), shot.from->cy(), bx, by);
        pointer(ax, ay, bx, by);
    } else if (shot.from) {
        // A tap: the arrow comes from the side of the screen with more room.
        const Box& b = *shot.from;
        const float sx = b.cx() < kScreenWidth / 2.0f ? b.x1 + 150 : b.x0 - 150;
        const float sy = b.cy() < kScreenHeight / 2.0f ? b.y1 + 150 : b.y0 - 150;
        float bx, by;
        leaveBox(b, kGap + 8, sx, sy, bx, by);
        pointer(sx, sy, bx, by);
    }
}

// --- the square picture ------------------------------------------------------------------------

/// The square of the screen a picture shows: around `focus`, at least `kLeastCrop` a side, kept
/// on the screen where the screen is large enough.
Box squareAround(const Box& focus) {
    constexpr float kMargin = 60;
    float side = std::max(
        {float(kLeastCrop), focus.x1 - focus.x0 + 2 * kMargin, focus.y1 - focus.y0 + 2 * kMargin});
    side = std::min(side, float(kScreenHeight));
    auto place = [&](float centre, float extent) {
        float start = centre - side / 2;
        if (side <= extent)
            start = std::clamp(start, 0.0f, extent - side);
        else
            start = (extent - side) / 2;
        return start;
    };
    const float x = place(focus.cx(), float(kScreenWidth)),
                y = place(focus.cy(), float(kScreenHeight));
    return {x, y, x + side, y + side};
}

/// Scales the square `area` of `screen` to the picture size, averaging 3 x 3 samples per pixel;
/// outside the screen is the dark of the book's page.
Picture cropSquare(const Picture& screen, const Box& area) {
    Picture out{kPictureSide, kPictureSide, {}};
    out.pixels.resize(std::size_t(kPictureSide) * kPictureSide);
    const float step = (area.x1 - area.x0) / float(kPictureSide);
    constexpr int kSamples = 3;
    for (int y = 0; y < kPictureSide; ++y)
        for (int x = 0; x < kPictureSide; ++x) {
            float r = 0, g = 0, b = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const int px = int(area.x0 + (float(x) + (float(sx) + 0.5f) / kSamples) * step);
                    const int py = int(area.y0 + (float(y) + (float(sy) + 0.5f) / kSamples) * step);
                    std::uint32_t c = 0xFF2B2B40;
                    if (px >= 0 && py >= 0 && px < screen.width && py < screen.height)
                        c = screen.pixels[std::size_t(py) * std::size_t(screen.width) + px];
                    r += float((c >> 16) & 0xFF);
                    g += float((c >> 8) & 0xFF);
                    b += float(c & 0xFF);
                }
            const float n = kSamples * kSamples;
            out.at(x, y) = 0xFF000000u | std::uint32_t(std::lround(r / n)) << 16 |
                           std::uint32_t(std::lround(g / n)) << 8 |
                           std::uint32_t(std::lround(b / n));
        }
    return out;
}

/// The picture as PNG bytes; empty (with a message) when SDL_image cannot encode it.
rt::Bytes encodePng(Picture& p, std::string& why) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        p.pixels.data(), p.width, p.height, 32, p.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        why = SDL_GetError();
        return {};
    }
    std::vector<std::uint8_t> buffer(std::size_t(p.width) * std::size_t(p.height) * 8 + 65536);
    SDL_RWops* out = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    const bool ok = out && IMG_SavePNG_RW(surface, out, 0) == 0;
    const Sint64 size = out ? SDL_RWtell(out) : 0;
    if (out) SDL_RWclose(out);
    SDL_FreeSurface(surface);
    if (!ok || size <= 0) {
        why = IMG_GetError();
        return {};
    }
    buffer.resize(std::size_t(size));
    return buffer;
}

/// The PNG of a drawn picture: encoded at once, so that only the small files are kept. Empty
/// (and said on the error stream) when it cannot be encoded.
rt::Bytes png(Picture picture, const std::string& name) {
    std::string why;
    rt::Bytes bytes = encodePng(picture, why);
    if (bytes.empty())
        std::fprintf(stderr, "draw_pictures: cannot encode %s: %s\n", name.c_str(), why.c_str());
    return bytes;
}

/// The hint picture of a shot: its marks drawn, and the square around what they mark.
rt::Bytes hintPicture(Shot shot, const std::string& name) {
    Box focus{0, 0, float(kScreenWidth), float(kScreenHeight)};
    if (shot.from && shot.to)
        focus = {std::min(shot.from->x0, shot.to->x0), std::min(shot.from->y0, shot.to->y0),
                 std::max(shot.from->x1, shot.to->x1), std::max(shot.from->y1, shot.to->y1)};
    else if (shot.from)
        focus = *shot.from;
    markShot(shot);
    return png(cropSquare(shot.screen, squareAround(focus)), name);
}

// --- the walkthroughs --------------------------------------------------------------------------

/// A level walkthrough found by its name.
struct WalkFile {
    fs::path path;
    int level = 0;
    std::string outcome;  // what follows "level<N>-"
    int ending = -1;      // the ending its name says it reaches ("ending<M>..."), else -1
};

/// The number that `text` starts with (one or two digits), and the rest after it; nothing when it
/// starts with no digit.
std::optional<std::pair<int, std::string>> leadingNumber(const std::string& text) {
    std::size_t n = 0;
    while (n < text.size() && n < 3 && text[n] >= '0' && text[n] <= '9') ++n;
    if (n == 0 || n > 2) return std::nullopt;
    return std::make_pair(std::stoi(text.substr(0, n)), text.substr(n));
}

std::vector<WalkFile> findWalks(const fs::path& folder) {
    std::vector<WalkFile> walks;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (!entry.is_regular_file() || !file.starts_with("level") || !file.ends_with(".walk"))
            continue;
        // "level<N>-<outcome>.walk"; the outcome "ending<M>" or "ending<M>-<way>" names its ending.
        auto level = leadingNumber(file.substr(5, file.size() - 5 - 5));
        if (!level || level->second.size() < 2 || level->second[0] != '-') continue;
        WalkFile w{entry.path(), level->first, level->second.substr(1), -1};
        if (w.outcome.starts_with("ending"))
            if (auto ending = leadingNumber(w.outcome.substr(6));
                ending && (ending->second.empty() || ending->second[0] == '-'))
                w.ending = ending->first;
        walks.push_back(std::move(w));
    }
    // The plain success first (it reaches the steps in the order the hints tell them), then the
    // ending walkthroughs, then the rest; the tutorial's last, whose spotlight darkens the level.
    auto rank = [](const WalkFile& w) {
        if (w.outcome == "success") return 0;
        if (w.outcome.find("tutorial") != std::string::npos) return 3;
        return w.ending >= 0 ? 1 : 2;
    };
    std::sort(walks.begin(), walks.end(), [&](const WalkFile& a, const WalkFile& b) {
        if (a.level != b.level) return a.level < b.level;
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        return a.path.filename() < b.path.filename();
    });
    return walks;
}

/// Whether the walkthrough unlocks hint steps by other means than play (a watched video, a free
/// hint, a stored archive): its steps would be reached without the line that reaches them.
bool unlocksWithoutPlay(const std::vector<game::WalkLine>& lines) {
    return std::any_of(lines.begin(), lines.end(), [](const game::WalkLine& l) {
        return l.verb == "video" || l.verb == "template" ||
               (l.verb == "stored" && !l.words.empty() && l.words[0].starts_with("stepsArchive_"));
    });
}

/// What one played walkthrough gave.
struct Played {
    bool passed = false;
    std::string report;
    std::map<int, rt::Bytes> steps;    // PNG by 0-based step index
    std::map<int, rt::Bytes> endings;  // PNG by ending index
};

class Drawer {
public:
    explicit Drawer(fs::path data) : m_data(std::move(data)) {}

    std::unique_ptr<rt::World> makeGame() {
        game::GameOptions options;
        options.dataDir = m_data;
        options.store = std::make_shared<rt::MemoryStore>();
        // No banner: the level is laid out on the whole screen, as most players see it.
        options.advertScript.bannerLoad = rt::AdvertStandIn::LoadOutcome::NoFill;
        options.beforeScene = [](rt::World& world, std::string&) {
            world.addSystem(std::make_unique<rt::Screen>(kScreenWidth, kScreenHeight));
            return true;
        };
        std::string error;
        auto world = game::makeWorld(options, &error);
        if (!world)
            std::fprintf(stderr, "draw_pictures: the game does not start: %s\n", error.c_str());
        return world;
    }

    Played play(const WalkFile& file, bool wantSteps, const std::set<int>& wantedEndings) {
        Played out;
        std::string text, why;
        std::vector<game::WalkLine> lines;
        if (rt::readDataFile(file.path, text, why) != rt::DataRead::Ok ||
            !game::parseWalkthrough(text, file.path.string(), lines, &why)) {
            out.report = file.path.string() + ": " + why;
            return out;
        }
        wantSteps = wantSteps && !unlocksWithoutPlay(lines);
        std::map<int, const game::WalkLine*> byNumber;
        for (const game::WalkLine& l : lines) byNumber[l.line] = &l;

        auto world = makeGame();
        if (!world) {
            out.report = "the game does not start";
            return out;
        }
        rt::OffscreenRenderer renderer(kScreenWidth, kScreenHeight);
        if (!renderer.ok()) {
            out.report = "cannot draw offscreen";
            return out;
        }
        game::Walkthrough walk(file.path.string(), lines);
        rt::HeadlessRunner runner(*world);
        const std::string archiveKey = "stepsArchive_" + std::to_string(file.level);
        std::string archive = world->store().getString(archiveKey);
        std::string reached = world->store().getString("achievementString");
        // The screen before the latest tap or drag, and before the latest confirm of a pick-up
        // card: a step reached by the line before is shown where the item lies in the scene; a
        // second step reached after the same tap or drag (an item handed out at the end of the
        // action it started) by its card.
        std::optional<Shot> last, lastCard;
        bool lastUsed = false, cardUsed = false, cardNewer = false;
        std::optional<Box> lastTarget;       // where the latest tap or drag acted
        std::optional<Picture> endingFrame;  // the latest drawing of an ending playing out
        int ending = -1, endingFrames = 0;
        int line = 0;
        auto stepName = [&](std::size_t k) {
            return std::to_string(file.level) + "-" + std::to_string(k + 1);
        };
        rt::Object* hintPanel = game::findForWalk(*world, "tipsMount");
        rt::Object* endScreen = game::findForWalk(*world, "overLayer");
        auto keepEnding = [&] {
            if (ending >= 0 && endingFrame && !out.endings.count(ending))
                out.endings[ending] =
                    png(cropSquare(*endingFrame,
                                   squareAround(lastTarget.value_or(
                                       Box{0, 0, float(kScreenWidth), float(kScreenHeight)}))),
                        "ending" + std::to_string(ending));
            ending = -1;
            endingFrame.reset();
        };
        while (walk.step(*world)) {
            if (walk.line() != line) {
                line = walk.line();
                const game::WalkLine* l = byNumber[line];
                if (l && (l->verb == "tap" || l->verb == "drag") && !l->words.empty()) {
                    Shot shot;
                    const bool drag = l->verb == "drag";
                    shot.from = boxOf(*world, l->words[0], drag);
                    if (drag && l->words.size() > 1) shot.to = boxOf(*world, l->words[1], false);
                    lastTarget = drag ? shot.to : shot.from;
                    if (wantSteps) {
                        shot.screen = grab(renderer, *world);
                        last = std::move(shot);
                        lastUsed = cardNewer = false;
                    }
                } else if (l && l->verb == "confirm" && wantSteps) {
                    Shot shot;
                    rt::Object* cards = game::findForWalk(*world, "uiItemList");
                    if (cards && cards->childCount() > 0) shot.from = screenBox(*cards->child(0));
                    shot.screen = grab(renderer, *world);
                    lastCard = std::move(shot);
                    cardUsed = false;
                    cardNewer = true;
                }
            }
            runner.frames(1);
            if (rt::pendingPackageLoads() > 0) SDL_Delay(1);

            if (wantSteps) {
                const std::string now = world->store().getString(archiveKey);
                // A step unlocked from the open hint panel (a free hint) was not reached by play.
                const bool byPanel = hintPanel && hintPanel->activeInHierarchy();
                for (std::size_t k = 0; k < now.size() && !byPanel; ++k) {
                    if (now[k] != '1' || (k < archive.size() && archive[k] == '1') ||
                        out.steps.count(int(k)))
                        continue;
                    if (last && !lastUsed) {
                        out.steps[int(k)] = hintPicture(*last, stepName(k));
                        lastUsed = true;
                    } else if (lastCard && cardNewer && !cardUsed) {
                        out.steps[int(k)] = hintPicture(*lastCard, stepName(k));
                        cardUsed = true;
                    } else if (last) {
                        out.steps[int(k)] = hintPicture(*last, stepName(k));
                    }
                }
                archive = now;
            }
            const std::string got = world->store().getString("achievementString");
            for (std::size_t m = 0; m < got.size(); ++m)
                if (got[m] == '1' && (m >= reached.size() || reached[m] != '1') &&
                    wantedEndings.count(int(m)) && ending < 0) {
                    ending = int(m);
                    endingFrames = 0;
                }
            reached = got;
            if (ending >= 0) {
                if (endScreen && endScreen->activeInHierarchy()) {
                    keepEnding();
                } else if (endingFrames++ % kEndingDrawEvery == 0) {
                    endingFrame = grab(renderer, *world);
                }
            }
        }
        keepEnding();
        out.passed = !walk.failed();
        out.report = walk.report();
        return out;
    }

private:
    fs::path m_data;
};

/// Writes `bytes` beside `file` and renames it into place.
bool writeAtomically(const fs::path& file, const rt::Bytes& bytes) {
    fs::path temporary = file;
    temporary += ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok) return false;
    std::error_code ec;
    fs::rename(temporary, file, ec);
    return !ec;
}

int run(const fs::path& data, const fs::path& walks, const fs::path& tipPackage,
        const fs::path& pictureFolder) {
    Drawer drawer(data);
    std::vector<int> stepCounts;
    std::vector<bool> built;
    {
        auto world = drawer.makeGame();
        if (!world) return 1;
        std::vector<game::tipsControl*> tips;
        world->root().getComponentsInChildren<game::tipsControl>(tips, true);
        std::vector<game::choiceMenu*> menus;
        world->root().getComponentsInChildren<game::choiceMenu>(menus, true);
        if (tips.empty() || menus.empty()) {
            std::fprintf(stderr, "draw_pictures: the main scene has no hint panel or level list\n");
            return 1;
        }
        stepCounts = tips.front()->tipsList;
        for (const rt::TemplateRef& ref : menus.front()->levelList)
            built.push_back(!ref.empty() && rt::resolve(*world, ref) != nullptr);
    }
    auto isBuilt = [&](int level) {
        return level >= 1 && std::size_t(level) <= built.size() && built[std::size_t(level - 1)];
    };

    const std::vector<WalkFile> files = findWalks(walks);
    std::map<int, std::map<int, rt::Bytes>> steps;  // PNG by level, then 0-based step
    std::map<int, rt::Bytes> endings;               // PNG by ending index
    std::set<int> endingsOfUnbuilt;
    for (const WalkFile& file : files) {
        if (!isBuilt(file.level)) {
            std::printf("draw_pictures: level %d is not built yet: %s waits for it\n", file.level,
                        file.path.filename().c_str());
            continue;
        }
        const int count = std::size_t(file.level) <= stepCounts.size()
                              ? stepCounts[std::size_t(file.level - 1)]
                              : 0;
        const bool wantSteps = int(steps[file.level].size()) < count;
        std::set<int> wantedEndings;
        if (file.ending >= 0 && !endings.count(file.ending)) wantedEndings.insert(file.ending);
        if (!wantSteps && wantedEndings.empty()) continue;
        Played played = drawer.play(file, wantSteps, wantedEndings);
        if (!played.passed) {
            // Its pictures could show a level that went astray: they are left out, and the
            // walkthrough's own test names what failed.
            std::printf("draw_pictures: %s failed, its pictures are left out:\n%s\n",
                        file.path.filename().c_str(), played.report.c_str());
            continue;
        }
        for (auto& [k, picture] : played.steps)
            if (k < count && !steps[file.level].count(k)) steps[file.level][k] = std::move(picture);
        for (auto& [m, bytes] : played.endings) endings.emplace(m, std::move(bytes));
        if (file.ending >= 0 && !endings.count(file.ending))
            std::printf("draw_pictures: %s never reached ending %d\n", file.path.filename().c_str(),
                        file.ending);
    }

    std::vector<rt::PackageEntry> entries;
    std::string why;
    for (std::size_t i = 0; i < stepCounts.size(); ++i) {
        const int level = int(i) + 1;
        if (!isBuilt(level)) {
            if (stepCounts[i] > 0)
                std::printf(
                    "draw_pictures: level %d is not built yet: its %d hint pictures wait "
                    "for it\n",
                    level, stepCounts[i]);
            continue;
        }
        for (int k = 0; k < stepCounts[i]; ++k) {
            auto it = steps[level].find(k);
            const std::string name = std::to_string(level) + "-" + std::to_string(k + 1);
            if (it == steps[level].end()) {
                std::printf(
                    "draw_pictures: no walkthrough of level %d reaches its step %d: hint "
                    "picture %s is not drawn\n",
                    level, k + 1, name.c_str());
                continue;
            }
            if (it->second.empty()) return 1;  // could not be encoded (said when it was drawn)
            entries.push_back({name, std::move(it->second)});
        }
    }
    std::error_code ec;
    fs::create_directories(tipPackage.parent_path(), ec);
    if (!rt::writePackage(tipPackage, entries, &why)) {
        std::fprintf(stderr, "draw_pictures: %s\n", why.c_str());
        return 1;
    }
    std::printf("draw_pictures: %s: %zu hint pictures\n", tipPackage.c_str(), entries.size());

    fs::create_directories(pictureFolder, ec);
    if (ec) {
        std::fprintf(stderr, "draw_pictures: %s cannot be made: %s\n", pictureFolder.c_str(),
                     ec.message().c_str());
        return 1;
    }
    std::set<fs::path> written;
    for (auto& [m, bytes] : endings) {
        const fs::path file = pictureFolder / ("ending" + std::to_string(m) + ".png");
        if (bytes.empty()) return 1;  // could not be encoded (said when it was drawn)
        if (!writeAtomically(file, bytes)) {
            std::fprintf(stderr, "draw_pictures: %s cannot be written\n", file.c_str());
            return 1;
        }
        written.insert(file.filename());
    }
    // The folder holds what this run drew and nothing else: a picture whose walkthrough is gone
    // goes too.
    std::vector<fs::path> stale;
    for (const auto& entry : fs::directory_iterator(pictureFolder, ec))
        if (!written.count(entry.path().filename())) stale.push_back(entry.path());
    for (const fs::path& p : stale) fs::remove_all(p, ec);
    std::printf("draw_pictures: %s: %zu ending pictures\n", pictureFolder.c_str(), endings.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: draw_pictures <data folder> <walkthrough folder> <out tip.pak> "
                     "<out picture folder>\n");
        return 2;
    }
    // The game's own log is the walkthroughs' business (their tests read it); here it would
    // only bury what was drawn.
    rt::log::setSink([](rt::log::Level, std::string_view) {});
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "draw_pictures: cannot start SDL_image's PNG support: %s\n",
                     IMG_GetError());
        return 1;
    }
    const int code = run(argv[1], argv[2], argv[3], argv[4]);
    IMG_Quit();
    return code;
}
