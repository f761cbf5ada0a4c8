// Level 17: red and sis play the console and will not look up. The chicken kicks a console onto
// the table with its first kung-fu routine, and the game on it makes both stare; the brother cuts
// the watermelons with his sword and serves them (the success). The brother playing the console
// himself is ending 31 (the dusk tint), a second strike on the normal chicken ending 32, the
// chicken's second kung-fu routine a failure without an ending.
#pragma once

#include <string>

#include "levels/plotBase.h"

namespace game {

class plot17 : public plotBase {
public:
    RT_COMPONENT(plot17)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot17>& t);

    // --- the brother ------------------------------------------------------------------------
    /// His poses: normal; sword raised; striking; kneeling; sweating; playing; shocked.
    rt::Ref<rt::Object> bronormal, browait, broattack, broorz, brosweat, broplay, broshock;
    // --- the chicken ------------------------------------------------------------------------
    /// Normal; eating; turning fat (two children shown in turn); fat; fat and jumping; struck
    /// fat and flying off; jumping; grown big in two stages; the two kung-fu routines; its eye
    /// before and after a routine.
    rt::Ref<rt::Object> cnormal, eat, cchange, fat, fatJump, cry, jump, big, big2, wushuS, wushuW,
        ceye, ceyen;
    // --- the watermelons --------------------------------------------------------------------
    /// The first: whole, the sword cutting it, its halves.
    rt::Ref<rt::Object> snw, snSword, w1, w2;
    /// The second: whole, its mask during the cut, the sword, its halves, and the icebox door
    /// (while it shows, the second watermelon cannot be cut).
    rt::Ref<rt::Object> snw2, snw2Mask, snSword2, w12, w22, iceboxD;
    // --- the diners -------------------------------------------------------------------------
    rt::Ref<rt::Object> sisnormal, sisplay, siseye, sisquestion, sisok, sisno;
    rt::Ref<rt::Object> rednormal, redplay, redeye, redquestion, redok, redno;
    // --- other ------------------------------------------------------------------------------
    /// Shown while both diners stare; after the first routine; after the second; the console
    /// table (no action uses it).
    rt::Ref<rt::Object> eyes, afterswitch, afterwm, switchtable;
    // --- the feed ending --------------------------------------------------------------------
    /// The food groups on red's and sis's tables, in `itemNameList` order.
    rt::Ref<rt::Object> endRed, endSis;
    /// Where the brother stops to serve red and sis.
    rt::Vec3 redPosion, sisosion;

    // --- state ------------------------------------------------------------------------------
    /// No chicken action runs: each takes it at its start and gives it back at its end.
    bool canDo = true;
    /// Strikes on the normal chicken so far; the second is ending 32.
    int attackChickenNum = 0;
    /// The endless flip-book of `cchange`, from the first frame.
    rt::Sequence chickenSequence;

    /// The sword dropped on the chicken: a strike on the normal one, else on the fat one.
    void OnBroAttack();
    /// A strike on the normal chicken: the first hands the sword back, the second is ending 32.
    void OnAttackC();
    /// A strike on the fat chicken: it flies off with the sword.
    void OnAttackFatC();
    /// A watermelon fed to the chicken: it eats and turns fat in 5 s.
    void OnCEat();
    /// The first console on the chicken: its kung-fu routine kicks it onto the table.
    void OnWushuS();
    /// The second console on the chicken: its routine floors the brother, a failure.
    void OnWushuW();
    /// Ending 31: the brother plays the console himself as dusk falls.
    void OnBroPlay();
    /// The console taken from sis.
    void OnSisGet();
    /// The console taken from red.
    void OnRedGet();
    /// The game on the table: both diners stop playing and stare.
    void OnPlaySwitch();
    /// The sword on the first watermelon cuts it.
    void OnCutWatermelan();
    /// The sword on the second watermelon cuts it once the icebox is open.
    void OnCutWatermelan2();
    /// The feed ending at "redMount" or "sisMount".
    void endAni(int score, std::string name, std::string itemName);

protected:
    void start() override;
    std::vector<Diner> dinerTable() override;

private:
    /// A diner hands back the console she plays with, unless the bar is full (it shakes).
    void takeConsole(const rt::Ref<rt::Object>& playing, const rt::Ref<rt::Object>& normal);
    /// Takes `canDo` for a chicken action, or answers false after putting `item` back.
    bool takeChicken(const std::string& item, const rt::Ref<rt::Object>& needShown);
    Routine AttackC();
    Routine AttackFatC();
    Routine CEat();
    Routine Wushu(bool second);
    Routine BroPlay();
    Routine CutWatermelan(bool second);
    Routine feed(Diner diner, int score, std::string itemName, bool red);
};

}  // namespace game
