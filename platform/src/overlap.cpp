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
        auto* handler = dynamic_cast<OverlapHandler*>(c.get());
        if (!handler || !c->isActiveAndEnabled()) continue;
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
    std::erase_if(m_pairs, [&](const Pair& p) { return p.moving == &area || p.trigger == &area; });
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

    // The handlers below may report again (areaGone) or tick another world's service; the lists
    // they use are taken out for the length of this report.
    std::vector<Pair> exits = std::move(m_exits);
    std::vector<Pair> enters = std::move(m_enters);
    exits.clear();
    enters.clear();
    for (auto& p : m_pairs)
        if (std::find(now.begin(), now.end(), p) == now.end()) exits.push_back(p);
    for (auto& p : now)
        if (std::find(m_pairs.begin(), m_pairs.end(), p) == m_pairs.end()) enters.push_back(p);
    std::swap(m_pairs, now);

    // Handlers may turn areas off or hide objects; those exits are reported at once by
    // areaGone, and a pair that ended that way gets no late enter.
    for (auto& p : exits) {
        BoxArea* m = p.movingRef.get();
        BoxArea* t = p.triggerRef.get();
        if (!m || !t) continue;
        deliver(*t, *m, false);
        if (p.movingRef && p.triggerRef) deliver(*m, *t, false);
    }
    for (auto& p : enters) {
        if (std::find(m_pairs.begin(), m_pairs.end(), p) == m_pairs.end()) continue;
        BoxArea* m = p.movingRef.get();
        BoxArea* t = p.triggerRef.get();
        if (!m || !t) continue;
        deliver(*t, *m, true);
        if (std::find(m_pairs.begin(), m_pairs.end(), p) == m_pairs.end()) continue;
        if (p.movingRef && p.triggerRef) deliver(*m, *t, true);
    }
    m_exits = std::move(exits);
    m_enters = std::move(enters);
}

void Overlap::areaGone(BoxArea& area) {
    m_areas.remove(area);
    std::vector<Pair> gone;
    for (auto it = m_pairs.begin(); it != m_pairs.end();) {
        if (it->moving == &area || it->trigger == &area) {
            gone.push_back(*it);
            it = m_pairs.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : gone) {
        BoxArea* m = p.movingRef.get();
        BoxArea* t = p.triggerRef.get();
        if (!m || !t) continue;
        deliver(*t, *m, false);
        if (p.movingRef && p.triggerRef) deliver(*m, *t, false);
    }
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
