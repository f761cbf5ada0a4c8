#include "levels/plot9.h"

#include <utility>

namespace game {

namespace {

constexpr float kCut = 1.0f;        // the knife cutting down into the box
constexpr float kKnifeStop = -165;  // where the cut ends (local y)
constexpr float kBoxFade = 1.0f;    // the box cross-fading from closed to open
constexpr float kRedPose = 1.0f;    // red drinking, or shaking her head
constexpr float kFlash = 0.2f;      // the flash of a switch between the play forms
const rt::Vec3 kRest{0, 0, 0};      // where the brother waits

}  // namespace

std::vector<plotBase::Diner> plot9::dinerTable() {
    return {{"", toPosion, tablefood, "tablefood", {sisFan}, sisYes, sisNo}};
}

// --- the box and the plug ------------------------------------------------------------------------

void plot9::OnCupOpen() {
    act(cutBox());
}

// The knife cuts down; then the box cross-fades from closed to open under the level's own mask.
plotBase::Routine plot9::cutBox() {
    show(knife);
    co_await finished(moveLocalY(*knife, kKnifeStop, kCut));
    hide(knife);
    show(mask);
    show(boxopen);
    fadeImage(*boxclose, 0, kBoxFade);
    co_await finished(fadeImage(*boxopen, 1, kBoxFade));
    hide(mask);
}

void plot9::OnGetPlug() {
    // Bound on the open box, which this hides: one plug. A refused card leaves the box as it is.
    if (!giveItem(itemPlug)) return;
    hide(boxopen);
    show(boxopennone);
}

// --- the fridge ----------------------------------------------------------------------------------

void plot9::OnWire() {
    reportStep("OnWire");
    show(wire);
    isWire = true;
    if (shown(normalCola)) {
        show(coldCola);
        hide(normalCola);
    }
}

void plot9::OnPutCola() {
    show(isWire ? coldCola : normalCola);
    show(door1);
    show(door2);
    hide(dooropen1);
    hide(dooropen2);
}

// --- the poem and the coin -----------------------------------------------------------------------

void plot9::OnShowCoin() {
    hide(poem);
    show(poenHand);
}

void plot9::OnGetCoin() {
    // Bound on the hand, which this hides, and the poem takes only the one empty can: one coin
    // per play. A refused card leaves the hand showing the coin.
    if (!giveItem(itemCoin)) return;
    show(poem);
    hide(poenHand);
}

// --- red -----------------------------------------------------------------------------------------

void plot9::OnRedDrink() {
    act(reddrink());
}

plotBase::Routine plot9::reddrink() {
    playSound("喝水", 2);
    hide(hot);
    show(drink);
    co_await waitSeconds(kRedPose);
    // The bar holds at most two items in this level (the cola and the knife or the plug), so the
    // can always finds a slot.
    (void)giveItem(itemEmpty);
    show(normal);
    hide(drink);
}

void plot9::OnRedDeny() {
    putBack("itemCola");
    act(reddeny());
}

plotBase::Routine plot9::reddeny() {
    playSound("小红叹气", 2);
    hide(hot);
    show(shakingHead);
    co_await waitSeconds(kRedPose);
    show(hot);
    hide(shakingHead);
}

void plot9::OnPlayIceCream() {
    reportStep("OnPlayIceCream");
    // Whichever of her standing poses shows gives way, so that one red stands at the machine.
    hide(normal);
    hide(hot);
    show(playLang);
}

void plot9::OnToLang() {
    if (!shown(playShort)) return;
    show(playLang);
    hide(playShort);
    stopAction(m_langFlash);
    m_langFlash = act(flash(langShadow));
}

void plot9::OnToShort() {
    if (!shown(playLang)) return;
    hide(playLang);
    show(playShort);
    stopAction(m_shortFlash);
    m_shortFlash = act(flash(shortShadow));
}

// A switch's flash: its shadow shows for 0.2 s. A switch back and forth within that time starts
// the flash over, so that each one lasts its full time.
plotBase::Routine plot9::flash(rt::Ref<rt::Object> shadow) {
    show(shadow);
    co_await waitSeconds(kFlash);
    hide(shadow);
}

void plot9::OnSize() {
    if (!shown(playLang) && !shown(playShort)) return;
    playSound("小红好吃", 2);
    hide(playLang);
    hide(playShort);
    show(sizeMount);
}

void plot9::OnGetIcecream() {
    // Bound on the size choice, which this hides: one ice cream.
    if (!giveItem(itemIceCream)) return;
    show(redShy);
    hide(sizeMount);
}

// --- the feed ending -----------------------------------------------------------------------------

void plot9::endAni(int score, std::string name, std::string itemName) {
    const Diner* diner = findDiner(name);
    if (!diner) return;
    act(serve(*diner, score, std::move(itemName), kRest, [this](int judged) {
        judge(judged);
        if (judged == 2) unlockEnding(15);
    }));
}

void plot9::describe(rt::TypeBuilder<plot9>& t) {
    t.field("sisFan", &plot9::sisFan)
        .field("sisYes", &plot9::sisYes)
        .field("sisNo", &plot9::sisNo)
        .field("knife", &plot9::knife)
        .field("boxclose", &plot9::boxclose)
        .field("boxopen", &plot9::boxopen)
        .field("boxopennone", &plot9::boxopennone)
        .field("mask", &plot9::mask)
        .field("door1", &plot9::door1)
        .field("door2", &plot9::door2)
        .field("dooropen1", &plot9::dooropen1)
        .field("dooropen2", &plot9::dooropen2)
        .field("wire", &plot9::wire)
        .field("normalCola", &plot9::normalCola)
        .field("coldCola", &plot9::coldCola)
        .field("poem", &plot9::poem)
        .field("poenHand", &plot9::poenHand)
        .field("hot", &plot9::hot)
        .field("drink", &plot9::drink)
        .field("shakingHead", &plot9::shakingHead)
        .field("normal", &plot9::normal)
        .field("playLang", &plot9::playLang)
        .field("playShort", &plot9::playShort)
        .field("langShadow", &plot9::langShadow)
        .field("shortShadow", &plot9::shortShadow)
        .field("sizeMount", &plot9::sizeMount)
        .field("redShy", &plot9::redShy)
        .field("itemPlug", &plot9::itemPlug)
        .field("itemCoin", &plot9::itemCoin)
        .field("itemEmpty", &plot9::itemEmpty)
        .field("itemIceCream", &plot9::itemIceCream)
        .optional("isWire", &plot9::isWire)
        .action("OnCupOpen", &plot9::OnCupOpen)
        .action("OnGetPlug", &plot9::OnGetPlug)
        .action("OnWire", &plot9::OnWire)
        .action("OnPutCola", &plot9::OnPutCola)
        .action("OnShowCoin", &plot9::OnShowCoin)
        .action("OnGetCoin", &plot9::OnGetCoin)
        .action("OnRedDrink", &plot9::OnRedDrink)
        .action("OnRedDeny", &plot9::OnRedDeny)
        .action("OnPlayIceCream", &plot9::OnPlayIceCream)
        .action("OnToLang", &plot9::OnToLang)
        .action("OnToShort", &plot9::OnToShort)
        .action("OnSize", &plot9::OnSize)
        .action("OnGetIcecream", &plot9::OnGetIcecream)
        .action("endAni", &plot9::endAni);
}

}  // namespace game
