/*
 * Applies the effects set in the scene once the item named needItem is dropped here. The overlap
 * callbacks note the item and whether it was being dragged; update waits for the end of the drag,
 * takes the item out of play and then runs the effects in a fixed order. An item with another name
 * has no effect and stays with its own drag handling.
 */
#include "framework/hsTrigger.h"

#include "framework/drag.h"
#include "framework/itemControl.h"
#include "framework/tipsControl.h"
#include "platform/world.h"
#include "shell/plotManager.h"
#include "shell/soundManager.h"

namespace game {

void hsTrigger::describe(rt::TypeBuilder<hsTrigger>& t) {
    t.field("needItem", &hsTrigger::needItem)
        .field("acceptTrigger", &hsTrigger::acceptTrigger)
        .field("destroySelf", &hsTrigger::destroySelf)
        .field("keepItem", &hsTrigger::keepItem)
        .field("showItem", &hsTrigger::showItem)
        .field("hshowItem", &hsTrigger::hshowItem)
        .field("showSn", &hsTrigger::showSn)
        .field("showSn2", &hsTrigger::showSn2)
        .field("hideSn", &hsTrigger::hideSn)
        .field("voiceName", &hsTrigger::voiceName)
        .field("room", &hsTrigger::room)
        .field("tipsName", &hsTrigger::tipsName);
}

void hsTrigger::start() {
    itemMount = world().find("itemMount");
    tipsLayer = world().find("tipsLayer");
}

void hsTrigger::onTriggerEnter(rt::BoxArea& area) {
    rt::Object& other = area.object();
    inItem = &other;
    auto* d = other.getComponent<drag>();
    // Taken at entry, since the flag is down again by the time the drop is seen in update.
    isIn = d && d->beginDrag;
}

void hsTrigger::onTriggerExit(rt::BoxArea&) {
    isIn = false;
    inItem = nullptr;
}

void hsTrigger::update() {
    rt::Object* item = inItem.get();
    if (!acceptTrigger || !item || !isIn) return;
    auto* d = item->getComponent<drag>();
    if (!d || !d->endFlag || item->name() != needItem) return;
    // Taken by another target in this frame (two areas under one drop): one item, one use.
    if (item->destroyPending()) return;
    // Forgotten before the effects run, so the same drop cannot set them off again in a later
    // frame.
    inItem = nullptr;
    isIn = false;

    auto* tips = tipsLayer ? tipsLayer->getComponent<tipsControl>() : nullptr;
    auto* bar = itemMount ? itemMount->getComponent<itemControl>() : nullptr;
    auto report = [tips](const std::string& step) {
        if (tips) tips->levelAddTips(plotManager::levelNow, step);
    };

    // Comes before the calls of newItem, which count the filled slots: for an item out of a full
    // bar this lowers the count from 5 to 4 and leaves room for one new item.
    d->destroySelf();
    if (hideSn) hideSn->setActive(false);
    for (rt::Object* sn : {showSn.get(), showSn2.get()}) {
        if (!sn) continue;
        report(sn->name());
        sn->setActive(true);
    }
    if (bar && !showItem.empty()) bar->newItem(showItem);
    if (bar && !hshowItem.empty()) bar->newItem(hshowItem, true);
    if (destroySelf) object().setActive(false);
    // The dropped item is already on its way out, so a fresh one of the same name is built.
    if (bar && keepItem) bar->newItem(needItem, true);
    if (soundManager::Instance && !voiceName.empty())
        soundManager::Instance->PlayAudioEffect(voiceName, room);
    if (!tipsName.empty()) report(tipsName);
}

}  // namespace game
