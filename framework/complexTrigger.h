// Drop target that hands one item to the level script: the item named needItem, dropped here,
// leaves the bar and the script's action aniName runs.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/overlap.h"

namespace game {

class complexTrigger : public rt::Component, public rt::OverlapHandler {
public:
    RT_COMPONENT(complexTrigger)
    static void describe(rt::TypeBuilder<complexTrigger>& t);

    /// An item that was being dragged is inside the area.
    bool isIn = false;
    /// The last object that entered the area; empty after it left.
    rt::Ref<rt::Object> inItem;
    /// The level's binding object (the child of the level root that carries plotManager).
    rt::Ref<rt::Object> plot;
    /// The action called by name on the level script.
    std::string aniName;
    /// The accepted item name.
    std::string needItem;
    /// The one argument passed to the action; empty passes none.
    std::string who;

    void onTriggerEnter(rt::BoxArea& other) override;
    void onTriggerExit(rt::BoxArea& other) override;

protected:
    void update() override;
};

}  // namespace game
