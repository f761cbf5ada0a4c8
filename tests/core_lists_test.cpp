// The world's lists of what runs each frame, against a walk of the whole tree: random scenes
// changed at random from inside every kind of handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "platform/headless.h"
#include "platform/overlap.h"
#include "platform/scene_file.h"

namespace {

class Chaos;
class Toucher;
class Differential;
extern Differential* g_diff;
// Changes the scene at random now and then, from a handler (not from handlers run by a change
// made from a handler of a handler).
void maybeChange();

// Changes a random scene at random and checks each pass of updates and fixed steps against what
// a walk of the tree gives: at the start of the pass, depth first (an object's components, then
// its children, hidden subtrees skipped), every enabled component that has had its first frame;
// each then runs in that order unless it is hidden or switched off by the time its turn comes.
class Differential {
public:
    explicit Differential(uint32_t seed) : rng(seed) {}

    rt::World world;
    std::mt19937 rng;
    rt::Object* scene = nullptr;
    std::shared_ptr<const rt::Template> piece;
    std::vector<std::string> failures;
    int depth = 0;  // how deeply handlers are changing the scene right now

    void fail(const std::string& what) {
        if (failures.size() < 10) failures.push_back(what);
    }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }

    // --- the reference walk ---------------------------------------------------------------------
    void beginPass(bool fixed) {
        if (m_inPass && m_cursor != m_snapshot.size())
            fail("a pass left out " + describe(m_snapshot[m_cursor]));
        m_inPass = true;
        m_fixedPass = fixed;
        m_snapshot.clear();
        if (scene->activeInHierarchy()) walk(*scene, m_snapshot);
        m_cursor = 0;
        advance();
    }
    void endFrame() {
        if (m_inPass && m_cursor != m_snapshot.size())
            fail("the update pass left out " + describe(m_snapshot[m_cursor]));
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
    // Skips the entries whose turn comes while they are hidden or switched off.
    void advance() {
        while (m_cursor < m_snapshot.size() && !m_snapshot[m_cursor]->isActiveAndEnabled())
            ++m_cursor;
    }

    // --- random changes ---------------------------------------------------------------------------
    void objects(rt::Object& o, std::vector<rt::Object*>& out) {
        out.push_back(&o);
        for (auto& c : o.children()) objects(*c, out);
    }
    std::vector<rt::Object*> objects() {
        std::vector<rt::Object*> all;
        objects(*scene, all);
        return all;
    }
    void randomChange();

    std::string describe(const rt::Component* c) const;

private:
    void walk(rt::Object& o, std::vector<rt::Component*>& out);

    std::vector<rt::Component*> m_snapshot;
    size_t m_cursor = 0;
    bool m_inPass = false;
    bool m_fixedPass = false;
};

Differential* g_diff = nullptr;

void maybeChange() {
    if (g_diff && g_diff->depth < 2 && g_diff->chance(0.3)) {
        ++g_diff->depth;
        g_diff->randomChange();
        --g_diff->depth;
    }
}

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
        maybeChange();
    }
    void onEnable() override {
        check(awoken && !enabledNow && isActiveAndEnabled(), "an enable out of turn");
        enabledNow = true;
        maybeChange();
    }
    void start() override {
        check(!started && enabledNow && isActiveAndEnabled(), "a first frame out of turn");
        started = true;
        startRoutine(routine());
        maybeChange();
    }
    void update() override {
        check(started && enabledNow, "an update before the first frame or while off");
        if (g_diff) g_diff->ran(*this, false);
        maybeChange();
        if (g_diff) g_diff->advance();
    }
    void fixedUpdate() override {
        check(started && enabledNow, "a fixed step before the first frame or while off");
        if (g_diff) g_diff->ran(*this, true);
        maybeChange();
        if (g_diff) g_diff->advance();
    }
    void onDisable() override {
        check(enabledNow, "a disable without an enable");
        enabledNow = false;
        maybeChange();
    }
    void onDestroy() override {
        check(awoken && !destroyed && !enabledNow, "a destroy out of turn");
        destroyed = true;
        maybeChange();
    }

private:
    rt::Routine routine() {
        for (;;) {
            co_await rt::NextFrame{};
            check(!destroyed && object().activeInHierarchy(), "a routine on a hidden host");
            maybeChange();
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
        if (touching.count(&other)) g_diff->fail("a second enter on " + object().name());
        touching[&other] = &other;
        maybeChange();
    }
    void onTriggerExit(rt::BoxArea& other) override {
        if (!g_diff) return;
        if (!touching.erase(&other)) g_diff->fail("an exit without an enter on " + object().name());
        maybeChange();
    }
};

std::string Differential::describe(const rt::Component* c) const {
    std::ostringstream out;
    if (auto* chaos = dynamic_cast<const Chaos*>(c))
        out << "Chaos " << chaos->id << " on '" << c->object().path() << "'";
    else
        out << c->typeInfo().name;
    return out.str();
}

