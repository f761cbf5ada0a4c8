#include "framework/getTipButton.h"

#include "framework/itemControl.h"
#include "platform/world.h"

namespace game {

void getTipButton::describe(rt::TypeBuilder<getTipButton>& t) {
    t.action("OnClick", &getTipButton::OnClick);
}

void getTipButton::start() {
    uiItemList = world().find("uiItemList");
    itemMask = world().find("itemMask");
}

void getTipButton::OnClick() {
    if (object().destroyPending()) return;
    // A card tapped in the frame it was opened has not had its first frame yet.
    if (!uiItemList) uiItemList = world().find("uiItemList");
    if (!itemMask) itemMask = world().find("itemMask");
    if (uiItemList && itemControl::liveChildren(uiItemList.get()) == 1)
        itemControl::hideMask(itemMask.get());
    object().destroy();
}

}  // namespace game
