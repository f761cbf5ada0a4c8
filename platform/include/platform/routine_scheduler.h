// Runs the timed routines of every component, once per frame after the updates.
#pragma once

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
    /// Ends one routine; it never resumes again.
    void stop(RoutineId id);
    /// Ends every routine hosted by `host`.
    void stopAll(const Component& host);
    /// Resumes every routine whose wait is over; `deltaTime` seconds of game time have passed
    /// in this frame, which brought the world's clock to its current time.
    void tick(double deltaTime, uint64_t frame);
    bool running(RoutineId id) const;
    size_t count() const;

    /// Used by the awaitables: registers a nested routine under the host of `parent`.
    RoutineId startNested(Routine::promise_type& parent, Routine child);
    /// Used by the awaitables: the routine `parent` waits for the nested routine `child`.
    void setParent(RoutineId child, RoutineId parent);

private:
    struct Entry {
        RoutineId id;
        Component* host;
        Routine::Handle handle;
        bool dead = false;
        RoutineId parent = 0;  // the routine that waits for this nested one, if any
    };
    void resume(size_t index);
    /// After the routine at `index` has finished in this frame's pass: resumes the routine that
    /// waits for it, and so on up the chain of nested routines.
    void resumeParents(size_t index, uint64_t frame);
    Entry* entry(RoutineId id);
    const Entry* entry(RoutineId id) const;
    void collect();

    World& m_world;
    std::vector<Entry> m_entries;
    RoutineId m_nextId = 1;
    int m_running = 0;  // depth of routines being resumed right now
};

}  // namespace rt
