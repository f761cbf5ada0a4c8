// Level 19: a kitchen. Sis reads with her back to us in front of the drawer with the lighter; a
// monkey cook sits on its seat; a stone pot hides a caterpillar. The brother serves sis at her
// table: the stone-pot soup (milk, a mushroom, the fire) pleases her (the success), a roasted
// mushroom displeases her, anything else scares her; handed a raw ingredient she goes to cook it
// herself, falls by the plant and is sick (ending 34).
#pragma once

#include <string>

#include "levels/plotBase.h"

namespace game {

class plot19 : public plotBase {
public:
    RT_COMPONENT(plot19)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot19>& t);

    // --- the room ---------------------------------------------------------------------------
    /// The two lamps, cross-fading for good; the fire, faded out and small until lit.
    rt::Ref<rt::Object> light1, light2, fire;
    // --- the stone pot ----------------------------------------------------------------------
    /// On the ground; the cover while it slides; placed on the fire place (by the scene), with
    /// milk, with milk and the mushroom.
    rt::Ref<rt::Object> StonePot, StonePotMask, StonePotUse, StonePotMilk, StonePotMilkM;
    // --- the caterpillar --------------------------------------------------------------------
    /// Crawling; being roasted.
    rt::Ref<rt::Object> insert, insertCook;
    // --- the monkey -------------------------------------------------------------------------
    /// On its seat; falling; reading on the floor (its free pose); cooking; roasting a mushroom;
    /// pouring milk; adding a mushroom.
    rt::Ref<rt::Object> monkeySit, monkeyFall, monkeyRead, monkeyCook, toastm, dumpmilk, dumpm;
    // --- sis --------------------------------------------------------------------------------
    /// Her poses: from behind; facing front; playing the console; her reactions; fallen; sick.
    rt::Ref<rt::Object> sisback, sisdirect, sisswitch, sisScared, sisOk, sisNo, sisfall, sisVomit;
    /// Shown where she falls; what she holds (children of `sisback`): her book, the milk, the
    /// mushroom.
    rt::Ref<rt::Object> plant, handBook, handMilk, handM;

    // --- state ------------------------------------------------------------------------------
    /// 0: the pot stands in its first place; 1: it has slid aside and can be taken.
    int StonePotCount = 0;
    /// A cry of `OnVoice` is playing: further taps on the monkey are ignored for 1 s.
    bool isVoice = false;
    /// The monkey is pouring milk.
    bool monkeyUse = false;
    /// The lamps' endless cross-fade (a 2 s cycle).
    rt::Sequence lightSequence;
    /// The caterpillar's crawl to and fro, frozen until the pot has slid aside.
    rt::Sequence insertSequence;

    /// Sis turns round, walks to her seat and plays the console.
    void OnPlaySwitch();
    /// Sis is handed an ingredient (`who`) and cooks it herself: ending 34, judged 3 s later.
    void OnSisCook(std::string who);
    /// The monkey cries and falls from its seat, then reads on the floor.
    void OnFall();
    /// One cry of the monkey, then 1 s in which taps cry no more.
    void OnVoice();
    /// The fire is lit; soup when the pot of milk and mushroom waits on it.
    void OnFire();
    /// The first tap slides the pot aside (the caterpillar starts crawling); the next takes it.
    void OnStonePot();
    /// The caterpillar roasted on the fire (1.2 s).
    void OnCookInsert();
    /// The monkey pours the milk into the placed pot (1 s).
    void OnPourMilk();
    /// The monkey puts the mushroom (`who`: raw or roasted) into the pot of milk, or roasts a raw
    /// one on the fire (1 s).
    void OnCookMushroom(std::string who);
    /// The feed ending at sis's table.
    void endAni(int score, std::string name, std::string itemName);

protected:
    void start() override;
    std::vector<Diner> dinerTable() override;

private:
    /// Hands out the soup and empties the pot (the card always fits: see the scene).
    void serveSoup();
    Routine PlaySwitch();
    Routine SisCook(std::string who);
    Routine Fall();
    Routine Voice();
    Routine Fire();
    Routine SlidePot();
    Routine CookInsert();
    Routine PourMilk();
    Routine MushroomIntoPot();
    Routine ToastMushroom();
    Routine end(Diner diner, int score, std::string itemName);
};

}  // namespace game
