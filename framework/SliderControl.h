// The rooms of a level, side by side in its horizontal scroll view "Scroll View": when the finger
// lifts, the view glides to the room it should settle on, and only that room's sounds stay
// audible.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/widgets.h"

namespace game {

/// On "Scroll View", next to its ScrollRect.
class SliderControl : public rt::Component,
                      public rt::PointerDownHandler,
                      public rt::PointerUpHandler {
public:
    RT_COMPONENT(SliderControl)
    static void describe(rt::TypeBuilder<SliderControl>& t);

    /// The view's horizontal scrollbar: 0 shows the leftmost room, 1 the rightmost. Without one
    /// the position is read from and set on the scroll view itself.
    rt::Ref<rt::Scrollbar> m_Scrollbar;
    /// The rooms, left to right; their count (1 .. 3) is the number of rooms.
    std::vector<rt::Ref<rt::Object>> roomList;
    /// The room the view settles on, 1 .. 3; read by the room dots.
    int roomNow = 1;
    /// The scroll position of that room.
    float mTargetValue = 0;
    /// A glide is pending.
    bool mNeedMove = false;
    /// The glide's current speed, kept between frames by the smoothing.
    float mMoveSpeed = 0;
    /// The room the view was last sent to, as a scroll position; decides which thresholds apply.
    float nowValue = 0;

    /// Picks the room to settle on from where the view is now and starts the glide there.
    /// Called when the finger lifts off the view or off a clickable that passed its swipe on.
    void getTargetValue();
    /// Glides back to room 1.
    void MoveOne();

    /// Where the view is, 0 .. 1.
    float scrollValue() const;

    /// A touch stops a running glide; the finger moves the view.
    void onPointerDown(rt::PointerEvent& event) override;
    /// The finger lifting off the view picks the room (getTargetValue).
    void onPointerUp(rt::PointerEvent& event) override;

protected:
    void start() override;
    void update() override;

private:
    void setScrollValue(float value);
    /// Only the room on screen (roomNow) keeps its sound.
    void muteByRoom() const;

    rt::Ref<rt::ScrollRect> m_scrollRect;
    // The room just picked has not had its mutes yet. They are set once per glide, on its first
    // frame: an end screen that mutes every room while the view still glides stays silent.
    bool m_mutesPending = false;
};

}  // namespace game
