// Level end: judges the served ending spots and shows the success or failure screen.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

namespace game {

class endControl : public rt::Component {
public:
    RT_COMPONENT(endControl)
    static void describe(rt::TypeBuilder<endControl>& t);

    /// Ending spots that must be judged (1 in one-spot levels and levels ended by an action).
    int triggerNum = 1;
    /// Spots still to be judged.
    int tempTriggerNum = 1;
    /// Spots judged with score 3.
    int endScore = 0;
    /// The last level.
    int endLevel = 30;
    /// Cover over the level from the judgement until the end screen.
    rt::Ref<rt::Object> maskLayer;
    rt::Ref<rt::Object> overLayer, uiHeaderBg, itemLayer;
    /// The room dots' layer, hidden with the header and the item bar at the judgement.
    rt::Ref<rt::Object> pageLayer;
    rt::Color nowColor;

    /// Judges one served spot (or the level, for action-ended levels): 3 is success.
    void judge(int score);
    /// Whether this play has been judged (its end screen shows or is on its way).
    bool judged() const { return m_outcome != Outcome::Open; }

protected:
    void start() override;

private:
    enum class Outcome { Open, Success, Failure };
    void startSuccess();
    void startFailure();
    rt::Routine successSequence();
    rt::Routine failureSequence();
    /// Shows the end screen in its success (look 0) or failure (look 1) colours and pictures, with
    /// its sound; answers its "commandButton" row for the caller to set up.
    rt::Object* showEndScreen(const char* sound, const char* colour, const char* shadow,
                              size_t look);
    void findLayers();
    Outcome m_outcome = Outcome::Open;  // decided once per play; never turned around
};

}  // namespace game
