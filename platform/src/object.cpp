// Scene objects: hierarchy, activity, components and transforms.
#include "platform/object.h"

#include <array>
#include <cassert>

#include "platform/component.h"
#include "platform/log.h"
#include "platform/world.h"

namespace rt {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

using M3 = std::array<std::array<float, 3>, 3>;
// Vectors are columns here, so the product applies b first and then a.
M3 mul(const M3& a, const M3& b) {
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return r;
}
}  // namespace

Affine Affine::trs(Vec3 t, Vec3 e, Vec3 s) {
    // Euler angles apply z first, then x, then y.
    float cx = std::cos(e.x * kDegToRad), sx = std::sin(e.x * kDegToRad);
    float cy = std::cos(e.y * kDegToRad), sy = std::sin(e.y * kDegToRad);
    float cz = std::cos(e.z * kDegToRad), sz = std::sin(e.z * kDegToRad);
    M3 rx{{{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}}};
    M3 ry{{{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}}};
    M3 rz{{{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}}};
    // Read right to left, this gives the order stated above: rz acts on the point first and ry
    // last.
    M3 r = mul(ry, mul(rx, rz));
    Affine a;
    float sc[3] = {s.x, s.y, s.z};
    // Scaling the columns rather than the rows makes the scale act before the rotation, along the
    // object's own axes.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a.m[i][j] = r[i][j] * sc[j];
    a.m[0][3] = t.x;
    a.m[1][3] = t.y;
    a.m[2][3] = t.z;
    return a;
}

// (a * b).apply(p) equals a.apply(b.apply(p)), so a parent's matrix stands on the left of its
// child's. The fourth row is not stored and counts as 0 0 0 1, which is why only the last column
// picks up this matrix's translation.
Affine Affine::operator*(const Affine& o) const {
    Affine r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            float v = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
            if (j == 3) v += m[i][3];
            r.m[i][j] = v;
        }
    }
    return r;
}

