// The world's lists of what runs each frame, against a walk of the whole tree: random scenes
// changed at random from inside every kind of handler.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/overlap.h"
#include "platform/scene_file.h"

namespace {

class Chaos;

// Changes a random scene at random and checks each pass of updates and fixed steps against what
// a walk of the tree gives: at the start of the pass, depth first (an object's components, then
// its children, hidden subtrees skipped), every component that has had its first frame and is
// between its enable and disable handlers; each then runs in that order unless it is hidden,
// switched off or disabled by the time its turn comes.
// After each overlap report that no handler changed anything in, the overlapping pairs are those
// of the enabled areas on shown objects (whose enable handlers have run).
class Differential {
public:
    explicit Differential(uint32_t seed) : rng(seed) {}

    rt::World world;
    std::mt19937 rng;
    rt::Object* scene = nullptr;
    std::shared_ptr<const rt::Template> piece;
    std::vector<std::string> failures;
    int depth = 0;    // how deeply handlers are changing the scene right now
    int changes = 0;  // changes made so far
    int nextId = 1;

    void fail(const std::string& what) {
        if (failures.size() < 10)
            failures.push_back(what + " (frame " + std::to_string(world.time().frame) + ")");
    }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }

    // --- the reference walk -------------------------------------------------------------------
    void beginPass(bool fixed) {
        endPass();
        m_inPass = true;
        m_fixedPass = fixed;
        m_snapshot.clear();
        if (scene->activeInHierarchy()) walk(*scene);
        m_cursor = 0;
        advance();
    }
    // Called after the updates (before anything can be freed).
    void endPass() {
        if (m_inPass && m_cursor != m_snapshot.size())
            fail(std::string(m_fixedPass ? "the fixed steps" : "the updates") + " left out " +
                 describe(m_snapshot[m_cursor]));
        m_inPass = false;
    }
    void ran(rt::Component& c, bool fixed) {
        if (!m_inPass || fixed != m_fixedPass) {
            fail(describe(&c) + " ran outside its pass");
        } else if (m_cursor >= m_snapshot.size() || m_snapshot[m_cursor] != &c) {
            fail(describe(&c) + " ran where the walk has " +
                 (m_cursor < m_snapshot.size() ? describe(m_snapshot[m_cursor]) : "nothing"));
        } else {
            ++m_cursor;
        }
    }
    // Skips the entries whose turn comes while they are hidden, switched off or disabled.
    void advance() {
        while (m_cursor < m_snapshot.size() && !runs(*m_snapshot[m_cursor])) ++m_cursor;
    }
    void checkOverlap(const rt::Overlap& overlap);

    // --- random changes -------------------------------------------------------------------------
    void objects(rt::Object& o, std::vector<rt::Object*>& out) {
        out.push_back(&o);
        for (auto& c : o.children()) objects(*c, out);
    }
    /// Changes the scene somewhere, often at `near` or above it.
    void randomChange(rt::Object* near = nullptr);
    // Now and then, from a handler on `near` (but not from a handler run by a change made from a
    // handler of a handler).
    void maybeChange(rt::Object& near) {
        if (depth < 2 && chance(0.3)) {
            ++depth;
            randomChange(&near);
            --depth;
        }
    }
    void numberNew(rt::Object& top);
    std::string describe(const rt::Component* c) const;

private:
    void walk(rt::Object& o);
    static bool runs(const rt::Component& c);

    std::vector<rt::Component*> m_snapshot;  // of Chaos components
    std::vector<rt::Object*> m_objects;
    size_t m_cursor = 0;
    bool m_inPass = false;
    bool m_fixedPass = false;
};

Differential* g_diff = nullptr;

// Runs first in every pass (its object is the first in the scene, which nothing moves) and takes
// the reference walk there.
class Oracle : public rt::Component {
public:
    RT_COMPONENT(Oracle)

protected:
    void update() override {
        if (g_diff) g_diff->beginPass(false);
    }
    void fixedUpdate() override {
        if (g_diff) g_diff->beginPass(true);
    }
};

// Ends the update pass after the updates, and checks the overlap report after it is made.
class Checker : public rt::System {
public:
    explicit Checker(rt::Overlap& overlap) : m_overlap(overlap) {}
    void tick(rt::Phase phase) override {
        if (!g_diff) return;
        if (phase == rt::Phase::Tweens) {
            g_diff->endPass();
            m_changesBefore = g_diff->changes;
        } else if (phase == rt::Phase::Overlap && g_diff->changes == m_changesBefore) {
            g_diff->checkOverlap(m_overlap);
        }
    }

private:
    rt::Overlap& m_overlap;
    int m_changesBefore = 0;
};

