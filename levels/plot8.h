// Level 8: a hot day, and sis fans herself at her table. The sword drawn from its stone knocks an
// apple from the tree, and the juicer makes apple juice of it; the slime in the yard jumps into
// the one basin of the level, and the fridge chills what the basin holds. The basin with the
// chilled slime and apple juice pleases her; a live slime leaps at her, anything else leaves her
// hot and grumpy, and the brother who takes the sword to the slime is knocked flat.
#pragma once

#include <string>
#include <vector>

#include "levels/plotBase.h"

namespace game {

class plot8 : public plotBase {
public:
    RT_COMPONENT(plot8)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot8>& t);

    // --- the basin's phases: what the one basin holds ----------------------------------------
    static constexpr int EMPTY = 0;
    static constexpr int APPLE = 1;          // apple juice
    static constexpr int SLIME = 2;          // the slime
    static constexpr int SLIMEAPPLE = 3;     // the slime and apple juice
    static constexpr int SLIMEICE = 4;       // the chilled slime
    static constexpr int SLIMEICEAPPLE = 5;  // the chilled slime and apple juice
    /// The basin's phase; set to EMPTY on every first frame, so a restarted level starts over.
    static int basinPhase;

    // --- the diner --------------------------------------------------------------------------
    /// sis fanning herself; pleased; displeased; hit by the blue slime; hit by the green slime.
    rt::Ref<rt::Object> fan, ok, no, sisslime1, sisslime2;

    // --- the slime --------------------------------------------------------------------------
    /// The slime in the yard.
    rt::Ref<rt::Object> slime;
    /// Its two idle pictures, and its pictures struck and striking.
    std::string slime1, slime2, slimeAttacked, slimeAttack;
    /// The basin spot under the slime; hidden once the slime has jumped in.
    rt::Ref<rt::Object> jumpMask;
    /// The slime's idle flip-book, built on the first frame.
    rt::Sequence slimeSequence;

    // --- the basin in the yard --------------------------------------------------------------
    /// The basin under the slime: empty or with juice while the slime jumps in, then with the
    /// slime, or the slime and juice (the latter two are pick-ups).
    rt::Ref<rt::Object> snbasinEmpty, snbasinApple, snbasinSlime, snbasinSlimeApple;

    // --- the fridge -------------------------------------------------------------------------
    /// The two doors open and closed.
    rt::Ref<rt::Object> open1, open2, close1, close2;
    /// The basin inside, by what it holds (each a pick-up).
    rt::Ref<rt::Object> snBasinEmpty, snBasinApple, snBasinSlimeice, snBasinSlimeAppleice;

    // --- the brother ------------------------------------------------------------------------
    /// Standing; sword drawn; swinging; knocked flat.
    rt::Ref<rt::Object> bro, ready, attack, attacked;

    // --- the juicer -------------------------------------------------------------------------
    /// The red lamp (idle) and the green one (juicing).
    rt::Ref<rt::Object> buttonRed, buttonGreen;
    /// The juicer empty, with the apple in, with the juice; the marks shown while it shakes.
    rt::Ref<rt::Object> inner, innerApple, innerJuice, shake;

    // --- the sword and the apple ------------------------------------------------------------
    /// The sword in its stone; the drawn sword poking the tree; the apple.
    rt::Ref<rt::Object> snExcalibur, excalibur, snApple;
    /// The items: the sword, the apple, and the basins that the juicer fills.
    std::string itemExcalibur, itemApple, basinApple, basinSlimeApple, basinSlimeAppleIce;

    // --- the failure slimes -----------------------------------------------------------------
    /// The slimes that leap from the table at sis, and the basins they leave on it.
    rt::Ref<rt::Object> slimeBlue, slimeGreen, snBlue, snGreen;
    /// Where a leaping slime lands on sis (local position).
    rt::Vec3 slimeToPosion;

    // --- state ------------------------------------------------------------------------------
    /// The slime may still jump into the basin / the brother may still attack it; each of the
    /// two clears the other.
    bool canJump = true;
    bool canAttack = true;
    /// The sword has been drawn from its stone.
    bool isDrawing = false;
    /// The apple has landed and can be picked up.
    bool isAppleFall = false;
    /// The juice is ready; never cleared.
    bool isJuiceDone = false;

    /// The sword in the stone tapped: it rises and is handed out, once.
    void OnGetExcalibur();
    /// The sword dropped on the tree: it pokes three times, comes back, and the apple falls.
    void OnAppleFall();
    /// The apple tapped: handed out once it has landed.
    void OnGetApple();
    /// The apple dropped on the juicer: it shows inside.
    void OnPutApple();
    /// The juicer tapped: with the apple inside, 3 s of juicing.
    void OnJuicer();
    /// A basin (`name`) dropped on the juicer: filled with the juice once it is ready, else
    /// handed back.
    void OnGetJuicer(std::string name);
    /// A basin dropped under the slime: the slime jumps into it, and can no longer be attacked.
    void OnSlimeJump();
    /// A basin dropped in the fridge: the doors close on it, and a slime in it is chilled.
    void OnPut();
    /// The sword dropped on the slime: the brother attacks it and is knocked flat (ending 12);
    /// after the slime has jumped the sword comes back.
    void OnAttack();
    /// The feed ending: 3 pleases sis; 0 and 2 send a blue or a green slime at her (ending 13);
    /// any other score leaves her displeased (ending 14).
    void endAni(int score, std::string name, std::string itemName);

protected:
    void start() override;
    std::vector<Diner> dinerTable() override;

private:
    Routine drawExcalibur();
    Routine appleFall();
    Routine juicing();
    /// Hands out the juiced basin and moves the basin to `phase`.
    void fillBasin(const std::string& basin, int phase);
    Routine slimeJumps(rt::Ref<rt::Object> before, rt::Ref<rt::Object> filled);
    /// The brother's attack on the slime, which knocks him flat.
    Routine Attack();
    Routine feed(Diner diner, int score, std::string itemName);
};

}  // namespace game
