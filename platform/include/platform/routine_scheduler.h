// Runs the timed routines of every component, once per frame after the updates.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/routine.h"

namespace rt {

class Component;
class World;

class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : m_world(world) {}
    ~RoutineScheduler();

    /// Starts `routine` under `host` and runs it up to its first wait. Answers its id (0 when the
    /// routine finished at once or could not start).
    RoutineId start(Component& host, Routine routine);
    /// Ends one routine, and the nested routines it waits for; none of them resumes again.
    void stop(RoutineId id);
    /// Ends every routine hosted by `host`.
    void stopAll(const Component& host);
    /// Resumes every routine whose wait is over; `deltaTime` seconds of game time have passed
    /// in this frame, which brought the world's clock to its current time.
    void tick(double deltaTime, uint64_t frame);
    bool running(RoutineId id) const;
    /// The routine that runs right now (the innermost, when one resumes another); 0 outside
    /// the routines.
    RoutineId current() const { return m_stack.empty() ? 0 : m_stack.back(); }
    /// The routine that `id` is nested in, through every level of nesting; `id` itself when it
    /// is not nested.
    RoutineId outermost(RoutineId id) const;
    size_t count() const;

    /// Used by the awaitables: registers a nested routine under the host of `parent`.
    RoutineId startNested(Routine::promise_type& parent, Routine child);
    /// Used by the awaitables: the routine `parent` waits for the nested routine `child`.
    void setParent(RoutineId child, RoutineId parent);
    /// Used by the awaitables: the call that ends the event wait of routine `id`. It resumes the
    /// routine at once (or, called while a routine runs, in the next pass) and does nothing once
    /// the routine has ended, its host is gone or the scheduler itself is gone.
    std::function<void()> waker(RoutineId id);

private:
    struct Entry {
        RoutineId id;
        Component* host;
        Routine::Handle handle;
        bool dead = false;
        RoutineId parent = 0;  // the routine that waits for this nested one, if any
        bool woken = false;    // its event wait was ended while a routine ran
    };
    void wake(RoutineId id);
    RoutineId start(Component& host, Routine routine, RoutineId parent);
    void resume(size_t index);
    /// After the routine at `index` has finished in this frame's pass: resumes the routine that
    /// waits for it, and so on up the chain of nested routines.
    void resumeParents(size_t index, uint64_t frame, bool sameFrame = false);
    Entry* entry(RoutineId id);
    const Entry* entry(RoutineId id) const;
    void collect();

    World& m_world;
    std::vector<Entry> m_entries;
    RoutineId m_nextId = 1;
    int m_running = 0;  // depth of routines being resumed right now
    std::vector<RoutineId> m_stack;  // the routines being resumed right now, innermost last
    int m_ticking = 0;  // inside tick(): entries must not be collected from under it
    /// Lives as long as the scheduler: wakers that outlive it (in a tween's list) do nothing.
    std::shared_ptr<RoutineScheduler*> m_self = std::make_shared<RoutineScheduler*>(this);
};

}  // namespace rt
