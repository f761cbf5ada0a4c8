#include "levels/plot6.h"

#include <algorithm>
#include <utility>

namespace game {

namespace {

constexpr float kChannel = 10;  // each TV channel's time on screen
constexpr float kWalk = 5;      // the zombie walk to the monster
constexpr float kDrink = 18;    // how far one drink lowers the cola
const rt::Vec3 kWalkTo{150, -132, 0};
const rt::Vec3 kCornStart{-10, 185, 0};  // where a flung cob leaves, under the monster

}  // namespace

// Only the item bar is looked up: the level reports no hint step and has no input blocker.
void plot6::start() {
    findItemMount();
    playSound("岳岚笙笑声", 1);
    // Each step only measures a channel's time; its end switches to the next channel.
    rt::Ref<plot6> self(this);
    tvSequence = sequence(*TV);
    tvSequence->appendInterval(kChannel)
        ->appendCallback([self] {
            if (self) self->switchChannel(self->tv2, "哥斯拉");
        })
        ->appendInterval(kChannel)
        ->appendCallback([self] {
            if (self) self->switchChannel(self->tv3, "新闻联播短");
        })
        ->appendInterval(kChannel)
        ->appendCallback([self] {
            if (self) self->switchChannel(self->tv1, "岳岚笙笑声");
        })
        ->loops(-1);
}

void plot6::switchChannel(const std::string& sprite, const std::string& sound) {
    setSprite(*TV, sprite);
    setNativeSize(*TV);
    playSound(sound, 1);
}

// --- the brother and the corn monster ------------------------------------------------------------

void plot6::OnZombies() {
    // The mask shows from the first walk on and covers the brother; a call that gets past it
    // (another caller) finds it shown and changes nothing.
    if (shown(mask)) return;
    playSound("弟弟僵尸开始行走", 3);
    show(mask);
    if (shown(broStayHead)) show(broWalkHead);
    hide(broStay);
    show(broWalk);
    act(fight());
    shoot();
}

// The walk to the monster; there, unless the cobs felled him on the way: 1.5 s of attack, the
// monster falls, and 2.5 s later he stands again with its corn.
plotBase::Routine plot6::fight() {
    co_await finished(moveLocal(*broWalk, kWalkTo, kWalk));
    if (!shown(broWalk)) co_return;
    broAttack->setLocalPosition(broWalk->localPosition());
    hide(broWalk);
    show(broAttack);
    co_await waitSeconds(1.5f);
    hide(cornMon);
    show(cornMonDead);
    co_await waitSeconds(2.5f);
    handOut(itemCorn, monsterCorn);
    broStay->setLocalPosition(broAttack->localPosition());
    hide(broAttack);
    show(broStay);
}

void plot6::shoot() {
    act(fling());
}

// The ladle swings up and back, and flings a cob at the top of its swing.
plotBase::Routine plot6::fling() {
    co_await finished(rotateLocal(*ladle, {0, 0, 45}, 0.5f));
    rotateLocal(*ladle, {0, 0, 0}, 0.5f);
    launch();
}

// The ladle's first cob leaves from above the monster and flies left across the yard.
void plot6::launch() {
    if (ladle->childCount() == 0) {
        contentError("ladle", "has no cob left to fling");
        return;
    }
    rt::Object& cob = *ladle->child(0);
    corn = &cob;
    moveUnder(cob, *cornMon, kCornStart);
    cob.setActive(true);
    moveLocalX(cob, -2000, 5)->ease(rt::Ease::Linear);
}

void plot6::OnCornHead() {
    destroyObject(corn);
    corn = nullptr;
    // Once the level is over a cob still in the air changes nothing.
    if (levelOver()) return;
    if (allowShoot) {
        allowShoot = false;
        shoot();
    }
    if (!shown(broWalkHead)) {
        --health;
        playSound("弟弟受伤", 3);
    }
    if (health == 1) show(broWalkSad);
    if (health != 0) return;
    unlockEnding(9);
    hide(broWalk);
    broDie->setLocalPosition(broWalk->localPosition());
    playSound("L6,8,10,DDShiBai", 3);
    show(broDie);
    endAni(0, {}, {});
}

void plot6::OnBroice() {
    if (levelOver()) return;
    unlockEnding(8);
    hide(broStay);
    show(broIce);
    playSound("弟弟受伤", 3);
    judge(0);
}

// --- the kitchen ---------------------------------------------------------------------------------

void plot6::OnPopcorn() {
    shakePosition(*machine, 3, {3, 3, 2}, 10, 90, false, true);
    act(pop());
}

plotBase::Routine plot6::pop() {
    co_await waitSeconds(2.5f);
    handOut(itemPopcorn, machinePopcorn);
}

void plot6::OnDump() {
    act(dump());
}

// The barrel tips into the sink three times while the can in it turns from full to empty.
plotBase::Routine plot6::dump() {
    rt::Object* after = childOf(barrel, 0, "barrel");
    rt::Object* before = childOf(barrel, 1, "barrel");
    if (!after || !before) co_return;
    show(barrel);
    moveLocal(*barrel, {100, 315, 0}, 0.2f)->loops(3, rt::LoopType::Yoyo);
    fadeImage(*before, 0, 1.2f);
    co_await finished(fadeImage(*after, 1, 1.2f));
    hide(barrel);
    handOut(itemBarrel, sinkIroncan);
}

// One y for both bottles: the hand's level at the start of the drink. The desk's cola takes the
// level the hand's sank to, so the two always show the same cola.
void plot6::OnDrinkCola() {
    act(drink());
}

plotBase::Routine plot6::drink() {
    hide(coloDesk);
    hide(normalHand);
    show(coloHand);
    const float level = std::max(coloHandMask->localPosition().y - kDrink, coloMaskFloor);
    co_await finished(moveLocalY(*coloHandMask, level, 2));
    show(coloDesk);
    show(normalHand);
    coloDeskMask->setLocalPosition({0, level, 0});
    hide(coloHand);
}

// --- the living room -----------------------------------------------------------------------------

void plot6::OnTvClose() {
    if (levelOver()) return;
    unlockEnding(7);
    // Frozen for good: no further channel and no channel sound.
    tvSequence->timeScale(-1);
    const rt::Vec3 s = TV->localScale();
    scaleTo(*TV, {s.x, 0, s.z}, 0.5f);
    endAni(1, {}, {});
}

// The one ending spot has no walk: sis's bubble grows in place. Judged first, as the level
// ends at once; a later end (a cob still in the air, a second serve) is ignored.
void plot6::endAni(int score, std::string, std::string) {
    if (levelOver()) return;
    judge(score);
    scaleTo(*mood, {1, 1, 1}, 1);
    rotateLocal(*mood, {0, 0, 0}, 1);
    playSound(score == 3 ? "0HaoChi" : score == 1 ? "L3,8,10ShengQi" : "0BuHaoChi", 1);
    setSprite(*mood, score == 3 ? happy : angry);
}

void plot6::describe(rt::TypeBuilder<plot6>& t) {
    t.field("TV", &plot6::TV)
        .field("tv1", &plot6::tv1)
        .field("tv2", &plot6::tv2)
        .field("tv3", &plot6::tv3)
        .field("barrel", &plot6::barrel)
        .field("itemBarrel", &plot6::itemBarrel)
        .field("machine", &plot6::machine)
        .field("itemPopcorn", &plot6::itemPopcorn)
        .field("broStay", &plot6::broStay)
        .field("broStayHead", &plot6::broStayHead)
        .field("broWalk", &plot6::broWalk)
        .field("broWalkHead", &plot6::broWalkHead)
        .field("broWalkSad", &plot6::broWalkSad)
        .field("broAttack", &plot6::broAttack)
        .field("broDie", &plot6::broDie)
        .field("broIce", &plot6::broIce)
        .field("cornMon", &plot6::cornMon)
        .field("cornMonDead", &plot6::cornMonDead)
        .field("ladle", &plot6::ladle)
        .field("itemCorn", &plot6::itemCorn)
        .field("mask", &plot6::mask)
        .field("coloDesk", &plot6::coloDesk)
        .field("coloDeskMask", &plot6::coloDeskMask)
        .field("coloHand", &plot6::coloHand)
        .field("coloHandMask", &plot6::coloHandMask)
        .field("normalHand", &plot6::normalHand)
        .field("coloMaskFloor", &plot6::coloMaskFloor)
        .field("mood", &plot6::mood)
        .field("happy", &plot6::happy)
        .field("angry", &plot6::angry)
        .field("sinkIroncan", &plot6::sinkIroncan)
        .field("monsterCorn", &plot6::monsterCorn)
        .field("machinePopcorn", &plot6::machinePopcorn)
        .optional("health", &plot6::health)
        .optional("allowShoot", &plot6::allowShoot)
        .action("OnZombies", &plot6::OnZombies)
        .action("OnCornHead", &plot6::OnCornHead)
        .action("OnPopcorn", &plot6::OnPopcorn)
        .action("OnDump", &plot6::OnDump)
        .action("OnDrinkCola", &plot6::OnDrinkCola)
        .action("OnBroice", &plot6::OnBroice)
        .action("OnTvClose", &plot6::OnTvClose)
        .action("endAni", &plot6::endAni)
        .action("shoot", &plot6::shoot);
}

}  // namespace game
