#include "platform/headless.h"

#include <cmath>

namespace rt {

void HeadlessRunner::frames(int count) {
    for (int i = 0; i < count; ++i) m_world.step(m_frameSeconds);
}

void HeadlessRunner::seconds(double seconds) {
    // A hair under a whole frame counts as one, so 0.5 s at 60 fps is exactly 30 frames.
    int n = std::max(1, static_cast<int>(std::ceil(seconds / m_frameSeconds - 1e-6)));
    frames(n);
}

}  // namespace rt
