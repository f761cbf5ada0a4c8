/*
 * Handles the tap on a scene object: while acceptClick is set, it gives way to itemShow and
 * switches the two further objects, which happens even when no itemShow is set.
 */
#include "framework/iceboxClick.h"

namespace game {

void iceboxClick::describe(rt::TypeBuilder<iceboxClick>& t) {
    t.field("itemShow", &iceboxClick::itemShow)
        .field("setActiveItemTrue", &iceboxClick::setActiveItemTrue)
        .field("setActiveItemFalse", &iceboxClick::setActiveItemFalse);
}

void iceboxClick::OnClick() {
    if (!acceptClick) return;
    if (rt::Object* shown = itemShow.get()) {
        object().setActive(false);
        shown->setActive(true);
    }
    if (setActiveItemTrue) setActiveItemTrue->setActive(true);
    if (setActiveItemFalse) setActiveItemFalse->setActive(false);
}

}  // namespace game