// Checks its own lifecycle and changes the scene at random from every handler.
class Chaos : public rt::Component {
public:
    RT_COMPONENT(Chaos)
    int id = 0;
    bool started = false;
    bool enabledNow = false;  // between an enable and a disable handler
    bool awoken = false;
    bool destroyed = false;

protected:
    void awake() override {
        check(!awoken, "a second creation");
        awoken = true;
        change();
    }
    void onEnable() override {
        check(awoken && !enabledNow && isActiveAndEnabled(), "an enable out of turn");
        enabledNow = true;
        change();
    }
    void start() override {
        check(!started && enabledNow && isActiveAndEnabled(), "a first frame out of turn");
        started = true;
        startRoutine(routine());
        change();
    }
    void update() override { run(false); }
    void fixedUpdate() override { run(true); }
    void onDisable() override {
        check(enabledNow, "a disable without an enable");
        enabledNow = false;
        change();
    }
    void onDestroy() override {
        check(awoken && !destroyed && !enabledNow, "a destroy out of turn");
        destroyed = true;
        change();
    }

private:
    void run(bool fixed) {
        check(started && enabledNow, "a pass before the first frame or while off");
        if (!g_diff) return;
        g_diff->ran(*this, fixed);
        g_diff->maybeChange(object());
        g_diff->advance();
    }
    void change() {
        if (g_diff) g_diff->maybeChange(object());
    }
    rt::Routine routine() {
        for (;;) {
            co_await rt::NextFrame{};
            check(!destroyed && object().activeInHierarchy(), "a routine on a hidden host");
            change();
        }
    }
    void check(bool ok, const std::string& what) {
        if (!ok && g_diff) g_diff->fail(what + " on " + g_diff->describe(this));
    }
};

// Checks that the enter and exit reports of its object's areas alternate, pair by pair.
class Toucher : public rt::Component, public rt::OverlapHandler {
public:
    RT_COMPONENT(Toucher)
    std::map<const rt::BoxArea*, rt::Ref<rt::BoxArea>> touching;

    void onTriggerEnter(rt::BoxArea& other) override {
        if (!g_diff) return;
        if (touching.count(&other)) g_diff->fail("a second enter on " + object().path());
        touching[&other] = &other;
        g_diff->maybeChange(object());
    }
    void onTriggerExit(rt::BoxArea& other) override {
        if (!g_diff) return;
        if (!touching.erase(&other)) g_diff->fail("an exit without an enter on " + object().path());
        g_diff->maybeChange(object());
    }

protected:
    // A handler hears reports from its enable to its disable handler, so what it touched is
    // reported afresh once it is enabled again.
    void onDisable() override { touching.clear(); }
};

std::string Differential::describe(const rt::Component* c) const {
    std::ostringstream out;
    if (auto* chaos = dynamic_cast<const Chaos*>(c))
        out << "Chaos " << chaos->id << " on '" << c->object().path() << "'";
    else
        out << c->typeInfo().name << " on '" << c->object().path() << "'";
    return out.str();
}

bool Differential::runs(const rt::Component& c) {
    const auto& chaos = static_cast<const Chaos&>(c);
    return chaos.isActiveAndEnabled() && chaos.started && chaos.enabledNow;
}

void Differential::walk(rt::Object& o) {
    for (auto& c : o.components())
        if (auto* chaos = dynamic_cast<Chaos*>(c.get()); chaos && runs(*chaos))
            m_snapshot.push_back(chaos);
    for (auto& child : o.children())
        if (child->activeInHierarchy()) walk(*child);
}

void Differential::checkOverlap(const rt::Overlap& overlap) {
    struct Area {
        rt::BoxArea* area;
        rt::Vec2 corners[4];
    };
    std::vector<Area> moving, triggers;
    std::vector<rt::BoxArea*> all;
    scene->getComponentsInChildren<rt::BoxArea>(all, true);
    for (rt::BoxArea* a : all) {
        Area entry{a, {}};
        a->worldCorners(entry.corners);
        (a->isTrigger() ? triggers : moving).push_back(entry);
    }
    // An area destroyed before its object was ever shown never takes part.
    auto takesPart = [](rt::BoxArea* a) { return a->isActiveAndEnabled() && a->enableHandled(); };
    for (auto& m : moving) {
        for (auto& t : triggers) {
            const bool expected =
                takesPart(m.area) && takesPart(t.area) && rt::boxesOverlap(m.corners, t.corners);
            if (overlap.touching(*m.area, *t.area) != expected)
                fail(describe(m.area) + (expected ? " does not touch " : " touches ") +
                     describe(t.area));
        }
    }
}

void Differential::numberNew(rt::Object& top) {
    std::vector<rt::Object*> parts;
    objects(top, parts);
    for (rt::Object* p : parts)
        for (auto& c : p->components())
            if (auto* chaos = dynamic_cast<Chaos*>(c.get()); chaos && !chaos->id)
                chaos->id = nextId++;
}

