// The start-up cover.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/object.h"

namespace game {

/// The full-screen start-up cover; hides itself 3 s of game time after the first frame.
class Load : public rt::Component {
public:
    RT_COMPONENT(Load)

    /// Hides the cover.
    void hideCover();

protected:
    void start() override;
};

}  // namespace game
