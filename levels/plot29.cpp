/*
 * Runs the stage level: the brother changes faces, chests open to the matching face, and the
 * curtain and the audience decide how wiping his face ends. The On handlers do nothing once
 * levelOver() holds; those with timed work pass a coroutine to act(), and the longer scenes hold
 * an input blocker while they run. curFace links the face change to the chests. The first closing
 * of the curtain leads to isPeopleOut, which OnCleanFace reads to choose between success,
 * judge(3), and failure, judge(0). So the order that wins is to close the curtain, let the
 * applause finish, then wipe.
 */
#include "levels/plot29.h"

#include <utility>

namespace game {

namespace {

// These heights and the X values below are end positions in local space, not distances, so
// repeating a move lands on the same spot.
constexpr float kRopeDownY = 121;      // the rope pulled down
constexpr float kRopeUpY = 148;        // the rope back where it hangs
constexpr float kCurtainClosedY = 140;
constexpr float kCurtainOpenY = 449;
constexpr float kSisOffX = 416;        // sis leaves for the flowers
constexpr float kSisFlowersX = 182;    // and brings them to the brother
const rt::Vec3 kChestShake{2, 2, 1};

}  // namespace

void plot29::start() {
    Base::start();
    // Set after Base::start(), so the level begins on face 1 whatever value the field held before.
    // The picture is not refreshed here.
    curFace = 1;
}

// Faces count from 1 but the children of broNormal count from 0, so face 3 is child 2. All four
// are hidden first, which means no caller has to know which face was showing. curFace must stay
// within 1 to 4.
void plot29::showFace() {
    for (int face = 0; face < 4; ++face) hideChild(broNormal, face, "broNormal");
    showChild(broNormal, curFace - 1, "broNormal");
}

// --- the faces -----------------------------------------------------------------------------------

void plot29::OnChangeFace() {
    if (isCleanFace || levelOver()) return;
    act(ChangeFace());
}

// Without the magatama the faces go 1 -> 2 -> 1; with it 4 -> 1 -> 2 -> 3 -> 4.
plotBase::Routine plot29::ChangeFace() {
    auto blocked = blockInput();
    hide(broNormal);
    show(broChange);
    // The number moves on before the wrap test: without the magatama face 2 becomes 3, which is
    // over 2, so it returns to 1; with it face 4 becomes 5 and returns to 1. The picture is
    // swapped while broNormal is hidden behind the one-second change.
    ++curFace;
    if (curFace > (isGetYu ? 4 : 2)) curFace = 1;
    showFace();
    co_await waitSeconds(1);
    playSound("变脸音效", 1);
    show(broNormal);
    hide(broChange);
}

void plot29::OnUnlockFace() {
    if (levelOver()) return;
    // Face 4 is selected and the longer cycle opened before the animation starts, so the next
    // change wraps from 4 to 1. The picture follows a second later, when UnlockFace() calls
    // showFace().
    curFace = 4;
    isGetYu = true;
    act(UnlockFace());
}

plotBase::Routine plot29::UnlockFace() {
    hide(broNormal);
    show(broChange);
    co_await waitSeconds(1);
    playSound("变脸音效", 1);
    showFace();
    show(broNormal);
    hide(broChange);
    reportStep("OnUnlockFace");
}

// --- the chests ----------------------------------------------------------------------------------

void plot29::OnOpenSK(std::string type) {
    if (levelOver()) return;
    struct Chest {
        const char* type;
        rt::Ref<rt::Object>* chest;
        const char* field;
        float seconds;
        rt::Ease ease;
    };
    // Row order matters: the row at index n opens to face n + 1. The rows point at the member refs
    // and live only for this call.
    const Chest chests[] = {{"1", &yellowsk, "yellowsk", 2, rt::Ease::Linear},
                            {"2", &bluesk, "bluesk", 2, rt::Ease::OutQuad},
                            {"3", &blacksk, "blacksk", 2, rt::Ease::OutQuad},
                            {"4", &whitesk, "whitesk", 3, rt::Ease::OutQuad}};
    // Type "3" picks blacksk: with face 3 on, its child 0 gives way to child 1; with face 1 on, it
    // shakes for 2 s instead. A type that matches no row does nothing.
    for (int face = 1; face <= 4; ++face) {
        const Chest& c = chests[face - 1];
        if (type != c.type) continue;
        rt::Ref<rt::Object>& chest = *c.chest;
        if (curFace == face) {
            hideChild(chest, 0, c.field);
            showChild(chest, 1, c.field);
            // Only the chest of face 2 is a hint step.
            if (face == 2) reportStep("OnOpenSK");
        } else if (chest) {
            shakePosition(*chest, c.seconds, kChestShake, 10, 90, false, true)->ease(c.ease);
        }
        return;
    }
}

// --- the curtain ---------------------------------------------------------------------------------

// The rope swings at every pull; the curtain takes a pull only once its last move has ended.
void plot29::OnCloseScreen() {
    // The guard comes before the rope, so a pull made during a move swings nothing. The flag is
    // set here and not in the coroutine, so that the 0.5 s lead-in is covered too.
    if (m_curtainMoving || levelOver()) return;
    m_curtainMoving = true;
    if (goodRope) {
        rt::Sequence pull = sequence(*goodRope);
        pull->append(moveLocalY(*goodRope, kRopeDownY, 0.3f))
            .append(moveLocalY(*goodRope, kRopeUpY, 0.4f));
    }
    act(StartClose());
}

// Whether this is the first close is taken when the curtain starts to close: the applause that
// follows the move must not read the flag after the close itself has cleared it.
plotBase::Routine plot29::StartClose() {
    co_await waitSeconds(0.5f);
    if (isOpen) {
        const bool first = isFirstClose;
        // BoxArea on the brother is off from the start of the closing until the curtain starts to
        // open again.
        enableComponent(broNormal, "BoxArea", false, "broNormal");
        auto blocked = blockInput();
        isFirstClose = false;
        isOpen = false;
        reportStep("OnCloseScreen");
        co_await finished(moveLocalY(*stageScreen, kCurtainClosedY, 2));
        // The curtain is released before the applause starts. This blocker ends with the branch,
        // so CloseScreen() takes its own.
        m_curtainMoving = false;
        if (first) act(CloseScreen());
    } else {
        // Opening takes no blocker; m_curtainMoving alone keeps further pulls out for these 2 s.
        isOpen = true;
        enableComponent(broNormal, "BoxArea", true, "broNormal");
        co_await finished(moveLocalY(*stageScreen, kCurtainOpenY, 2));
        m_curtainMoving = false;
    }
}

// The first close: the audience applauds for 2 s and leaves.
plotBase::Routine plot29::CloseScreen() {
    auto blocked = blockInput();
    playSound("鼓掌欢呼", 1);
    // npc2 to npc5 give way to hp2 to hp5 for the applause and must be shown again before their
    // leaving tweens play. npc1 has no such double and is not hidden.
    SetPN();
    SetHPY();
    co_await waitSeconds(2);
    SetHPN();
    SetPY();
    for (auto* npc : {&npc1, &npc2, &npc3, &npc4, &npc5}) playSceneTween(*npc, "npc");
    // Set once the leaving tweens have been started, without waiting for them to end; from here on
    // a wipe counts as success.
    isPeopleOut = true;
}

// --- the finale ----------------------------------------------------------------------------------

void plot29::OnCleanFace() {
    if (isCleanFace || levelOver()) return;
    if (isPeopleOut) {
        // showFace() would put a face back on, so the four are hidden directly and broNormal
        // itself stays. In the other branch broDefence replaces broNormal as a whole.
        for (int face = 0; face < 4; ++face) hideChild(broNormal, face, "broNormal");
        reportStep("OnCleanFace");
        act(GiveFlowers());
    } else {
        show(broDefence);
        hide(broNormal);
        act(TakeRubbish());
    }
}

// sis walks off and comes back with flowers; at 1.5 s red is pleased: the success.
plotBase::Routine plot29::GiveFlowers() {
    auto blocked = blockInput();
    co_await finished(moveLocalX(*sisNormal, kSisOffX, 1));
    hide(sisNormal);
    show(sisFlowers);
    // This walk is not awaited: the judgement comes 0.5 s into it, a second before she reaches the
    // brother.
    moveLocalX(*sisFlowers, kSisFlowersX, 1.5f);
    co_await waitSeconds(0.5f);
    playSound("0HaoChi", 1);
    show(redFace);
    judge(3);
}

// Wiped before the audience has left: booing and rubbish in pairs (ending 56).
plotBase::Routine plot29::TakeRubbish() {
    decideByEnding(56);
    auto blocked = blockInput();
    playSound("喝倒彩", 1);
    SetPN();
    SetAPY();
    showChild(rubbish, 0, "rubbish");
    showChild(rubbish, 1, "rubbish");
    co_await waitSeconds(0.3f);
    showChild(rubbish, 2, "rubbish");
    showChild(rubbish, 3, "rubbish");
    co_await waitSeconds(0.5f);
    showChild(rubbish, 4, "rubbish");
    showChild(rubbish, 5, "rubbish");
    // The pairs fall at 0, 0.3 and 0.8 s. The flag is set just before the failure is judged, and
    // shuts out further face changes and wipes.
    isCleanFace = true;
    judge(0);
}

// --- black and the magatama ----------------------------------------------------------------------

// black hands the magatama over once.
void plot29::OnGetYu() {
    if (m_yuGiven || levelOver()) return;
    // When the magatama cannot be given, the melon seeds go back and m_yuGiven stays false, so the
    // trade can be tried again. Success does not lengthen the face cycle; OnUnlockFace() does
    // that.
    if (!giveItem("itemMagatama")) {
        putBack("itemMelonSeeds");
        return;
    }
    m_yuGiven = true;
    playSound("小黑好吃", 2);
    hideChild(blackNormal, 0, "blackNormal");
    showChild(blackNormal, 1, "blackNormal");
    if (blackNormal) setImageAlpha(*blackNormal, 0);
    reportStep("OnGetYu");
}

void plot29::OnHuanhu() {
    if (levelOver()) return;
    playSound("集市人声", 1);
}

// --- the speech bubbles --------------------------------------------------------------------------

void plot29::OnBubble1() {
    if (levelOver()) return;
    // The refs and the name are passed by value, so the coroutine keeps its own copies across its
    // waits. The last number is the full size of the reply's inner child, which differs between
    // speakers.
    act(Bubble(sisqipao, sisqipaoR, "sisqipaoR", 1.2f));
}

void plot29::OnBubble2() {
    if (levelOver()) return;
    act(Bubble(redqipao, redqipaoR, "redqipaoR", 0.3f));
}

void plot29::OnBubble3() {
    if (levelOver()) return;
    act(Bubble(blackqipao, blackqipao2, "blackqipao2", 0.3f));
}

// The bubble's flip-book plays one cycle and gives way to the reply, which scales up at 0.8 s
// and goes at 2.8 s.
plotBase::Routine plot29::Bubble(rt::Ref<rt::Object> bubble, rt::Ref<rt::Object> reply,
                                 std::string field, float scale) {
    // A speaker already talking lets this tap pass: the first reply keeps its time.
    if (shown(bubble) || shown(reply)) co_return;
    // No blocker is held, so play goes on during the 2.8 s, and another speaker can talk at the
    // same time because only this pair was checked.
    show(bubble);
    playFlipBookToEnd(bubble, field);
    co_await waitSeconds(0.8f);
    rt::Object* inner = childOf(reply, 0, field);
    if (inner) scaleTo(*inner, {scale, scale, scale}, 0.3f);
    co_await waitSeconds(2);
    hide(reply);
    // Back to zero size, so that the next reply grows from nothing again.
    if (inner) inner->setLocalScale({0, 0, 0});
}

// --- the audience --------------------------------------------------------------------------------

void plot29::SetPN() {
    // The audience setters cover numbers 2 to 5 only, and each touches one set; a swap therefore
    // takes two calls, one to hide and one to show.
    for (auto* npc : {&npc2, &npc3, &npc4, &npc5}) hide(*npc);
}

void plot29::SetPY() {
    for (auto* npc : {&npc2, &npc3, &npc4, &npc5}) show(*npc);
}

void plot29::SetHPY() {
    for (auto* hp : {&hp2, &hp3, &hp4, &hp5}) show(*hp);
}

void plot29::SetHPN() {
    for (auto* hp : {&hp2, &hp3, &hp4, &hp5}) hide(*hp);
}

void plot29::SetAPY() {
    for (auto* ap : {&ap2, &ap3, &ap4, &ap5}) show(*ap);
}

void plot29::Shakeitem(rt::Object& item) {
    // The same shake as the yellow chest gets for a wrong face.
    shakePosition(item, 2, kChestShake, 10, 90, false, true)->ease(rt::Ease::Linear);
}

void plot29::describe(rt::TypeBuilder<plot29>& t) {
    // The strings are the names under which fields and actions are registered, so renaming a
    // member must leave them as they are. m_curtainMoving and m_yuGiven are not registered and
    // stay internal.
    t.field("broNormal", &plot29::broNormal)
        .field("broChange", &plot29::broChange)
        .field("broDefence", &plot29::broDefence)
        .field("stageScreen", &plot29::stageScreen)
        .field("goodRope", &plot29::goodRope)
        .field("npc1", &plot29::npc1)
        .field("npc2", &plot29::npc2)
        .field("npc3", &plot29::npc3)
        .field("npc4", &plot29::npc4)
        .field("npc5", &plot29::npc5)
        .field("hp2", &plot29::hp2)
        .field("hp3", &plot29::hp3)
        .field("hp4", &plot29::hp4)
        .field("hp5", &plot29::hp5)
        .field("ap2", &plot29::ap2)
        .field("ap3", &plot29::ap3)
        .field("ap4", &plot29::ap4)
        .field("ap5", &plot29::ap5)
        .field("rubbish", &plot29::rubbish)
        .field("yellowsk", &plot29::yellowsk)
        .field("bluesk", &plot29::bluesk)
        .field("blacksk", &plot29::blacksk)
        .field("whitesk", &plot29::whitesk)
        .field("sisNormal", &plot29::sisNormal)
        .field("sisFlowers", &plot29::sisFlowers)
        .field("redFace", &plot29::redFace)
        .field("blackNormal", &plot29::blackNormal)
        .field("sisqipao", &plot29::sisqipao)
        .field("redqipao", &plot29::redqipao)
        .field("blackqipao", &plot29::blackqipao)
        .field("sisqipaoR", &plot29::sisqipaoR)
        .field("redqipaoR", &plot29::redqipaoR)
        .field("blackqipao2", &plot29::blackqipao2)
        .optional("curFace", &plot29::curFace)
        .optional("isGetYu", &plot29::isGetYu)
        .optional("isOpen", &plot29::isOpen)
        .optional("isFirstClose", &plot29::isFirstClose)
        .optional("isPeopleOut", &plot29::isPeopleOut)
        .optional("isCleanFace", &plot29::isCleanFace)
        .action("OnChangeFace", &plot29::OnChangeFace)
        .action("OnUnlockFace", &plot29::OnUnlockFace)
        .action("OnOpenSK", &plot29::OnOpenSK)
        .action("OnCloseScreen", &plot29::OnCloseScreen)
        .action("OnCleanFace", &plot29::OnCleanFace)
        .action("OnGetYu", &plot29::OnGetYu)
        .action("OnHuanhu", &plot29::OnHuanhu)
        .action("OnBubble1", &plot29::OnBubble1)
        .action("OnBubble2", &plot29::OnBubble2)
        .action("OnBubble3", &plot29::OnBubble3)
        .action("SetPN", &plot29::SetPN)
        .action("SetPY", &plot29::SetPY)
        .action("SetHPY", &plot29::SetHPY)
        .action("SetHPN", &plot29::SetHPN)
        .action("SetAPY", &plot29::SetAPY);
}

}  // namespace game
