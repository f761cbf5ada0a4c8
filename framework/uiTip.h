// A tappable scene object that shows an item on a tip card, as often as it is tapped.
#pragma once

#include <string>

#include "framework/scrollPassClick.h"

namespace game {

class uiTip : public scrollPassClick {
public:
    RT_COMPONENT(uiTip)
    static void describe(rt::TypeBuilder<uiTip>& t);

    /// The item shown on the tip card; empty shows none.
    std::string itemName;
    /// The item bar and the hint layer, found by name on the first frame.
    rt::Ref<rt::Object> itemMount, tipsLayer;

    /// Opens a tip card for itemName and reports it as a hint step.
    void OnClick() override;

protected:
    void start() override;
};

}  // namespace game
