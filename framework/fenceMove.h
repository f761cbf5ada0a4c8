// Sways its object: the height scales to 1.1 and back, endlessly.
#pragma once

#include "platform/component.h"
#include "platform/registry.h"

namespace game {

class fenceMove : public rt::Component {
public:
    RT_COMPONENT(fenceMove)

    static constexpr float kScaleY = 1.1f;
    /// Seconds of one half swing.
    static constexpr float kHalfSwing = 2;

protected:
    void start() override;
};

}  // namespace game
