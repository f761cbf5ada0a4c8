/*
 * Turns an item dropped on this spot into one scored call of the level script. The overlap
 * callbacks only remember which item lies here and whether it came in during a drag; update then
 * polls it until the drag ends, looks its name up in the table built at start, removes the item
 * and calls doEnd. An item whose name is not in the table is left alone.
 */
#include "framework/endTrigger.h"

#include "framework/clock.h"
#include "framework/drag.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "shell/plotManager.h"

namespace game {

void endTrigger::describe(rt::TypeBuilder<endTrigger>& t) {
    t.field("plot", &endTrigger::plot)
        .field("strList", &endTrigger::strList)
        .field("intList", &endTrigger::intList);
}

void endTrigger::start() {
    if (strList.size() != intList.size())
        rt::log::contentError("level", object().path(), "intList",
                              "needs one score for each name of strList");
    // The shorter list sets the end: with three names and two scores the third name is not
    // accepted. A name listed twice keeps its later score.
    for (size_t i = 0; i < strList.size() && i < intList.size(); ++i)
        endDic[strList[i]] = intList[i];
}

void endTrigger::onTriggerEnter(rt::BoxArea& area) {
    rt::Object& other = area.object();
    inItem = &other;
    auto* d = other.getComponent<drag>();
    // Remembered at entry, because beginDrag is already cleared when update sees endFlag.
    isIn = d && d->beginDrag;
}

void endTrigger::onTriggerExit(rt::BoxArea&) {
    isIn = false;
    inItem = nullptr;
}

void endTrigger::update() {
    rt::Object* item = inItem.get();
    if (!item || !isIn) return;
    auto* d = item->getComponent<drag>();
    if (!d || !d->endFlag) return;
    // Taken by another target in this frame (a dish dropped between two diners): served once.
    if (item->destroyPending()) return;
    auto found = endDic.find(item->name());
    if (found == endDic.end()) return;
    // After the level clock's time-out every serve is refused: the item goes back to the bar.
    if (clock::isTimeRefuse) return;
    itemName = found->first;
    const int score = found->second;
    rt::Object* levelRoot = plot ? plot->parent() : nullptr;
    if (levelRoot && levelRoot->name() == "level17") setEnabled(false);
    d->destroySelf();
    inItem = nullptr;
    isIn = false;
    doEnd(score);
}

void endTrigger::doEnd(int score) {
    plotManager::callScript(plot, object(), "endAni",
                            rt::ActionArgs::scoreSpotItem(score, object().name(), itemName));
}

}  // namespace game
