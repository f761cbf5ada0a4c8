// The headless backend: runs a world without a window, on a fixed real frame time, so that runs
// are exact and repeatable.
#pragma once

#include "platform/world.h"

namespace rt {

class HeadlessRunner {
public:
    explicit HeadlessRunner(World& world, double frameSeconds = 1.0 / 60.0)
        : m_world(world), m_frameSeconds(frameSeconds) {}

    World& world() { return m_world; }
    double frameSeconds() const { return m_frameSeconds; }
    /// Runs `count` frames.
    void frames(int count);
    /// Runs as many whole frames as `seconds` of real time take (at least one).
    void seconds(double seconds);

private:
    World& m_world;
    double m_frameSeconds;
};

}  // namespace rt
