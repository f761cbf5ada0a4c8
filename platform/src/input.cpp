// Pointer input: hit test of interface objects and dispatch of pointer events to handlers.
#include "platform/input.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/widgets.h"

namespace rt {

namespace {

// Turns queued pointer actions into calls on component handlers, once per frame in the Input
// phase. Each action goes first to the overlay, if one is set, and otherwise to press, move or
// release, which share the state of one press in m_event, m_held and m_position. They hit-test the
// scene with a top-down walk that collects rectangles under the point and sorts them front-most
// first. From the object hit, a climb through its parents finds the one that takes the event.
// Handlers may change the scene, so targets are looked at again between calls.
const char* kindName(EventKind kind) {
    switch (kind) {
        case EventKind::PointerDown:
            return "pointer down";
        case EventKind::PointerUp:
            return "pointer up";
        case EventKind::PointerClick:
            return "click";
        case EventKind::BeginDrag:
            return "drag begin";
        case EventKind::Drag:
            return "drag";
        case EventKind::EndDrag:
            return "drag end";
        case EventKind::Submit:
            return "submit";
    }
    return "pointer";
}

// Asks the same question as deliver without calling anything, so both switches must list the same
// handler type for each kind. If they differ, findHandler would stop at an object that then does
// nothing with the event.
bool implements(Component& c, EventKind kind) {
    switch (kind) {
        case EventKind::PointerDown:
            return dynamic_cast<PointerDownHandler*>(&c) != nullptr;
        case EventKind::PointerUp:
            return dynamic_cast<PointerUpHandler*>(&c) != nullptr;
        case EventKind::PointerClick:
            return dynamic_cast<PointerClickHandler*>(&c) != nullptr;
        case EventKind::BeginDrag:
            return dynamic_cast<BeginDragHandler*>(&c) != nullptr;
        case EventKind::Drag:
            return dynamic_cast<DragHandler*>(&c) != nullptr;
        case EventKind::EndDrag:
            return dynamic_cast<EndDragHandler*>(&c) != nullptr;
        case EventKind::Submit:
            return dynamic_cast<SubmitHandler*>(&c) != nullptr;
    }
    return false;
}

// Calls the handler of `kind` on `c`; answers whether `c` has one.
bool deliver(Component& c, EventKind kind, PointerEvent& e) {
    switch (kind) {
        case EventKind::PointerDown:
            // The comma runs the handler first and then yields true, so the handler's own outcome
            // plays no part in the answer.
            if (auto* h = dynamic_cast<PointerDownHandler*>(&c)) return h->onPointerDown(e), true;
            return false;
        case EventKind::PointerUp:
            if (auto* h = dynamic_cast<PointerUpHandler*>(&c)) return h->onPointerUp(e), true;
            return false;
        case EventKind::PointerClick:
            if (auto* h = dynamic_cast<PointerClickHandler*>(&c)) return h->onPointerClick(e), true;
            return false;
        case EventKind::BeginDrag:
            if (auto* h = dynamic_cast<BeginDragHandler*>(&c)) return h->onBeginDrag(e), true;
            return false;
        case EventKind::Drag:
            if (auto* h = dynamic_cast<DragHandler*>(&c)) return h->onDrag(e), true;
            return false;
        case EventKind::EndDrag:
            if (auto* h = dynamic_cast<EndDragHandler*>(&c)) return h->onEndDrag(e), true;
            return false;
        case EventKind::Submit:
            if (auto* h = dynamic_cast<SubmitHandler*>(&c)) return h->onSubmit(e), true;
            return false;
    }
    return false;
}

}  // namespace

// Offers the event to each active component of this one object, without climbing to parents.
// Several components may handle the same event; the first does not stop the rest.
bool execute(Object& object, EventKind kind, PointerEvent& event) {
    bool handled = false;
    // A copy, so that a handler may add or remove components of this object.
    auto components = object.components();
    for (auto& c : components) {
        // Tested on each turn rather than up front, so a component disabled by an earlier handler
        // in this loop no longer gets the event.
        if (!c->isActiveAndEnabled()) continue;
        // Such a component counts as handling every kind even when it has no handler for it, which
        // stops the climb to the parents in findHandler.
        if (dynamic_cast<CatchesTouches*>(c.get())) handled = true;
        try {
            if (deliver(*c, kind, event)) handled = true;
        } catch (const std::exception& ex) {
            // A handler that throws still counts as having taken the event, and the loop goes on
            // with the next component.
            handled = true;
            log::error(std::string(kindName(kind)) + " handler of " + c->typeInfo().name + " on '" +
                       object.path() + "' failed: " + ex.what());
        }
    }
    return handled;
}

// Uses the same tests as execute, so an object chosen here is one for which execute would answer
// true as long as its components stay as they are.
bool handles(const Object& object, EventKind kind) {
    for (auto& c : object.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (implements(*c, kind) || dynamic_cast<CatchesTouches*>(c.get())) return true;
    }
    return false;
}

// Starts at the object itself and returns the nearest one that handles the kind, or null when the
// climb passes the root.
Object* findHandler(Object& object, EventKind kind) {
    for (Object* o = &object; o; o = o->parent())
        if (handles(*o, kind)) return o;
    return nullptr;
}

Object* executeUp(Object& object, EventKind kind, PointerEvent& event) {
    Object* target = findHandler(object, kind);
    if (target) execute(*target, kind, event);
    return target;
}

// --- hit test ------------------------------------------------------------------------------------

namespace {

// What the walk learns once about a canvas, so that each rectangle under it can be tested and
// sorted without asking the canvas or camera again.
struct CanvasInfo {
    Canvas* canvas;
    Camera* camera;
    bool overlay;
    float depth;
    int sortingOrder;
    size_t order;  // first seen in the scene walk
    // The pointer's ray for this canvas.
    Vec3 rayOrigin, rayDirection;
    bool inViewport;
};

struct Candidate {
    Object* object;
    // An index and not a pointer, because the list may move its elements when a later canvas is
    // added.
    size_t canvas;  // index into the canvas list
    size_t order;   // position in the scene walk
};

// Walks the active objects depth first, parents before children, and appends to the caller's two
// lists. The hits come out in walk order, not yet front to back.
class HitWalk {
public:
    HitWalk(Vec2 screen, std::vector<CanvasInfo>& canvases, std::vector<Candidate>& hits)
        : m_screen(screen), m_canvases(canvases), m_hits(hits) {}

