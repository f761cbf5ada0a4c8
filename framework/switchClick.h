// A tappable scene object that shows one object and hides another.
#pragma once

#include "framework/scrollPassClick.h"

namespace game {

class switchClick : public scrollPassClick {
public:
    RT_COMPONENT(switchClick)
    static void describe(rt::TypeBuilder<switchClick>& t);

    /// Shown by the tap / hidden by the tap; either may be left empty.
    rt::Ref<rt::Object> itemShow, itemClose;

    void OnClick() override;
};

}  // namespace game
