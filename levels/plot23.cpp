#include "levels/plot23.h"

#include <utility>

namespace game {

namespace {

const std::string kEarthworm = "itemEarthworm";
const std::string kBeast = "itemAni1";
const rt::Vec3 kRest{0, -200, 0};               // where the serving brother waits
const rt::Vec3 kLeapEnd{0, -400, 0};            // where the leaping fish falls back in
const rt::Vec3 kLeapStart{360, -460, 0};        // where a leap starts from
const rt::Vec3 kThrust{-129, -4, 0};            // where the fork's thrust ends
constexpr float kSwimLeft = 0;                  // the swimming fish's turning points (local x)
constexpr float kSwimRight = 280;
constexpr float kSwim = 3;                      // one way of its swim
constexpr float kLeap = 2;
constexpr float kLeapPower = 175;
constexpr float kSplash = 0.6f;

}  // namespace

// The skeleton's lookups, then the fish's endless swim: to the left, turned round, back to the
// right, turned again. Its parents are not turned, so its local turn is its world turn.
void plot23::start() {
    plotBase::start();
    rt::Ref<rt::Object> fish = moveFish;
    fishSequence = loopingSequence(*moveFish);
    fishSequence->append(moveLocalX(*moveFish, kSwimLeft, kSwim)->onComplete([fish] {
        if (fish) fish->setLocalEulerAngles({0, 180, 0});
    }));
    fishSequence->append(moveLocalX(*moveFish, kSwimRight, kSwim)->onComplete([fish] {
        if (fish) fish->setLocalEulerAngles({0, 0, 0});
    }));
}

std::vector<plotBase::Diner> plot23::dinerTable() {
    return {makeDiner("sisMount", sisPosition, endSis, "endSis", sisNormal, sisOk, sisNo, "0HaoChi",
                      "0BuHaoChi"),
            makeDiner("redMount", redPosition, endRed, "endRed", redNormal, redOk, redNo,
                      "小红好吃", "小红叹气")};
}

// --- the beast -----------------------------------------------------------------------------------

void plot23::OnAttack() {
    m_attack = act(Attack());
}

// The strike shows no blocker: the beast can still be tapped (and hiss) until it lands.
plotBase::Routine plot23::Attack() {
    playSound("拔剑挥舞", 2);
    show(runtuBg1);
    hide(broNormal);
    show(broAttack);
    show(light1);
    show(light2);
    show(light3);
    co_await finished(scaleTo(*light1, {1, 1, 1}, 0.1f));

    rotateLocal(*light2, {0, 0, -58}, 0.6f);
    co_await finished(rotateLocal(*light3, {0, 0, -70}, 0.6f));

    hide(light1);
    hide(light2);
    hide(light3);
    show(runtuBg2);
    show(runtuShadow);
    show(moon);
    fadeImage(*moon, 1, 0.8f);
    co_await finished(moveLocalY(*moon, 80, 0.8f));

    co_await finished(rotateLocal(*hand, {0, 0, -50}, 0.3f));

    rt::Tween swing = rotateLocal(*hand, {0, 0, 30}, 0.3f);
    hideChild(hand, 0, "hand");
    showChild(broAttack, 2, "broAttack");
    if (rt::Object* thrust = childOf(broAttack, 2, "broAttack")) moveLocal(*thrust, kThrust, 0.2f);
    co_await finished(swing);

    hide(watermelon1);
    show(watermelon2);
    hide(aniNromal);
    show(aniFaint);
    hide(runtuBg1);
    hide(runtuBg2);
    show(broNormal);
    hide(broAttack);
    aniAlive = false;
    m_attack = 0;
    reportStep("OnAttack");
}

void plot23::OnScared() {
    if (!aniAlive) return;
    act(Scared());
}

// The hiss, then ending 43 and the brother's fright; judged 0.8 s in, under the blocker until the
// texts are gone. A strike still under way is cut short: the beast is awake and hissing, so the
// strike never lands.
plotBase::Routine plot23::Scared() {
    stopAction(m_attack);
    m_attack = 0;
    Blocker blocker = blockInput();
    playSound("野兽嘶嘶声", 2);
    hide(aniNromal);
    show(aniThreaten);
    show(text1);
    co_await waitSeconds(0.5f);

    unlockEnding(43);
    playSound("弟弟受伤", 2);
    hide(broNormal);
    show(broScard);
    show(bg);
    show(text2);
    show(text3);
    fadeImage(*text2, 1, 0.3f);
    co_await finished(fadeImage(*text3, 1, 0.3f));

    fadeImage(*text2, 0, 1);
    scaleTo(*text2, {1.5f, 1.5f, 1.5f}, 1);
    judge(0);
    co_await waitSeconds(1);
    hide(text2);
}

void plot23::OnAniDig() {
    // The beast digs out one earthworm a play; dropped on the soil again it just comes back.
    if (isDig) {
        putBack(kBeast);
        return;
    }
    act(AniDig());
}

plotBase::Routine plot23::AniDig() {
    isDig = true;
    show(aniDig);
    co_await waitSeconds(1);
    hide(aniDig);
    putBack(kBeast);
    // The bar holds at most two items in this level: the card always finds room.
    handOut(kEarthworm, {});
    reportStep("OnAniDig");
}

// --- the pond ------------------------------------------------------------------------------------

void plot23::OnFishJump() {
    if (getFish || isFishJump) {
        putBack(kEarthworm);
        return;
    }
    act(FishJump());
}

// The fish leaps for the earthworm in 2 s and can be caught in the air. A fish that falls back in
// uncaught leaves the earthworm, so that the one earthworm of the play can lure it again.
plotBase::Routine plot23::FishJump() {
    isFishJump = true;
    show(fish1);
    rotateLocal(*fish1, {0, 0, 45}, kLeap);
    co_await finished(
        jumpLocal(*fish1, kLeapEnd, kLeapPower, 1, kLeap)->ease(rt::Ease::Linear));
    hide(fish1);
    fish1->setLocalEulerAngles({0, 0, -45});
    fish1->setLocalPosition(kLeapStart);
    isFishJump = false;
    if (!getFish) putBack(kEarthworm);
    playFlipBookOnce(spray, "spray");
    show(spray);
    co_await waitSeconds(kSplash);
    hide(spray);
}

void plot23::OnGetFish() {
    // Bound to the leaping fish: caught once, the fish leaps no more.
    if (getFish || levelOver()) return;
    getFish = true;
    hide(fish1);
    handOut("itemFish", {});
    reportStep("OnGetFish");
}

// --- the house -----------------------------------------------------------------------------------

void plot23::OnFishCook() {
    act(FishCook());
}

plotBase::Routine plot23::FishCook() {
    playSound("L3,5ZhuFan", 1);
    hide(snCasserole);
    show(cook1);
    show(cook2);
    fadeImage(*cook1, 0, 1);
    co_await finished(fadeImage(*cook2, 1, 1));
    hide(cook1);
    hide(cook2);
    handOut("itemCasseroleFish", {});
    reportStep("OnFishCook");
}

void plot23::OnOpenWindow() {
    playSound("关开窗", 1);
}

void plot23::OnGetStick() {
    reportStep("OnGetStick");
}

// --- the endings ---------------------------------------------------------------------------------

void plot23::OnNoCook() {
    if (levelOver()) return;
    hide(sisNormal);
    hide(sisOk);
    hide(sisNo);
    show(sisNo2);
    hide(redNormal);
    hide(redOk);
    hide(redNo);
    show(redNo2);
    unlockEnding(44);
    judge(0);
}

void plot23::endAni(int score, std::string name, std::string itemName) {
    // An unknown spot is a content error before anything shows: the blocker never stays on.
    if (const Diner* diner = findDiner(name)) act(serve(*diner, score, std::move(itemName), kRest));
}

void plot23::describe(rt::TypeBuilder<plot23>& t) {
    t.field("runtuBg1", &plot23::runtuBg1)
        .field("runtuBg2", &plot23::runtuBg2)
        .field("runtuShadow", &plot23::runtuShadow)
        .field("moon", &plot23::moon)
        .field("light1", &plot23::light1)
        .field("light2", &plot23::light2)
        .field("light3", &plot23::light3)
        .field("hand", &plot23::hand)
        .field("broAttack", &plot23::broAttack)
        .field("watermelon1", &plot23::watermelon1)
        .field("watermelon2", &plot23::watermelon2)
        .field("text1", &plot23::text1)
        .field("text2", &plot23::text2)
        .field("text3", &plot23::text3)
        .field("bg", &plot23::bg)
        .field("broNormal", &plot23::broNormal)
        .field("broScard", &plot23::broScard)
        .field("aniNromal", &plot23::aniNromal)
        .field("aniThreaten", &plot23::aniThreaten)
        .field("aniFaint", &plot23::aniFaint)
        .field("aniDig", &plot23::aniDig)
        .field("moveFish", &plot23::moveFish)
        .field("fish1", &plot23::fish1)
        .field("spray", &plot23::spray)
        .field("snCasserole", &plot23::snCasserole)
        .field("cook1", &plot23::cook1)
        .field("cook2", &plot23::cook2)
        .field("sisNormal", &plot23::sisNormal)
        .field("sisOk", &plot23::sisOk)
        .field("sisNo", &plot23::sisNo)
        .field("sisNo2", &plot23::sisNo2)
        .field("redNormal", &plot23::redNormal)
        .field("redOk", &plot23::redOk)
        .field("redNo", &plot23::redNo)
        .field("redNo2", &plot23::redNo2)
        .field("endSis", &plot23::endSis)
        .field("endRed", &plot23::endRed)
        .field("sisPosition", &plot23::sisPosition)
        .field("redPosition", &plot23::redPosition)
        .optional("aniAlive", &plot23::aniAlive)
        .optional("getFish", &plot23::getFish)
        .optional("isFishJump", &plot23::isFishJump)
        .optional("isDig", &plot23::isDig)
        .action("OnAttack", &plot23::OnAttack)
        .action("OnScared", &plot23::OnScared)
        .action("OnAniDig", &plot23::OnAniDig)
        .action("OnNoCook", &plot23::OnNoCook)
        .action("OnFishJump", &plot23::OnFishJump)
        .action("OnGetFish", &plot23::OnGetFish)
        .action("OnFishCook", &plot23::OnFishCook)
        .action("OnOpenWindow", &plot23::OnOpenWindow)
        .action("OnGetStick", &plot23::OnGetStick)
        .action("endAni", &plot23::endAni);
}

}  // namespace game
