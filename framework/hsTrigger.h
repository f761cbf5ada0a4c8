// Drop target that acts by itself from its scene settings: shows and hides scene objects, hands
// out items, plays a sound and reports hint steps. It never calls the level script.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/overlap.h"

namespace game {

class hsTrigger : public rt::Component, public rt::OverlapHandler {
public:
    RT_COMPONENT(hsTrigger)
    static void describe(rt::TypeBuilder<hsTrigger>& t);

    bool isIn = false;
    rt::Ref<rt::Object> inItem;
    /// The accepted item name.
    std::string needItem;
    /// The target accepts only while set.
    bool acceptTrigger = true;
    /// Hide the target's own object after use (it works once).
    bool destroySelf = true;
    /// Give the accepted item back into the bar after use.
    bool keepItem = false;
    /// Item handed out with a pick-up card after use; empty for none.
    std::string showItem;
    /// Item put straight into the bar after use; empty for none.
    std::string hshowItem;
    /// Shown after use; their names are reported as hint steps.
    rt::Ref<rt::Object> showSn, showSn2;
    /// Hidden after use.
    rt::Ref<rt::Object> hideSn;
    /// Sound played after use in room `room`.
    std::string voiceName;
    int room = 1;
    /// Hint step reported after use.
    std::string tipsName;
    rt::Ref<rt::Object> itemMount, tipsLayer;

    void onTriggerEnter(rt::BoxArea& other) override;
    void onTriggerExit(rt::BoxArea& other) override;

protected:
    void start() override;
    void update() override;
};

}  // namespace game
