// Level 13: rice for three diners. The raw rice steams in the kitchen's steamer (room 1) and
// comes out as a pot of cooked rice; beside it in room 2 the brother shapes a rice ball with his
// spinning-palm move for each empty bowl dropped on the pot, plain from the white rice, with
// mustard from the green rice. sis, red and black (room 1) each want their own rice; a dish a
// diner does not like fails the level without an ending.
#pragma once

#include <string>
#include <vector>

#include "levels/plotBase.h"

namespace game {

class plot13 : public plotBase {
public:
    RT_COMPONENT(plot13)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot13>& t);

    // --- the diners -------------------------------------------------------------------------
    rt::Ref<rt::Object> sisNormal, sisOk, sisNo;
    rt::Ref<rt::Object> redNormal, redOk, redNo;
    rt::Ref<rt::Object> blackNormal, blackOk, blackNo;

    // --- the brother shaping rice balls ---------------------------------------------------
    /// His normal pose; the two pictures of his hands coming together (`ten2` slides in and
    /// fades up); the hands apart; the rubbing; the two swirl frames shown in turn.
    rt::Ref<rt::Object> normal, ten, ten2, divide, rubbing, gas1, gas2;

    // --- the steamer ------------------------------------------------------------------------
    /// The shaking steamer, its steam cloud, and the pot of cooked rice that replaces it.
    rt::Ref<rt::Object> steamer, steam, potRice;
    /// The green rice the mustard mixes: enough for one mustard ball, so that the four bowls
    /// always leave two plain balls for the triangle and the cylinder.
    rt::Ref<rt::Object> potRiceGreen;

    // --- the feed ending --------------------------------------------------------------------
    /// The food on each diner's table, one child per `itemNameList` entry.
    rt::Ref<rt::Object> endSis, endRed, endBlack;
    /// Where the brother stops to serve each diner (local to his parent).
    rt::Vec3 sisPosition, redPosition, blackPosition;

    // --- hand-outs kept in the scene --------------------------------------------------------
    /// A plain and a mustard rice ball left beside the brother when the bar had no room for
    /// its card; each is a pick-up tapped once there is room.
    rt::Ref<rt::Object> keptBallRice, keptBallRiceMustard;

    /// The raw rice in the steamer: it shakes and steams for 3 s, then the pot of cooked rice
    /// shows and the bowl comes back.
    void OnRiceShake();
    /// An empty bowl dropped on a pot: the brother shapes a rice ball, plain when `who` is
    /// "normal", with mustard otherwise.
    void OnChange(std::string who);
    /// A rice dish served at the spot `name` ("sisMount", "redMount" or "blackMount"): the diner
    /// is pleased by a 3 and disappointed by anything else; the level succeeds when all three got
    /// a 3. A second dish at a served spot goes back to the bar.
    void endAni(int score, std::string name, std::string itemName);

protected:
    std::vector<Diner> dinerTable() override;

private:
    Routine RiceShake();
    Routine Change(std::string who);
};

}  // namespace game
