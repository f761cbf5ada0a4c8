#include "framework/scrollPassClick.h"

#include "framework/SliderControl.h"
#include "platform/log.h"
#include "platform/world.h"

namespace game {

void scrollPassClick::findScrollView() {
    scrollControl = world().find("Scroll View");
    scrollRect = scrollControl ? scrollControl->getComponent<rt::ScrollRect>() : nullptr;
}

void scrollPassClick::start() {
    findScrollView();
    if (!listensToButton()) return;
    if (auto* button = object().getComponent<rt::Button>())
        button->addListener(*this, [this] { OnClick(); });
    else
        rt::log::contentError("level", object().path(), "Button",
                              std::string(typeInfo().name) + " has no button to listen to");
}

void scrollPassClick::onBeginDrag(rt::PointerEvent& event) {
    if (!scrollRect) findScrollView();
    acceptClick = false;
    m_swiping = true;
    if (rt::ScrollRect* view = scrollRect.get()) {
        view->onBeginDrag(event);
        view->setEnabled(true);
    }
}

void scrollPassClick::onDrag(rt::PointerEvent& event) {
    if (rt::ScrollRect* view = scrollRect.get()) {
        view->onDrag(event);
        view->setEnabled(true);
    }
}

void scrollPassClick::onEndDrag(rt::PointerEvent& event) {
    endSwipe(event);
}

void scrollPassClick::onDisable() {
    if (!m_swiping) return;
    rt::PointerEvent event;
    endSwipe(event);
}

void scrollPassClick::endSwipe(rt::PointerEvent& event) {
    m_swiping = false;
    if (rt::Object* view = scrollControl.get())
        if (auto* slider = view->getComponent<SliderControl>()) slider->getTargetValue();
    if (rt::ScrollRect* view = scrollRect.get()) {
        view->onEndDrag(event);
        view->setEnabled(true);
    }
    acceptClick = true;
}

}  // namespace game
