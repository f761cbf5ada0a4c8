// The item pick-up card: confirming it moves its item into the first free slot of the bar.
#pragma once

#include "framework/CardHold.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/object.h"

namespace game {

class getItemButton : public rt::Component {
public:
    RT_COMPONENT(getItemButton)
    static void describe(rt::TypeBuilder<getItemButton>& t);

    rt::Ref<rt::Object> uiItemList, itemMount, itemMask, tipsLayer;
    /// The card's item (its child 1).
    rt::Ref<rt::Object> item;
    /// Keeps the item out of play until the card is confirmed.
    CardHold held;

    /// Confirms the card: the item enters the bar and is reported as a hint step.
    void OnClick();
};

}  // namespace game
