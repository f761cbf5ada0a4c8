#include "framework/EventPermeate.h"

#include <vector>

#include "platform/registry.h"
#include "platform/world.h"

namespace game {

void EventPermeate::describe(rt::TypeBuilder<EventPermeate>& t) {
    t.field("target", &EventPermeate::target);
}

void EventPermeate::onPointerDown(rt::PointerEvent& event) {
    pass(event, rt::EventKind::PointerDown);
}

void EventPermeate::onPointerUp(rt::PointerEvent& event) {
    pass(event, rt::EventKind::PointerUp);
}

void EventPermeate::onPointerClick(rt::PointerEvent& event) {
    pass(event, rt::EventKind::Submit);
    pass(event, rt::EventKind::PointerClick);
}

void EventPermeate::pass(rt::PointerEvent& event, rt::EventKind kind) {
    rt::Object* lit = target.get();
    auto* input = world().findSystem<rt::Input>();
    if (!lit || !input) return;
    // Only when the spotlit element itself lies under the finger: a tap beside it, even on
    // another tappable object, reaches nothing.
    std::vector<rt::RaycastHit> hits;
    input->raycastAll(event.position, hits);
    for (const rt::RaycastHit& hit : hits) {
        if (hit.object != lit) continue;
        rt::execute(*lit, kind, event);
        return;
    }
}

}  // namespace game