    // `parentSize` is the parent's rectangle size (zero when it has none): rectangles are sized
    // top-down here, as Object::rectSize does, so that each is computed once per walk.
    void walk(const Object& o, long canvasIndex, Vec2 parentSize) {
        for (auto& childPtr : o.children()) {
            Object& child = *childPtr;
            // Skips the whole subtree, which also takes no numbers in the walk order.
            if (!child.activeInHierarchy()) continue;
            long ci = canvasIndex;
            // Only objects not yet under a canvas look for one. A canvas nested in another is
            // therefore not listed, and its objects sort with the outermost canvas.
            if (ci < 0) {
                for (auto& c : child.components()) {
                    auto* canvas = dynamic_cast<Canvas*>(c.get());
                    if (canvas && canvas->enabled()) {
                        ci = addCanvas(*canvas);
                        break;
                    }
                }
            }
            Vec2 size{0, 0};
            if (child.hasRect()) {
                const RectLayout& r = child.rectLayout();
                // The anchors give a share of the parent and sizeDelta is added to it. With a
                // parent 800 wide, anchors at 0.25 and 0.75 and a delta of 20, the width is 800 *
                // 0.5 + 20 = 420.
                size = {parentSize.x * (r.anchorMax.x - r.anchorMin.x) + r.sizeDelta.x,
                        parentSize.y * (r.anchorMax.y - r.anchorMin.y) + r.sizeDelta.y};
                // The graphic is looked up only under the point: most objects are not.
                if (ci >= 0 && contains(child, size, m_canvases[ci]) && raycastGraphic(child))
                    m_hits.push_back({&child, static_cast<size_t>(ci), m_order});
            }
            // Counted before the children are walked, so a child always has a higher number than
            // its parent and sorts in front of it.
            ++m_order;
            if (!child.children().empty()) walk(child, ci, size);
        }
    }

private:
    long addCanvas(Canvas& canvas) {
        // Done before any rectangle under the canvas is tested, since contains reads the world
        // transforms.
        canvas.applyLayout();
        CanvasInfo info{};
        info.canvas = &canvas;
        info.camera = canvas.eventCamera();
        info.overlay = info.camera == nullptr;
        info.depth = info.camera ? info.camera->depth() : 0.0f;
        info.sortingOrder = canvas.sortingOrder();
        info.order = m_canvases.size();
        if (info.camera) {
            info.inViewport = info.camera->pixelRect().contains(m_screen);
            info.rayOrigin = info.camera->screenToWorldPoint({m_screen.x, m_screen.y, 0});
            // All pixels share the camera's forward direction and differ only in where their ray
            // starts.
            info.rayDirection = info.camera->forward();
        } else {
            info.inViewport = true;
            // Without a camera, world x and y are taken as screen pixels. The ray runs straight
            // along z, so a point at (300, 200) meets an unrotated rectangle at x 300, y 200.
            info.rayOrigin = {m_screen.x, m_screen.y, -1000};
            info.rayDirection = {0, 0, 1};
        }
        m_canvases.push_back(info);
        return static_cast<long>(m_canvases.size() - 1);
    }

