// The tutorial spotlight's half that lets touches through: the mask takes every press, release
// and tap and hands it on to the one spotlit element under the finger, and to nothing else.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/input.h"
#include "platform/object.h"

namespace game {

/// On the spotlight mask, next to Guide, which sets `target`.
class EventPermeate : public rt::Component,
                      public rt::PointerDownHandler,
                      public rt::PointerUpHandler,
                      public rt::PointerClickHandler {
public:
    RT_COMPONENT(EventPermeate)
    static void describe(rt::TypeBuilder<EventPermeate>& t);

    /// The only object that may receive the mask's pointer events.
    rt::Ref<rt::Object> target;

    void onPointerDown(rt::PointerEvent& event) override;
    void onPointerUp(rt::PointerEvent& event) override;
    /// Handed on first as a submit, then as a click.
    void onPointerClick(rt::PointerEvent& event) override;

private:
    void pass(rt::PointerEvent& event, rt::EventKind kind);
};

}  // namespace game
