// Timed routines: the awaitables and the scheduler that resumes them.
#include <cassert>
#include <cmath>
#include <limits>

#include "platform/component.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/routine_scheduler.h"
#include "platform/world.h"

namespace rt {

namespace {
// How far short of its length a wait may end: the length arrives as a float, whose rounding
// (a relative 6e-8) must not cost a whole frame, plus what summing frame times in double loses.
double waitMargin(double seconds) {
    return seconds * 6e-8 + 1e-9;
}
}  // namespace

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitSeconds w) {
    wait = w;
    waitStart = std::numeric_limits<double>::quiet_NaN();
    return {this, false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame w) {
    wait = w;
    return {this, false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitUntil w) {
    wait = std::move(w);
    return {this, false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitEvent w) {
    if (!scheduler || w.over()) return {this, true};
    wait = w;
    w.arm(scheduler->waker(id));
    return {this, false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(Routine child) {
    if (!scheduler) return {this, true};
    RoutineId childId = scheduler->startNested(*this, std::move(child));
    if (childId == 0 || !scheduler->running(childId)) return {this, true};
    wait = childId;
    scheduler->setParent(childId, id);
    return {this, false};
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : m_entries)
        if (e.handle) e.handle.destroy();
}

RoutineId RoutineScheduler::start(Component& host, Routine routine) {
    return start(host, std::move(routine), 0);
}

RoutineId RoutineScheduler::start(Component& host, Routine routine, RoutineId parent) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    RoutineId id = m_nextId++;
    h.promise().scheduler = this;
    h.promise().id = id;
    // The parent is known from the first step on, so that outermost() holds in it too.
    m_entries.push_back({id, &host, h, false, parent});
    resume(m_entries.size() - 1);
    return running(id) ? id : 0;
}

RoutineId RoutineScheduler::startNested(Routine::promise_type& parent, Routine child) {
    const Entry* p = entry(parent.id);
    if (!p || p->dead) return 0;
    return start(*p->host, std::move(child), parent.id);
}

void RoutineScheduler::resume(size_t index) {
    Routine::Handle h = m_entries[index].handle;
    RoutineId id = m_entries[index].id;
    uint64_t frame = m_world.time().frame;
    ++m_running;
    m_stack.push_back(id);
    h.resume();
    m_stack.pop_back();
    --m_running;
    // The vector may have grown (never shrunk: nothing is collected while a routine runs) while
    // the routine ran, so the entry is still at `index`; only its address may have changed.
    Entry* e =
        index < m_entries.size() && m_entries[index].id == id ? &m_entries[index] : entry(id);
    assert(e);
    auto& promise = h.promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& ex) {
            log::error(std::string("routine of ") + std::string(e->host->typeInfo().name) +
                       " on '" + e->host->object().path() + "' failed: " + ex.what());
        } catch (...) {
            log::error("routine on '" + e->host->object().path() + "' failed");
        }
        promise.error = nullptr;
        e->dead = true;
    }
    if (h.done()) e->dead = true;
    promise.waitFrame = frame;
}

RoutineScheduler::Entry* RoutineScheduler::entry(RoutineId id) {
    for (auto& e : m_entries)
        if (e.id == id) return &e;
    return nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::entry(RoutineId id) const {
    for (auto& e : m_entries)
        if (e.id == id) return &e;
    return nullptr;
}

bool RoutineScheduler::running(RoutineId id) const {
    const Entry* e = entry(id);
    return e && !e->dead;
}

RoutineId RoutineScheduler::outermost(RoutineId id) const {
    for (int depth = 0; depth < 1000; ++depth) {
        const Entry* e = entry(id);
        if (!e || e->parent == 0) return id;
        id = e->parent;
    }
    return id;
}

size_t RoutineScheduler::count() const {
    size_t n = 0;
    for (auto& e : m_entries) n += e.dead ? 0 : 1;
    return n;
}

void RoutineScheduler::stop(RoutineId id) {
    Entry* stopped = entry(id);
    if (!stopped) return;
    stopped->dead = true;
    // The nested routines it was waiting for go with it, however deep.
    for (bool more = true; more;) {
        more = false;
        for (auto& e : m_entries) {
            if (e.dead || e.parent == 0) continue;
            const Entry* parent = entry(e.parent);
            if (parent && parent->dead && !parent->handle.done()) {
                e.dead = true;
                more = true;
            }
        }
    }
    if (m_running == 0 && m_ticking == 0) collect();
}

void RoutineScheduler::stopAll(const Component& host) {
    for (auto& e : m_entries)
        if (e.host == &host) e.dead = true;
    if (m_running == 0 && m_ticking == 0) collect();
}

void RoutineScheduler::tick(double deltaTime, uint64_t frame) {
    ++m_ticking;
    const double now = m_world.time().time;
    size_t n = m_entries.size();  // routines started during this pass wait for the next frame
    for (size_t i = 0; i < n && i < m_entries.size(); ++i) {
        Entry& e = m_entries[i];
        if (e.dead) continue;
        auto& p = e.handle.promise();
        if (p.waitFrame >= frame) continue;  // its wait began in this frame
        bool ready = false;
        if (auto* w = std::get_if<WaitSeconds>(&p.wait)) {
            // A wait counts from the end of the frame it began in: the world's time before this
            // frame's step (no pass runs while the time scale is 0, so no time was lost).
            if (std::isnan(p.waitStart)) p.waitStart = now - deltaTime;
            const double seconds = w->seconds;
            ready = now - p.waitStart + waitMargin(seconds) >= seconds;
        } else if (std::holds_alternative<NextFrame>(p.wait) ||
                   std::holds_alternative<std::monostate>(p.wait)) {
            ready = true;
        } else if (auto* u = std::get_if<WaitUntil>(&p.wait)) {
            // Counted as running: a condition that stops routines (or hides their host) must not
            // free frames, its own included, while the list is being walked.
            ++m_running;
            bool failed = true;
            try {
                ready = u->ready();
                failed = false;
            } catch (const std::exception& ex) {
                log::error(std::string("routine wait condition failed: ") + ex.what());
            } catch (...) {
                log::error("routine wait condition failed");
            }
            --m_running;
            if (failed) {
                m_entries[i].dead = true;
                continue;
            }
            if (m_entries[i].dead) continue;
        } else if (auto* child = std::get_if<RoutineId>(&p.wait)) {
            ready = !running(*child);
        } else if (auto* event = std::get_if<WaitEvent>(&p.wait)) {
            ready = e.woken || event->over();
        }
        if (ready) {
            p.wait = std::monostate{};
            m_entries[i].woken = false;
            resume(i);
            resumeParents(i, frame);
        }
    }
    --m_ticking;
    collect();
}

std::function<void()> RoutineScheduler::waker(RoutineId id) {
    std::weak_ptr<RoutineScheduler*> self = m_self;
    return [self, id] {
        if (auto scheduler = self.lock()) (*scheduler)->wake(id);
    };
}

void RoutineScheduler::wake(RoutineId id) {
    size_t index = 0;
    while (index < m_entries.size() && m_entries[index].id != id) ++index;
    if (index == m_entries.size() || m_entries[index].dead) return;
    Entry& e = m_entries[index];
    auto& promise = e.handle.promise();
    if (!std::holds_alternative<WaitEvent>(promise.wait)) return;
    if (m_running > 0 || m_ticking > 0) {
        // Announced from inside a routine: the list is being walked, so the pass picks it up.
        e.woken = true;
        return;
    }
    promise.wait = std::monostate{};
    e.woken = false;
    resume(index);
    resumeParents(index, m_world.time().frame, /*sameFrame=*/true);
    collect();
}

void RoutineScheduler::setParent(RoutineId child, RoutineId parent) {
    if (Entry* e = entry(child)) e->parent = parent;
}

void RoutineScheduler::resumeParents(size_t index, uint64_t frame, bool sameFrame) {
    // A parent stands before its nested routines in the list, so this pass has already been
    // past it: without this it would only see the end of its child in the next frame.
    for (;;) {
        const Entry& child = m_entries[index];
        if (!child.dead || !child.handle.done() || child.parent == 0) return;
        const RoutineId childId = child.id;
        size_t p = 0;
        while (p < m_entries.size() && m_entries[p].id != child.parent) ++p;
        if (p == m_entries.size() || m_entries[p].dead) return;
        auto& promise = m_entries[p].handle.promise();
        const RoutineId* awaited = std::get_if<RoutineId>(&promise.wait);
        if (!awaited || *awaited != childId || (!sameFrame && promise.waitFrame >= frame)) return;
        promise.wait = std::monostate{};
        resume(p);
        index = p;
    }
}

void RoutineScheduler::collect() {
    std::vector<Routine::Handle> dead;
    std::erase_if(m_entries, [&](Entry& e) {
        if (!e.dead) return false;
        dead.push_back(e.handle);
        return true;
    });
    // Destroying a frame runs destructors of its locals; they may stop other routines.
    for (auto h : dead) h.destroy();
}

}  // namespace rt