    static bool raycastGraphic(const Object& o) {
        for (auto& c : o.components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (g && g->enabled() && g->raycastTarget()) return true;
        }
        return false;
    }

    // Whether the pointer's ray meets `o`'s rectangle of `size`.
    static bool contains(const Object& o, Vec2 size, const CanvasInfo& c) {
        if (!c.inViewport) return false;
        const Affine& m = o.localToWorld();
        // Solve origin + a*ux + b*uy = rayOrigin + t*d for the rectangle's local (a, b).
        Vec3 ux{m.m[0][0], m.m[1][0], m.m[2][0]};
        // The columns of the matrix are the local axes in world space, with rotation and scale
        // included, so a and b come out in the rectangle's own unscaled units.
        Vec3 uy{m.m[0][1], m.m[1][1], m.m[2][1]};
        Vec3 d = c.rayDirection;
        Vec3 r = c.rayOrigin - m.translation();
        // Cramer's rule on [ux uy -d] (a, b, t) = r.
        auto det3 = [](Vec3 a, Vec3 b, Vec3 e) {
            return a.x * (b.y * e.z - b.z * e.y) - b.x * (a.y * e.z - a.z * e.y) +
                   e.x * (a.y * b.z - a.z * b.y);
        };
        Vec3 nd{-d.x, -d.y, -d.z};
        float det = det3(ux, uy, nd);
        // Near zero, the rectangle is edge-on to the ray or scaled to nothing. It has no single
        // meeting point, and the divisions below would blow up.
        if (std::fabs(det) < 1e-12f) return false;
        float a = det3(r, uy, nd) / det;
        float b = det3(ux, r, nd) / det;
        Vec2 pivot = o.rectLayout().pivot;
        // Local coordinates have the pivot at zero. A 200 by 100 rectangle with pivot (0.5, 0.5)
        // spans -100 to 100 in x and -50 to 50 in y.
        return Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}.contains({a, b});
    }

    Vec2 m_screen;
    std::vector<CanvasInfo>& m_canvases;
    std::vector<Candidate>& m_hits;
    size_t m_order = 0;
};

// Front-most first: overlay canvases over camera ones, then higher sorting order (overlay) or
// camera depth and sorting order (camera), then later in the scene walk.
bool inFront(const CanvasInfo& a, const CanvasInfo& b) {
    if (a.overlay != b.overlay) return a.overlay;
    if (!a.overlay && a.depth != b.depth) return a.depth > b.depth;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    // No two canvases share this number, so the order never ties between different canvases.
    return a.order > b.order;
}

}  // namespace

void Input::raycastAll(Vec2 screen, std::vector<RaycastHit>& hits) const {
    hits.clear();
    // Kept between calls to reuse their memory, hence the clearing below. The sort's lambda can
    // name the list without capturing it because it is not an automatic variable.
    thread_local std::vector<CanvasInfo> canvases;
    thread_local std::vector<Candidate> found;
    // Handlers may raycast while a raycast's results are being used; the scratch lists are only
    // used inside this call.
    canvases.clear();
    found.clear();
    HitWalk(screen, canvases, found).walk(m_world.root(), -1, {0, 0});
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.canvas != b.canvas) return inFront(canvases[a.canvas], canvases[b.canvas]);
        return a.order > b.order;
    });
    hits.reserve(found.size());
    for (auto& f : found) hits.push_back({f.object, canvases[f.canvas].camera});
}

RaycastHit Input::raycast(Vec2 screen) const {
    // Refills the shared m_hits on each call, so the front hit is returned by value and stays
    // valid if a handler raycasts again.
    raycastAll(screen, m_hits);
    return m_hits.empty() ? RaycastHit{} : m_hits.front();
}

bool Input::overlayCovers(Vec2 screenPosition) const {
    std::shared_ptr<PointerOverlay> overlay = m_overlay.lock();
    return overlay && overlay->overlayCovers(screenPosition);
}

float Input::dragThresholdPixels() const {
    // Scales with the screen: at a design scale of 2 the pointer must travel twice as many pixels
    // as at 1.
    return kDragThreshold * Screen::of(m_world).designScale();
}

// --- dispatch ------------------------------------------------------------------------------------

void Input::queuePointer(PointerAction action, Vec2 screenPosition) {
    m_queue.push_back({action, screenPosition});
}

void Input::queueKeyDown(Key key) {
    m_keysQueued.push_back(key);
}

bool Input::keyDown(Key key) const {
    return std::find(m_keysDown.begin(), m_keysDown.end(), key) != m_keysDown.end();
}

