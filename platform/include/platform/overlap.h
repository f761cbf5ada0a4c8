// 2D overlap of box areas: items being moved report entering and leaving the trigger areas of
// drop targets.
//
// An area that is not a trigger is a moving area (an item); enter and exit are reported for each
// pair of one moving area and one trigger area, to the handlers on both objects, once per frame
// after the updates. Turning an area off, hiding its object or destroying it reports its exits at
// once. A handler hears reports between its enable and its disable handler, and hears the exit of
// a pair only if it heard its enter.
//
// Areas are compared in world space, so the items and the drop targets they are dragged onto
// belong under the same canvas (or canvases of one camera).
#pragma once

#include <array>
#include <vector>

#include "platform/component.h"
#include "platform/component_list.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/world.h"

namespace rt {

/// A rectangle in its object's plane: the object's interface rectangle, or a set size when
/// `size` is not zero, moved by `offset` (local units).
class BoxArea : public Component {
public:
    RT_COMPONENT(BoxArea)
    static void describe(TypeBuilder<BoxArea>& t);

    Vec2 size() const { return m_size; }
    void setSize(Vec2 size) { m_size = size; }
    Vec2 offset() const { return m_offset; }
    void setOffset(Vec2 offset) { m_offset = offset; }
    bool isTrigger() const { return m_isTrigger; }
    void setTrigger(bool trigger) { m_isTrigger = trigger; }

    /// The area in the object's local space; empty (zero size) when it has neither a size nor a
    /// rectangle.
    Rect localArea() const;
    /// The area's four corners in world space (lower left, upper left, upper right, lower right).
    void worldCorners(Vec2 out[4]) const;

protected:
    // The overlap service keeps the enabled areas of shown objects; a subclass that overrides
    // these calls them.
    void onEnable() override;
    void onDisable() override;

private:
    Vec2 m_size{0, 0};
    Vec2 m_offset{0, 0};
    bool m_isTrigger = false;
};

/// Receives the overlap events of the areas on its object.
class OverlapHandler {
public:
    virtual ~OverlapHandler() = default;
    /// `other` began to overlap an area of this object.
    virtual void onTriggerEnter(BoxArea& other) {}
    /// `other` stopped overlapping an area of this object (or was turned off, hidden or
    /// destroyed).
    virtual void onTriggerExit(BoxArea& other) {}
};

/// Whether two sets of world corners (as BoxArea::worldCorners gives them) overlap; touching
/// edges count.
bool boxesOverlap(const Vec2 a[4], const Vec2 b[4]);

/// The overlap service of a world, ticked at `Phase::Overlap`.
class Overlap : public System {
public:
    /// Takes in the areas that are already enabled on shown objects of `world`.
    explicit Overlap(World& world);

    void tick(Phase phase) override;
    void objectDestroyed(Object& object) override;
    void objectDeactivated(Object& object) override;
    void componentRemoved(Component& component) override;

    /// `area` was enabled on a shown object: it takes part from the next report on.
    void areaShown(BoxArea& area);
    /// Reports the exits of `area` now (it is being turned off, hidden or destroyed); it takes
    /// no part any more.
    void areaGone(BoxArea& area);
    /// Whether `a` and `b` overlapped at the last report.
    bool touching(const BoxArea& a, const BoxArea& b) const;

private:
    struct Pair {
        BoxArea* moving;
        BoxArea* trigger;
        Ref<BoxArea> movingRef, triggerRef;
        // Which sides have been told of the enter and not yet of the exit: only those hear the
        // exit, so that every handler hears enters and exits in pairs (a handler that ends the
        // pair while its enter is being delivered leaves the other side untold of both).
        bool movingEntered = false;
        bool triggerEntered = false;
        bool operator==(const Pair& o) const { return moving == o.moving && trigger == o.trigger; }
    };
    void deliver(BoxArea& to, BoxArea& other, bool enter);
    /// Tells the sides that heard the enter of each ended pair of `area` (of every ended pair
    /// when nullptr) of its exit.
    void deliverOwed(const BoxArea* area);
    Pair* findPair(const Pair& p);
    void dropPairsOf(const Object& object);

    World& m_world;
    ComponentList m_areas{ComponentList::kOverlapAreas};  // enabled areas of shown objects
    std::vector<Pair> m_pairs;                            // overlapping at the last report
    // Reused from report to report.
    std::vector<BoxArea*> m_moving, m_triggers;
    std::vector<std::array<Vec2, 4>> m_triggerCorners;
    std::vector<Pair> m_now, m_enters;
    // Pairs that have ended and whose exits are still being told: a handler that hides an area
    // while another exit is being told makes that area hear its own exits at once.
    std::vector<Pair> m_owed;
};

}  // namespace rt
