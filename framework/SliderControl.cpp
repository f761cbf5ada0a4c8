#include "framework/SliderControl.h"

#include <cmath>
#include <utility>

#include "platform/math.h"
#include "platform/world.h"
#include "shell/soundManager.h"

namespace game {

void SliderControl::describe(rt::TypeBuilder<SliderControl>& t) {
    t.field("m_Scrollbar", &SliderControl::m_Scrollbar)
        .field("roomList", &SliderControl::roomList)
        .action("getTargetValue", &SliderControl::getTargetValue)
        .action("MoveOne", &SliderControl::MoveOne);
}

void SliderControl::start() {
    m_scrollRect = object().getComponent<rt::ScrollRect>();
    nowValue = 0;
    // A new play starts in room 1: only its sounds are heard.
    if (soundManager* sound = soundManager::Instance.get()) {
        sound->SetMute(0, false);
        sound->SetMute(2, true);
        sound->SetMute(3, true);
    }
}

float SliderControl::scrollValue() const {
    if (const rt::Scrollbar* bar = m_Scrollbar.get()) return bar->value();
    if (const rt::ScrollRect* view = m_scrollRect.get())
        return view->horizontalNormalizedPosition();
    return 0;
}

void SliderControl::setScrollValue(float value) {
    if (rt::Scrollbar* bar = m_Scrollbar.get())
        bar->setValue(value);
    else if (rt::ScrollRect* view = m_scrollRect.get())
        view->setHorizontalNormalizedPosition(value);
}

void SliderControl::onPointerDown(rt::PointerEvent&) {
    mNeedMove = false;
}

void SliderControl::onPointerUp(rt::PointerEvent& event) {
    // The press is handed on to another object that takes the drag (the input lets the pressed
    // object go then): the finger is still down, and the room is picked at that drag's end.
    if (event.dragging && event.dragged && event.dragged.get() != &object()) return;
    getTargetValue();
}

void SliderControl::getTargetValue() {
    const float v = scrollValue();
    const size_t rooms = roomList.size();
    // Each threshold is inclusive: a lift exactly on it keeps the lower room.
    if (rooms == 2) {
        if (nowValue == 0) {
            if (v <= 0.2f) {
                mTargetValue = 0;
            } else {
                mTargetValue = 1;
                roomNow = 2;
            }
        } else if (v <= 0.8f) {
            mTargetValue = 0;
            roomNow = 1;
        } else {
            mTargetValue = 1;
        }
    } else if (rooms == 3) {
        if (nowValue == 0) {
            if (v <= 0.1f) {
                mTargetValue = 0;
            } else if (v <= 0.6f) {
                mTargetValue = 0.5f;
                roomNow = 2;
            } else {
                mTargetValue = 1;
                roomNow = 3;
            }
        } else if (nowValue == 0.5f) {
            if (v <= 0.4f) {
                mTargetValue = 0;
                roomNow = 1;
            } else if (v <= 0.6f) {
                mTargetValue = 0.5f;
            } else {
                mTargetValue = 1;
                roomNow = 3;
            }
        } else if (v <= 0.4f) {
            mTargetValue = 0;
            roomNow = 1;
        } else if (v <= 0.9f) {
            mTargetValue = 0.5f;
            roomNow = 2;
        } else {
            mTargetValue = 1;
        }
    }
    mMoveSpeed = 0;
    mNeedMove = true;
    m_mutesPending = true;
}

void SliderControl::MoveOne() {
    mTargetValue = 0;
    roomNow = 1;
    mMoveSpeed = 0;
    mNeedMove = true;
    m_mutesPending = true;
}

void SliderControl::muteByRoom() const {
    soundManager* sound = soundManager::Instance.get();
    if (!sound) return;
    for (int room = 1; room <= 3; ++room) sound->SetMute(room, room != roomNow);
}

void SliderControl::update() {
    if (roomList.size() < 2 || !mNeedMove) return;
    const float v = scrollValue();
    // The room on screen is the one just picked, also when the lift left the view (almost)
    // exactly on it: the thresholds of the next lift and the mutes follow it either way.
    nowValue = mTargetValue;
    if (std::exchange(m_mutesPending, false)) muteByRoom();
    if (std::fabs(v - mTargetValue) < 0.01f) {
        setScrollValue(mTargetValue);
        mNeedMove = false;
        return;
    }
    setScrollValue(rt::smoothDamp(v, mTargetValue, mMoveSpeed, 0.1f, world().deltaTime()));
}

}  // namespace game
