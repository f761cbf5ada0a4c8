#include "framework/uiLimitItem.h"

#include "framework/itemControl.h"
#include "framework/tipsControl.h"
#include "platform/log.h"
#include "platform/world.h"
#include "shell/plotManager.h"
#include "shell/soundManager.h"

namespace game {

void uiLimitItem::describe(rt::TypeBuilder<uiLimitItem>& t) {
    t.field("itemName", &uiLimitItem::itemName)
        .field("justHide", &uiLimitItem::justHide)
        .field("inoperation", &uiLimitItem::inoperation)
        .field("showSn", &uiLimitItem::showSn)
        .field("hideSn", &uiLimitItem::hideSn)
        .field("voiceName", &uiLimitItem::voiceName)
        .field("room", &uiLimitItem::room)
        .field("tipsName", &uiLimitItem::tipsName);
}

void uiLimitItem::start() {
    scrollPassClick::start();
    itemMount = world().find("itemMount");
    tipsLayer = world().find("tipsLayer");
}

void uiLimitItem::shakeFullBar() {
    auto* bar = itemMount ? itemMount->getComponent<itemControl>() : nullptr;
    if (!bar) {
        rt::log::contentError("main scene", object().path(), "itemMount",
                              "no \"itemMount\" to shake");
        return;
    }
    bar->shakeBar();
}

void uiLimitItem::OnClick() {
    // A full bar refuses before anything else: the object keeps its item for a later tap.
    if (itemControl::itemNum > 4) {
        shakeFullBar();
        return;
    }
    if (!acceptClick) return;
    auto* bar = itemMount ? itemMount->getComponent<itemControl>() : nullptr;
    auto* tips = tipsLayer ? tipsLayer->getComponent<tipsControl>() : nullptr;
    auto report = [tips](const std::string& step) {
        if (tips) tips->levelAddTips(plotManager::levelNow, step);
    };

    if (!itemName.empty()) {
        // The bar is asked first: when it cannot hand the item out (no template, no free slot
        // for one more card) the object stays as it is, so the pick-up is not lost for the play.
        if (!bar) {
            rt::log::contentError("main scene", object().path(), "itemMount",
                                  "no itemControl to hand out \"" + itemName + "\"");
            return;
        }
        if (!bar->newItem(itemName)) return;
        if (justHide) {
            object().setActive(false);
        } else if (inoperation) {
            if (auto* button = object().getComponent<rt::Button>()) button->destroy();
        } else {
            object().destroy();
        }
    }
    if (hideSn) hideSn->setActive(false);
    if (rt::Object* sn = showSn.get()) {
        report(sn->name());
        sn->setActive(true);
    }
    if (soundManager::Instance && !voiceName.empty())
        soundManager::Instance->PlayAudioEffect(voiceName, room);
    if (!tipsName.empty()) report(tipsName);
}

}  // namespace game
