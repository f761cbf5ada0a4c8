// A tapping-hand demonstration: the hand presses down, a ripple spreads and fades under it, the
// hand lifts again; 1.1 s per tap, endlessly.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace game {

class bookHandMove : public rt::Component {
public:
    RT_COMPONENT(bookHandMove)
    static void describe(rt::TypeBuilder<bookHandMove>& t);

    /// The pointing hand.
    rt::Ref<rt::Object> hand;
    /// The ripple image under it.
    rt::Ref<rt::Object> red;

    static constexpr float kPressY = 0;
    static constexpr float kRestY = 10;
    static constexpr float kPress = 0.5f;  // seconds down
    static constexpr float kLift = 0.6f;   // seconds of the sequence's way back up
    static constexpr float kRippleScale = 1.5f;
    static constexpr float kRippleStart = 0.5f;

protected:
    void start() override;
};

}  // namespace game
