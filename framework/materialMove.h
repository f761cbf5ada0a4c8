// A sliding part of a room (a window pane, a cupboard door): each tap slides it to the other of
// two places, and while it is slid open the drop target behind it takes items.
#pragma once

#include "framework/scrollPassClick.h"
#include "platform/tween.h"

namespace game {

class materialMove : public scrollPassClick {
public:
    RT_COMPONENT(materialMove)
    static void describe(rt::TypeBuilder<materialMove>& t);

    /// The local x of the open place, and of the closed place it slides back to.
    float moveX = 0;
    float resetMoveX = 0;
    /// The drop target (hsTrigger) behind the part; optional.
    rt::Ref<rt::Object> setTriggerItem;
    /// The next tap slides back to resetMoveX.
    bool isReset = false;
    /// The local x of the last slide.
    float newX = 0;

    /// Slides to the other place in 0.5 s; a part named with "Window" plays the window sound.
    void OnClick() override;

protected:
    void update() override;

private:
    rt::Tween m_slide;
    bool m_reportedNoTrigger = false;
};

}  // namespace game
