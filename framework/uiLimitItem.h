// A tappable scene object that hands out an item with a pick-up card, unless the bar is full:
// then the bar shakes and the object keeps its item for a later tap.
#pragma once

#include <string>

#include "framework/scrollPassClick.h"

namespace game {

class uiLimitItem : public scrollPassClick {
public:
    RT_COMPONENT(uiLimitItem)
    static void describe(rt::TypeBuilder<uiLimitItem>& t);

    /// The item handed out.
    std::string itemName;
    /// The tap hides the object instead of removing it.
    bool justHide = false;
    /// The tap removes only the object's button: the picture stays and no longer reacts.
    bool inoperation = false;
    /// Shown after the tap (its name is reported as a hint step) / hidden after the tap.
    rt::Ref<rt::Object> showSn, hideSn;
    /// Sound played after the tap in room `room` (1 .. 3).
    std::string voiceName;
    int room = 1;
    /// Hint step reported after the tap.
    std::string tipsName;
    /// The item bar and the hint layer, found by name on the first frame.
    rt::Ref<rt::Object> itemMount, tipsLayer;

    /// Shakes the bar when it is full; otherwise gives the item and does the scene changes.
    void OnClick() override;

protected:
    void start() override;

private:
    void shakeFullBar();
};

}  // namespace game
