// Level 15: a yard with sis reading and red waiting. A book knocks the apple down for the juicer,
// the brother pumps up the bicycle's tyre and rides off for goods, and pumps gas into a cola.
// Sis likes the apple juice, red the tea from the shop; the over-gassed cola is sprayed out by
// either (ending 28); riding the flat bicycle ends in a crash (ending 27).
#pragma once

#include <string>
#include <vector>

#include "levels/plotBase.h"

namespace game {

class plot15 : public plotBase {
public:
    RT_COMPONENT(plot15)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot15>& t);

    // --- the diners -------------------------------------------------------------------------
    rt::Ref<rt::Object> sisNormal, sisread, sisYes, sisNo, sisQuestion, spray2;
    rt::Ref<rt::Object> redNormal, redYes, redQuestion, redCrazy, spray;
    /// The served foods on each diner's table, one child per `itemNameList` entry.
    rt::Ref<rt::Object> endSis, endRed;
    /// Where the brother stops to serve sis and red (local to his parent).
    rt::Vec3 sisPosition, redPosition;

    // --- the apple --------------------------------------------------------------------------
    /// The apple up high, the thrown book, and the cover over the apple until it has landed.
    rt::Ref<rt::Object> snApple, snBook, snAppleMask;

    // --- the juicer -------------------------------------------------------------------------
    /// The plug (shown by the scene once plugged in) and the two lamps.
    rt::Ref<rt::Object> plug, buttonGreen, buttonRed;
    /// The empty jug, the apple in it, the juice, the cover while juicing, the shaking marks.
    rt::Ref<rt::Object> inner, innerApple, innerJuice, innerMask, shake;

    // --- the brother, the pump and the bicycle ----------------------------------------------
    rt::Ref<rt::Object> broNormal, broCheer;
    rt::Ref<rt::Object> tyrepump, cola;
    rt::Ref<rt::Object> snBicycleB, snBicycle, snRideBicycle, snRideBicycleB, sngoods, goods,
        snBicycleGoods, snshoes;
    /// The object shaken by the crash: the level root "level15", taken when the crash starts.
    rt::Ref<rt::Object> camera;

    /// The book knocks the apple down; it bounces and can be picked up.
    void OnAppleFall();
    /// The apple goes into the juicer.
    void OnPutApple();
    /// 3 s of juicing, only with the apple inside and the plug in.
    void OnJuicer();
    /// The brother pumps up the tyre (1.5 s). Pumping again once he has ridden for the goods
    /// changes no bicycle.
    void OnCheerup();
    /// The brother pumps gas into the cola (1.5 s), then its card.
    void OnCola();
    /// The brother rides the pumped-up bicycle off and back with the goods (3 s).
    void OnRideBicycle();
    /// Ending 27: the brother rides the flat bicycle and crashes; the level fails 3 s later.
    void OnRideBicycleB();
    /// A drink served at "sisMount" or "redMount"; score 1 (the gassed cola) is ending 28.
    /// A spot served once takes no second drink.
    void endAni(int score, std::string name, std::string itemName);

protected:
    std::vector<Diner> dinerTable() override;

private:
    Routine Juicer();
    Routine Cheerup();
    Routine Cola();
    Routine RideBicycle();
    Routine RideBicycleB();
    Routine feed(Diner diner, int score, std::string itemName);
};

}  // namespace game
