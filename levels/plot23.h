// Level 23: a moonlit melon field and the house beside it. A beast hides in the melons: the
// brother strikes it with the fork in a short staged attack under a rising moon, it faints and a
// melon splits; tapped while still awake it hisses and scares the brother (ending 43). The
// fainted beast digs up an earthworm, the earthworm lures a fish out of the pond, the caught fish
// is cooked in the casserole and served to sis or red (the success); served raw, both diners
// refuse it outright (ending 44).
#pragma once

#include <string>
#include <vector>

#include "levels/plotBase.h"

namespace game {

class plot23 : public plotBase {
public:
    RT_COMPONENT(plot23)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot23>& t);

    // --- the attack -------------------------------------------------------------------------
    /// The first and second backdrops of the strike; the brother's shadow and the moon (an
    /// image), which stay up once the strike has shown them.
    rt::Ref<rt::Object> runtuBg1, runtuBg2, runtuShadow, moon;
    /// The three flash lines.
    rt::Ref<rt::Object> light1, light2, light3;
    /// The striking arm (its child 0, the fork in hand, hides at the strike) and the striking
    /// brother (his child 2, the thrust, shows and moves at the strike).
    rt::Ref<rt::Object> hand, broAttack;
    /// The whole melon and the split one.
    rt::Ref<rt::Object> watermelon1, watermelon2;
    // --- the scare --------------------------------------------------------------------------
    /// The hiss and the two scare texts (images); the scare's backdrop.
    rt::Ref<rt::Object> text1, text2, text3, bg;
    // --- the brother ------------------------------------------------------------------------
    /// In the field: standing, scared.
    rt::Ref<rt::Object> broNormal, broScard;
    // --- the beast --------------------------------------------------------------------------
    /// Awake, hissing, fainted, digging.
    rt::Ref<rt::Object> aniNromal, aniThreaten, aniFaint, aniDig;
    // --- the pond ---------------------------------------------------------------------------
    /// The fish swimming to and fro; the leaping fish; the splash (a flip-book).
    rt::Ref<rt::Object> moveFish, fish1, spray;
    // --- the casserole ----------------------------------------------------------------------
    /// The casserole with the fish in it; the two pictures cross-faded while it cooks.
    rt::Ref<rt::Object> snCasserole, cook1, cook2;
    // --- sis and red ------------------------------------------------------------------------
    rt::Ref<rt::Object> sisNormal, sisOk, sisNo, sisNo2;
    rt::Ref<rt::Object> redNormal, redOk, redNo, redNo2;
    // --- the feed ending --------------------------------------------------------------------
    /// The food on each diner's table, one child per `itemNameList` entry.
    rt::Ref<rt::Object> endSis, endRed;
    /// Where the brother stops to serve each diner (local to his parent).
    rt::Vec3 sisPosition, redPosition;

    // --- state ------------------------------------------------------------------------------
    /// The beast is awake; cleared when the strike lands.
    bool aniAlive = true;
    /// The fish has been caught.
    bool getFish = false;
    /// A leap of the fish is under way.
    bool isFishJump = false;
    /// The beast has dug its earthworm (it digs once a play).
    bool isDig = false;
    /// The fish's endless swim to and fro.
    rt::Sequence fishSequence;

    /// The fork dropped on the beast: the staged strike (2.1 s).
    void OnAttack();
    /// The awake beast tapped: it hisses and scares the brother, ending 43.
    void OnScared();
    /// The fainted beast dropped on the soil: it digs up an earthworm (1 s), once a play.
    void OnAniDig();
    /// The raw fish served: both diners refuse it, ending 44.
    void OnNoCook();
    /// The earthworm dropped in the pond: the fish leaps for it (2 s), then the splash.
    void OnFishJump();
    /// The leaping fish tapped: it is caught.
    void OnGetFish();
    /// The casserole with the fish tapped: it cooks (1 s) into the casserole fish.
    void OnFishCook();
    /// The window tapped: the sound of a window opening or shutting.
    void OnOpenWindow();
    /// The fork's hint step. The scene's fork pick-up reports the step itself and calls nothing.
    void OnGetStick();
    /// The feed ending at sis's or red's table.
    void endAni(int score, std::string name, std::string itemName);

    /// The cooking of `OnFishCook`, not started: only `OnFishCook` starts it.
    Routine FishCook();

protected:
    void start() override;
    std::vector<Diner> dinerTable() override;

private:
    Routine Attack();
    Routine Scared();
    Routine AniDig();
    Routine FishJump();

    /// The strike while it runs; the scare cuts it short.
    rt::RoutineId m_attack = 0;
};

}  // namespace game
