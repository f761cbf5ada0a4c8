// A tappable scene object that swaps itself for another look (a closed fridge for an open one)
// and switches two further objects.
#pragma once

#include "framework/scrollPassClick.h"

namespace game {

class iceboxClick : public scrollPassClick {
public:
    RT_COMPONENT(iceboxClick)
    static void describe(rt::TypeBuilder<iceboxClick>& t);

    /// Shown in place of this object; without it the object stays.
    rt::Ref<rt::Object> itemShow;
    /// Shown / hidden by the tap; either may be left empty.
    rt::Ref<rt::Object> setActiveItemTrue, setActiveItemFalse;

    void OnClick() override;
};

}  // namespace game