Vec3 Affine::apply(Vec3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Leaves the translation out, as suits directions and offsets. inverse() relies on that while its
// own last column is not yet filled in.
Vec3 Affine::applyVector(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Affine Affine::inverse() const {
    // Inverse of the linear part by cofactors; a degenerate matrix (scale 0) maps to the origin.
    const auto& a = m;
    float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    Affine r;
    // The limit is on the determinant, which shrinks with the cube of a uniform scale: a scale of
    // 0.00005 gives about 1.25e-13 and already counts as degenerate.
    if (std::fabs(det) < 1e-12f) {
        for (auto& row : r.m)
            for (float& v : row) v = 0;
        return r;
    }
    float inv = 1.0f / det;
    r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * inv;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
    r.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * inv;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
    r.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * inv;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
    // From p = L*q + t follows q = L⁻¹*p - L⁻¹*t, so the new translation is the old one taken
    // through the inverted linear part and negated. With scale 2 and translation 6 the result is
    // scale 0.5 and translation -3, which takes 10 back to 2.
    Vec3 t = r.applyVector(translation());
    r.m[0][3] = -t.x;
    r.m[1][3] = -t.y;
    r.m[2][3] = -t.z;
    return r;
}

Object::Object(World& world, std::string name) : m_world(&world), m_name(std::move(name)) {}
Object::~Object() = default;

std::string Object::path() const {
    std::string p = m_name;
    // parent() hides the world's root, so the path starts at the topmost object below it and the
    // root's name does not appear.
    for (Object* o = parent(); o; o = o->parent()) p = o->m_name + "/" + p;
    return p;
}

// Answers null for objects directly below the world's root. Code that needs the real chain, where
// the root's transform and activity count, uses m_parent instead.
Object* Object::parent() const {
    return (m_parent && m_parent != &m_world->root()) ? m_parent : nullptr;
}

Object* Object::child(size_t index) const {
    return index < m_children.size() ? m_children[index].get() : nullptr;
}

int Object::siblingIndex() const {
    if (!m_parent) return 0;
    auto& sib = m_parent->m_children;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Object::setSiblingIndex(int index) {
    if (!m_parent) return;
    auto& sib = m_parent->m_children;
    int current = siblingIndex();
    // The list holds at least this object, so the upper bound is never below 0. setAsLastSibling
    // passes the list's size and depends on this clamp.
    index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    if (index == current) return;
    // A second owner, so that erasing the list's entry does not free the object.
    auto self = sib[current];
    sib.erase(sib.begin() + current);
    // The index is the final place, counted after the removal: moving A to 2 in A B C D leaves B C
    // D, then gives B C A D.
    sib.insert(sib.begin() + index, std::move(self));
    m_world->objectMoved(*this);
}

void Object::setAsLastSibling() {
    if (m_parent) setSiblingIndex(static_cast<int>(m_parent->m_children.size()));
}

bool Object::isChildOf(const Object* ancestor) const {
    for (Object* o = m_parent; o; o = o->m_parent)
        if (o == ancestor) return true;
    return false;
}

// A null parent stands for the world's root. The new parent's list takes the object at its end.
void Object::setParent(Object* newParent, Reparent mode) {
    if (!newParent) newParent = &m_world->root();
    assert(newParent != this && !newParent->isChildOf(this) &&
           "cannot parent an object below itself");
    // The subtree's destroy handlers have run or are running: what left it would live on with
    // its components destroyed, and what joined it would be freed without its handlers.
    assert(!m_freeing && !newParent->m_freeing &&
           "cannot move an object out of or into a subtree being freed");
    // Where NDEBUG removes the assert above, the move is refused here without effect.
    if (m_freeing || newParent->m_freeing) return;
    // Under the same parent only the sibling order changes; the mode is not looked at.
    if (newParent == m_parent) {
        setAsLastSibling();
        return;
    }
    // Has to be read before the detach, while the chain to the old parent still stands.
    Vec3 worldPos = position();
    // detachChildNow drops the old parent's ownership; this keeps the object alive until the new
    // parent holds it.
    auto self = sharedSelf();
    bool wasActive = m_activeInHierarchy;
    if (m_parent) m_parent->detachChildNow(this);
    m_parent = newParent;
    newParent->m_children.push_back(self);
    m_world->objectMoved(*this);
    markTransformDirty();
    switch (mode) {
        case Reparent::KeepLocal:
            break;
        case Reparent::Reset:
            m_position = {};
            m_euler = {};
            m_scale = {1, 1, 1};
            break;
        case Reparent::KeepWorld:
            // Only the position is kept in the world; rotation and scale stay as local values and
            // now act under the new parent.
            setPosition(worldPos);
            break;
    }
    // Compared with the state before the move, so the world is told only if the effective activity
    // changes, and only once the new transform is in place.
    bool nowActive = m_activeSelf && newParent->m_activeInHierarchy;
    if (nowActive != wasActive) {
        if (nowActive)
            m_world->objectActivated(*this);
        else
            m_world->objectDeactivated(*this);
    }
}

void Object::detachChildNow(Object* c) {
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [c](const auto& p) { return p.get() == c; });
    if (it != m_children.end()) m_children.erase(it);
}

// An empty path answers this object, and empty parts are skipped, so a leading slash does not
// start from the root. ".." follows m_parent and can reach the world's root; one step further
// gives null.
Object* Object::find(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur->m_parent;
            continue;
        }
        const Object* next = nullptr;
        // The first child of that name is taken without going back: if two children are named "a"
        // and only the second has a "b", "a/b" finds nothing.
        for (auto& c : cur->m_children)
            if (c->m_name == part) {
                next = c.get();
                break;
            }
        cur = next;
    }
    return const_cast<Object*>(cur);
}

void Object::setActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    bool parentActive = m_parent && m_parent->m_activeInHierarchy;
    // Below an inactive parent only the object's own flag changes, since its effective state stays
    // inactive.
    if (!parentActive) return;
    if (active)
        m_world->objectActivated(*this);
    else
        m_world->objectDeactivated(*this);
}

void Object::destroy() {
    if (m_destroyPending || this == &m_world->root()) return;
    m_destroyPending = true;
    m_world->scheduleDestroy(*this);
}

