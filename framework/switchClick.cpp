/*
 * Shows one object, then hides another; if both fields name the same object, it ends up hidden.
 */
#include "framework/switchClick.h"

namespace game {

void switchClick::describe(rt::TypeBuilder<switchClick>& t) {
    t.field("itemShow", &switchClick::itemShow).field("itemClose", &switchClick::itemClose);
}

void switchClick::OnClick() {
    if (!acceptClick) return;
    if (itemShow) itemShow->setActive(true);
    if (itemClose) itemClose->setActive(false);
}

}  // namespace game
