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

class SliderControl;

/// A step of a swipe that another object hands on to the rooms' scroll view.
enum class SwipeStep { Begin, Move, End };

/// Hands `step` of a swipe that started on another object to the scroll view `view` and enables
/// the view; nothing without a view.
void passSwipe(rt::ScrollRect* view, SwipeStep step, rt::PointerEvent& event);

class scrollPassClick : public rt::Component,
                        public rt::PointerDownHandler,
                        public rt::PointerUpHandler,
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

    /// A touch here is a touch on the rooms: it stops a running glide, as on the view itself.
    void onPointerDown(rt::PointerEvent& event) override;
    /// The finger lifting after a tap lets the view settle on a room, as on the view itself; a
    /// swipe settles at its drag end instead.
    void onPointerUp(rt::PointerEvent& event) override;
    void onBeginDrag(rt::PointerEvent& event) override;
    void onDrag(rt::PointerEvent& event) override;
    /// Lets the room pager pick the room to settle on, then ends the scroll view's drag.
    void onEndDrag(rt::PointerEvent& event) override;

protected:
    void start() override;
    /// Hidden in the middle of a swipe or a press (by a level animation): the swipe ends here,
    /// so that the view still settles on a room and the object takes taps again once it is
    /// shown.
    void onDisable() override;
    /// Whether the first frame adds OnClick to the object's button (members that only pass
    /// swipes answer false).
    virtual bool listensToButton() const { return true; }

private:
    void findScrollView();
    /// The room pager on "Scroll View"; nullptr when there is none.
    SliderControl* slider() const;
    /// Picks the room, ends the scroll view's drag and takes taps again.
    void endSwipe(rt::PointerEvent& event);

    bool m_swiping = false;  // a swipe that started here is in progress
    bool m_pressed = false;  // the finger went down here and has not lifted yet
};

}  // namespace game
