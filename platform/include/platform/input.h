// Pointer and keyboard input: one pointer (a mouse or one finger) hit-tested against the
// interface objects under it and dispatched to the components that handle each kind of event.
//
// Screen positions are in pixels with the origin at the lower-left corner of the screen and y
// growing upward; the backend converts its own coordinates before queuing events. Everything
// here runs on the main thread, like the rest of the scene.
//
//   class Lever : public rt::Component, public rt::PointerClickHandler {
//       void onPointerClick(rt::PointerEvent& e) override { ... }
//   };
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/world.h"

namespace rt {

class Camera;
class Object;

/// The kinds of pointer event a component can handle.
enum class EventKind { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag, Submit };

/// What the pointer is doing, handed to every handler of one press. Handlers may pass it on to
/// other objects with `execute`.
struct PointerEvent {
    Vec2 position;       // where the pointer is now, in screen pixels
    Vec2 delta;          // movement since the previous pointer event
    Vec2 pressPosition;  // where the pointer went down
    /// Camera of the canvas that was hit at the press; empty for overlay canvases, whose world
    /// space is the screen's pixel space.
    Ref<Camera> pressCamera;
    /// Camera of the canvas under the pointer now (same convention).
    Ref<Camera> camera;
    Ref<Object> pressed;            // object that took the press (the up and the click go there)
    Ref<Object> rawPressed;         // frontmost object under the press, handler or not
    Ref<Object> dragged;            // object that takes the drag, if any
    Ref<Object> hovered;            // frontmost object under the pointer now
    bool dragging = false;          // the pointer has moved past the drag threshold
    bool eligibleForClick = false;  // a release over the pressed object will be a click
    /// Serial number of the press, different for every press; 0 for events made in code. A
    /// button fires at most once per press, even when an event is handed on to it twice.
    uint64_t pressId = 0;

    Camera* pressEventCamera() const { return pressCamera.get(); }
    Camera* eventCamera() const { return camera.get(); }
};

// --- handler interfaces; a component inherits the ones it needs ---------------------------------

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(PointerEvent& event) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(PointerEvent& event) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(PointerEvent& event) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(PointerEvent& event) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onDrag(PointerEvent& event) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(PointerEvent& event) = 0;
};
class SubmitHandler {
public:
    virtual ~SubmitHandler() = default;
    virtual void onSubmit(PointerEvent& event) = 0;
};
/// Marks a component whose object takes every pointer event that reaches it, handler or not,
/// so that nothing behind it and none of its ancestors sees the event (input blockers).
class CatchesTouches {
public:
    virtual ~CatchesTouches() = default;
};

/// Delivers `event` of `kind` to the active, enabled handlers on `object` only (not its
/// ancestors). Answers whether the object handled it; an object that catches touches always does.
bool execute(Object& object, EventKind kind, PointerEvent& event);
/// Whether some active, enabled component of `object` handles `kind` (or catches touches).
bool handles(const Object& object, EventKind kind);
/// The nearest object from `object` up through its ancestors that handles `kind`, or nullptr.
Object* findHandler(Object& object, EventKind kind);
/// Delivers `event` to the nearest object from `object` upward that handles `kind`; answers that
/// object, or nullptr when none does.
Object* executeUp(Object& object, EventKind kind, PointerEvent& event);

/// Keyboard keys that the game reads. The backend maps its own key codes (the phone's back key
/// arrives as Escape).
enum class Key {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Escape,
    Return,
    Space,
    Backspace,
};

/// What the pointer did, as queued by the backend or the test player.
enum class PointerAction { Down, Move, Up };

/// Something a platform service draws above the whole scene (a full-screen advert, a banner),
/// which sees the pointer before the scene does.
class PointerOverlay {
public:
    virtual ~PointerOverlay() = default;
    /// Answers true when the event belongs to the overlay: the scene then does not see it.
    virtual bool overlayPointer(PointerAction action, Vec2 screen) = 0;
    /// Whether the overlay covers the screen point, so that a press there would be its own.
    virtual bool overlayCovers(Vec2 screen) const = 0;
};

/// One object under a screen point, as found by the hit test.
struct RaycastHit {
    Object* object = nullptr;
    Camera* camera = nullptr;  // of the object's canvas; nullptr for overlay canvases
};

/// The pointer and the keyboard of one world. Queued events are dispatched at `Phase::Input`,
/// in the order they were queued.
class Input : public System {
public:
    /// Movement (in design pixels, the canvas units of the reference resolution) after which a
    /// press becomes a drag.
    static constexpr float kDragThreshold = 10;

    explicit Input(World& world) : m_world(world) {}

    void tick(Phase phase) override;

    /// Queues a pointer event at `screenPosition` (pixels, origin at the lower left).
    void queuePointer(PointerAction action, Vec2 screenPosition);
    /// Queues a key press; keyDown answers true for it during the next frame.
    void queueKeyDown(Key key);

    /// Whether `key` went down this frame.
    bool keyDown(Key key) const;
    /// Whether the pointer is pressed right now.
    bool pointerHeld() const { return m_held; }
    /// Where the pointer was last seen.
    Vec2 pointerPosition() const { return m_position; }
    /// The event of the press in progress (or of the last one).
    const PointerEvent& currentEvent() const { return m_event; }

    /// Every active interface object under `screenPosition` whose graphic is a raycast target,
    /// front to back: overlay canvases above camera canvases, then by camera depth and sorting
    /// order, and within a canvas later siblings and deeper children on top.
    void raycastAll(Vec2 screenPosition, std::vector<RaycastHit>& hits) const;
    /// The frontmost hit under `screenPosition`; an empty hit when nothing is there.
    RaycastHit raycast(Vec2 screenPosition) const;

    /// The drag threshold in screen pixels for the current screen.
    float dragThresholdPixels() const;

    /// Puts `overlay` above the scene; it is held weakly, so it may go away at any time.
    void setOverlay(std::weak_ptr<PointerOverlay> overlay) { m_overlay = std::move(overlay); }
    /// Whether an overlay above the scene covers the screen point.
    bool overlayCovers(Vec2 screenPosition) const;

    World& world() const { return m_world; }

private:
    struct Queued {
        PointerAction action;
        Vec2 position;
    };
    void press(Vec2 position);
    void move(Vec2 position);
    void release(Vec2 position);
    void hover(Vec2 position);

    World& m_world;
    std::vector<Queued> m_queue;
    std::vector<Key> m_keysQueued;
    std::vector<Key> m_keysDown;  // keys that went down this frame
    PointerEvent m_event;
    Vec2 m_position;
    bool m_held = false;
    uint64_t m_pressSerial = 0;
    mutable std::vector<RaycastHit> m_hits;  // scratch of raycast()
    std::weak_ptr<PointerOverlay> m_overlay;
};

}  // namespace rt