Component* Object::getComponent(std::string_view typeName) const {
    // Components are tried in the order they were attached, each with its whole chain of base
    // types, so the name of a base type also finds a derived component.
    for (auto& c : m_components)
        for (const TypeInfo* t = &c->typeInfo(); t; t = t->base)
            if (t->name == typeName) return c.get();
    return nullptr;
}

Component* Object::addComponent(std::string_view typeName) {
    auto c = Registry::global().create(typeName);
    if (!c) return nullptr;
    Component* raw = c.get();
    attachComponent(std::move(c));
    return raw;
}

void Object::attachComponent(std::shared_ptr<Component> c) {
    // Set before the world hears of the component, so that object() already holds during that
    // call. The parameter c keeps its own share until the end.
    c->m_object = this;
    m_components.push_back(c);
    m_world->componentAttached(*c);
}

void Object::removeComponentNow(Component* c) {
    auto it = std::find_if(m_components.begin(), m_components.end(),
                           [c](const auto& p) { return p.get() == c; });
    if (it != m_components.end()) m_components.erase(it);
}

// --- transforms ----------------------------------------------------------------------------------

Vec2 Object::parentRectSize() const {
    Object* p = m_parent;
    return (p && p->m_hasRect) ? p->rectSize() : Vec2{0, 0};
}

// A parent's local origin lies at its pivot, so its lower corner is at minus pivot times size: a
// width of 200 with pivot 0.5 gives -100.
Vec2 Object::parentPivotOffset() const {
    Object* p = m_parent;
    if (!p || !p->m_hasRect) return {0, 0};
    Vec2 size = p->rectSize();
    return {-p->m_rect.pivot.x * size.x, -p->m_rect.pivot.y * size.y};
}

// The point in the parent's space from which a rectangle's m_position is measured: the pivot's
// place between the two anchors. With parent width 200, parent pivot 0.5, anchors 0 to 1 and own
// pivot 0.25, x is -100 + 200 * 0.25 = -50.
Vec2 Object::anchorReference() const {
    Vec2 ps = parentRectSize();
    Vec2 origin = parentPivotOffset();
    const RectLayout& r = m_rect;
    float ax = r.anchorMin.x + (r.anchorMax.x - r.anchorMin.x) * r.pivot.x;
    float ay = r.anchorMin.y + (r.anchorMax.y - r.anchorMin.y) * r.pivot.y;
    return {origin.x + ps.x * ax, origin.y + ps.y * ay};
}

// m_position has two meanings: the local position itself without a rectangle, and in x and y the
// offset from anchorReference() with one. setLocalPosition does the reverse conversion.
Vec3 Object::localPosition() const {
    if (!m_hasRect) return m_position;
    Vec2 ref = anchorReference();
    return {ref.x + m_position.x, ref.y + m_position.y, m_position.z};
}

void Object::setLocalPosition(Vec3 p) {
    if (m_hasRect) {
        Vec2 ref = anchorReference();
        m_position = {p.x - ref.x, p.y - ref.y, p.z};
    } else {
        m_position = p;
    }
    markTransformDirty();
}

void Object::setLocalEulerAngles(Vec3 e) {
    m_euler = e;
    markTransformDirty();
}

void Object::setLocalScale(Vec3 s) {
    m_scale = s;
    markTransformDirty();
}

void Object::setPosition(Vec3 worldPosition) {
    Object* p = m_parent;
    Vec3 local = p ? p->worldToLocal().apply(worldPosition) : worldPosition;
    setLocalPosition(local);
}

const Affine& Object::localToWorld() const {
    if (m_worldDirty) {
        Affine local = Affine::trs(localPosition(), m_euler, m_scale);
        // The recursion refreshes every dirty ancestor first, so an object with a clean matrix has
        // only clean ancestors. markTransformDirty's early return rests on this.
        m_worldMatrix = m_parent ? m_parent->localToWorld() * local : local;
        m_worldDirty = false;
    }
    return m_worldMatrix;
}

