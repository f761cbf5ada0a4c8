// The level clock: a hand that turns in four quarter steps over the level's time limit, and the
// time-out screen, after which ending spots accept nothing.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/tween.h"

namespace game {

/// On the level object named "clock".
class clock : public rt::Component {
public:
    RT_COMPONENT(clock)
    static void describe(rt::TypeBuilder<clock>& t);
    static void resetStatics();

    /// The level's time limit in seconds.
    int timeOut = 0;
    /// The hand; it turns about its local z axis.
    rt::Ref<rt::Object> seconHand;
    /// "overLayer" under "uiLayer", found on the first frame.
    rt::Ref<rt::Object> overLayer;
    /// The hand's first quarter step (each step starts the next when it completes).
    rt::Tween clockSequence;
    rt::Color nowColor;

    /// Set by the time-out screen: ending spots then accept nothing. Cleared on every clock's
    /// first frame and at every level start.
    static bool isTimeRefuse;

    /// Shows the time-out screen and sets isTimeRefuse.
    void TimeOut();

protected:
    void start() override;

private:
    /// Turns the hand through quarter step `step` (0 .. 3) in `seconds`, then the next one;
    /// after the last one the time is out.
    rt::Tween quarter(int step, float seconds);
    /// The time is up: the time-out screen, unless the level has been judged already. While the
    /// input blocker is up (food on its way to an eater) it waits for that to be judged first.
    void lastStepDone();
    /// Waits for the input blocker to come down, then decides again.
    rt::Routine afterBlocker();

    rt::Ref<rt::Object> m_inputBlocker;  // "itemLayer/aniMask" under "uiLayer"
};

}  // namespace game
