// Level 26: a fairground ring toss and an oven. The brother throws rings from his stand: a hit on
// the apple wins it, the green ring thrown onto red (sitting on the ground) puzzles her and frees
// the egg-beater prize, and a miss lands the ring on his own head (ending 49 for the near areas, a
// failure without an ending for the others). The egg goes into the basin, the egg beater beats it
// into egg liquid, and the oven bakes the liquid into a cake. sis, red (once seated at her desk)
// and black are fed at their spots: three pleased diners are the success. The egg dropped on the
// brother breaks on him (ending 48), red teased before she is ringed gets angry (ending 50), and
// red offered the cola a third time storms off (ending 51).
#pragma once

#include <string>
#include <vector>

#include "levels/plotBase.h"

namespace game {

class plot26 : public plotBase {
public:
    RT_COMPONENT(plot26)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot26>& t);

    // --- the diners -------------------------------------------------------------------------
    /// sis's poses: normal, pleased, disappointed.
    rt::Ref<rt::Object> sisNormal, sisOk, sisNo;
    /// red seated at her desk (child 0: her normal pose there; her spot lies under it), pleased,
    /// sighing.
    rt::Ref<rt::Object> redNormal, redOk, redNo;
    /// black's poses: normal, pleased (child 0: a ring, shown by `OnGetRing`), sighing.
    rt::Ref<rt::Object> blackNormal, blackOk, blackNo;
    // --- red before she is seated -----------------------------------------------------------
    /// red on the ground (child 0: puzzled with the ring on her; its button, enabled by
    /// `OnGetRed`, seats her at her desk), shaking her head, angry after the third cola, leaving
    /// angry.
    rt::Ref<rt::Object> redGround, redShakeHead, redGrounAngry, redGroundNo;
    // --- the ring toss ----------------------------------------------------------------------
    /// The brother at the stand (child 0: the ring he holds), the flying ring, the brother with a
    /// ring on his head.
    rt::Ref<rt::Object> broher, Ring, brotherHead;
    /// The apple prize in the field; the egg-beater prize (its pick-up enabled by `OnGetRed`).
    rt::Ref<rt::Object> itemApple, itemDadanqi;
    /// The sprites of the blue and the green ring.
    std::string RingBlue, RingGreen;
    /// The brother knocked down by angry red (child 0 standing, child 1 fallen).
    rt::Ref<rt::Object> broMove;
    // --- the egg ----------------------------------------------------------------------------
    /// The basin (child 0 empty, child 1 with the egg), the egg beater at work, the brother who
    /// gets the egg (child 0 holds the flip-book image as its child 0; child 1 holds the falling
    /// egg as its child 0).
    rt::Ref<rt::Object> penzi, dadanqi, broBrokenEgg;
    // --- the oven ---------------------------------------------------------------------------
    /// The oven, by child index: 1 open door, 2 (child 0 hidden when the cake is done), 4 closed
    /// door, 5 glow image (child 0 the heat while baking), 6 shown after the glow has faded.
    rt::Ref<rt::Object> kaoxiang;
    /// The cake in the oven.
    rt::Ref<rt::Object> cake;
    // --- the feed ending --------------------------------------------------------------------
    /// The food on each diner's table, one child per `itemNameList` entry.
    rt::Ref<rt::Object> endRed, endSis, endBlack;
    /// Where the brother stops to serve each diner (local to his parent).
    rt::Vec3 redPosition, sisPosition, blackPosition;

    // --- state ------------------------------------------------------------------------------
    /// The oven door has been opened; never cleared.
    bool isOpendoor = false;
    /// Egg liquid is in the oven; never cleared.
    bool isHasCake = false;
    /// The oven is baking (3.8 s).
    bool isCook = false;
    /// How often red has refused the cola.
    int redSayNoTimes = 0;

    /// A tap on the apple: the brother throws a ring onto it and wins it (once a play).
    void OnGetApple();
    /// The green ring dropped on red: thrown onto her, she is puzzled and frees the egg beater.
    void OnGetRed();
    /// A throw into miss area `item` ("0".."4" blue, "5".."9" green): the ring lands on the
    /// brother's head; the near areas "0", "1", "5", "6" are ending 49.
    void OnMiss(std::string item);
    /// A tap on pleased black shows the ring he got.
    void OnGetRing();
    /// The cola dropped on red on the ground: she refuses it; the third time is ending 51.
    void OnShakeHeade();
    /// A tap on puzzled red seats her at her desk.
    void OnDeskRed();
    /// The egg dropped in the empty basin.
    void OnEgg();
    /// "1": the egg beater beats the egg into egg liquid; any other type: the egg breaks on the
    /// brother (ending 48).
    void OnBrokeEgg(std::string type);
    /// A tap on the closed oven door opens it (not while baking).
    void OnDoor();
    /// The egg liquid dropped on the open oven: the door shuts and it bakes.
    void OnPutDanye();
    /// Bakes the egg liquid in the oven into a cake; started by `OnPutDanye`.
    void OnCookCake();
    /// A tap on the brother beside red before she is ringed: she gets angry (ending 50).
    void OnRedAngry();
    /// The feed ending at "sisMount", "redMount" or "blackMount".
    void endAni(int score, std::string name, std::string itemName);

protected:
    std::vector<Diner> dinerTable() override;

private:
    /// The flying ring back at the stand and shown, for a throw that finds it gone.
    void ringToStand();
    Routine GetApple();
    Routine GetRed();
    Routine MissRing(rt::Vec3 landing, bool ending);
    Routine ShakeHead();
    Routine DadanqiEgg();
    Routine BrokenEgg();
    Routine Cookcake();
    Routine RedAngry();
    /// The ending routine: "Brother" holds the blocker 0.5 s and judges `score`; a diner's spot
    /// is the serve there.
    Routine endani(int score, std::string name, std::string itemName);

    bool m_appleWon = false;  // the apple is thrown for once a play
};

}  // namespace game
