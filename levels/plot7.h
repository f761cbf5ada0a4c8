// Level 7: a cold room where sis trembles while the wind blows in through an open window. Its two
// panes slide on taps (the scene's clickables); this script only reads where they stand. The
// leaves are shaken off the tree and swept into a pile, the broom knocks the icicle off its rope
// and the pistachio out of the tree, the sunny doll lets the sunshine in, the icicle used as a
// lens sets the pile on fire, and the sweet potato from under the vine roasts in it. Served with
// the window shut, the roasted potato pleases her.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "levels/plotBase.h"

namespace game {

class plot7 : public plotBase {
public:
    RT_COMPONENT(plot7)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot7>& t);

    // --- the window and the wind ------------------------------------------------------------
    /// The two sliding panes; the scene's clickables move them.
    rt::Ref<rt::Object> windowLeft, windowRight;
    /// The wind blowing in through the left and the right half of the window.
    rt::Ref<rt::Object> windLeft, windRight;
    /// The wind's six pictures, shown in turn while it blows.
    std::string wind0, wind1, wind2, wind3, wind4, wind5;
    /// The wind's loops, built on the first frame; each stands still while its wind is calm.
    rt::Sequence windLeftSequence, windRightSequence;

    // --- the diner --------------------------------------------------------------------------
    /// Sis at rest, and sis trembling in the wind with its two pictures and its loop.
    rt::Ref<rt::Object> sis, tremblesis;
    std::string tremble0, tremble1;
    rt::Sequence trembleSequence;
    /// Her reactions to the food: eating what she dislikes, angry, happy.
    rt::Ref<rt::Object> sisEat, sisAngry, sisHappy;

    // --- the leaves -------------------------------------------------------------------------
    /// Each child is one leaf on the tree.
    rt::Ref<rt::Object> leafMount;
    /// The swept pile, and the broom that sweeps it.
    rt::Ref<rt::Object> leaves, leavesBroom;

    // --- the icicle -------------------------------------------------------------------------
    /// The icicle, and the broom swung at it.
    rt::Ref<rt::Object> snIce, snIceBroom;
    /// The rope it hangs on, fraying through the two pictures when it is cut, and what is left
    /// of the rope afterwards.
    rt::Ref<rt::Object> rope;
    std::string rope2, rope3;
    rt::Ref<rt::Object> ropeTwo;

    // --- the pistachio ----------------------------------------------------------------------
    /// The broom used as a rod, and the pistachio high in the tree.
    rt::Ref<rt::Object> snRod, snNut;

    // --- the sweet potato -------------------------------------------------------------------
    /// The vine, the potato that pops out from under it, the cover over the potato while it is
    /// in the air, and the potato buried in the pile.
    rt::Ref<rt::Object> cane, potato, potatoMask, snpotato;

    // --- the sun ----------------------------------------------------------------------------
    /// The sunny doll at the window, the sunshine, the shadow on the window and the three
    /// shadows that slide away.
    rt::Ref<rt::Object> doll, sunShine, windowShadow, shadow1, shadow2, shadow3;

    // --- the fire ---------------------------------------------------------------------------
    /// The fire in the pile with its four pictures and its loop; the icicle held as a lens and
    /// the light it focuses.
    rt::Ref<rt::Object> fire;
    std::string fire0, fire1, fire2, fire3;
    rt::Sequence fireSequence;
    rt::Ref<rt::Object> useIce, lightf;

    // --- items ------------------------------------------------------------------------------
    /// The icicle's and the pistachio's cards, and the roasted potato's.
    std::string itemIce, itemPistachio, firePotato;
    /// What goes back into the bar: the broom after every use, the icicle and the potato when
    /// they come too early.
    std::string repeatBroom, repeatIce, repeatPotato;

    // --- state ------------------------------------------------------------------------------
    /// The leaves have been made to fall (set at once), and they have landed.
    bool isLeafDrop = false;
    bool dorpDone = false;
    /// The sweep has started, and it has ended with the broom back.
    bool isBroomLeaves = false;
    bool broomDone = false;
    /// The icicle and the pistachio have landed and can be picked up.
    bool canGetIce = false;
    bool canGetNut = false;
    /// Vine taps counted, 0 .. 3; 4 once the potato has popped out.
    int potatoClick = 0;
    /// A squash of the vine is running.
    bool isPotatoClick = false;
    /// The fire burns.
    bool isfire = false;
    /// The raw potato lies buried in the pile.
    bool ispotatain = false;
    /// The wind was blowing when the food was served.
    bool isCode = false;

    /// The tree tapped: the leaves wobble and fall; only the first tap acts.
    void OnLeafDrop();
    /// The broom on the fallen leaves: they are swept into a pile, and the broom comes back.
    void OnBroomLeaf();
    /// The broom swung at the icicle: the rope is cut and the icicle falls.
    void OnFallIce();
    /// The fallen icicle tapped: its card.
    void OnGetIce();
    /// The broom poked into the tree: the pistachio falls and bounces.
    void OnNutDrop();
    /// The fallen pistachio tapped: its card.
    void OnGetPistachio();
    /// The doll hung at the window: the shadows slide away and the sunshine comes in.
    void OnSunny();
    /// The icicle held to the sunshine over the swept pile: it catches fire.
    void OnFire();
    /// The sweet potato put into the swept pile: it waits for the fire, or roasts at once.
    void OnBuriedPotato();
    /// The vine tapped: it squashes; the third counted tap pops the potato out.
    void OnGetPotato();
    /// The feed ending: the brother carries the food to sis; she reacts, and the level is judged
    /// on the score, or as a failure when the wind was blowing.
    void endAni(int score, std::string name, std::string itemName);

protected:
    void start() override;
    /// The wind and the trembling, from where the panes stand, until the food is served.
    void update() override;
    std::vector<Diner> dinerTable() override;

private:
    /// A looping picture loop on `target`: each step shows the next of `frames`; the wind's loop
    /// plays its sound at the start of every round.
    rt::Sequence flipBook(rt::Object& target, std::initializer_list<const std::string*> frames,
                          bool windSound, bool running);
    Routine leavesFall();
    Routine sweep();
    Routine cutIcicle();
    Routine fray();
    Routine pokeNut();
    Routine lightFire();
    Routine popPotato();
    /// One squash of the vine, back to its own shape; its end lets the next tap count.
    Routine Shake();
    Routine feed(Diner diner, int score, std::string itemName);
};

}  // namespace game
