// Level 22: a durian pizza for sis, red and black. The brother pulls the sword from its stone and
// swings it at the durian tree: with the iron can on his head the durian clangs off it, with a
// bare head it hurts him (ending 41). The durian goes into the dough, the raw pizza into the oven;
// the brother tastes the baked pizza and cuts it, and shares it among all three (the success). A
// pizza that reaches only one diner pleases that one and makes the other two sigh (ending 42).
#pragma once

#include <string>

#include "levels/plotBase.h"

namespace game {

class plot22 : public plotBase {
public:
    RT_COMPONENT(plot22)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot22>& t);

    // --- the sword and the durian -----------------------------------------------------------
    /// The sword in its stone; the brother swinging it.
    rt::Ref<rt::Object> snExcalibur, snExcalibur2;
    /// The durian: it hangs in the tree, falls and is then picked up.
    rt::Ref<rt::Object> sndurian;
    /// The iron can on the brother's head.
    rt::Ref<rt::Object> snIroncanHelmet;
    // --- the oven ---------------------------------------------------------------------------
    /// The closed door, the open door, the baking picture, and the pizza inside.
    rt::Ref<rt::Object> ovenDoor1, ovenDoor2, ovenDoor3, snpizza;
    // --- the brother and the diners ---------------------------------------------------------
    /// The brother's poses by the durian tree: normal, eating, hurt.
    rt::Ref<rt::Object> broNormal, broEat, broCry;
    /// Each diner's poses, one shown at a time: normal, pleased, disappointed (or sighing).
    rt::Ref<rt::Object> sisNormal, sisOk, sisNo, redNormal, redOk, redNo, blackNormal, blackOk,
        blackNo;
    /// The food at each diner, one child per `itemNameList` entry.
    rt::Ref<rt::Object> endSis, endRed, endBlack;
    /// Where the brother stops at each diner (local positions under his parent).
    rt::Vec3 sisPosition, redPosition, blackPosition;
    /// Three alternative pictures; one of them shows, picked on the first frame.
    rt::Ref<rt::Object> lineMount;

    // --- state ------------------------------------------------------------------------------
    /// The sword has been pulled (or is being pulled).
    bool isDrawing = false;
    /// The swing and the durian's fall run (3 s).
    bool isUseing = false;
    /// The durian has landed and can be picked up.
    bool isFalling = false;
    /// The oven door is open.
    bool isOvenOpen = false;
    /// A pizza is in the oven.
    bool isHasfood = false;

    /// A tap on the sword in its stone pulls it out and hands it out.
    void OnGetExcalibur();
    /// The sword dropped on the durian tree: the swing and the fall.
    void OnGetDurian();
    /// A tap on the landed durian picks it up.
    void OnGetitemDurian();
    /// The iron can dropped on the brother: he wears it as a helmet.
    void OnPutIron();
    /// A tap on the helmet takes the can off again.
    void OnLostIron();
    /// A tap on the oven door opens or closes it; closing it on a pizza bakes it.
    void OnDoor();
    /// The raw pizza dropped on the oven goes in while the door is open.
    void OnPutPizza();
    /// A tap on the oven's knob bakes at once.
    void OnCookPizza();
    /// The baked pizza dropped on the brother: he tastes it and cuts it.
    void OnBroEat();
    /// The can of water got (the scene's faucet reports this step itself).
    void OnGetIroncanWater();
    /// The dough got (the scene's flour sack reports this step itself).
    void OnGetDoughBag();
    /// The raw durian pizza got (the scene's dough reports this step itself).
    void OnGetDurianPizza();
    /// The feed ending at "sisMount", "redMount" or "blackMount": a pleasing dish is shared among
    /// all three diners, any other reaches the one served.
    void endAni(int score, std::string name, std::string itemName);

protected:
    void start() override;
    std::vector<Diner> dinerTable() override;

private:
    /// Hands out `itemName` with a card, or shakes a full bar and answers false.
    bool handOutOrShake(const std::string& itemName);
    Routine GetExcalibur();
    Routine GetDurian();
    Routine Bake();
    Routine BroEat();
    Routine sharedMeal(std::string itemName);
    Routine feed(Diner diner, int score, std::string itemName);

    int m_bakes = 0;   // bakes running: the baking picture shows until the last one ends
    int m_eating = 0;  // tastings running: the eating pose shows until the last one ends
};

}  // namespace game
