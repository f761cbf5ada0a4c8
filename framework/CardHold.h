// What keeps an item on an open pick-up card out of play until the card is confirmed.
#pragma once

#include <vector>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/overlap.h"
#include "platform/widgets.h"

namespace game {

/// Held on a card for its item: none of the item's graphics takes the pointer, so a tap on it
/// reaches the backdrop behind it and confirms the card like a tap beside it, and its overlap
/// areas are off, so no drop target or ending spot sees it.
class CardHold {
public:
    /// Turns the pointer and the overlap of `item` and everything below it off, remembering what
    /// was on.
    void hold(rt::Object& item);
    /// Turns back on what `hold` turned off (the item has entered the bar).
    void release();

private:
    std::vector<rt::Ref<rt::Graphic>> m_graphics;
    std::vector<rt::Ref<rt::BoxArea>> m_areas;
};

}  // namespace game
