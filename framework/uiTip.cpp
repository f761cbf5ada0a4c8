/*
 * Each accepted tap with an item name shows that item through the bar and then passes it, with the
 * current level, to the hint layer, using the two objects looked up at start.
 */
#include "framework/uiTip.h"

#include "framework/itemControl.h"
#include "framework/tipsControl.h"
#include "platform/log.h"
#include "platform/world.h"
#include "shell/plotManager.h"

namespace game {

void uiTip::describe(rt::TypeBuilder<uiTip>& t) {
    t.field("itemName", &uiTip::itemName);
}

void uiTip::start() {
    scrollPassClick::start();
    itemMount = world().find("itemMount");
    tipsLayer = world().find("tipsLayer");
}

void uiTip::OnClick() {
    if (!acceptClick || itemName.empty()) return;
    if (auto* bar = itemMount ? itemMount->getComponent<itemControl>() : nullptr)
        bar->newItem(itemName, false, true, {});
    else
        rt::log::contentError("main scene", object().path(), "itemMount",
                              "no itemControl to show \"" + itemName + "\"");
    // Runs even when the bar was missing and the error logged, so the hint step still counts.
    if (auto* tips = tipsLayer ? tipsLayer->getComponent<tipsControl>() : nullptr)
        tips->levelAddTips(plotManager::levelNow, itemName);
}

}  // namespace game
