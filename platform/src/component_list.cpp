// Components in scene-tree order: membership, insertion by binary search, sorting after moves.
#include "platform/component_list.h"

#include <algorithm>
#include <cassert>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/world.h"

namespace rt {

namespace {

// The tree's parent of `o`, the world's root included; nullptr above the root.
const Object* parentOf(const Object& o) {
    if (const Object* p = o.parent()) return p;
    const Object& root = o.world().root();
    return &o == &root ? nullptr : &root;
}

int depthOf(const Object& o) {
    int depth = 0;
    for (const Object* p = parentOf(o); p; p = parentOf(*p)) ++depth;
    return depth;
}

// Whether `a` comes before `b` among the children of `parent`.
bool childBefore(const Object& parent, const Object& a, const Object& b) {
    for (const auto& child : parent.children()) {
        if (child.get() == &a) return true;
        if (child.get() == &b) return false;
    }
    assert(false && "not children of this parent");
    return false;
}

}  // namespace

bool treeOrderBefore(const Component& a, const Component& b) {
    const Object* x = &a.object();
    const Object* y = &b.object();
    if (x == y) {
        for (const auto& c : x->components()) {
            if (c.get() == &a) return &a != &b;
            if (c.get() == &b) return false;
        }
        return false;
    }
    int dx = depthOf(*x);
    int dy = depthOf(*y);
    // An object's components come before everything below it.
    for (; dx > dy; --dx) {
        x = parentOf(*x);
        if (x == y) return false;
    }
    for (; dy > dx; --dy) {
        y = parentOf(*y);
        if (y == x) return true;
    }
    while (parentOf(*x) != parentOf(*y)) {
        x = parentOf(*x);
        y = parentOf(*y);
    }
    return childBefore(*parentOf(*x), *x, *y);
}

bool ComponentList::contains(const Component& c) const {
    return (c.m_lists & m_bit) != 0;
}

void ComponentList::set(Component& c, bool member, uint64_t treeVersion) {
    if (member == contains(c)) return;
    if (!member) {
        remove(c);
        return;
    }
    c.m_lists |= m_bit;
    if (treeVersion != m_version) {
        m_version = treeVersion;
        m_sorted = m_items.empty();
    }
    if (m_sorted) {
        // Sorted and still in tree order: the new member goes to its place.
        auto at = std::upper_bound(
            m_items.begin(), m_items.end(), &c,
            [](const Component* x, const Component* y) { return treeOrderBefore(*x, *y); });
        m_items.insert(at, &c);
    } else {
        m_items.push_back(&c);
    }
}

void ComponentList::remove(Component& c) {
    if (!contains(c)) return;
    c.m_lists &= static_cast<uint8_t>(~m_bit);
    auto it = std::find(m_items.begin(), m_items.end(), &c);
    assert(it != m_items.end());
    if (it != m_items.end()) m_items.erase(it);
}

const std::vector<Component*>& ComponentList::ordered(uint64_t treeVersion) {
    if (treeVersion != m_version) {
        m_version = treeVersion;
        m_sorted = m_items.size() < 2;
    }
    if (!m_sorted) {
        std::stable_sort(
            m_items.begin(), m_items.end(),
            [](const Component* x, const Component* y) { return treeOrderBefore(*x, *y); });
        m_sorted = true;
    }
    return m_items;
}

}  // namespace rt
