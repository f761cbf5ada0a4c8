// The close button of a panel: a tap hides the button's parent.
#pragma once

#include "platform/component.h"

namespace game {

class closeSelf : public rt::Component {
public:
    RT_COMPONENT(closeSelf)

    /// Hides the parent object.
    void OnClick();

protected:
    void start() override;
};

}  // namespace game
