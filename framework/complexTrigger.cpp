#include "framework/complexTrigger.h"

#include "framework/drag.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/widgets.h"
#include "shell/plotManager.h"

namespace game {

namespace {

bool draggedIn(rt::Object& other) {
    auto* d = other.getComponent<drag>();
    return d && d->beginDrag;
}

}  // namespace

void complexTrigger::describe(rt::TypeBuilder<complexTrigger>& t) {
    t.field("plot", &complexTrigger::plot)
        .field("aniName", &complexTrigger::aniName)
        .field("needItem", &complexTrigger::needItem)
        .field("who", &complexTrigger::who);
}

void complexTrigger::onTriggerEnter(rt::BoxArea& area) {
    rt::Object& other = area.object();
    inItem = &other;
    // "snCorn" is a scene object that counts as dropped without being dragged.
    isIn = draggedIn(other) || other.name() == "snCorn";
}

void complexTrigger::onTriggerExit(rt::BoxArea&) {
    isIn = false;
    inItem = nullptr;
}

void complexTrigger::update() {
    rt::Object* item = inItem.get();
    if (!item || !isIn) return;
    auto* d = item->getComponent<drag>();
    if (!d || !d->endFlag || item->name() != needItem) return;
    // Taken by another target in this frame (two areas under one drop): one item, one use.
    if (item->destroyPending()) return;

    if (item->childCount() > 0)
        if (auto* label = item->child(0)->getComponent<rt::Text>())
            plotManager::content1 = label->text();
    if (d->mountPoint >= 0) {
        d->destroySelf();
        // The item is gone for this target; a scene object outside the bar stays and may act again.
        inItem = nullptr;
        isIn = false;
    }

    plotManager::callScript(plot, object(), aniName, who);
}

}  // namespace game
