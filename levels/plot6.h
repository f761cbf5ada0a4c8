// Level 6: popcorn for sis, who watches TV. The TV changes channel every 10 s. The iron can full
// of ice is emptied into a barrel; with the can on his head the brother walks as a zombie to the
// corn monster, whose ladle flings corn cobs at him, defeats it and brings back corn, which the
// machine pops. Switching the TV off, freezing the brother with the ice, or two cobs on his bare
// head end the level badly.
#pragma once

#include <string>

#include "levels/plotBase.h"

namespace game {

class plot6 : public plotBase {
public:
    RT_COMPONENT(plot6)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot6>& t);

    // --- the TV -----------------------------------------------------------------------------
    /// The screen image, showing one channel at a time.
    rt::Ref<rt::Object> TV;
    /// The three channels' sprites, shown in turn for 10 s each.
    std::string tv1, tv2, tv3;
    /// The channel loop, built on the first frame.
    rt::Sequence tvSequence;

    // --- the barrel and the popcorn machine -------------------------------------------------
    /// The barrel the ice is emptied into; child 0 is its picture after, child 1 before.
    rt::Ref<rt::Object> barrel;
    /// The item the barrel hands out once emptied.
    std::string itemBarrel;
    /// The popcorn machine, shaken while it pops.
    rt::Ref<rt::Object> machine;
    /// The machine's item.
    std::string itemPopcorn;

    // --- the brother ------------------------------------------------------------------------
    /// Standing, with the head protection he may wear; walking as a zombie, with the protection
    /// he took along and his sad face; attacking; fallen; frozen.
    rt::Ref<rt::Object> broStay, broStayHead, broWalk, broWalkHead, broWalkSad, broAttack, broDie,
        broIce;

    // --- the corn monster -------------------------------------------------------------------
    /// The monster, and the monster defeated.
    rt::Ref<rt::Object> cornMon, cornMonDead;
    /// The ladle; its children are the cobs still to be flung.
    rt::Ref<rt::Object> ladle;
    /// The item the defeated monster leaves.
    std::string itemCorn;
    /// Shown when the walk starts and never hidden again: it covers the brother, so that he is
    /// sent only once.
    rt::Ref<rt::Object> mask;

    // --- the cola ---------------------------------------------------------------------------
    /// The cola on the desk and its level mask; the cola in sis's hand and its level mask; her
    /// empty hand.
    rt::Ref<rt::Object> coloDesk, coloDeskMask, coloHand, coloHandMask, normalHand;
    /// The lowest local y of the level masks: an empty cola sinks no further.
    float coloMaskFloor = 0;

    // --- the reaction -----------------------------------------------------------------------
    /// The diner's mood bubble, grown when the level ends.
    rt::Ref<rt::Object> mood;
    /// Its sprites for success and for every failure.
    std::string happy, angry;

    // --- hand-outs kept in the scene --------------------------------------------------------
    /// The iron can, the corn and the popcorn left where they were made when the bar had no room
    /// for their card; each is a pick-up the player taps once the bar has room again.
    rt::Ref<rt::Object> sinkIroncan, monsterCorn, machinePopcorn;

    // --- state ------------------------------------------------------------------------------
    /// Corn hits the brother can still take.
    int health = 2;
    /// The monster may fling one more cob after the first hit.
    bool allowShoot = true;
    /// The cob in flight.
    rt::Ref<rt::Object> corn;

    /// The brother tapped: he walks to the monster as a zombie and, unless the cobs fell him,
    /// defeats it and brings back its corn. Runs once: `mask` covers him from then on.
    void OnZombies();
    /// A flung cob reached the walking brother: it hurts him unless he wears the protection, and
    /// the first hit makes the monster fling one more. The second bare hit is ending 9.
    void OnCornHead();
    /// The corn put into the machine: it shakes, and the popcorn comes 2.5 s later.
    void OnPopcorn();
    /// The iron can of ice emptied: the barrel shakes, empties, and the can is handed out.
    void OnDump();
    /// Sis drinks from her cola: each drink lowers it by 18 px, down to `coloMaskFloor`.
    void OnDrinkCola();
    /// The ice dropped on the brother freezes him: ending 8.
    void OnBroice();
    /// The TV switched off: the channels stop, the picture folds away, ending 7.
    void OnTvClose();
    /// The level's end: sis's mood bubble grows, happy for 3 and angry otherwise, and the level
    /// is judged on the score. Only the first end counts.
    void endAni(int score, std::string name, std::string itemName);
    /// The ladle flings its next cob at the brother.
    void shoot();

protected:
    void start() override;

private:
    void switchChannel(const std::string& sprite, const std::string& sound);
    Routine fight();
    Routine fling();
    Routine pop();
    Routine dump();
    Routine drink();
    void launch();
};

}  // namespace game
