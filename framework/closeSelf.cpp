/*
 * Wires the button on its own object to OnClick at start, or logs a content error when there is
 * none.
 */
#include "framework/closeSelf.h"

#include "platform/log.h"
#include "platform/widgets.h"

namespace game {

void closeSelf::start() {
    if (auto* button = object().getComponent<rt::Button>())
        button->addListener(*this, [this] { OnClick(); });
    else
        rt::log::contentError("scene", object().path(), "Button", "closeSelf has no button");
}

void closeSelf::OnClick() {
    // A button without a parent hides nothing.
    if (rt::Object* panel = object().parent()) panel->setActive(false);
}

}  // namespace game
