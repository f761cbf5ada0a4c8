/*
 * Forwards a tap to plotManager, using the fields registered in describe.
 */
#include "framework/complexUiItem.h"

#include "platform/log.h"
#include "platform/registry.h"
#include "shell/plotManager.h"

namespace game {

void complexUiItem::describe(rt::TypeBuilder<complexUiItem>& t) {
    t.field("plot", &complexUiItem::plot)
        .field("aniName", &complexUiItem::aniName)
        .field("who", &complexUiItem::who);
}

void complexUiItem::OnClick() {
    // While acceptClick is false the tap is dropped and no action runs.
    if (!acceptClick) return;
    plotManager::callScript(plot, object(), aniName, who);
}

}  // namespace game
