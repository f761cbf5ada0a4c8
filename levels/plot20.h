// Level 20: a garden through four seasons, which black advances with a spell. In winter the rod
// knocks the icicle off the eaves, and the icicle, held as a lens, lights the fire place; a pine
// cone on the fire makes smoke, which kills the bee in spring or autumn. With the bee dead the
// brother picks the sakura (spring) and the osmanthus (autumn) and pokes the nest down for its
// honey; honey and a flower turn each plain cake into a flower cake for a diner (the success).
// A sting is ending 35, a poke at the nest in summer or winter ending 36, a pine cone served
// ending 37; a flower or the honey served makes the diner sigh, a failure without an ending.
#pragma once

#include <string>
#include <vector>

#include "levels/plotBase.h"

namespace game {

class plot20 : public plotBase {
public:
    RT_COMPONENT(plot20)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot20>& t);

    // --- the cakes --------------------------------------------------------------------------
    /// The two plain cakes; cake 1 with osmanthus, cake 2 with sakura; cake 1 and cake 2 with
    /// honey; two buttons no action uses.
    rt::Ref<rt::Object> cake1, cake2, cakeF, cakeS, honeyF, honeyS, sbutton, fbutton;
    // --- the diners -------------------------------------------------------------------------
    rt::Ref<rt::Object> sisNormal, sisOk, sisNo, sisQuestion;
    rt::Ref<rt::Object> redNormal, redOk, redNo, redQuesion;
    /// black's poses; `blackMagic` while he casts the season spell.
    rt::Ref<rt::Object> blackNormal, blackMagic, blackOk, blackNo, blackQuestion;
    // --- the brother in the garden ----------------------------------------------------------
    /// Picking a flower; poking the nest; crying; embarrassed; throwing the meat; shy (no action
    /// uses it).
    rt::Ref<rt::Object> broFlower, broBee, broCry, broShy2, broThrow, broShy;
    // --- flowers, nest and bee --------------------------------------------------------------
    /// The sakura and the osmanthus; the nest in the tree, the fallen nest, its honey.
    rt::Ref<rt::Object> sFlower, fFlower, snHoneycomb1, snHoneycomb2, snHoney;
    /// The bee at the nest, stinging, falling dead.
    rt::Ref<rt::Object> beeNormal, beeAngry, beeDied;
    // --- the seasons ------------------------------------------------------------------------
    /// The season dial's hand; the tree of each season; the scenery outside and in winter; the
    /// eaves and the snowy eaves; the twig that winter hides.
    rt::Ref<rt::Object> hand, springTree, summerTree, autumnTree, winterTree, otherS, winterS,
        eaves, winterEaves, twig;
    // --- the icicle -------------------------------------------------------------------------
    /// Hanging; fallen; the rod knocking it down.
    rt::Ref<rt::Object> snIce, snIceF, snIceRod;
    // --- the fire place ---------------------------------------------------------------------
    /// The fire; the icicle held as a lens; the focused light; the smoke; the stone with the
    /// branch before and after; the meat in flight and lying on the fire place; the grill (no
    /// action uses it).
    rt::Ref<rt::Object> fire, useIce, lightf, smoke, stoneBranch, stoneBranchWater, meat, meat2,
        grill;
    // --- the feed ending --------------------------------------------------------------------
    /// The food on each diner's table, one child per `itemNameList` entry.
    rt::Ref<rt::Object> endRed, endSis, endBlack;
    /// Where the brother stops to serve each diner.
    rt::Vec3 redPosition, sisPosition, blackPosition;

    // --- state ------------------------------------------------------------------------------
    /// "spring", "summer", "autumn" or "winter".
    std::string seasonNow = "spring";
    /// The pine cone can be taken: once at the start and once after every season change.
    bool canBine = true;
    /// The smoke killed the bee.
    bool beeDie = false;
    /// A flower pick runs; a sting leaves it set, so no pick follows.
    bool isGetF = false;
    /// The icicle lies on the ground and can be taken (once per fall).
    bool canGetIce = false;
    /// Winter hid the twig, so spring shows it again.
    bool hideTwig = false;

    /// black's spell: the season moves on by one.
    void OnChangeSeason();
    /// The rod on the hanging icicle knocks it down; the rod comes back.
    void OnFallIce();
    /// The fallen icicle taken.
    void OnGetIce();
    /// The icicle on the fire place focuses the light and lights the fire; it comes back, and
    /// is refused once the meat lies there.
    void OnFire();
    /// The brother throws the meat onto the fire place: the fire goes out for good.
    void OnThrowMeat();
    /// A pine cone taken.
    void OnGetPine();
    /// The sakura picked: the flower with the bee dead, a sting with the bee about.
    void OnGetSakura();
    /// The osmanthus picked, as the sakura.
    void OnGetFragrans();
    /// A pine cone on the fire: smoke rises, and kills the bee in spring or autumn.
    void OnSmoke();
    /// The brother pokes the nest: a sting with the bee about, else the nest falls (with honey
    /// in spring or autumn, ending 36 in summer or winter).
    void OnPokeNest();
    /// The sakura on cake 2, or on its honey.
    void OnPutS();
    /// The osmanthus on cake 1, or on its honey.
    void OnPutF();
    /// The honey on both cakes.
    void OnPutHoney();
    /// The feed ending at "sisMount", "redMount" or "blackMount"; each spot takes one dish.
    void endAni(int score, std::string name, std::string itemName);

protected:
    std::vector<Diner> dinerTable() override;

private:
    /// Whether the bee is about in this season (spring and autumn).
    bool beeSeason() const;
    /// The pose black shows, which his spell hides and shows again.
    rt::Ref<rt::Object> blackPose() const;
    /// A cake that takes a topping: `plain` turns into `topped`, or `other` (the cake with the
    /// other topping) is finished into a card of `cakeItem`. Answers whether the cake took it.
    bool topCake(const rt::Ref<rt::Object>& plain, const rt::Ref<rt::Object>& topped,
                 const rt::Ref<rt::Object>& other, const std::string& cakeItem);
    void pickFlower(const rt::Ref<rt::Object>& flower, const std::string& item);
    Routine ChangeSeason();
    Routine FallIce();
    Routine Fire();
    Routine ThrowMeat();
    Routine PickFlower(rt::Ref<rt::Object> flower, std::string item);
    Routine BeeFalls();
    Routine PokeNest();
    /// The bee flies at the brother shown in `pose`, who cries.
    Routine sting(rt::Ref<rt::Object> pose);
    Routine feed(Diner diner, int score, std::string itemName);

    rt::Tween m_fireFade, m_fireGrow;    // the fire lighting up; put out by the meat
    rt::Tween m_smokeFade, m_smokeGrow;  // the smoke rising; cleared by the next season
};

}  // namespace game
