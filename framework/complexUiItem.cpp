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
    if (!acceptClick) return;
    auto* binding = plot ? plot->getComponent<plotManager>() : nullptr;
    rt::Component* script = plotManager::pubPlot.get();
    if (!binding || !script) {
        rt::log::contentError("level", object().path(), "plot",
                              "no bound level script for action \"" + aniName + "\"");
        return;
    }
    const rt::ActionArgs args = who.empty() ? rt::ActionArgs::none() : rt::ActionArgs::string(who);
    rt::callAction(*script, aniName, args, object().path() + " aniName");
}

}  // namespace game
