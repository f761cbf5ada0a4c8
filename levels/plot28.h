// Level 28: the brother gathers sis, red and black for the meal. sis sits in the unplugged fridge
// and must be let out before it is plugged in (plugged in with her inside she freezes: ending
// 55). red shows on a photo once a tap turns it over; the bamboo pole, mended with tape, fishes
// her out and she walks ashore to her desk, and a later tap on the photo breaks it (ending 53).
// black comes once three offerings (the plug, the leaf, the empty cola can) lie at the offering
// place; anything else offered makes red angry (ending 54). Three pleased diners are the success.
#pragma once

#include <string>
#include <vector>

#include "levels/plotBase.h"

namespace game {

class plot28 : public plotBase {
public:
    RT_COMPONENT(plot28)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot28>& t);

    // --- the diners at the table ------------------------------------------------------------
    rt::Ref<rt::Object> sisNormal, sisOk, sisNo;
    /// red's seat: its child 0 is her normal pose; shown once she is ashore.
    rt::Ref<rt::Object> redNormal;
    /// red pleased, sighing, and angry at her desk.
    rt::Ref<rt::Object> redOk, redNo, redAngryDesk;
    rt::Ref<rt::Object> blackNormal, blackOk, blackNo;
    // --- the fridge -------------------------------------------------------------------------
    /// The fridge: children 2 and 3 its normal and frozen looks, child 7 the plugged-in plug.
    rt::Ref<rt::Object> fridge;
    /// sis inside the fridge: child 0 frozen, child 1 normal.
    rt::Ref<rt::Object> fridgeSis;
    /// sis stepping out; the brother's head sliding in to look at the frozen sis.
    rt::Ref<rt::Object> sisStand, broHead;
    // --- the photo --------------------------------------------------------------------------
    /// The photo (child 0: red on it), its shadow, the broken photo, and red walking in angry
    /// (child 0 walking, child 1 angry).
    rt::Ref<rt::Object> redPhoto, photoShadow, brokenPhoto, redAngry;
    // --- fishing red out --------------------------------------------------------------------
    /// The bamboo pole: child 1 idle, child 2 fishing.
    rt::Ref<rt::Object> zhugan;
    /// The bubble, the dark cover over the room, red's close-up (child 1 turns), red walking
    /// ashore.
    rt::Ref<rt::Object> paopao, blackMask, redFeature, redStand;
    // --- black ------------------------------------------------------------------------------
    /// The offering place: children 0, 1, 2 the plug, the leaf and the empty can, child 3 a
    /// wrong offering.
    rt::Ref<rt::Object> itemM;
    /// black materialising.
    rt::Ref<rt::Object> blackM;
    /// red coming in angry from the left (she was ashore) or the right (still on the photo),
    /// each with child 0 walking and child 1 angry.
    rt::Ref<rt::Object> redLeft, redRight;
    /// The brother knocked over by the angry red.
    rt::Ref<rt::Object> broHeadM;
    /// Linked by the scene beside the offering place; the script does not use it.
    rt::Ref<rt::Object> triggerM;
    // --- the feed ending --------------------------------------------------------------------
    /// The food at each diner, one child per `itemNameList` entry.
    rt::Ref<rt::Object> endRed, endSis, endBlack;
    /// Where the brother stops at each diner (local positions under his parent).
    rt::Vec3 redPosition, sisPosition, blackPosition;

    // --- state ------------------------------------------------------------------------------
    /// The photo has not been turned over yet.
    bool isFirstPoint = true;
    /// sis is still inside the fridge.
    bool isSisIn = true;
    /// Offerings accepted for black.
    int itemNums = 0;
    /// red has been fished out and walked to her desk.
    bool isRedAshore = false;

    /// A tap on sis in the fridge: she steps out to her seat.
    void OnGetSis();
    /// The plug dropped on the socket: the fridge runs, and freezes sis if she is still inside.
    void OnPlugIn();
    /// A tap on the photo: the first turns it over, a later one breaks it.
    void OnOpenPhoto();
    /// The tape dropped on the bamboo pole: the mended pole fishes red out of the photo.
    void OnGetRed();
    /// Something dropped at the offering place: "plug", "leaf" and "emptycola" are offerings,
    /// anything else makes red angry.
    void OnGetBlack(std::string item);
    /// black arrives at his seat (the third offering calls it).
    void BlackAppear();
    /// A dish served at "sisMount", "redMount" or "blackMount".
    void endAni(int score, std::string name, std::string itemName);

protected:
    std::vector<Diner> dinerTable() override;

private:
    Routine GetSis();
    Routine PlugIn();
    Routine RotatePhoto();
    Routine RedAppear();
    Routine GetRed();
    /// One accepted offering of `place` (child of `itemM`): it fades, then counts.
    Routine Offer(int place, std::string step);
    Routine RedGetAngry();
    Routine Appear();
    /// The feed ending's run for the brother that closes each failure path: 0.5 s under the
    /// blocker, then the failure judgement.
    Routine Brother();

    /// The photo has begun to break: further taps do nothing.
    bool m_photoBreaking = false;
    /// The pole is fishing red out.
    bool m_fishing = false;
    /// The photo's turn; a break stops it where it stands.
    rt::Tween m_turn;
};

}  // namespace game
