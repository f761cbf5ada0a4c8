// Level 12: a summer afternoon in two rooms. In room 1 red and sis wait at their table beside the
// deep fryer; in room 2 a cicada chirps high on the tree. A pole tipped with dough catches the
// cicada, a bare pole only scares it off; the fryer turns the cicada and a lump of dough into
// fried cicada and fritters, one food at a time, and the brother serves the two diners.
#pragma once

#include <string>
#include <vector>

#include "levels/plotBase.h"

namespace game {

class plot12 : public plotBase {
public:
    RT_COMPONENT(plot12)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot12>& t);

    // --- the cicada -------------------------------------------------------------------------
    /// The cicada in its place on the tree; its drop spots for the two poles are its children,
    /// so that the catch, which hides it, ends both.
    rt::Ref<rt::Object> cicadaFly;
    /// The cicada stuck on the catching rod (a child of `snRod`).
    rt::Ref<rt::Object> catchc;
    /// The dough-tipped rod that catches the cicada, and the bare rod that scares it off.
    rt::Ref<rt::Object> snRod, snRod2;
    /// The brother's disappointed face, shown when the cicada has flown off.
    rt::Ref<rt::Object> bro;

    // --- the fryer --------------------------------------------------------------------------
    /// The boiling oil (a flip-book that jumps about while a food fries) and its second picture.
    rt::Ref<rt::Object> oil, oil2;
    /// The cicada and the dough in the oil.
    rt::Ref<rt::Object> cicada, fritters;

    // --- the diners -------------------------------------------------------------------------
    rt::Ref<rt::Object> sisnormal, sisok, siscrazy, sisno;
    rt::Ref<rt::Object> rednormal, redok, redquestion, redno;
    /// The served foods on each diner's table, one child per `itemNameList` entry.
    rt::Ref<rt::Object> endRed, endSis;
    /// Where the brother stops to serve red and sis (local to his parent).
    rt::Vec3 redPosion, sisosion;

    // --- hand-outs kept in the scene --------------------------------------------------------
    /// The caught cicada, the fried cicada and the fritters left by the rod or the fryer when
    /// the bar has no room for their card; each is a pick-up tapped once there is room.
    rt::Ref<rt::Object> keptCicada, keptFriedCicada, keptFritters;

    // --- state ------------------------------------------------------------------------------
    /// The fryer is busy.
    bool isUse = false;
    /// A chirp is playing; further chirps are refused until it clears 3 s later.
    bool isVoice = false;
    /// The last oil offset made by `MyVector`.
    float x = 0, y = 0;

    /// The dough-tipped rod catches the cicada (1.8 s), then its card.
    void OnGetCicada();
    /// The bare rod scares the cicada off: ending 22 at once, the level fails when it has flown.
    void OnCicadaFly();
    /// The cicada fried (2.1 s), or handed back when the fryer is busy.
    void OnFriedCicada();
    /// The dough fried into fritters (2.1 s), or handed back when the fryer is busy.
    void OnFriedFritters();
    /// One chirp of the cicada, then 3 s in which further chirps are dropped.
    void OnVoice();
    /// A food served at the spot `name` ("redMount" or "sisMount"): the brother carries it over
    /// and the diner reacts; sis not pleased and not disgusted is ending 23, red puzzled ending 24.
    /// A second food at a served spot goes back.
    void endAni(int score, std::string name, std::string itemName);
    /// A random oil offset about a falling diagonal: x in [0, 21], x + y in [28, 33]; stored in
    /// `x` and `y`.
    rt::Vec3 MyVector();

protected:
    std::vector<Diner> dinerTable() override;

private:
    /// One of the two fryings: the food in the oil, the card it makes, the item handed back when
    /// the fryer is busy and the pick-up kept when the bar is full.
    struct Frying {
        rt::Ref<rt::Object> food, kept;
        std::string product, back;
    };
    void fry(Frying member);
    Routine getCicada();
    Routine cicadaFlies();
    Routine frying(Frying member);
    Routine voice();
    Routine feed(Diner diner, int score, std::string itemName);
};

}  // namespace game
