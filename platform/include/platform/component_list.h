// A list of components kept in the order of the scene tree, so that a pass of the frame loop (the
// updates, the fixed steps, the overlap areas) visits only what takes part in it, in the order a
// walk of the whole tree would, without walking the tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rt {

class Component;

/// Scene-tree order of two components: depth first, with an object's components (in their
/// order) before its children's. Both must be in the same world's tree.
bool treeOrderBefore(const Component& a, const Component& b);

class ComponentList {
public:
    /// The bit that marks members of this list on a component: each list that a component can
    /// be in has its own.
    static constexpr uint8_t kUpdates = 1;
    static constexpr uint8_t kFixedSteps = 2;
    static constexpr uint8_t kOverlapAreas = 4;

    explicit ComponentList(uint8_t bit) : m_bit(bit) {}
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    bool contains(const Component& c) const;
    /// Adds or removes `c` (nothing when it is already in or out). `treeVersion` is the world's
    /// count of moves in its tree (World::treeVersion).
    void set(Component& c, bool member, uint64_t treeVersion);
    void remove(Component& c);
    /// The members in tree order; sorted again first when the tree has been rearranged around
    /// them since the last time.
    const std::vector<Component*>& ordered(uint64_t treeVersion);
    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }

private:
    std::vector<Component*> m_items;
    uint8_t m_bit;
    bool m_sorted = true;
    uint64_t m_version = 0;  // tree version the order was last known to hold at
};

}  // namespace rt
