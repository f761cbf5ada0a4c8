// Scene objects: a tree of named objects, each with a transform, an optional interface rectangle
// and behaviour components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"

namespace rt {

class Component;
class World;

/// 3D affine transform (a 3x3 linear part and a translation), enough for positions, Euler
/// rotations and scales of the scene tree.
struct Affine {
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    static Affine trs(Vec3 t, Vec3 eulerDegrees, Vec3 s);
    Affine operator*(const Affine& o) const;
    Vec3 apply(Vec3 p) const;
    Vec3 applyVector(Vec3 v) const;
    Affine inverse() const;
    Vec3 translation() const { return {m[0][3], m[1][3], m[2][3]}; }
};

/// Interface rectangle of an object, laid out against its parent's rectangle.
struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};  // size beyond the anchors' span
};

/// How `setParent` treats the object's transform.
enum class Reparent {
    KeepLocal,  // local position, rotation and scale stay as they are
    Reset,      // local position and rotation become zero, scale one
    KeepWorld,  // world position is kept (rotation and scale stay local)
};

class Object : public std::enable_shared_from_this<Object> {
public:
    Object(World& world, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    World& world() const { return *m_world; }
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    /// Slash-separated path from the top of the tree, e.g. "Canvas/uiLayer/itemLayer".
    std::string path() const;

    // --- hierarchy -------------------------------------------------------------------------
    /// The parent object; nullptr for objects at the top of the scene.
    Object* parent() const;
    size_t childCount() const { return m_children.size(); }
    Object* child(size_t index) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    /// Moves the object under `parent` (nullptr: the top of the scene) as its last child. Neither
    /// may be in a subtree whose destroy handlers are running.
    void setParent(Object* parent, Reparent mode = Reparent::KeepWorld);
    bool isChildOf(const Object* ancestor) const;
    /// Child by slash-separated path below this object; inactive objects included.
    Object* find(std::string_view path) const;

    // --- activity ----------------------------------------------------------------------------
    bool activeSelf() const { return m_activeSelf; }
    /// Active itself and every ancestor active: what the player can see and touch.
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    /// Shows or hides the object; enable and disable handlers run inside the call.
    void setActive(bool active);
    /// Schedules the object (and everything below it) for destruction at the end of the frame.
    void destroy();
    bool destroyPending() const { return m_destroyPending; }

    // --- components --------------------------------------------------------------------------
    template <class T>
    T* getComponent() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    /// Component by its registered type name (or a base type's name).
    Component* getComponent(std::string_view typeName) const;
    size_t componentCount() const { return m_components.size(); }
    Component* component(size_t index) const { return m_components[index].get(); }
    /// Adds a component created in code; its creation and enable handlers run at once when the
    /// object is active.
    template <class T, class... A>
    T* addComponent(A&&... args) {
        auto c = std::make_shared<T>(std::forward<A>(args)...);
        T* raw = c.get();
        attachComponent(std::move(c));
        return raw;
    }
    /// Adds a component created by its registered type name; nullptr when the name is unknown.
    Component* addComponent(std::string_view typeName);

    // --- transform ---------------------------------------------------------------------------
    Vec3 localPosition() const;
    void setLocalPosition(Vec3 p);
    Vec3 localEulerAngles() const { return m_euler; }
    void setLocalEulerAngles(Vec3 e);
    Vec3 localScale() const { return m_scale; }
    void setLocalScale(Vec3 s);
    Vec3 position() const { return localToWorld().translation(); }
    void setPosition(Vec3 worldPosition);
    const Affine& localToWorld() const;
    Affine worldToLocal() const { return localToWorld().inverse(); }
    Vec3 transformPoint(Vec3 local) const { return localToWorld().apply(local); }
    Vec3 inverseTransformPoint(Vec3 world) const { return worldToLocal().apply(world); }

    // --- interface rectangle -------------------------------------------------------------------
    bool hasRect() const { return m_hasRect; }
    /// Gives the object an interface rectangle (keeps its current local position).
    void makeRect();
    const RectLayout& rectLayout() const { return m_rect; }
    void setAnchors(Vec2 min, Vec2 max);
    void setPivot(Vec2 pivot);
    void setSizeDelta(Vec2 size);
    /// Offset of the pivot from the anchors' reference point.
    Vec2 anchoredPosition() const { return m_position.xy(); }
    void setAnchoredPosition(Vec2 p);
    /// Stretches over the parent with the given edge offsets (anchors 0 .. 1).
    void stretch(Vec2 offsetMin = {0, 0}, Vec2 offsetMax = {0, 0});
    /// Width and height of the rectangle.
    Vec2 rectSize() const;
    /// The rectangle in the object's own local space (pivot at the origin).
    Rect localRect() const;
    /// The rectangle's corners in world space: lower left, upper left, upper right, lower right.
    void worldCorners(Vec3 out[4]) const;

    // --- internals used by the world ----------------------------------------------------------
    std::shared_ptr<Object> sharedSelf() { return shared_from_this(); }
    const std::vector<std::shared_ptr<Object>>& children() const { return m_children; }
    const std::vector<std::shared_ptr<Component>>& components() const { return m_components; }
    void attachComponent(std::shared_ptr<Component> c);
    void removeComponentNow(Component* c);
    void detachChildNow(Object* child);

private:
    friend class World;
    /// The world matrices and rectangle sizes of this object and everything below it are to be
    /// computed again (`force`: also below parts already marked).
    void markTransformDirty(bool force = false);
    void refreshActive(bool parentActive);
    Vec2 parentRectSize() const;
    Vec2 parentPivotOffset() const;
    Vec2 anchorReference() const;

    World* m_world;
    std::string m_name;
    Object* m_parent = nullptr;  // the world's hidden root for top-level objects
    std::vector<std::shared_ptr<Object>> m_children;
    std::vector<std::shared_ptr<Component>> m_components;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_destroyPending = false;
    // Its subtree is being freed (its destroy handlers run): it can be neither shown again nor
    // moved out of the subtree, and nothing can be moved into it.
    bool m_freeing = false;

    // For rect objects m_position holds (anchoredPosition, z); otherwise the local position.
    Vec3 m_position;
    Vec3 m_euler;
    Vec3 m_scale{1, 1, 1};
    bool m_hasRect = false;
    RectLayout m_rect;
    mutable Affine m_worldMatrix;
    mutable bool m_worldDirty = true;
    // The rectangle's size, kept once computed: moving things asks for it (through their
    // parents) every frame.
    mutable Vec2 m_rectSize;
    mutable bool m_rectSizeKnown = false;
};

template <class T>
T* Object::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto& c : m_children)
        if (auto* t = c->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void Object::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    for (auto& c : m_components)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& c : m_children) c->getComponentsInChildren<T>(out, includeInactive);
}

}  // namespace rt
