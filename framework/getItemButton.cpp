/*
 * Confirms a pick-up card: moves its item into the bar slot numbered itemControl::itemNum,
 * destroys the card and reports the item as a hint step. OnClick is reached from the mask's
 * button, or straight from itemControl::newItem for an item given without a tap. The count rises
 * only once the item sits in its slot, so the early returns leave it unchanged.
 */
#include "framework/getItemButton.h"

#include "framework/drag.h"
#include "framework/itemControl.h"
#include "framework/tipsControl.h"
#include "platform/log.h"
#include "platform/world.h"
#include "shell/plotManager.h"

namespace game {

void getItemButton::describe(rt::TypeBuilder<getItemButton>& t) {
    t.action("OnClick", &getItemButton::OnClick);
}

void getItemButton::OnClick() {
    rt::Object& card = object();
    // The mask's button keeps the listener of every card; a card confirmed already is done.
    if (card.destroyPending()) return;
    tipsLayer = world().find("tipsLayer");
    itemMount = world().find("itemMount");
    uiItemList = world().find("uiItemList");
    itemMask = world().find("itemMask");
    item = card.childCount() > 1 ? card.child(1) : nullptr;
    auto* bar = itemMount ? itemMount->getComponent<itemControl>() : nullptr;
    if (!bar || !item) {
        rt::log::contentError("main scene", card.path(), "item",
                              bar ? "card without an item at child 1" : "no active \"itemMount\"");
        card.destroy();
        return;
    }
    // Filled slots lie without gaps from 0, so the count is also the index of the first free slot:
    // with two items in slots 0 and 1, this one goes to slot 2.
    const int slotIndex = itemControl::itemNum;
    rt::Object* slot = bar->slot(slotIndex);
    if (!slot) {
        // Never place an item into a slot that does not exist.
        rt::log::error("item bar full: \"" + item->name() + "\" not added");
        bar->shakeBar();
        card.destroy();
        return;
    }

    held.release();
    if (auto* d = item->getComponent<drag>()) d->mountPoint = slotIndex;
    item->setParent(slot, rt::Reparent::KeepLocal);
    item->setLocalPosition({0, 0, 0});
    if (item->name() == "itemPictureSis")
        item->setLocalScale({0.6f, 0.6f, 1});
    else
        item->setLocalScale({1, 1, 1});
    slot->setActive(true);
    ++itemControl::itemNum;

    for (size_t i = 0; i < itemMount->childCount(); ++i) {
        rt::Object* s = itemMount->child(i);
        if (!s->activeSelf()) continue;
        if (rt::Object* it = itemControl::slotItem(s))
            if (auto* d = it->getComponent<drag>()) d->mountPoint = int(i);
    }

    // This card is destroyed only further down and still counts here, so 1 means that it is the
    // last one open. With another card waiting the mask stays up.
    if (uiItemList && itemControl::liveChildren(uiItemList.get()) == 1)
        itemControl::hideMask(itemMask.get());

    const std::string name = item->name();
    card.destroy();
    if (tipsLayer)
        if (auto* tips = tipsLayer->getComponent<tipsControl>())
            tips->levelAddTips(plotManager::levelNow, name);
}

}  // namespace game
