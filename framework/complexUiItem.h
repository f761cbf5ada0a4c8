// A tappable scene object that calls a level action by name.
#pragma once

#include <string>

#include "framework/scrollPassClick.h"

namespace game {

class complexUiItem : public scrollPassClick {
public:
    RT_COMPONENT(complexUiItem)
    static void describe(rt::TypeBuilder<complexUiItem>& t);

    /// The level's binding object (the child of the level root that carries plotManager).
    rt::Ref<rt::Object> plot;
    /// The action called by name on the level script.
    std::string aniName;
    /// The one argument passed to the action; empty passes none.
    std::string who;

    /// Calls aniName on the bound level script, with who when it is set.
    void OnClick() override;
};

}  // namespace game
