// Level 2: the tomato sliced with a knife, served at the one table.
#pragma once

#include <string>
#include <vector>

#include "levels/plotBase.h"

namespace game {

class plot2 : public plotBase {
public:
    RT_COMPONENT(plot2)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot2>& t);

    /// The eater's poses.
    rt::Ref<rt::Object> read, sigh, hungry, ok, no;
    /// The knife picture of the slicing animation; hidden until used. A sibling of `tomato`, so
    /// that it can move onto the tomato's local position.
    rt::Ref<rt::Object> knife;
    /// The whole tomato in the scene, and the sliced one that replaces it.
    rt::Ref<rt::Object> tomato;
    rt::Ref<rt::Object> tomatoSliced;

    /// The knife dropped on the tomato: slices it, or hands the knife back while no tomato lies
    /// there.
    void OnClickKnife();
    /// The feed ending of the one table: 3 wins, 2 is ending 1, anything else a plain failure.
    void endAni(int score, std::string name, std::string itemName);

protected:
    std::vector<Diner> dinerTable() override;

private:
    Routine slice();
};

}  // namespace game
