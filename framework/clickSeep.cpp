#include "framework/clickSeep.h"

#include <vector>

#include "platform/world.h"

namespace game {

void clickSeep::describe(rt::TypeBuilder<clickSeep>& t) {
    t.field("sendAll", &clickSeep::sendAll).field("deep", &clickSeep::deep);
}

void clickSeep::onPointerDown(rt::PointerEvent& event) {
    pass(event, rt::EventKind::PointerDown);
}

void clickSeep::onPointerUp(rt::PointerEvent& event) {
    pass(event, rt::EventKind::PointerUp);
}

void clickSeep::onPointerClick(rt::PointerEvent& event) {
    pass(event, rt::EventKind::Submit);
    pass(event, rt::EventKind::PointerClick);
}

void clickSeep::pass(rt::PointerEvent& event, rt::EventKind kind) {
    // Two pass-through objects over each other would hand the event back and forth.
    if (hasPassedEvent) return;
    auto* input = world().findSystem<rt::Input>();
    if (!input) return;
    hasPassedEvent = true;
    std::vector<rt::RaycastHit> hits;
    input->raycastAll(event.position, hits);
    // Handles, so that an object a handler destroys reads as gone instead of dangling.
    std::vector<rt::Ref<rt::Object>> under;
    under.reserve(hits.size());
    for (auto& hit : hits) under.emplace_back(hit.object);
    for (size_t i = 0; i < under.size(); ++i) {
        rt::Object* target = under[i].get();
        if (target && target != &object() && rt::execute(*target, kind, event)) break;
        if (!sendAll && int(i) == deep) break;
    }
    hasPassedEvent = false;
}

}  // namespace game
