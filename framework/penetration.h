// A scene object that takes no taps and only hands swipes on to the rooms' scroll view.
#pragma once

#include "framework/scrollPassClick.h"

namespace game {

class penetration : public scrollPassClick {
public:
    RT_COMPONENT(penetration)

    /// Taps do nothing here.
    void OnClick() override {}

protected:
    bool listensToButton() const override { return false; }
};

}  // namespace game
