// The tip card: shows a picture over the darkened screen until the player taps.
#pragma once

#include "framework/CardHold.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/object.h"

namespace game {

class getTipButton : public rt::Component {
public:
    RT_COMPONENT(getTipButton)
    static void describe(rt::TypeBuilder<getTipButton>& t);

    rt::Ref<rt::Object> uiItemList, itemMask;
    /// Keeps the picture out of play for as long as the card shows it.
    CardHold held;

    /// Closes the tip card.
    void OnClick();

protected:
    void start() override;
};

}  // namespace game
