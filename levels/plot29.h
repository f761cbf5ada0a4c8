// Level 29: the face-changing act. The brother changes his painted face with each tap (yellow,
// blue, and once black's magatama is his, black and white too); each of the four chests opens
// only to the face of its colour. Pulling the stage rope closes the curtain: the first close
// earns applause and the audience leaves. Wiping the face off then brings sis with flowers (the
// success); wiped before the audience has left, the face is booed and pelted (ending 56).
#pragma once

#include <string>

#include "levels/plotBase.h"

namespace game {

class plot29 : public plotBase {
public:
    RT_COMPONENT(plot29)
    using Base = plotBase;
    static void describe(rt::TypeBuilder<plot29>& t);

    // --- the brother ------------------------------------------------------------------------
    /// On stage: children 0 to 3 are the faces 1 to 4; its box area (the wiping cloth's drop
    /// target) is off while the curtain is closed.
    rt::Ref<rt::Object> broNormal;
    /// The face-changing pose and the pose covering himself from rubbish.
    rt::Ref<rt::Object> broChange, broDefence;
    // --- the stage --------------------------------------------------------------------------
    /// The curtain and the rope that pulls it.
    rt::Ref<rt::Object> stageScreen, goodRope;
    // --- the audience -----------------------------------------------------------------------
    /// Seated; each carries the scene tween that takes it away.
    rt::Ref<rt::Object> npc1, npc2, npc3, npc4, npc5;
    /// Applauding.
    rt::Ref<rt::Object> hp2, hp3, hp4, hp5;
    /// Booing.
    rt::Ref<rt::Object> ap2, ap3, ap4, ap5;
    /// The thrown rubbish: children 0 to 5, thrown in pairs.
    rt::Ref<rt::Object> rubbish;
    // --- the chests (child 0 closed, child 1 open) ------------------------------------------
    rt::Ref<rt::Object> yellowsk, bluesk, blacksk, whitesk;
    // --- the others -------------------------------------------------------------------------
    /// sis, and sis bringing flowers.
    rt::Ref<rt::Object> sisNormal, sisFlowers;
    /// red's pleased face.
    rt::Ref<rt::Object> redFace;
    /// black: child 0 holding the magatama, child 1 without; its own image is his seat's look.
    rt::Ref<rt::Object> blackNormal;
    /// The speech bubbles (each with a one-cycle flip-book whose end object is its reply) and
    /// the replies (child 0 of each is the bubble that scales up).
    rt::Ref<rt::Object> sisqipao, redqipao, blackqipao, sisqipaoR, redqipaoR, blackqipao2;

    // --- state ------------------------------------------------------------------------------
    /// The face worn: 1 yellow, 2 blue, 3 black, 4 white.
    int curFace = 1;
    /// The magatama has been used: faces 3 and 4 join the cycle.
    bool isGetYu = false;
    /// The curtain is open.
    bool isOpen = true;
    /// The curtain has never been closed.
    bool isFirstClose = true;
    /// The audience has applauded and left.
    bool isPeopleOut = false;
    /// The face was wiped too early (the failure).
    bool isCleanFace = false;

    /// A tap on the brother: the next face.
    void OnChangeFace();
    /// The magatama dropped on the brother: the white face, and faces 3 and 4 in the cycle.
    void OnUnlockFace();
    /// A tap on a chest, "1" yellow .. "4" white: it opens to the face of its colour and shakes
    /// otherwise.
    void OnOpenSK(std::string type);
    /// A pull on the stage rope: the curtain closes, or opens again.
    void OnCloseScreen();
    /// The cloth dropped on the brother: his face wiped off, the finale.
    void OnCleanFace();
    /// The seeds dropped on black: he hands over the magatama.
    void OnGetYu();
    /// A tap on the audience: the crowd's murmur.
    void OnHuanhu();
    /// Taps on sis, red and black: their speech bubbles.
    void OnBubble1();
    void OnBubble2();
    void OnBubble3();

    /// Hides the seated audience npc2 to npc5 / shows them again.
    void SetPN();
    void SetPY();
    /// Shows / hides the applauding audience hp2 to hp5.
    void SetHPY();
    void SetHPN();
    /// Shows the booing audience ap2 to ap5.
    void SetAPY();
    /// Shakes `item`'s position for 2 s (left for scene events; the script does not call it).
    void Shakeitem(rt::Object& item);

protected:
    void start() override;

private:
    Routine ChangeFace();
    Routine UnlockFace();
    Routine StartClose();
    Routine CloseScreen();
    Routine GiveFlowers();
    Routine TakeRubbish();
    /// The bubble of a speaker and its reply, whose child 0 scales to `scale`.
    Routine Bubble(rt::Ref<rt::Object> bubble, rt::Ref<rt::Object> reply, std::string field,
                   float scale);
    /// Shows the face `curFace` on the brother (children 0 to 3).
    void showFace();

    /// The curtain is moving: pulls meanwhile do nothing.
    bool m_curtainMoving = false;
    /// black has handed over the magatama.
    bool m_yuGiven = false;
};

}  // namespace game
