// Lets pointer presses, releases and taps through to what lies under this object: each is handed
// to the objects below the pointer, front to back, until one of them takes it.
#pragma once

#include "platform/component.h"
#include "platform/input.h"

namespace game {

class clickSeep : public rt::Component,
                  public rt::PointerDownHandler,
                  public rt::PointerUpHandler,
                  public rt::PointerClickHandler {
public:
    RT_COMPONENT(clickSeep)
    static void describe(rt::TypeBuilder<clickSeep>& t);

    /// Hand the event on through the whole list; when false, stop after the hit at `deep`.
    bool sendAll = true;
    /// Position in the hit list (front to back, this object included) after which to stop.
    int deep = 0;
    /// An event is being handed on right now (guards against re-entry).
    bool hasPassedEvent = false;

    void onPointerDown(rt::PointerEvent& event) override;
    void onPointerUp(rt::PointerEvent& event) override;
    /// Handed on first as a submit, then as a click.
    void onPointerClick(rt::PointerEvent& event) override;

private:
    void pass(rt::PointerEvent& event, rt::EventKind kind);
};

}  // namespace game