void Differential::randomChange(rt::Object* near) {
    ++changes;
    // Reused: a change made from a handler of this one may refill it, so nothing is read from it
    // once the change is under way.
    std::vector<rt::Object*>& all = m_objects;
    all.clear();
    objects(*scene, all);
    rt::Object* o = all[pick(all.size())];
    // Handlers that change their own object or what is above it meet the hardest cases: a
    // disable handler showing its object again, a destroy handler moving its subtree.
    if (near && near->isChildOf(scene) && chance(0.5))
        for (o = near; o != scene && chance(0.5);) o = o->parent();
    // Small scenes: more of the changes meet each other.
    const bool room = all.size() < 20;
    switch (pick(11)) {
        case 0:
            if (o != scene) o->setActive(!o->activeSelf());
            break;
        case 1:
        case 2: {
            // A component of the object, but not an overlap handler: one switched off would hear
            // nothing.
            if (o->componentCount() == 0) break;
            rt::Component* c = o->component(pick(o->componentCount()));
            if (dynamic_cast<Toucher*>(c)) break;
            if (chance(0.15))
                c->destroy();
            else
                c->setEnabled(!c->enabled());
            break;
        }
        case 3:
            if (o != scene && chance(0.5)) o->destroy();
            break;
        case 4: {
            // Nothing moves out of or into a subtree whose destroy handlers run.
            rt::Object* to = all[pick(all.size())];
            if (o != scene && to != o && !to->isChildOf(o) && !o->destroyPending() &&
                !to->destroyPending())
                o->setParent(to, static_cast<rt::Reparent>(pick(3)));
            break;
        }
        case 5:
            if (o != scene) o->setSiblingIndex(static_cast<int>(pick(4)));
            break;
        case 6:
            if (o != scene) chance(0.5) ? o->setAsLastSibling() : o->setAsFirstSibling();
            break;
        case 7:
            if (room) {
                auto* c = o->addComponent<Chaos>();
                c->id = nextId++;
                if (chance(0.3)) c->setEnabled(false);
            }
            break;
        case 8:
            if (room) {
                rt::Object* made = world.createObject("made" + std::to_string(nextId), o);
                made->addComponent<Chaos>()->id = nextId++;
            }
            break;
        case 9:
            if (room) {
                rt::Object* copy = world.instantiate(*piece, o);
                copy->setName("piece" + std::to_string(nextId));
                numberNew(*copy);
            }
            break;
        case 10:
            // Areas move about, so that they enter and leave each other.
            o->setLocalPosition({static_cast<float>(pick(5)) * 20.0f - 40.0f,
                                 static_cast<float>(pick(5)) * 20.0f - 40.0f, 0});
            break;
    }
}

// Every object that is to take part in overlaps has its area before its handler.
const char* kPiece = R"({"name": "piece", "components": {"Chaos": {}, "BoxArea": {"size": [30, 30]},
                                                         "Toucher": {}},
  "children": [
    {"name": "off", "components": {"Chaos": {"enabled": false}}},
    {"name": "hidden", "active": false, "components": {"Chaos": {}},
     "children": [{"name": "deep", "components": {"Chaos": {}, "BoxArea": {"size": [20, 20],
                                                                           "isTrigger": true},
                                                  "Toucher": {}}}]},
    {"name": "trigger", "components": {"BoxArea": {"size": [40, 40], "isTrigger": true},
                                       "Toucher": {}, "Chaos": {}}}]})";

// Whatever is changed, from whichever handler, the updates and fixed steps of each frame run in
// the order, and skip just what, a walk of the tree at the start of each pass gives; every
// component hears its handlers in their order; the overlap report takes part just the enabled
// areas of shown objects; and each overlap enter is followed by one exit, also when an area is
// turned off, hidden or destroyed while it overlaps.
TEST(ComponentLists, MatchAWalkOfTheTreeThroughRandomChanges) {
    rt::Registry::global().ensure<Chaos>();
    rt::Registry::global().ensure<Toucher>();
    rt::Registry::global().ensure<rt::BoxArea>();
    rt::TemplateLibrary library;
    const std::shared_ptr<const rt::Template> piece =
        library.compile(kPiece, "piece.json", "piece");
    ASSERT_TRUE(piece);
    // Many short runs: the faults found so far all showed within a few frames of some seed.
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Differential d(seed);
        g_diff = &d;
        auto& overlap = d.world.addSystem(std::make_unique<rt::Overlap>(d.world));
        d.world.addSystem(std::make_unique<Checker>(overlap));
        d.piece = piece;
        d.world.createObject("oracle")->addComponent<Oracle>();
        d.scene = d.world.createObject("scene");
        for (int i = 0; i < 4; ++i) {
            rt::Object* copy = d.world.instantiate(*d.piece, d.scene);
            copy->setName("p" + std::to_string(i));
            d.numberNew(*copy);
        }
        // Frames of 1/60 s run a fixed step in two frames of three.
        rt::HeadlessRunner run(d.world);
        for (int frame = 0; frame < 30 && d.failures.empty(); ++frame) {
            for (int i = 0; i < 3; ++i) d.randomChange();
            run.frames(1);
        }
        for (auto& f : d.failures) ADD_FAILURE() << f;
        // The world's teardown runs handlers too; they change nothing.
        g_diff = nullptr;
        if (!d.failures.empty()) break;
    }
}

}  // namespace
