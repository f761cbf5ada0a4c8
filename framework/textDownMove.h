// Slides its object's anchored position down to (0, 0), easing in, and holds it there.
#pragma once

#include "platform/component.h"
#include "platform/registry.h"

namespace game {

class textDownMove : public rt::Component {
public:
    RT_COMPONENT(textDownMove)

    /// Share of the way covered per second of game time.
    static constexpr float kFactor = 2;
    /// Below this height the object is set to (0, 0) and stops sliding.
    static constexpr float kSnap = 0.01f;

protected:
    void update() override;

private:
    bool m_arrived = false;
};

}  // namespace game
