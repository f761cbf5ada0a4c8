// What every tappable scene object that covers part of a room shares: it takes taps through its
// own button and hands swipes that start on it to the level's scroll view, so the player can
// swipe between rooms across it and a swipe is never taken as a tap.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/widgets.h"

namespace game {

class scrollPassClick : public rt::Component,
                        public rt::BeginDragHandler,
                        public rt::DragHandler,
                        public rt::EndDragHandler {
public:
    /// "Scroll View", found by name on the first frame (again at a drag begin while missing).
    rt::Ref<rt::Object> scrollControl;
    /// The scroll view component of "Scroll View".
    rt::Ref<rt::ScrollRect> scrollRect;
    /// Taps are taken while set; cleared for the length of a swipe that started here.
    bool acceptClick = true;

    /// The tap handler, listening to the object's own button from the first frame on.
    virtual void OnClick() = 0;

    void onBeginDrag(rt::PointerEvent& event) override;
    void onDrag(rt::PointerEvent& event) override;
    /// Lets the room pager pick the room to settle on, then ends the scroll view's drag.
    void onEndDrag(rt::PointerEvent& event) override;

protected:
    void start() override;
    /// Hidden in the middle of a swipe (by a level animation): the swipe ends here, so that the
    /// view still settles on a room and the object takes taps again once it is shown.
    void onDisable() override;
    /// Whether the first frame adds OnClick to the object's button (members that only pass
    /// swipes answer false).
    virtual bool listensToButton() const { return true; }

private:
    void findScrollView();
    /// Picks the room, ends the scroll view's drag and takes taps again.
    void endSwipe(rt::PointerEvent& event);

    bool m_swiping = false;  // a swipe that started here is in progress
};

}  // namespace game
