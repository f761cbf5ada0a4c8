#include "levels/plot17.h"

#include <optional>
#include <utility>

namespace game {

namespace {

const std::string kSword = "itemExcalibur";
const std::string kConsole = "itemSwitch";
const std::string kMelon = "itemWatermelons";
const rt::Vec3 kBroRest{0, -200, 0};
const rt::Vec3 kCryFlies{220, -300, 0};
constexpr float kFlip = 0.1f;  // one frame of the turning chicken
constexpr float kCut = 0.6f;   // the sword through a watermelon

}  // namespace

// The lookups of the skeleton and the turning chicken's flip-book: two steps of 0.1 s that only
// measure time, each showing one child of `cchange` and hiding the other. It runs for good and is
// seen only while `cchange` shows.
void plot17::start() {
    plotBase::start();
    chickenSequence = loopingSequence(*cchange);
    rt::Ref<plot17> self(this);
    for (int frame : {0, 1})
        chickenSequence->append(moveLocalZ(*cchange, 0.05f, kFlip)->onComplete([self, frame] {
            if (!self || self->tornDown()) return;
            self->showChild(self->cchange, frame, "cchange");
            self->hideChild(self->cchange, 1 - frame, "cchange");
        }));
}

std::vector<plotBase::Diner> plot17::dinerTable() {
    Diner red;
    red.spot = "redMount";
    red.stop = redPosion;
    red.table = endRed;
    red.tableField = "endRed";
    red.idle = {rednormal, redplay, redeye};
    red.pleased = redok;
    red.displeased = redno;
    Diner sis;
    sis.spot = "sisMount";
    sis.stop = sisosion;
    sis.table = endSis;
    sis.tableField = "endSis";
    sis.idle = {sisnormal, sisplay, siseye};
    sis.pleased = sisok;
    sis.displeased = sisno;
    return {red, sis};
}

// --- the chicken ---------------------------------------------------------------------------------

// One chicken action at a time, and only on the chicken it is meant for: an action that arrives
// while another runs, or when the chicken is not in the state it needs, gives back the item that
// was dropped and changes nothing.
bool plot17::takeChicken(const std::string& item, const rt::Ref<rt::Object>& needShown) {
    if (!canDo || !shown(needShown)) {
        putBack(item);
        return false;
    }
    canDo = false;
    return true;
}

void plot17::OnBroAttack() {
    if (shown(cnormal))
        OnAttackC();
    else
        OnAttackFatC();
}

void plot17::OnAttackC() {
    if (!takeChicken(kSword, cnormal)) return;
    // The sword comes back at the end: keep its slot from the consoles handed out meanwhile.
    holdSlot();
    act(AttackC());
}

plotBase::Routine plot17::AttackC() {
    // The second strike unlocks ending 32 before it judges: the blocker holds from the strike to
    // its judgement, so that no serve can win the play in between with that ending stored.
    std::optional<Blocker> blocker;
    if (attackChickenNum >= 1) blocker.emplace(*this);
    hide(bronormal);
    show(browait);
    co_await waitSeconds(0.5f);
    hide(cnormal);
    show(jump);
    playClip(jump, "chickenJump", "jump");
    co_await waitSeconds(1.42f);
    hide(browait);
    show(broattack);
    playSound("拔剑挥舞", 2);
    co_await waitSeconds(0.22f);
    hide(broattack);
    show(browait);
    co_await waitSeconds(0.8f);
    hide(jump);
    show(cnormal);
    ++attackChickenNum;
    if (attackChickenNum < 2) {
        hide(browait);
        show(bronormal);
        putBack(kSword);
        canDo = true;
        co_return;
    }
    // The second strike: the chicken grows big; `canDo` stays taken.
    playSound("弟弟受伤", 2);
    unlockEnding(32);
    hide(cnormal);
    hide(browait);
    show(brosweat);
    show(big);
    co_await waitSeconds(1.5f);
    hide(big);
    show(big2);
    blocker.reset();
    judge(0);
}

void plot17::OnAttackFatC() {
    if (!takeChicken(kSword, fat)) return;
    act(AttackFatC());
}

// The sword flies off with the chicken: it is not given back.
plotBase::Routine plot17::AttackFatC() {
    hide(bronormal);
    show(browait);
    hide(fat);
    show(fatJump);
    co_await waitSeconds(1.2f);
    hide(browait);
    playSound("拔剑挥舞", 2);
    show(broattack);
    hide(fatJump);
    show(cry);
    co_await waitSeconds(0.3f);
    rotateLocal(*cry, {0, 0, -90}, 0.5f);
    jumpLocal(*cry, kCryFlies, 100, 1, 0.5f);
    hide(broattack);
    show(bronormal);
    canDo = true;
    reportStep("OnAttackFatC");
}

void plot17::OnCEat() {
    // The fat chicken flies off with the sword: it eats only once the first watermelon is cut, so
    // that three pieces are out by then and two are left for the diners whatever it took. Fed a
    // piece of the second watermelon before, it would leave one piece and a watermelon nothing
    // can cut any more.
    if (shown(snw)) {
        putBack(kMelon);
        return;
    }
    if (!takeChicken(kMelon, cnormal)) return;
    act(CEat());
}

plotBase::Routine plot17::CEat() {
    hide(cnormal);
    show(eat);
    co_await waitSeconds(1);
    hide(eat);
    show(cnormal);
    co_await waitSeconds(1);
    co_await waitSeconds(1);
    hide(cnormal);
    show(cchange);
    co_await waitSeconds(2);
    hide(cchange);
    show(fat);
    canDo = true;
}

void plot17::OnWushuS() {
    if (!takeChicken(kConsole, cnormal)) return;
    act(Wushu(false));
}

void plot17::OnWushuW() {
    if (!takeChicken(kConsole, cnormal)) return;
    act(Wushu(true));
}

plotBase::Routine plot17::Wushu(bool second) {
    const rt::Ref<rt::Object> routine = second ? wushuW : wushuS;
    hide(ceye);
    show(ceyen);
    hide(cnormal);
    show(routine);
    playClip(routine, "chickenWushu", second ? "wushuW" : "wushuS");
    co_await waitSeconds(1.48f);
    hide(routine);
    if (!second) {
        show(afterswitch);
        show(cnormal);
        canDo = true;
        reportStep("OnWushuS");
        co_return;
    }
    // The brother is floored: the play fails, and the chicken stays taken as after the second
    // strike.
    show(broorz);
    hide(bronormal);
    show(afterwm);
    show(cnormal);
    judge(0);
}

// --- the brother and the console -----------------------------------------------------------------

void plot17::OnBroPlay() {
    // A chicken action running would leave the brother in two poses and could decide a second
    // outcome: the console is refused while the chicken is busy.
    if (!canDo) {
        putBack(kConsole);
        return;
    }
    act(BroPlay());
}

// Ending 31 at once, judged 2 s later; the blocker holds until the judgement so that nothing else
// can decide the play meanwhile. The failure screen turns the tint off again.
plotBase::Routine plot17::BroPlay() {
    unlockEnding(31);
    std::optional<Blocker> blocker;
    blocker.emplace(*this);
    hide(bronormal);
    show(broplay);
    tintScreen(true);
    co_await waitSeconds(2);
    playSound("L6,8,10,DDShiBai", 2);
    blocker.reset();
    judge(0);
    show(broshock);
}

// The console goes straight into the bar; a full bar keeps it in the diner's hands.
void plot17::takeConsole(const rt::Ref<rt::Object>& playing, const rt::Ref<rt::Object>& normal) {
    if (!shown(playing) || levelOver()) return;
    if (barFull()) {
        shakeBar();
        return;
    }
    hide(playing);
    show(normal);
    putBack(kConsole);
}

void plot17::OnSisGet() {
    takeConsole(sisplay, sisnormal);
}

void plot17::OnRedGet() {
    takeConsole(redplay, rednormal);
}

void plot17::OnPlaySwitch() {
    // Once: a diner already staring, or served, keeps the pose she has.
    if (shown(eyes) || isEnd) return;
    hide(redplay);
    hide(rednormal);
    hide(sisplay);
    hide(sisnormal);
    show(siseye);
    show(redeye);
    show(eyes);
    reportStep("OnPlaySwitch");
}

// --- the watermelons -----------------------------------------------------------------------------

void plot17::OnCutWatermelan() {
    holdSlot();
    act(CutWatermelan(false));
}

void plot17::OnCutWatermelan2() {
    if (shown(iceboxD)) {
        putBack(kSword);
        return;
    }
    holdSlot();
    act(CutWatermelan(true));
}

plotBase::Routine plot17::CutWatermelan(bool second) {
    playSound("拔剑挥舞", 1);
    if (second) show(snw2Mask);
    show(second ? snSword2 : snSword);
    co_await waitSeconds(kCut);
    hide(second ? snSword2 : snSword);
    if (second) hide(snw2Mask);
    hide(second ? snw2 : snw);
    show(second ? w12 : w1);
    show(second ? w22 : w2);
    reportStep(second ? "CutWm2" : "CutWm");
    putBack(kSword);
}

// --- the feed ending -----------------------------------------------------------------------------

void plot17::endAni(int score, std::string name, std::string itemName) {
    // Each spot takes one serving: pleasing one diner twice cannot count for the other.
    if (const Diner* diner = takeFirstServe(name, itemName))
        act(feed(*diner, score, std::move(itemName), diner->spot == "redMount"));
}

// The brother carries the food over; the served diner stops staring, and so does the other one,
// who goes back to sitting.
plotBase::Routine plot17::feed(Diner diner, int score, std::string itemName, bool red) {
    if (foodIndex(itemName) < 0) co_return;
    isEnd = true;
    auto blocked = blockInput();
    co_await walkToServe(diner, itemName, kBroRest);
    for (const rt::Ref<rt::Object>& pose : diner.idle) hide(pose);
    const rt::Ref<rt::Object>& otherEye = red ? siseye : redeye;
    if (shown(otherEye)) {
        hide(otherEye);
        hide(eyes);
        show(red ? sisnormal : rednormal);
    }
    if (score == 3) {
        playSound(red ? "小红好吃" : "0HaoChi", 1);
        show(red ? redok : sisok);
    } else if (score == 2) {
        playSound(red ? "小红叹气" : "0BuHaoChi", 1);
        show(red ? redno : sisno);
    } else {
        playSound(red ? "红子疑惑" : "姐姐疑惑", 1);
        show(red ? redquestion : sisquestion);
    }
    judge(score);
}

void plot17::describe(rt::TypeBuilder<plot17>& t) {
    t.field("bronormal", &plot17::bronormal)
        .field("browait", &plot17::browait)
        .field("broattack", &plot17::broattack)
        .field("broorz", &plot17::broorz)
        .field("brosweat", &plot17::brosweat)
        .field("broplay", &plot17::broplay)
        .field("broshock", &plot17::broshock)
        .field("cnormal", &plot17::cnormal)
        .field("eat", &plot17::eat)
        .field("cchange", &plot17::cchange)
        .field("fat", &plot17::fat)
        .field("fatJump", &plot17::fatJump)
        .field("cry", &plot17::cry)
        .field("jump", &plot17::jump)
        .field("big", &plot17::big)
        .field("big2", &plot17::big2)
        .field("wushuS", &plot17::wushuS)
        .field("wushuW", &plot17::wushuW)
        .field("ceye", &plot17::ceye)
        .field("ceyen", &plot17::ceyen)
        .field("snw", &plot17::snw)
        .field("snSword", &plot17::snSword)
        .field("w1", &plot17::w1)
        .field("w2", &plot17::w2)
        .field("snw2", &plot17::snw2)
        .field("snw2Mask", &plot17::snw2Mask)
        .field("snSword2", &plot17::snSword2)
        .field("w12", &plot17::w12)
        .field("w22", &plot17::w22)
        .field("iceboxD", &plot17::iceboxD)
        .field("sisnormal", &plot17::sisnormal)
        .field("sisplay", &plot17::sisplay)
        .field("siseye", &plot17::siseye)
        .field("sisquestion", &plot17::sisquestion)
        .field("sisok", &plot17::sisok)
        .field("sisno", &plot17::sisno)
        .field("rednormal", &plot17::rednormal)
        .field("redplay", &plot17::redplay)
        .field("redeye", &plot17::redeye)
        .field("redquestion", &plot17::redquestion)
        .field("redok", &plot17::redok)
        .field("redno", &plot17::redno)
        .field("eyes", &plot17::eyes)
        .field("afterswitch", &plot17::afterswitch)
        .field("afterwm", &plot17::afterwm)
        .optional("switchtable", &plot17::switchtable)
        .field("endRed", &plot17::endRed)
        .field("endSis", &plot17::endSis)
        .field("redPosion", &plot17::redPosion)
        .field("sisosion", &plot17::sisosion)
        .optional("canDo", &plot17::canDo)
        .optional("attackChickenNum", &plot17::attackChickenNum)
        .action("OnBroAttack", &plot17::OnBroAttack)
        .action("OnAttackC", &plot17::OnAttackC)
        .action("OnAttackFatC", &plot17::OnAttackFatC)
        .action("OnCEat", &plot17::OnCEat)
        .action("OnWushuS", &plot17::OnWushuS)
        .action("OnWushuW", &plot17::OnWushuW)
        .action("OnBroPlay", &plot17::OnBroPlay)
        .action("OnSisGet", &plot17::OnSisGet)
        .action("OnRedGet", &plot17::OnRedGet)
        .action("OnPlaySwitch", &plot17::OnPlaySwitch)
        .action("OnCutWatermelan", &plot17::OnCutWatermelan)
        .action("OnCutWatermelan2", &plot17::OnCutWatermelan2)
        .action("endAni", &plot17::endAni);
}

}  // namespace game
