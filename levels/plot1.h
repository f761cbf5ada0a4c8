// Level 1: the tutorial level. One eater reads at her table; the food served there decides the
// outcome. The tutorial itself (bubble, hands, spotlight) belongs to the interface.
#pragma once

#include <string>

#include "levels/plotBase.h"

namespace game {

class plot1 : public plotBase {
public:
    RT_COMPONENT(plot1)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot1>& t);

    /// The eater's poses: reading, sighing, hungry, pleased, displeased.
    rt::Ref<rt::Object> read, sigh, hungry, ok, no;

    /// The eater's reaction to the served food, at once and without a walk: 3 wins, anything
    /// else is ending 0.
    void endAni(int score, std::string name, std::string itemName);
    /// Does nothing; the scene may call it by name. It is also the first-frame handler: level 1
    /// looks up no shared scene parts, since it hands out nothing and reports no hint step.
    void start() override {}
    /// Does nothing; the scene may call it by name.
    void stop() {}
};

}  // namespace game
