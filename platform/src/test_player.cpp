// The scripted test player: pointer events at objects' screen positions, and scene queries.
#include "platform/test_player.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/widgets.h"

namespace rt {

namespace {
Input& inputOf(World& world) {
    if (Input* input = world.findSystem<Input>()) return *input;
    return world.addSystem(std::make_unique<Input>(world));
}
}  // namespace

TestPlayer::TestPlayer(World& world, double frameSeconds)
    : m_world(world), m_input(inputOf(world)), m_frameSeconds(frameSeconds) {}

void TestPlayer::frames(int count) {
    for (int i = 0; i < count; ++i) m_world.step(m_frameSeconds);
}

void TestPlayer::seconds(double seconds) {
    // A hair under a whole frame counts as one, so 0.5 s at 60 fps is exactly 30 frames.
    int n = std::max(1, static_cast<int>(std::ceil(seconds / m_frameSeconds - 1e-6)));
    frames(n);
}

void TestPlayer::pointer(PointerAction action, Vec2 screen) {
    m_input.queuePointer(action, screen);
    frames(1);
}

Vec2 TestPlayer::screenPoint(const Object& object) {
    return screenPointOf(object);
}

bool TestPlayer::frontmostIs(Vec2 screen, const Object& object) const {
    Object* hit = m_input.raycast(screen).object;
    return hit && (hit == &object || hit->isChildOf(&object));
}

void TestPlayer::tapAt(Vec2 screen) {
    pointer(PointerAction::Down, screen);
    pointer(PointerAction::Up, screen);
}

bool TestPlayer::tap(const Object& object) {
    Vec2 p = screenPoint(object);
    bool onTarget = frontmostIs(p, object);
    tapAt(p);
    return onTarget;
}

bool TestPlayer::drag(const Object& item, const Object& target, int steps) {
    Vec2 start = screenPoint(item);
    bool onItem = frontmostIs(start, item);
    pointer(PointerAction::Down, start);
    Vec2 end = screenPoint(target);
    Vec2 way = end - start;
    float length = way.length();
    // First step: just past the drag threshold toward the target (straight up when the target
    // lies under the item), so that the drag begins before the item travels.
    float past = m_input.dragThresholdPixels() + 1;
    Vec2 dir = length > 0 ? way / length : Vec2{0, 1};
    pointer(PointerAction::Move, start + dir * past);
    steps = std::max(1, steps);
    // The frames run game code that may destroy the target: it is held weakly, and once it is
    // gone the finger goes on to where it was last seen.
    Ref<Object> targetRef(const_cast<Object*>(&target));
    for (int i = 1; i <= steps; ++i) {
        // The target is read again each step: it may move while the item travels.
        if (Object* t = targetRef.get()) end = screenPoint(*t);
        pointer(PointerAction::Move, start + (end - start) * (static_cast<float>(i) / steps));
    }
    frames(1);  // over the target for one whole frame, so that the overlap is reported
    if (Object* t = targetRef.get()) end = screenPoint(*t);
    pointer(PointerAction::Up, end);
    return onItem;
}

bool TestPlayer::swipe(const Object& from, Vec2 distance, int steps) {
    Vec2 start = screenPoint(from);
    bool onObject = frontmostIs(start, from);
    // Canvas units to screen pixels: the distance as a world vector of the canvas, then seen by
    // the canvas's camera.
    Canvas* canvas = Canvas::rootCanvasOf(from);
    Vec2 end = start + distance;
    if (canvas) {
        Object& c = canvas->object();
        Vec3 a = c.position();
        Vec3 b = c.transformPoint(Vec3(distance));
        Camera* cam = canvas->eventCamera();
        end = start + (worldToScreenPoint(cam, b) - worldToScreenPoint(cam, a));
    }
    swipeScreen(start, end, steps);
    return onObject;
}

void TestPlayer::swipeScreen(Vec2 start, Vec2 end, int steps) {
    pointer(PointerAction::Down, start);
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i)
        pointer(PointerAction::Move, start + (end - start) * (static_cast<float>(i) / steps));
    pointer(PointerAction::Up, end);
}

void TestPlayer::pressKey(Key key) {
    m_input.queueKeyDown(key);
    frames(1);
}

Object* TestPlayer::find(std::string_view path) const {
    return m_world.root().find(path);
}

bool TestPlayer::isVisible(std::string_view path) const {
    Object* o = find(path);
    return o && o->activeInHierarchy();
}

std::string TestPlayer::textOf(const Object& object) {
    if (auto* t = object.getComponent<Text>()) return t->text();
    if (auto* t = object.getComponentInChildren<Text>(true)) return t->text();
    return {};
}

std::string TestPlayer::textOf(std::string_view path) const {
    Object* o = find(path);
    return o ? textOf(*o) : std::string();
}

}  // namespace rt
