#include "levels/plot8.h"

#include <utility>
#include <vector>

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

std::vector<plotBase::Diner> plot8::dinerTable() {
    return {{"", toPosion, tablefood, "tablefood", {fan}, ok, no}};
}

void plot8::start() {
    plotBase::start();
    basinPhase = EMPTY;
    // slime1 then slime2, 0.3 s each, for as long as the level runs; each step only measures time.
    rt::Ref<plot8> self(this);
    slimeSequence = loopingSequence(*slime);
    for (const std::string* picture : {&slime1, &slime2}) {
        slimeSequence->append(
            moveLocalZ(*slime, 0.1f, kIdleFrame)->onComplete([self, sprite = *picture] {
                if (self && self->slime) self->setSprite(*self->slime, sprite);
            }));
    }
}

// --- the sword and the apple ---------------------------------------------------------------------

void plot8::OnGetExcalibur() {
    if (isDrawing) return;
    isDrawing = true;
    act(drawExcalibur());
}

plotBase::Routine plot8::drawExcalibur() {
    co_await finished(moveLocalY(*snExcalibur, 230, 1.0f));
    hide(snExcalibur);
    if (giveItem(itemExcalibur)) co_return;
    // A full bar refuses the card: the sword goes back into its stone for a later tap.
    snExcalibur->setLocalPosition({snExcalibur->localPosition().x, 0, 0});
    show(snExcalibur);
    isDrawing = false;
}

void plot8::OnAppleFall() {
    // The sword comes back after its pokes: its slot is kept meanwhile.
    holdSlot();
    act(appleFall());
}

plotBase::Routine plot8::appleFall() {
    show(excalibur);
    co_await finished(
        moveLocal(*excalibur, {-63, -22, 0}, kPoke)->loops(kPokes, rt::LoopType::Yoyo));
    hide(excalibur);
    putBack(itemExcalibur);
    co_await finished(moveLocalY(*snApple, -300, 1.5f)->ease(rt::Ease::InCubic));
    co_await finished(jumpLocal(*snApple, {30, -300, 0}, 15, 1, 0.5f));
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
    if (!shown(innerApple)) return;
    act(juicing());
}

// The juice fades in for 3 s while the apple widens and narrows three times, the shaking marks
// shown while it widens; a second tap meanwhile runs a second juicing beside the first.
plotBase::Routine plot8::juicing() {
    show(buttonGreen);
    hide(buttonRed);
    show(innerJuice);
    playSound("L4,8ZhaZhiJi", 1);
    rt::Tween juice = fadeImage(*innerJuice, 1, kJuicing);
    rt::Ref<rt::Object> marks = shake;
    rt::Sequence wobble = sequence(*innerApple);
    for (int step = 0; step < kShakeSteps; ++step) {
        const bool widen = step % 2 == 0;
        wobble->appendCallback([marks, widen] {
            if (marks) marks->setActive(widen);
        });
        wobble->append(scaleX(*innerApple, widen ? 1.1f : 1.0f, kShakeStep));
    }
    co_await finished(juice);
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
    // The dropped basin has just left the bar, which never holds more than the sword, the apple
    // and the basin: the filled basin's card always finds a slot.
    switch (basinPhase) {
        case EMPTY:
            fillBasin(basinApple, APPLE);
            break;
        case SLIME:
            fillBasin(basinSlimeApple, SLIMEAPPLE);
            break;
        case SLIMEICE:
            fillBasin(basinSlimeAppleIce, SLIMEICEAPPLE);
            break;
        default:  // the basin holds juice already: nothing more
            break;
    }
}

void plot8::fillBasin(const std::string& basin, int phase) {
    if (giveItem(basin))
        basinPhase = phase;
    else
        contentError("basinPhase", "the juiced basin '" + basin + "' found no slot and is lost");
}

// --- the slime and the fridge --------------------------------------------------------------------

void plot8::OnSlimeJump() {
    if (!canJump) return;
    canAttack = false;
    reportStep("OnSlimeJump");
    if (basinPhase == EMPTY) {
        basinPhase = SLIME;
        act(slimeJumps(snbasinEmpty, snbasinSlime));
    } else if (basinPhase == APPLE) {
        basinPhase = SLIMEAPPLE;
        act(slimeJumps(snbasinApple, snbasinSlimeApple));
    }
}

// The basin shows under the slime, the slime jumps into it, and the basin then holds it.
plotBase::Routine plot8::slimeJumps(rt::Ref<rt::Object> before, rt::Ref<rt::Object> filled) {
    show(before);
    co_await finished(jumpLocal(*slime, {60, -260, 0}, 50, 1, kSlimeJump));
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
    act(Attack());
}

// Ending 12 is unlocked at once and judged 3 s later; the blocker stays up in between, so that
// nothing else can be done meanwhile.
plotBase::Routine plot8::Attack() {
    Blocker blocker = blockInput();
    unlockEnding(12);
    hide(bro);
    show(ready);
    co_await waitSeconds(1.5f);
    hide(ready);
    show(attack);
    playSound("拔剑挥舞", 2);
    setLooping(slimeSequence, false);
    setSprite(*slime, slimeAttacked);
    setNativeSize(*slime);
    co_await waitSeconds(0.5f);
    show(ready);
    hide(attack);
    restartLooping(slimeSequence);
    co_await waitSeconds(0.5f);
    setLooping(slimeSequence, false);
    setSprite(*slime, slimeAttack);
    co_await finished(moveLocal(*slime, {30, -90, 0}, 0.5f));
    playSound("弟弟受伤", 2);
    hide(ready);
    show(attacked);
    judge(0);
}

// --- the feed ending -----------------------------------------------------------------------------

void plot8::endAni(int score, std::string name, std::string itemName) {
    const Diner* diner = findDiner(name);
    if (!diner || foodIndex(itemName) < 0) return;
    act(feed(*diner, score, std::move(itemName)));
}

// The brother carries the basin over; sis reacts and the level is judged at once. A live slime
// leaps from the basin on the table onto her, and lands after the judgement, well before the end
// screen.
plotBase::Routine plot8::feed(Diner diner, int score, std::string itemName) {
    const bool leaps = score == 0 || score == 2;
    const rt::Ref<rt::Object> leaper = score == 2 ? slimeGreen : slimeBlue;
    rt::Tween leap;
    {
        Blocker blocker = blockInput();
        co_await walkToServe(diner, itemName, kRest);
        if (leaps) {
            show(leaper);
            hide(tablefood);
            show(score == 2 ? snGreen : snBlue);
            leap = moveLocal(*leaper, slimeToPosion, kSlimeLeap);
        } else {
            react(diner, score);
        }
        if (leaps) unlockEnding(13);
        if (score == 1) unlockEnding(14);
        judge(score);
    }
    if (!leaps) co_return;
    co_await finished(leap);
    hide(fan);
    playSound("L3,8,10ShengQi", 1);
    show(score == 2 ? sisslime2 : sisslime1);
    hide(leaper);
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
