// The scripted player of headless worlds: it acts only through pointer events at the screen
// positions of objects, as a finger would, and reads the scene back.
//
//   rt::TestPlayer player(world);
//   player.tap(*world.find("tipButton"));
//   player.drag(*itemApple, *world.find("sisMount"));
//   player.swipe(*world.find("Scroll View"), {-500, 0});
//   player.seconds(2);
#pragma once

#include <string>
#include <string_view>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/world.h"

namespace rt {

class TestPlayer {
public:
    /// Plays `world`, installing its input service when it has none; each frame takes
    /// `frameSeconds` of real time.
    explicit TestPlayer(World& world, double frameSeconds = 1.0 / 60.0);

    World& world() const { return m_world; }
    Input& input() const { return m_input; }

    // --- acting --------------------------------------------------------------------------------
    /// Presses and releases at the object's centre, one frame each. Answers whether the
    /// object (or something below it) was frontmost under the finger.
    bool tap(const Object& object);
    /// Presses and releases at a screen point.
    void tapAt(Vec2 screen);
    /// Presses on `item`'s centre, moves past the drag threshold, moves over `target`'s centre
    /// in `steps` frames, waits one frame there and releases. Answers whether `item` was
    /// frontmost under the finger at the press.
    bool drag(const Object& item, const Object& target, int steps = 6);
    /// Presses on `from`'s centre, moves by `distance` (canvas units of `from`'s canvas) in
    /// `steps` frames and releases.
    bool swipe(const Object& from, Vec2 distance, int steps = 8);
    /// The same between two screen points.
    void swipeScreen(Vec2 start, Vec2 end, int steps = 8);
    /// Queues a key press and runs one frame.
    void pressKey(Key key);

    // --- time ----------------------------------------------------------------------------------
    void frames(int count);
    /// Runs as many whole frames as `seconds` of real time take (at least one).
    void seconds(double seconds);

    // --- reading the scene ---------------------------------------------------------------------
    /// The object at a slash-separated path from the top of the scene, shown or not.
    Object* find(std::string_view path) const;
    /// The object's own active flag.
    static bool isShown(const Object& object) { return object.activeSelf(); }
    /// Shown with every ancestor: what the player can see.
    static bool isVisible(const Object& object) { return object.activeInHierarchy(); }
    /// Whether the object at `path` exists and is visible.
    bool isVisible(std::string_view path) const;
    /// The text of the object's Text, or of the first Text below it; empty when it has none.
    static std::string textOf(const Object& object);
    /// The same for the object at `path`; empty when there is none.
    std::string textOf(std::string_view path) const;
    /// Screen position of the object's centre.
    static Vec2 screenPoint(const Object& object);

private:
    bool frontmostIs(Vec2 screen, const Object& object) const;
    void pointer(PointerAction action, Vec2 screen);

    World& m_world;
    Input& m_input;
    double m_frameSeconds;
};

}  // namespace rt