void Input::tick(Phase phase) {
    if (phase != Phase::Input) return;
    // A key counts as down from this tick until the next Input phase, and then drops out unless it
    // was queued again.
    m_keysDown = std::exchange(m_keysQueued, {});
    // Handlers may queue more; those wait for the next frame.
    auto events = std::exchange(m_queue, {});
    // Held for the whole loop, so the overlay outlives any handler that lets go of it.
    std::shared_ptr<PointerOverlay> overlay = m_overlay.lock();
    for (auto& e : events) {
        // An action the overlay takes never reaches press, move or release.
        if (overlay && overlay->overlayPointer(e.action, e.position)) continue;
        switch (e.action) {
            case PointerAction::Down:
                press(e.position);
                break;
            case PointerAction::Move:
                move(e.position);
                break;
            case PointerAction::Up:
                release(e.position);
                break;
        }
    }
}

void Input::hover(Vec2 position) {
    // Must come before m_position is overwritten, as the delta is measured from the previous
    // position.
    m_event.delta = position - m_position;
    m_event.position = position;
    m_position = position;
    RaycastHit hit = raycast(position);
    m_event.hovered = hit.object;
    m_event.camera = hit.camera;
}

void Input::press(Vec2 position) {
    if (m_held) release(position);  // a press the backend never released
    m_held = true;
    // A fresh event drops everything left from the last press, including its targets and drag
    // state.
    PointerEvent e;
    e.position = e.pressPosition = position;
    e.pressId = ++m_pressSerial;
    e.eligibleForClick = true;
    RaycastHit hit = raycast(position);
    e.hovered = e.rawPressed = hit.object;
    e.camera = e.pressCamera = hit.camera;
    m_event = std::move(e);
    m_position = position;
    Object* hitObject = hit.object;
    if (!hitObject) return;
    // The PointerDown handler may destroy the object that was hit, so this reference is checked
    // before the raw pointer is used again.
    Ref<Object> hitRef(hitObject);
    Object* pressed = executeUp(*hitObject, EventKind::PointerDown, m_event);
    // An object with only a click handler still becomes the pressed one, or release would have
    // nothing to compare the click target with.
    if (!pressed && hitRef) pressed = findHandler(*hitObject, EventKind::PointerClick);
    m_event.pressed = pressed;
    // Found apart from the pressed object, so a button inside a draggable list can be pressed
    // while the list stands ready to take the drag.
    if (hitRef) m_event.dragged = findHandler(*hitObject, EventKind::Drag);
}

void Input::move(Vec2 position) {
    if (!m_held) {
        // With nothing held, only the position is recorded: no hit test and no events.
        m_position = position;
        return;
    }
    if (position == m_position) return;
    hover(position);
    PointerEvent& e = m_event;
    if (!e.dragging) {
        Vec2 moved = position - e.pressPosition;
        float threshold = dragThresholdPixels();
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 36 + 64
        // = 100, which is not below 100, so the drag starts.
        if (moved.x * moved.x + moved.y * moved.y < threshold * threshold) return;
        // From here on the press is a swipe, never a click.
        e.dragging = true;
        e.eligibleForClick = false;
        if (Object* dragged = e.dragged.get()) {
            execute(*dragged, EventKind::BeginDrag, e);
            // The pressed object lets go once something else takes the drag.
            Object* pressed = e.pressed.get();
            if (pressed && pressed != e.dragged.get()) {
                execute(*pressed, EventKind::PointerUp, e);
                // Cleared so that release sends neither a second PointerUp nor a click.
                e.pressed = nullptr;
            }
        }
    }
    // The move that crosses the threshold sends BeginDrag and then Drag. The target is read again
    // because BeginDrag may have removed it.
    if (Object* dragged = e.dragged.get()) execute(*dragged, EventKind::Drag, e);
}

void Input::release(Vec2 position) {
    if (!m_held) return;
    // A release at a new place is first treated as a move, so a quick swipe with no moves in
    // between still starts a drag and loses its click.
    if (position != m_position) move(position);
    // Hit-tests again, since drag handlers may have changed what lies under the pointer.
    hover(position);
    PointerEvent& e = m_event;
    m_held = false;
    if (Object* pressed = e.pressed.get()) {
        execute(*pressed, EventKind::PointerUp, e);
        Object* over = e.hovered.get();
        Object* clickTarget = over ? findHandler(*over, EventKind::PointerClick) : nullptr;
        // The release point must climb to the same object that was pressed. Pressing a button's
        // icon and releasing over its label still clicks if both lead to the button.
        if (e.eligibleForClick && clickTarget && clickTarget == e.pressed.get())
            execute(*clickTarget, EventKind::PointerClick, e);
    }
    // EndDrag goes out only if the threshold was crossed, so it pairs with an earlier BeginDrag.
    if (e.dragging)
        if (Object* dragged = e.dragged.get()) execute(*dragged, EventKind::EndDrag, e);
    e.eligibleForClick = false;
    e.dragging = false;
    e.pressed = nullptr;
    e.dragged = nullptr;
}

}  // namespace rt
