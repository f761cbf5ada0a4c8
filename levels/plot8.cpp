#include "levels/plot8.h"

#include <utility>

namespace game {

namespace {

constexpr float kIdleFrame = 0.3f;  // each picture of the slime's idle flip-book
constexpr float kPoke = 0.8f;       // one pass of the sword poking the tree
constexpr int kPokes = 3;           // forth, back, forth
constexpr float kJuicing = 3.0f;    // the juice fading in
constexpr float kShakeStep = 0.5f;  // each widening or narrowing of the apple in the juicer
constexpr int kShakeSteps = 6;
constexpr float kSlimeJump = 0.5f;
constexpr float kSlimeLeap = 0.5f;
const rt::Vec3 kRest{0, 0, 0};  // where the brother waits between serves

}  // namespace

int plot8::basinPhase = plot8::EMPTY;

void plot8::start() {
    plotBase::start();
    basinPhase = EMPTY;
    if (!slime) {
        contentError("slime", "not set");
        return;
    }
    // slime1 then slime2, 0.3 s each, for as long as the level runs; each step only measures time.
    rt::Ref<plot8> self(this);
    slimeSequence = sequence(*slime);
    for (const std::string* picture : {&slime1, &slime2}) {
        slimeSequence->append(
            moveLocalZ(*slime, 0.1f, kIdleFrame)->onComplete([self, sprite = *picture] {
                if (self && self->slime) self->setSprite(*self->slime, sprite);
            }));
    }
    slimeSequence->loops(-1);
}

// --- the sword and the apple ---------------------------------------------------------------------

void plot8::OnGetExcalibur() {
    if (isDrawing || !snExcalibur) return;
    isDrawing = true;
    startRoutine(drawExcalibur());
}

plotBase::Routine plot8::drawExcalibur() {
    moveLocalY(*snExcalibur, 230, 1.0f);
    co_await waitSeconds(1.0f);
    hide(snExcalibur);
    // A full bar refuses the card: the sword goes back into its stone for a later tap.
    if (!giveItem(itemExcalibur)) {
        if (snExcalibur) {
            snExcalibur->setLocalPosition({snExcalibur->localPosition().x, 0, 0});
            show(snExcalibur);
        }
        isDrawing = false;
    }
}

void plot8::OnAppleFall() {
    if (!excalibur || !snApple) {
        contentError(excalibur ? "snApple" : "excalibur", "not set");
        return;
    }
    startRoutine(appleFall());
}

plotBase::Routine plot8::appleFall() {
    show(excalibur);
    moveLocal(*excalibur, {-63, -22, 0}, kPoke)->loops(kPokes, rt::LoopType::Yoyo);
    co_await waitSeconds(kPoke * kPokes);
    hide(excalibur);
    putBack(itemExcalibur);
    if (!snApple) co_return;
    moveLocalY(*snApple, -300, 1.5f)->ease(rt::Ease::InCubic);
    co_await waitSeconds(1.5f);
    if (!snApple) co_return;
    jumpLocal(*snApple, {30, -300, 0}, 15, 1, 0.5f);
    co_await waitSeconds(0.5f);
    isAppleFall = true;
}

void plot8::OnGetApple() {
    if (!isAppleFall) return;
    // A full bar refuses the card (it shakes): the apple stays on the ground for a later tap.
    if (giveItem(itemApple)) hide(snApple);
}

// --- the juicer ----------------------------------------------------------------------------------

void plot8::OnPutApple() {
    reportStep("OnPutApple");
    hide(inner);
    show(innerApple);
}

void plot8::OnJuicer() {
    if (!shown(innerApple) || !innerJuice) return;
    show(buttonGreen);
    hide(buttonRed);
    show(innerJuice);
    playSound("L4,8ZhaZhiJi", 1);
    fadeImage(*innerJuice, 1, kJuicing);
    // The apple widens and narrows three times; the shaking marks show while it widens.
    rt::Ref<rt::Object> marks = shake;
    rt::Sequence wobble = sequence(*innerApple);
    for (int step = 0; step < kShakeSteps; ++step) {
        const bool widen = step % 2 == 0;
        wobble->appendCallback([marks, widen] {
            if (marks) marks->setActive(widen);
        });
        const rt::Vec3 scale = innerApple->localScale();
        wobble->append(scaleTo(*innerApple, {widen ? 1.1f : 1.0f, scale.y, scale.z}, kShakeStep));
    }
    startRoutine(juicing());
}

plotBase::Routine plot8::juicing() {
    co_await waitSeconds(kJuicing);
    hide(innerApple);
    hide(buttonGreen);
    show(buttonRed);
    isJuiceDone = true;
}

void plot8::OnGetJuicer(std::string name) {
    if (!isJuiceDone) {
        putBack(name);
        return;
    }
    hide(innerJuice);
    show(inner);
    reportStep("OnGetJuicer");
    // The dropped basin has just left the bar, so its filled card always finds a free slot.
    switch (basinPhase) {
        case EMPTY:
            giveItem(basinApple);
            basinPhase = APPLE;
            break;
        case SLIME:
            giveItem(basinSlimeApple);
            basinPhase = SLIMEAPPLE;
            break;
        case SLIMEICE:
            giveItem(basinSlimeAppleIce);
            basinPhase = SLIMEICEAPPLE;
            break;
        default:  // the basin holds juice already: nothing more
            break;
    }
}

// --- the slime and the fridge --------------------------------------------------------------------

void plot8::OnSlimeJump() {
    if (!canJump) return;
    canAttack = false;
    reportStep("OnSlimeJump");
    if (basinPhase == EMPTY) {
        basinPhase = SLIME;
        startRoutine(slimeJumps(snbasinEmpty, snbasinSlime));
    } else if (basinPhase == APPLE) {
        basinPhase = SLIMEAPPLE;
        startRoutine(slimeJumps(snbasinApple, snbasinSlimeApple));
    }
}

// The basin shows under the slime, the slime jumps into it, and the basin then holds it.
plotBase::Routine plot8::slimeJumps(rt::Ref<rt::Object> before, rt::Ref<rt::Object> filled) {
    show(before);
    if (slime) jumpLocal(*slime, {60, -260, 0}, 50, 1, kSlimeJump);
    co_await waitSeconds(kSlimeJump);
    hide(before);
    hide(slime);
    hide(jumpMask);
    show(filled);
}

void plot8::OnPut() {
    show(close1);
    show(close2);
    hide(open1);
    hide(open2);
    switch (basinPhase) {
        case EMPTY:
            show(snBasinEmpty);
            break;
        case APPLE:
            show(snBasinApple);
            break;
        case SLIME:
            reportStep("OnPut");
            show(snBasinSlimeice);
            basinPhase = SLIMEICE;
            break;
        case SLIMEAPPLE:
            reportStep("OnPut");
            show(snBasinSlimeAppleice);
            basinPhase = SLIMEICEAPPLE;
            break;
        default:  // chilled already: the doors only close
            break;
    }
}

// --- the brother and the slime -------------------------------------------------------------------

void plot8::OnAttack() {
    if (!canAttack) {
        putBack(itemExcalibur);
        return;
    }
    canJump = false;
    startRoutine(Attack());
}

// Ending 12 is unlocked at once and judged 3 s later; the blocker stays up in between, so that
// no serve can be judged meanwhile.
plotBase::Routine plot8::Attack() {
    show(aniMask);
    unlockEnding(12);
    hide(bro);
    show(ready);
    co_await waitSeconds(1.5f);
    hide(ready);
    show(attack);
    playSound("拔剑挥舞", 2);
    slimeSequence.timeScale(0);
    if (slime) {
        setSprite(*slime, slimeAttacked);
        setNativeSize(*slime);
    }
    co_await waitSeconds(0.5f);
    show(ready);
    hide(attack);
    slimeSequence.restart();
    slimeSequence.timeScale(1);
    co_await waitSeconds(0.5f);
    slimeSequence.timeScale(0);
    if (slime) {
        setSprite(*slime, slimeAttack);
        moveLocal(*slime, {30, -90, 0}, 0.5f);
    }
    co_await waitSeconds(0.5f);
    playSound("弟弟受伤", 2);
    hide(ready);
    show(attacked);
    judge(0);
    hide(aniMask);
}

// --- the feed ending -----------------------------------------------------------------------------

void plot8::endAni(int score, std::string, std::string itemName) {
    serveFood(itemName, toPosion, kRest, tablefood, [this, score] { react(score); });
}

void plot8::react(int score) {
    switch (score) {
        case 2:
            slimeLeaps(slimeGreen, snGreen, sisslime2);
            break;
        case 3:
            playSound("0HaoChi", 1);
            hide(fan);
            show(ok);
            break;
        case 0:
            slimeLeaps(slimeBlue, snBlue, sisslime1);
            break;
        default:
            hide(fan);
            playSound("0BuHaoChi", 1);
            show(no);
            break;
    }
    if (score == 0 || score == 2) unlockEnding(13);
    if (score == 1) unlockEnding(14);
    judge(score);
    hide(aniMask);
}

// The slime leaps from the basin on the table onto sis, who is furious. The leap goes on after
// the judgement and ends well before the end screen.
void plot8::slimeLeaps(const rt::Ref<rt::Object>& leaper, const rt::Ref<rt::Object>& leftBasin,
                       const rt::Ref<rt::Object>& hitPose) {
    show(leaper);
    hide(tablefood);
    show(leftBasin);
    if (!leaper) return;
    rt::Ref<plot8> self(this);
    moveLocal(*leaper, slimeToPosion, kSlimeLeap)->onComplete([self, leaper, hitPose] {
        if (!self) return;
        hide(self->fan);
        self->playSound("L3,8,10ShengQi", 1);
        show(hitPose);
        hide(leaper);
    });
}

void plot8::describe(rt::TypeBuilder<plot8>& t) {
    t.field("fan", &plot8::fan)
        .field("ok", &plot8::ok)
        .field("no", &plot8::no)
        .field("sisslime1", &plot8::sisslime1)
        .field("sisslime2", &plot8::sisslime2)
        .field("slime", &plot8::slime)
        .field("slime1", &plot8::slime1)
        .field("slime2", &plot8::slime2)
        .field("slimeAttacked", &plot8::slimeAttacked)
        .field("slimeAttack", &plot8::slimeAttack)
        .field("jumpMask", &plot8::jumpMask)
        .field("snbasinEmpty", &plot8::snbasinEmpty)
        .field("snbasinApple", &plot8::snbasinApple)
        .field("snbasinSlime", &plot8::snbasinSlime)
        .field("snbasinSlimeApple", &plot8::snbasinSlimeApple)
        .field("open1", &plot8::open1)
        .field("open2", &plot8::open2)
        .field("close1", &plot8::close1)
        .field("close2", &plot8::close2)
        .field("snBasinEmpty", &plot8::snBasinEmpty)
        .field("snBasinApple", &plot8::snBasinApple)
        .field("snBasinSlimeice", &plot8::snBasinSlimeice)
        .field("snBasinSlimeAppleice", &plot8::snBasinSlimeAppleice)
        .field("bro", &plot8::bro)
        .field("ready", &plot8::ready)
        .field("attack", &plot8::attack)
        .field("attacked", &plot8::attacked)
        .field("buttonRed", &plot8::buttonRed)
        .field("buttonGreen", &plot8::buttonGreen)
        .field("inner", &plot8::inner)
        .field("innerApple", &plot8::innerApple)
        .field("innerJuice", &plot8::innerJuice)
        .field("shake", &plot8::shake)
        .field("snExcalibur", &plot8::snExcalibur)
        .field("excalibur", &plot8::excalibur)
        .field("snApple", &plot8::snApple)
        .field("itemExcalibur", &plot8::itemExcalibur)
        .field("itemApple", &plot8::itemApple)
        .field("basinApple", &plot8::basinApple)
        .field("basinSlimeApple", &plot8::basinSlimeApple)
        .field("basinSlimeAppleIce", &plot8::basinSlimeAppleIce)
        .field("slimeBlue", &plot8::slimeBlue)
        .field("slimeGreen", &plot8::slimeGreen)
        .field("snBlue", &plot8::snBlue)
        .field("snGreen", &plot8::snGreen)
        .field("slimeToPosion", &plot8::slimeToPosion)
        .action("OnGetExcalibur", &plot8::OnGetExcalibur)
        .action("OnAppleFall", &plot8::OnAppleFall)
        .action("OnGetApple", &plot8::OnGetApple)
        .action("OnPutApple", &plot8::OnPutApple)
        .action("OnJuicer", &plot8::OnJuicer)
        .action("OnGetJuicer", &plot8::OnGetJuicer)
        .action("OnSlimeJump", &plot8::OnSlimeJump)
        .action("OnPut", &plot8::OnPut)
        .action("OnAttack", &plot8::OnAttack)
        .action("endAni", &plot8::endAni);
}

}  // namespace game
