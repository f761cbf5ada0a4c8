#include "levels/plot18.h"

namespace game {

namespace {

const rt::Vec3 kShovelDigs{235, -140, 0};  // the shovel's local place in the bag
constexpr float kDigStroke = 0.5f;         // one stroke: three of them, there, back and there
const rt::Vec3 kAtTheValve{-90, 20, 0};    // where the brother stops to open the valve

}  // namespace

// --- the digging ---------------------------------------------------------------------------------

// A dig started while one runs takes over from it: the first stops where it stands and the shovel
// starts again from its rest, so that only one dig ends and opens the bag.
void plot18::OnExcavate() {
    stopAction(m_dig);
    m_digging.kill();
    m_dig = act(Excavate());
}

plotBase::Routine plot18::Excavate() {
    // Once the bag is open, a later dig opens nothing more: what it showed may be taken already.
    const bool bagClosed = shown(earthBag);
    reportStep("OnExcavate");
    if (!m_shovelRestTaken) {
        m_shovelRest = shovel->localPosition();
        m_shovelRestTaken = true;
    }
    shovel->setLocalPosition(m_shovelRest);
    show(shovel);
    m_digging = moveLocal(*shovel, kShovelDigs, kDigStroke)->loops(3, rt::LoopType::Yoyo);
    co_await finished(m_digging);
    m_dig = 0;
    hide(shovel);
    hide(earthBag);
    if (bagClosed) {
        show(openBag);
        show(Magatama);
    }
}

// Only the card counts: a full bar refuses it (and shakes), and the seeds stay to be taken.
void plot18::OnGetSeed() {
    if (isGet) return;
    if (giveItem("itemMelonSeeds")) isGet = true;
}

// --- black's spell -------------------------------------------------------------------------------

void plot18::OnMethod() {
    act(Method());
}

plotBase::Routine plot18::Method() {
    Blocker blocker = blockInput();
    playSound("施法", 2);
    hide(blackNormal);
    show(blackMethod);
    hide(shadow1);
    hide(shadow2);
    show(shadowani1);
    show(shadowani2);
    co_await waitSeconds(1);
    hide(shadowani1);
    hide(shadowani2);
    show(shadowafter1);
    show(shadowafter2);
    hide(blackMethod);
    show(blackNormal);
    show(blackHold);
    show(SunflowerFront);
    hide(SunflowerBack);
}

// --- the valve and the water ---------------------------------------------------------------------

void plot18::OnC() {
    if (levelOver()) return;
    hide(stop);
    show(start);
    reportStep("OnC");
}

void plot18::OnOpenWater() {
    if (isuse || levelOver()) return;
    isuse = true;
    if (shown(start)) {
        if (shown(water))
            hide(water);
        else
            show(water);
        isuse = false;
        return;
    }
    // `isuse` stays set: the brother is on his way and nothing turns the tap again.
    act(OpenWater());
}

plotBase::Routine plot18::OpenWater() {
    show(broMove);
    co_await finished(moveLocal(*broMove, kAtTheValve, 1));
    unlockEnding(33);
    hide(broMove);
    show(bigWater);
    playSound("弟弟受伤", 2);
    show(broScared);
    judge(0);
}

// --- the success ---------------------------------------------------------------------------------

void plot18::OnSendWater() {
    if (levelOver()) return;
    playSound("0HaoChi", 1);
    hide(sisNormal);
    show(sisHappy);
    show(snCupWater);
    show(bro);
    judge(3);
}

void plot18::describe(rt::TypeBuilder<plot18>& t) {
    t.field("sisNormal", &plot18::sisNormal)
        .field("sisHappy", &plot18::sisHappy)
        .field("blackNormal", &plot18::blackNormal)
        .field("blackMethod", &plot18::blackMethod)
        .field("blackHold", &plot18::blackHold)
        .field("redNormal", &plot18::redNormal)
        .field("redEat", &plot18::redEat)
        .field("bro", &plot18::bro)
        .field("broMove", &plot18::broMove)
        .field("broScared", &plot18::broScared)
        .field("shadow1", &plot18::shadow1)
        .field("shadow2", &plot18::shadow2)
        .field("shadowani1", &plot18::shadowani1)
        .field("shadowani2", &plot18::shadowani2)
        .field("shadowafter1", &plot18::shadowafter1)
        .field("shadowafter2", &plot18::shadowafter2)
        .field("SunflowerFront", &plot18::SunflowerFront)
        .field("SunflowerBack", &plot18::SunflowerBack)
        .field("stop", &plot18::stop)
        .field("start", &plot18::start)
        .field("water", &plot18::water)
        .field("bigWater", &plot18::bigWater)
        .field("shovel", &plot18::shovel)
        .field("earthBag", &plot18::earthBag)
        .field("openBag", &plot18::openBag)
        .field("Magatama", &plot18::Magatama)
        .field("snCupWater", &plot18::snCupWater)
        .optional("isuse", &plot18::isuse)
        .optional("isGet", &plot18::isGet)
        .action("OnExcavate", &plot18::OnExcavate)
        .action("OnGetSeed", &plot18::OnGetSeed)
        .action("OnMethod", &plot18::OnMethod)
        .action("OnC", &plot18::OnC)
        .action("OnOpenWater", &plot18::OnOpenWater)
        .action("OnSendWater", &plot18::OnSendWater);
}

}  // namespace game
