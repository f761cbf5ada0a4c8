/*
 * Routes a press or swipe that begins on a scene object to the level's ScrollRect and
 * SliderControl while keeping swipes apart from taps. The m_pressed and m_swiping flags record
 * what is still open, so that a lift, a drag end or a disable can finish it.
 */
#include "framework/scrollPassClick.h"

#include <utility>

#include "framework/SliderControl.h"
#include "platform/log.h"
#include "platform/world.h"

namespace game {

void passSwipe(rt::ScrollRect* view, SwipeStep step, rt::PointerEvent& event) {
    if (!view) return;
    switch (step) {
        case SwipeStep::Begin:
            view->onBeginDrag(event);
            break;
        case SwipeStep::Move:
            view->onDrag(event);
            break;
        case SwipeStep::End:
            view->onEndDrag(event);
            break;
    }
    // Runs after every step, End included, so the view is enabled whenever this returns.
    view->setEnabled(true);
}

void scrollPassClick::findScrollView() {
    scrollControl = world().find("Scroll View");
    scrollRect = scrollControl ? scrollControl->getComponent<rt::ScrollRect>() : nullptr;
}

void scrollPassClick::start() {
    findScrollView();
    if (!listensToButton()) return;
    // The listener does not look at acceptClick, so each OnClick override has to test it before
    // acting.
    if (auto* button = object().getComponent<rt::Button>())
        button->addListener(*this, [this] { OnClick(); });
    else
        rt::log::contentError("level", object().path(), "Button",
                              std::string(typeInfo().name) + " has no button to listen to");
}

SliderControl* scrollPassClick::slider() const {
    rt::Object* view = scrollControl.get();
    return view ? view->getComponent<SliderControl>() : nullptr;
}

void scrollPassClick::onPointerDown(rt::PointerEvent& event) {
    if (!scrollRect) findScrollView();
    m_pressed = true;
    if (SliderControl* pager = slider()) pager->onPointerDown(event);
}

void scrollPassClick::onPointerUp(rt::PointerEvent& event) {
    // A lift that arrives after onDisable has cleared the flag is ignored, so the press is not
    // settled a second time.
    if (!m_pressed) return;
    m_pressed = false;
    if (event.dragging) return;  // a swipe: its drag end picks the room
    if (SliderControl* pager = slider()) pager->getTargetValue();
}

void scrollPassClick::onBeginDrag(rt::PointerEvent& event) {
    if (!scrollRect) findScrollView();
    acceptClick = false;
    m_swiping = true;
    passSwipe(scrollRect.get(), SwipeStep::Begin, event);
}

void scrollPassClick::onDrag(rt::PointerEvent& event) {
    passSwipe(scrollRect.get(), SwipeStep::Move, event);
}

void scrollPassClick::onEndDrag(rt::PointerEvent& event) {
    endSwipe(event);
}

void scrollPassClick::onDisable() {
    const bool pressed = std::exchange(m_pressed, false);
    // The swipe takes precedence because endSwipe also picks the room. No pointer event exists
    // here, so a default one is passed.
    if (m_swiping) {
        rt::PointerEvent event;
        endSwipe(event);
    } else if (pressed) {
        // The press stopped a glide and its lift will not come here.
        if (SliderControl* pager = slider()) pager->getTargetValue();
    }
}

void scrollPassClick::endSwipe(rt::PointerEvent& event) {
    // Cleared first, so a disable caused by the calls below does not enter endSwipe again.
    m_swiping = false;
    if (SliderControl* pager = slider()) pager->getTargetValue();
    passSwipe(scrollRect.get(), SwipeStep::End, event);
    acceptClick = true;
}

}  // namespace game
