#include "levels/plot22.h"

#include <utility>

namespace game {

namespace {

const std::string kSword = "itemExcalibur";
const std::string kCan = "itemIroncan";
const std::string kDurian = "itemDurian";
const std::string kRawPizza = "itemDurianPizza";
const std::string kBakedPizza = "itemDurianPizzaCooked";
const std::string kCutPizza = "itemDurianPizzaCooked2";
const rt::Vec3 kBroRest{0, -200, 0};
const rt::Vec3 kDurianLands{-150, -500, 0};
constexpr float kSwordPulledY = 230;
constexpr float kDurianHitY = -300;  // the brother's head, where the durian meets him

}  // namespace

// The skeleton's lookups, and one of the three pictures of `lineMount` for this play.
void plot22::start() {
    plotBase::start();
    showChild(lineMount, randomInt(0, 3), "lineMount");
}

std::vector<plotBase::Diner> plot22::dinerTable() {
    return {makeDiner("sisMount", sisPosition, endSis, "endSis", sisNormal, sisOk, sisNo, "0HaoChi",
                      "0BuHaoChi"),
            makeDiner("redMount", redPosition, endRed, "endRed", redNormal, redOk, redNo,
                      "小红好吃", "小红叹气"),
            makeDiner("blackMount", blackPosition, endBlack, "endBlack", blackNormal, blackOk,
                      blackNo, "小黑好吃", "小黑叹气")};
}

// A full bar is asked before the card: it shakes, and the caller keeps the item in the scene.
bool plot22::handOutOrShake(const std::string& itemName) {
    if (barFull()) {
        shakeBar();
        return false;
    }
    return giveItem(itemName);
}

// --- the sword and the durian --------------------------------------------------------------------

// The bar is asked before the sword moves and again when it is out: a full bar leaves it standing
// where it is, to be pulled again.
void plot22::OnGetExcalibur() {
    if (isDrawing) return;
    if (barFull()) {
        shakeBar();
        return;
    }
    isDrawing = true;
    act(GetExcalibur());
}

plotBase::Routine plot22::GetExcalibur() {
    co_await finished(moveLocalY(*snExcalibur, kSwordPulledY, 1));
    if (!handOutOrShake(kSword)) {
        isDrawing = false;
        co_return;
    }
    hide(snExcalibur);
}

// One sword, one swing: the sword is not given back.
void plot22::OnGetDurian() {
    act(GetDurian());
}

// The helmet is tested as the durian reaches the brother's head, 2 s after the swing began; the
// durian bounces off for 1 s more and lands where it can be picked up.
plotBase::Routine plot22::GetDurian() {
    isUseing = true;
    playSound("拔剑挥舞", 2);
    show(snExcalibur2);
    co_await waitSeconds(1.5f);
    hide(snExcalibur2);
    co_await finished(moveLocalY(*sndurian, kDurianHitY, 0.5f));
    const rt::Tween bounce = jumpLocal(*sndurian, kDurianLands, 200, 1, 1);
    if (shown(snIroncanHelmet)) {
        playSound("砸铁皮类音效", 2);
        reportStep("OnGetDurian");
    } else {
        hide(broNormal);
        show(broCry);
        unlockEnding(41);
        playSound("弟弟受伤", 2);
        judge(0);
    }
    co_await finished(bounce);
    isUseing = false;
    isFalling = true;
}

// A full bar leaves the durian lying.
void plot22::OnGetitemDurian() {
    if (!isFalling || !shown(sndurian)) return;
    if (handOutOrShake(kDurian)) hide(sndurian);
}

void plot22::OnPutIron() {
    if (isUseing) {
        putBack(kCan);
        return;
    }
    show(snIroncanHelmet);
    reportStep("OnPutIron");
}

// The can goes straight back into the bar; a full bar leaves it on his head.
void plot22::OnLostIron() {
    if (isUseing || !shown(snIroncanHelmet)) return;
    if (barFull()) {
        shakeBar();
        return;
    }
    hide(snIroncanHelmet);
    putBack(kCan);
}

// --- the oven ------------------------------------------------------------------------------------

void plot22::OnDoor() {
    if (!isOvenOpen) {
        isOvenOpen = true;
        hide(ovenDoor1);
        show(ovenDoor2);
        return;
    }
    isOvenOpen = false;
    show(ovenDoor1);
    hide(ovenDoor2);
    if (isHasfood) act(Bake());
}

// One pizza at a time: a second one, while a pizza is still inside, would be lost in the bake.
void plot22::OnPutPizza() {
    if (!isOvenOpen || isHasfood) {
        putBack(kRawPizza);
        return;
    }
    show(snpizza);
    isHasfood = true;
    reportStep("OnPutPizza");
}

// The knob bakes whether or not a pizza is inside; on a full bar it does nothing.
void plot22::OnCookPizza() {
    if (barFull()) {
        shakeBar();
        return;
    }
    act(Bake());
}

// The baking picture takes the door's place, so the oven counts as shut from here on. A bake that
// ends on a full bar leaves the pizza in the oven for the next time the door closes on it.
plotBase::Routine plot22::Bake() {
    playSound("油炸", 1);
    isOvenOpen = false;
    hide(ovenDoor2);
    show(ovenDoor3);
    ++m_bakes;
    co_await waitSeconds(2);
    if (--m_bakes == 0) {
        hide(ovenDoor3);
        if (!isOvenOpen) show(ovenDoor1);
    }
    if (!handOutOrShake(kBakedPizza)) {
        show(snpizza);
        isHasfood = true;
        co_return;
    }
    hide(snpizza);
    isHasfood = false;
}

// --- the brother tastes the pizza ----------------------------------------------------------------

// The baked pizza's slot is kept for the cut one, so the bakes meanwhile cannot fill the bar.
void plot22::OnBroEat() {
    holdSlot();
    act(BroEat());
}

plotBase::Routine plot22::BroEat() {
    ++m_eating;
    show(broEat);
    hide(broNormal);
    co_await waitSeconds(1.5f);
    if (--m_eating == 0) {
        hide(broEat);
        show(broNormal);
    }
    if (giveHeldItem(kCutPizza)) reportStep("OnBroEat");
}

// --- steps the scene reports ---------------------------------------------------------------------

void plot22::OnGetIroncanWater() {
    reportStep("OnGetIroncanWater");
}

void plot22::OnGetDoughBag() {
    reportStep("OnGetDoughBag");
}

void plot22::OnGetDurianPizza() {
    reportStep("OnGetDurianPizza");
}

// --- the feed ending -----------------------------------------------------------------------------

// An unknown spot or a food the level cannot show is a content error that changes nothing.
void plot22::endAni(int score, std::string name, std::string itemName) {
    const Diner* diner = findDiner(name);
    if (!diner || foodIndex(itemName) < 0) return;
    if (score == 3)
        act(sharedMeal(std::move(itemName)));
    else
        act(feed(*diner, score, std::move(itemName)));
}

// Whichever spot was served, the brother walks to red, sis and black in turn, leaving each a
// share: `handfood` children 2, 3 and 4 are the shares he still carries, and the same children of
// the diners' food groups the share each one got. One judgement for the three diners, as he
// reaches black; he walks back after it.
plotBase::Routine plot22::sharedMeal(std::string itemName) {
    isEnd = true;
    auto blocked = blockInput();
    showChild(handfood, 2, "handfood");
    showChild(handfood, foodIndex(itemName), "handfood");
    co_await finished(moveLocal(*broMount, redPosition, 1));
    playSound("小红好吃", 1);
    hide(redNormal);
    show(redOk);
    hideChild(handfood, 2, "handfood");
    showChild(endRed, 2, "endRed");
    showChild(handfood, 3, "handfood");
    co_await finished(moveLocal(*broMount, sisPosition, 0.5f));
    playSound("0HaoChi", 1);
    hide(sisNormal);
    show(sisOk);
    hideChild(handfood, 3, "handfood");
    showChild(endSis, 3, "endSis");
    showChild(handfood, 4, "handfood");
    co_await finished(moveLocal(*broMount, blackPosition, 0.5f));
    playSound("小黑好吃", 1);
    hide(blackNormal);
    show(blackOk);
    hideChild(handfood, 4, "handfood");
    showChild(endBlack, 4, "endBlack");
    moveLocal(*broMount, kBroRest, 1);
    judge(3);
}

// The dish reaches the one diner served (1.5 s). A liked one (score 2) pleases that diner while
// the other two sigh, ending 42; anything else disappoints the diner. Both fail the level.
plotBase::Routine plot22::feed(Diner diner, int score, std::string itemName) {
    isEnd = true;
    auto blocked = blockInput();
    co_await walkToServe(diner, itemName, kBroRest);
    if (score == 2) {
        for (const Diner& other : dinerTable()) {
            for (const rt::Ref<rt::Object>& pose : other.idle) hide(pose);
            if (other.spot == diner.spot) {
                show(other.pleased);
            } else {
                show(other.displeased);
                playSound(other.displeasedVoice, 1);
            }
        }
        unlockEnding(42);
    } else {
        react(diner, score);
    }
    judge(0);
}

void plot22::describe(rt::TypeBuilder<plot22>& t) {
    t.field("snExcalibur", &plot22::snExcalibur)
        .field("snExcalibur2", &plot22::snExcalibur2)
        .field("sndurian", &plot22::sndurian)
        .field("snIroncanHelmet", &plot22::snIroncanHelmet)
        .field("ovenDoor1", &plot22::ovenDoor1)
        .field("ovenDoor2", &plot22::ovenDoor2)
        .field("ovenDoor3", &plot22::ovenDoor3)
        .field("snpizza", &plot22::snpizza)
        .field("broNormal", &plot22::broNormal)
        .field("broEat", &plot22::broEat)
        .field("broCry", &plot22::broCry)
        .field("sisNormal", &plot22::sisNormal)
        .field("sisOk", &plot22::sisOk)
        .field("sisNo", &plot22::sisNo)
        .field("redNormal", &plot22::redNormal)
        .field("redOk", &plot22::redOk)
        .field("redNo", &plot22::redNo)
        .field("blackNormal", &plot22::blackNormal)
        .field("blackOk", &plot22::blackOk)
        .field("blackNo", &plot22::blackNo)
        .field("endSis", &plot22::endSis)
        .field("endRed", &plot22::endRed)
        .field("endBlack", &plot22::endBlack)
        .field("sisPosition", &plot22::sisPosition)
        .field("redPosition", &plot22::redPosition)
        .field("blackPosition", &plot22::blackPosition)
        .field("lineMount", &plot22::lineMount)
        .optional("isDrawing", &plot22::isDrawing)
        .optional("isUseing", &plot22::isUseing)
        .optional("isFalling", &plot22::isFalling)
        .optional("isOvenOpen", &plot22::isOvenOpen)
        .optional("isHasfood", &plot22::isHasfood)
        .action("OnGetExcalibur", &plot22::OnGetExcalibur)
        .action("OnGetDurian", &plot22::OnGetDurian)
        .action("OnGetitemDurian", &plot22::OnGetitemDurian)
        .action("OnPutIron", &plot22::OnPutIron)
        .action("OnLostIron", &plot22::OnLostIron)
        .action("OnDoor", &plot22::OnDoor)
        .action("OnPutPizza", &plot22::OnPutPizza)
        .action("OnCookPizza", &plot22::OnCookPizza)
        .action("OnBroEat", &plot22::OnBroEat)
        .action("OnGetIroncanWater", &plot22::OnGetIroncanWater)
        .action("OnGetDoughBag", &plot22::OnGetDoughBag)
        .action("OnGetDurianPizza", &plot22::OnGetDurianPizza)
        .action("endAni", &plot22::endAni);
}

}  // namespace game
