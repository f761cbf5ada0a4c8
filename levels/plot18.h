// Level 18: a garden where sis is thirsty. The shovel digs the bag of earth open, black's spell
// with what it held turns the sunflowers to the front, and their melon seeds tempt red off the
// water valve; with the valve on "start" the tap lets the water flow, and a cup of it pleases sis
// (the success). Opening the tap while the valve still stands on "stop" sends the brother over,
// and a spurt of water knocks him back (ending 33). The level has no ending spot.
#pragma once

#include "levels/plotBase.h"

namespace game {

class plot18 : public plotBase {
public:
    RT_COMPONENT(plot18)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot18>& t);

    // --- the diners -------------------------------------------------------------------------
    /// sis waiting and pleased.
    rt::Ref<rt::Object> sisNormal, sisHappy;
    /// black standing, casting the spell, and what he holds once it is cast (shown over the
    /// standing pose).
    rt::Ref<rt::Object> blackNormal, blackMethod, blackHold;
    /// red sitting and eating (the scene's own trigger switches them; no action does).
    rt::Ref<rt::Object> redNormal, redEat;

    // --- the brother ------------------------------------------------------------------------
    /// Shown beside sis at the success; walking to the valve; knocked back by the spurt.
    rt::Ref<rt::Object> bro, broMove, broScared;

    // --- the shadows and the sunflowers -----------------------------------------------------
    /// The sunflowers' two shadows before, during and after the spell.
    rt::Ref<rt::Object> shadow1, shadow2, shadowani1, shadowani2, shadowafter1, shadowafter2;
    /// The sunflowers turned to the front (after the spell) and to the back (before it).
    rt::Ref<rt::Object> SunflowerFront, SunflowerBack;

    // --- the valve and the water ------------------------------------------------------------
    /// The valve's two states. (The field `start` hides the component's first-frame hook by
    /// name, so this script leaves that hook to the skeleton.)
    rt::Ref<rt::Object> stop, start;
    /// The water flowing from the tap; the spurt that hits the brother.
    rt::Ref<rt::Object> water, bigWater;

    // --- the digging ------------------------------------------------------------------------
    /// The shovel (shown while it digs), the closed bag, the open bag and what it shows.
    rt::Ref<rt::Object> shovel, earthBag, openBag, Magatama;

    // --- the success ------------------------------------------------------------------------
    /// The cup of water shown with the pleased sis.
    rt::Ref<rt::Object> snCupWater;

    // --- state ------------------------------------------------------------------------------
    /// Set while `OnOpenWater` runs; stays set once the brother has set off for the valve.
    bool isuse = false;
    /// The melon seeds' card has been handed out.
    bool isGet = false;

    /// The shovel digs the bag open (1.5 s); the open bag shows what lay in it.
    void OnExcavate();
    /// The melon seeds' card, once per play.
    void OnGetSeed();
    /// black's spell (1 s, under the blocker): the shadows change and the sunflowers turn to the
    /// front.
    void OnMethod();
    /// The valve is switched from "stop" to "start".
    void OnC();
    /// The tap: with the valve on "start" it turns the water on or off; on "stop" the brother
    /// walks to the valve and the spurt knocks him back (ending 33).
    void OnOpenWater();
    /// sis gets her cup of water: the success.
    void OnSendWater();

private:
    Routine Excavate();
    Routine Method();
    Routine OpenWater();

    /// Where the shovel rests in the scene, taken when the first dig begins: every dig starts
    /// there, so that a second one digs again instead of standing at the end of the first.
    rt::Vec3 m_shovelRest;
    bool m_shovelRestTaken = false;
    /// The dig that runs now (0: none) and the shovel's move it waits for.
    rt::RoutineId m_dig = 0;
    rt::Tween m_digging;
};

}  // namespace game