void Object::markTransformDirty(bool force) {
    // Below an object whose world matrix is dirty every world matrix is dirty too, and below a
    // rectangle whose size is not known no size that depends on it is known: nothing to do there.
    if (!force && m_worldDirty && !m_rectSizeKnown) return;
    m_worldDirty = true;
    m_rectSizeKnown = false;
    for (auto& c : m_children) c->markTransformDirty(force);
}

void Object::makeRect() {
    if (m_hasRect) return;
    // Read while m_position is still a plain local position; the call at the end stores it again
    // as an offset from the anchors, so the object stays where it was.
    Vec3 local = localPosition();
    m_hasRect = true;
    // The rectangles below were sized against a parent without one.
    markTransformDirty(true);
    setLocalPosition(local);
}

void Object::setAnchors(Vec2 min, Vec2 max) {
    // Must come before the anchors change, because the size is derived from them.
    Vec2 oldSize = rectSize();
    m_rect.anchorMin = min;
    m_rect.anchorMax = max;
    // Keep the size as it was; sizeDelta is the size beyond the anchors' span.
    Vec2 ps = parentRectSize();
    // Width 100 in a parent of 400, going from anchors 0.5 to 0.5 to anchors 0 to 1, gives 100 -
    // 400 = -300, and rectSize() again finds 400 - 300 = 100. m_position is not adjusted, so the
    // rectangle may move.
    m_rect.sizeDelta = {oldSize.x - ps.x * (max.x - min.x), oldSize.y - ps.y * (max.y - min.y)};
    markTransformDirty();
}

void Object::setPivot(Vec2 pivot) {
    m_rect.pivot = pivot;
    markTransformDirty();
}

void Object::setSizeDelta(Vec2 size) {
    m_rect.sizeDelta = size;
    markTransformDirty();  // also moves the children anchored to this rectangle
}

void Object::setAnchoredPosition(Vec2 p) {
    m_position.x = p.x;
    m_position.y = p.y;
    markTransformDirty();
}

void Object::stretch(Vec2 offsetMin, Vec2 offsetMax) {
    m_rect.anchorMin = {0, 0};
    m_rect.anchorMax = {1, 1};
    m_rect.sizeDelta = {offsetMax.x - offsetMin.x, offsetMax.y - offsetMin.y};
    Vec2 pv = m_rect.pivot;
    // The pivot's place between the two offsets, which are measured from the parent's lower and
    // upper corners. Offsets 10 and -20 with pivot 0.5 give -5 and a sizeDelta of -30: in a parent
    // 200 wide the rectangle runs from 10 to 180.
    m_position.x = offsetMin.x * (1 - pv.x) + offsetMax.x * pv.x;
    m_position.y = offsetMin.y * (1 - pv.y) + offsetMax.y * pv.y;
    markTransformDirty();
}

Vec2 Object::rectSize() const {
    if (!m_hasRect) return {0, 0};
    // Cached until markTransformDirty clears the flag, so every change to the anchors or sizeDelta
    // has to call it.
    if (!m_rectSizeKnown) {
        Vec2 ps = parentRectSize();
        m_rectSize = {ps.x * (m_rect.anchorMax.x - m_rect.anchorMin.x) + m_rect.sizeDelta.x,
                      ps.y * (m_rect.anchorMax.y - m_rect.anchorMin.y) + m_rect.sizeDelta.y};
        m_rectSizeKnown = true;
    }
    return m_rectSize;
}

// The origin is the pivot: a size of 100 by 40 with pivot (0.5, 0) gives x -50, y 0.
Rect Object::localRect() const {
    Vec2 s = rectSize();
    return {-m_rect.pivot.x * s.x, -m_rect.pivot.y * s.y, s.x, s.y};
}

void Object::worldCorners(Vec3 out[4]) const {
    Rect r = localRect();
    const Affine& m = localToWorld();
    // For positive sizes the order is lower left, upper left, upper right, lower right in local
    // space. Without a rectangle all four fall on the object's own position.
    out[0] = m.apply({r.x, r.y, 0});
    out[1] = m.apply({r.x, r.y + r.h, 0});
    out[2] = m.apply({r.x + r.w, r.y + r.h, 0});
    out[3] = m.apply({r.x + r.w, r.y, 0});
}

}  // namespace rt