void Differential::walk(rt::Object& o, std::vector<rt::Component*>& out) {
    for (auto& c : o.components()) {
        auto* chaos = dynamic_cast<Chaos*>(c.get());
        if (chaos && chaos->enabled() && chaos->started) out.push_back(chaos);
    }
    for (auto& child : o.children())
        if (child->activeInHierarchy()) walk(*child, out);
}

int g_nextId = 1;

void Differential::randomChange() {
    std::vector<rt::Object*> all = objects();
    rt::Object* o = all[pick(all.size())];
    const bool room = all.size() < 40;
    switch (pick(11)) {
        case 0:
            if (o != scene) o->setActive(!o->activeSelf());
            break;
        case 1:
        case 2: {
            std::vector<rt::Component*> comps;
            // Handlers of overlap reports are left on: one switched off hears nothing.
            for (rt::Object* x : all)
                for (auto& c : x->components())
                    if (!dynamic_cast<Toucher*>(c.get())) comps.push_back(c.get());
            if (!comps.empty()) {
                rt::Component* c = comps[pick(comps.size())];
                if (chance(0.15))
                    c->destroy();
                else
                    c->setEnabled(!c->enabled());
            }
            break;
        }
        case 3:
            if (o != scene && chance(0.5)) o->destroy();
            break;
        case 4: {
            rt::Object* to = all[pick(all.size())];
            if (o != scene && to != o && !to->isChildOf(o))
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
                c->id = g_nextId++;
                if (chance(0.3)) c->setEnabled(false);
            }
            break;
        case 8:
            if (room) {
                rt::Object* made = world.createObject("made", o);
                made->addComponent<Chaos>()->id = g_nextId++;
            }
            break;
        case 9:
            if (room) {
                rt::Object* copy = world.instantiate(*piece, o);
                std::vector<rt::Object*> parts;
                objects(*copy, parts);
                for (rt::Object* p : parts)
                    for (auto& c : p->components())
                        if (auto* chaos = dynamic_cast<Chaos*>(c.get()); chaos && !chaos->id)
                            chaos->id = g_nextId++;
            }
            break;
        case 10:
            // Areas move about, so that they enter and leave each other.
            o->setLocalPosition({static_cast<float>(pick(5)) * 20.0f - 40.0f,
                                 static_cast<float>(pick(5)) * 20.0f - 40.0f, 0});
            break;
    }
}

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
// component hears its handlers in their order; and each overlap enter is followed by one exit,
// also when an area is turned off, hidden or destroyed while it overlaps.
TEST(ComponentLists, MatchAWalkOfTheTreeThroughRandomChanges) {
    rt::Registry::global().ensure<Chaos>();
    rt::Registry::global().ensure<Toucher>();
    rt::Registry::global().ensure<rt::BoxArea>();
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Differential d(seed);
        g_diff = &d;
        d.world.addSystem(std::make_unique<rt::Overlap>(d.world));
        d.piece = d.world.templates().compile(kPiece, "piece.json", "piece");
        ASSERT_TRUE(d.piece);
        d.world.createObject("oracle")->addComponent<Oracle>();
        d.scene = d.world.createObject("scene");
        for (int i = 0; i < 4; ++i) d.world.instantiate(*d.piece, d.scene);
        // Frames of 1/60 s run a fixed step in two frames of three.
        rt::HeadlessRunner run(d.world);
        for (int frame = 0; frame < 80 && d.failures.empty(); ++frame) {
            for (int i = 0; i < 3; ++i) d.randomChange();
            run.frames(1);
            d.endFrame();
            // A pair still reported as touching is between two areas that take part.
            for (rt::Object* o : d.objects()) {
                auto* t = o->getComponent<Toucher>();
                if (!t) continue;
                for (auto& [raw, ref] : t->touching) {
                    auto* self = o->getComponent<rt::BoxArea>();
                    if (!ref || !ref->isActiveAndEnabled() || !self || !self->isActiveAndEnabled())
                        d.fail("no exit reported on '" + o->path() + "' other " +
                               (ref ? ref->object().path() + (ref->enabled() ? " on" : " off") +
                                          (ref->object().activeInHierarchy() ? " shown" : " hidden")
                                    : std::string("gone")) +
                               " self " +
                               (self ? std::string(self->enabled() ? "on" : "off") +
                                           (o->activeInHierarchy() ? " shown" : " hidden")
                                     : std::string("none")) +
                               " frame " + std::to_string(frame));
                }
            }
        }
        for (auto& f : d.failures) ADD_FAILURE() << f;
        // The world's teardown runs handlers too; they change nothing.
        g_diff = nullptr;
        if (!d.failures.empty()) break;
    }
}

}  // namespace
