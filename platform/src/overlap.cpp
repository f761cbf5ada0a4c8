// 2D overlap of box areas and the enter / exit reports between moving and trigger areas.
#include "platform/overlap.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/log.h"
#include "platform/object.h"

namespace rt {

void BoxArea::describe(TypeBuilder<BoxArea>& t) {
    t.field("size", &BoxArea::m_size)
        .field("offset", &BoxArea::m_offset)
        .field("isTrigger", &BoxArea::m_isTrigger);
}

Rect BoxArea::localArea() const {
    if (m_size.x != 0 || m_size.y != 0)
        return {m_offset.x - m_size.x / 2, m_offset.y - m_size.y / 2, m_size.x, m_size.y};
    const Object& o = object();
    if (!o.hasRect()) return {m_offset.x, m_offset.y, 0, 0};
    Rect r = o.localRect();
    return {r.x + m_offset.x, r.y + m_offset.y, r.w, r.h};
}

void BoxArea::worldCorners(Vec2 out[4]) const {
    Rect r = localArea();
    const Affine& m = object().localToWorld();
    out[0] = m.apply({r.x, r.y, 0}).xy();
    out[1] = m.apply({r.x, r.y + r.h, 0}).xy();
    out[2] = m.apply({r.x + r.w, r.y + r.h, 0}).xy();
    out[3] = m.apply({r.x + r.w, r.y, 0}).xy();
}

void BoxArea::onEnable() {
    if (auto* overlap = world().findSystem<Overlap>()) overlap->areaShown(*this);
}

void BoxArea::onDisable() {
    if (auto* overlap = world().findSystem<Overlap>()) overlap->areaGone(*this);
}

namespace {
// Projects the corners onto `axis` and answers their extent.
void project(const Vec2 p[4], Vec2 axis, float& lo, float& hi) {
    lo = hi = p[0].x * axis.x + p[0].y * axis.y;
    for (int i = 1; i < 4; ++i) {
        float d = p[i].x * axis.x + p[i].y * axis.y;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
}

bool degenerate(const Vec2 p[4]) {
    Vec2 e1 = p[1] - p[0], e2 = p[3] - p[0];
    return std::fabs(e1.x * e2.y - e1.y * e2.x) < 1e-9f;
}
}  // namespace

bool boxesOverlap(const Vec2 a[4], const Vec2 b[4]) {
    if (degenerate(a) || degenerate(b)) return false;
    // Separating axes: the edge directions of both boxes (each box is a parallelogram).
    const Vec2* boxes[2] = {a, b};
    for (const Vec2* box : boxes) {
        for (int i = 0; i < 2; ++i) {
            Vec2 edge = box[i + 1] - box[i];
            Vec2 axis{-edge.y, edge.x};
            float aLo, aHi, bLo, bHi;
            project(a, axis, aLo, aHi);
            project(b, axis, bLo, bHi);
            if (aHi < bLo || bHi < aLo) return false;
        }
    }
    return true;
}

void Overlap::deliver(BoxArea& to, BoxArea& other, bool enter) {
    Object& o = to.object();
    auto components = o.components();
    for (auto& c : components) {
        // A handler hears from its enable to its disable handler: one later in the object than
        // an area that is being hidden with it still hears that area's exits.
        auto* handler = dynamic_cast<OverlapHandler*>(c.get());
        if (!handler || !c->enableHandled()) continue;
        try {
            if (enter)
                handler->onTriggerEnter(other);
            else
                handler->onTriggerExit(other);
        } catch (const std::exception& ex) {
            log::error(std::string(enter ? "enter" : "exit") + " handler of " + c->typeInfo().name +
                       " on '" + o.path() + "' failed: " + ex.what());
        }
    }
}

Overlap::Overlap(World& world) : m_world(world) {
    std::vector<BoxArea*> areas;
    world.root().getComponentsInChildren<BoxArea>(areas);
    for (BoxArea* a : areas)
        if (a->enabled()) areaShown(*a);
}

void Overlap::areaShown(BoxArea& area) {
    m_areas.set(area, true, m_world.treeVersion());
}

void Overlap::componentRemoved(Component& component) {
    if (!m_areas.contains(component)) return;
    auto& area = static_cast<BoxArea&>(component);
    auto involves = [&](const Pair& p) { return p.moving == &area || p.trigger == &area; };
    std::erase_if(m_pairs, involves);
    std::erase_if(m_owed, involves);
    m_areas.remove(area);
}

void Overlap::tick(Phase phase) {
    if (phase != Phase::Overlap) return;
    // Only the listed areas, in tree order: the scene's size costs nothing here.
    m_moving.clear();
    m_triggers.clear();
    for (Component* c : m_areas.ordered(m_world.treeVersion())) {
        auto* a = static_cast<BoxArea*>(c);
        (a->isTrigger() ? m_triggers : m_moving).push_back(a);
    }
    m_triggerCorners.resize(m_triggers.size());
    for (size_t i = 0; i < m_triggers.size(); ++i)
        m_triggers[i]->worldCorners(m_triggerCorners[i].data());

    std::vector<Pair>& now = m_now;
    now.clear();
    for (BoxArea* m : m_moving) {
        Vec2 mc[4];
        m->worldCorners(mc);
        for (size_t i = 0; i < m_triggers.size(); ++i)
            if (boxesOverlap(mc, m_triggerCorners[i].data()))
                now.push_back({m, m_triggers[i], Ref<BoxArea>(m), Ref<BoxArea>(m_triggers[i])});
    }

    // The handlers below may report again (areaGone) or tick another world's service; the list
    // of enters is taken out for the length of this report.
    std::vector<Pair> enters = std::move(m_enters);
    enters.clear();
    for (auto& p : m_pairs)
        if (std::find(now.begin(), now.end(), p) == now.end()) m_owed.push_back(p);
    for (auto& p : now) {
        auto old = std::find(m_pairs.begin(), m_pairs.end(), p);
        if (old == m_pairs.end()) {
            enters.push_back(p);
        } else {
            p.movingEntered = old->movingEntered;
            p.triggerEntered = old->triggerEntered;
        }
    }
    std::swap(m_pairs, now);

    // Handlers may turn areas off or hide objects; those exits are reported at once by
    // areaGone, and a pair that ended that way gets no late enter.
    deliverOwed(nullptr);
    for (auto& p : enters) {
        Pair* live = findPair(p);
        BoxArea* m = p.movingRef.get();
        BoxArea* t = p.triggerRef.get();
        if (!live || !m || !t) continue;
        live->triggerEntered = true;
        deliver(*t, *m, true);
        live = findPair(p);
        if (!live || !p.movingRef || !p.triggerRef) continue;
        live->movingEntered = true;
        deliver(*m, *t, true);
    }
    m_enters = std::move(enters);
}

Overlap::Pair* Overlap::findPair(const Pair& p) {
    auto it = std::find(m_pairs.begin(), m_pairs.end(), p);
    return it == m_pairs.end() ? nullptr : &*it;
}

void Overlap::deliverOwed(const BoxArea* area) {
    auto involves = [area](const Pair& p) {
        return !area || p.moving == area || p.trigger == area;
    };
    for (;;) {
        auto it = std::find_if(m_owed.begin(), m_owed.end(), involves);
        if (it == m_owed.end()) return;
        const Pair p = *it;
        // Each side is marked told before it hears, so that a report made by its handler (which
        // may change this list) does not tell it twice.
        for (bool toTrigger : {true, false}) {
            it = std::find(m_owed.begin(), m_owed.end(), p);
            if (it == m_owed.end()) break;
            bool& owed = toTrigger ? it->triggerEntered : it->movingEntered;
            if (!owed) continue;
            owed = false;
            if (!p.movingRef || !p.triggerRef) continue;
            if (toTrigger)
                deliver(*p.trigger, *p.moving, false);
            else
                deliver(*p.moving, *p.trigger, false);
        }
        it = std::find(m_owed.begin(), m_owed.end(), p);
        if (it != m_owed.end()) m_owed.erase(it);
    }
}

void Overlap::areaGone(BoxArea& area) {
    m_areas.remove(area);
    for (auto it = m_pairs.begin(); it != m_pairs.end();) {
        if (it->moving == &area || it->trigger == &area) {
            m_owed.push_back(*it);
            it = m_pairs.erase(it);
        } else {
            ++it;
        }
    }
    deliverOwed(&area);
}

void Overlap::dropPairsOf(const Object& object) {
    // Areas that are hidden or destroyed were reported by their disable handlers; this catches
    // any that were not (an area whose handler never ran).
    std::erase_if(m_pairs, [](const Pair& p) { return !p.movingRef || !p.triggerRef; });
    std::vector<Ref<BoxArea>> areas;
    for (auto& p : m_pairs) {
        if (&p.moving->object() == &object) areas.push_back(p.movingRef);
        if (&p.trigger->object() == &object) areas.push_back(p.triggerRef);
    }
    for (auto& a : areas)
        if (a) areaGone(*a);
}

void Overlap::objectDestroyed(Object& object) {
    dropPairsOf(object);
}
void Overlap::objectDeactivated(Object& object) {
    dropPairsOf(object);
}

bool Overlap::touching(const BoxArea& a, const BoxArea& b) const {
    for (auto& p : m_pairs)
        if ((p.moving == &a && p.trigger == &b) || (p.moving == &b && p.trigger == &a)) return true;
    return false;
}

}  // namespace rt
