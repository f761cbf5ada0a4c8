// Level 30, the last level: a night at a tent. The brother is dressed in three parts found at the
// tent: the hair behind the half-open flap, the clothes once it is fully open, and the shoes that
// an octopus hides in. Taken with the octopus still inside, the shoes make it angry (ending 57);
// caught in a jar first, it lets the shoes go. Each part put on the brother turns one diner (sis,
// red, black) to her or his second pose, and the third makes the dressed-up brother appear under
// a spotlight: the success. Anything else put on him (the jar) lets the octopus out (ending 58).
#pragma once

#include <string>

#include "levels/plotBase.h"

namespace game {

class plot30 : public plotBase {
public:
    RT_COMPONENT(plot30)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot30>& t);

    // --- the tent ---------------------------------------------------------------------------
    /// The flap half open and fully open.
    rt::Ref<rt::Object> tentOpen, tentOpenAll;
    // --- the octopus and the shoes ----------------------------------------------------------
    /// The octopus in the shoes; child 1 of its child 1 is its angry face.
    rt::Ref<rt::Object> octopus;
    /// The shoes with the angry octopus in them, and the shoes to take.
    rt::Ref<rt::Object> shoesWithOctopus, shoesNormal;
    // --- the brother ------------------------------------------------------------------------
    /// The parts put on him.
    rt::Ref<rt::Object> broHair, broClothes, broShoes;
    /// The dressed-up brother rising under the spotlight, and the spotlight (a filled image).
    rt::Ref<rt::Object> broAppear, flashLight;
    // --- the octopus attack -----------------------------------------------------------------
    /// The jar on the brother, the big octopus, and the two groups of five tentacles.
    rt::Ref<rt::Object> octopusJar, octopusSelf, rightOctopus, leftOctopus;
    // --- the diners -------------------------------------------------------------------------
    /// Each with child 0 the first pose and child 1 the second.
    rt::Ref<rt::Object> sisNormal, redNormal, blackNormal;
    /// The dark cover over the room; the end pictures (child 0 the success, whose child 1 holds
    /// the sparkles; child 1 the failure).
    rt::Ref<rt::Object> blackMask, endCG;

    // --- state ------------------------------------------------------------------------------
    /// The tent has not been opened yet.
    bool isFirstOpen = true;
    /// The octopus is still in the shoes.
    bool isHasOctopus = true;
    /// Parts put on the brother.
    int broPartNums = 0;

    /// A tap on the tent: the first opens the flap half way, the next one fully.
    void OnOpenTent();
    /// A tap on the octopus: it is caught in a jar.
    void OnGetOctopus();
    /// A tap on the shoes: taken, unless the octopus is still in them (ending 57).
    void OnGetShoes();
    /// Something put on the brother: "hair", "clothes" and "shoes" dress him, anything else lets
    /// the octopus out (ending 58).
    void OnPutBroPart(std::string broPart);
    /// The success finale's last step: the judgement, then the success picture fades away.
    void Click1();
    /// The attack's last step: the failure judgement, then the failure picture fades away.
    void Click();

private:
    Routine OctopusAngry();
    Routine BroAppear();
    Routine OctopusAppear();
    Routine EndSuccess();
    Routine EndFailure();
    /// Turns the three diners back to their first pose.
    void dinersBack();
};

}  // namespace game
