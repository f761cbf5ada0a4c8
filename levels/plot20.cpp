#include "levels/plot20.h"

#include <utility>

namespace game {

namespace {

const std::string kRod = "itemRod";
const std::string kIcicle = "itemIcicle";
const std::string kPine = "itemPine";
const std::string kSakura = "itemSakura";
const std::string kFragrans = "itemFragrans";
const std::string kHoney = "itemHoney";
const std::string kSakuraCake = "itemSakuraCake";
const std::string kFragransCake = "itemFragransCake";
const rt::Vec3 kBroRest{0, -200, 0};
const rt::Vec3 kStung{8, -185, 0};        // where the angry bee reaches the brother
const rt::Vec3 kIceHangs{17, -210, 0};    // the icicle under the eaves, before it falls
const rt::Vec3 kMeatRests{-140, -284, 0};  // the meat before it is thrown
const rt::Vec3 kMeatLands{50, -210, 0};    // the fire place
constexpr float kSpell = 0.5f;
constexpr float kReach = 0.5f;  // the brother reaching for a flower or the nest

}  // namespace

std::vector<plotBase::Diner> plot20::dinerTable() {
    return {makeDiner("sisMount", sisPosition, endSis, "endSis", sisNormal, sisOk, sisNo, "0HaoChi",
                      "0BuHaoChi"),
            makeDiner("redMount", redPosition, endRed, "endRed", redNormal, redOk, redNo,
                      "小红好吃", "小红叹气"),
            makeDiner("blackMount", blackPosition, endBlack, "endBlack", blackNormal, blackOk,
                      blackNo, "小黑好吃", "小黑叹气")};
}

bool plot20::beeSeason() const {
    return seasonNow == "spring" || seasonNow == "autumn";
}

// --- the seasons ---------------------------------------------------------------------------------

void plot20::OnChangeSeason() {
    act(ChangeSeason());
}

// black served a cake before the spell keeps his pleased face: the spell hides the pose he shows
// and shows it again, so that he never stands twice.
rt::Ref<rt::Object> plot20::blackPose() const {
    for (const rt::Ref<rt::Object>& pose : {blackNormal, blackOk, blackNo, blackQuestion})
        if (shown(pose)) return pose;
    return blackNormal;
}

// The dial's hand turns clockwise through 45, -45, -135 and -215 degrees, the shorter way each
// time (from -215 back to 45 that is 100 degrees on).
plotBase::Routine plot20::ChangeSeason() {
    auto blocked = blockInput();
    const rt::Ref<rt::Object> pose = blackPose();
    hide(pose);
    show(blackMagic);
    if (seasonNow == "spring") {
        rotateLocal(*hand, {0, 0, -45}, kSpell);
        seasonNow = "summer";
        hide(springTree);
        show(summerTree);
        hide(beeNormal);
    } else if (seasonNow == "summer") {
        rotateLocal(*hand, {0, 0, -135}, kSpell);
        seasonNow = "autumn";
        hide(summerTree);
        show(autumnTree);
        if (!beeDie) show(beeNormal);
    } else if (seasonNow == "autumn") {
        rotateLocal(*hand, {0, 0, -215}, kSpell);
        seasonNow = "winter";
        hide(autumnTree);
        show(winterTree);
        hide(beeNormal);
        hide(otherS);
        hide(eaves);
        show(winterS);
        show(winterEaves);
        if (shown(twig)) {
            hide(twig);
            hideTwig = true;
        }
    } else if (seasonNow == "winter") {
        rotateLocal(*hand, {0, 0, 45}, kSpell);
        seasonNow = "spring";
        hide(winterTree);
        show(springTree);
        if (!beeDie) show(beeNormal);
        show(otherS);
        show(eaves);
        hide(winterS);
        hide(winterEaves);
        // The icicle grows back on the eaves for the next winter.
        canGetIce = false;
        hide(snIceF);
        show(snIce);
        snIceF->setLocalPosition(kIceHangs);
        snIceRod->setLocalEulerAngles({0, 0, 0});
        if (hideTwig) {
            hideTwig = false;
            show(twig);
        }
    }
    canBine = true;
    // Any smoke is gone, a rising one included.
    m_smokeFade.kill();
    m_smokeGrow.kill();
    smoke->setLocalScale({0, 0, 0});
    setImageColor(*smoke, {1, 1, 1, 0});
    co_await waitSeconds(kSpell);
    show(pose);
    hide(blackMagic);
}

// --- the icicle and the fire ---------------------------------------------------------------------

void plot20::OnFallIce() {
    // The rod comes back when it has struck: its slot is kept meanwhile.
    holdSlot();
    act(FallIce());
}

plotBase::Routine plot20::FallIce() {
    auto blocked = blockInput();
    reportStep("OnFallIce");
    show(snIceRod);
    rt::Tween swing = rotateLocal(*snIceRod, {0, 0, 30}, 0.5f);
    swing->ease(rt::Ease::InSine);
    co_await finished(swing);
    putBack(kRod);
    hide(snIceRod);
    hide(snIce);
    show(snIceF);
    co_await finished(moveLocalY(*snIceF, -540, 1));
    canGetIce = true;
}

// Once per fall; a full bar leaves the icicle lying for a later tap.
void plot20::OnGetIce() {
    if (!canGetIce || !giveItem(kIcicle)) return;
    hide(snIceF);
    canGetIce = false;
}

void plot20::OnFire() {
    if (shown(meat2)) {
        putBack(kIcicle);
        return;
    }
    holdSlot();
    act(Fire());
}

// The blocker holds while the light gathers and the fire grows (2 s); the fire goes on brightening
// for 2 s more.
plotBase::Routine plot20::Fire() {
    auto blocked = blockInput();
    reportStep("OnFire");
    show(fire);
    show(useIce);
    show(lightf);
    co_await finished(fadeImage(*lightf, 1, 1));
    hide(useIce);
    putBack(kIcicle);
    hide(lightf);
    m_fireFade = fadeImage(*fire, 1, 3);
    m_fireGrow = scaleTo(*fire, {1, 1, 1}, 1);
    co_await finished(m_fireGrow);
    hide(stoneBranch);
    show(stoneBranchWater);
}

void plot20::OnThrowMeat() {
    act(ThrowMeat());
}

plotBase::Routine plot20::ThrowMeat() {
    auto blocked = blockInput();
    show(broThrow);
    show(meat);
    jumpLocal(*meat, kMeatLands, 100, 1, 0.5f);
    co_await waitSeconds(0.5f);
    hide(fire);
    hide(broThrow);
    show(stoneBranch);
    hide(stoneBranchWater);
    m_fireFade.kill();
    m_fireGrow.kill();
    setImageColor(*fire, {1, 1, 1, 0});
    fire->setLocalScale({0, 0, 0});
    hide(meat);
    show(meat2);
    meat->setLocalPosition(kMeatRests);
}

void plot20::OnGetPine() {
    // A full bar refuses the card and leaves the cone to take.
    if (canBine && giveItem(kPine)) canBine = false;
}

void plot20::OnSmoke() {
    reportStep("OnSmoke");
    show(smoke);
    m_smokeFade = fadeImage(*smoke, 1, 1);
    m_smokeGrow = scaleTo(*smoke, {1, 4, 1}, 1);
    rt::Ref<plot20> self(this);
    m_smokeGrow->onComplete([self] {
        if (!self || self->tornDown()) return;
        hide(self->stoneBranch);
        show(self->stoneBranchWater);
    });
    if (beeDie || !beeSeason()) return;
    beeDie = true;
    hide(beeNormal);
    beeDied->setLocalPosition(beeNormal->localPosition());
    show(beeDied);
    act(BeeFalls());
}

plotBase::Routine plot20::BeeFalls() {
    co_await finished(moveLocalY(*beeDied, -400, 1));
    fadeImage(*beeDied, 0, 0.5f);
}

// --- flowers and nest ----------------------------------------------------------------------------

void plot20::OnGetSakura() {
    pickFlower(sFlower, kSakura);
}

void plot20::OnGetFragrans() {
    pickFlower(fFlower, kFragrans);
}

void plot20::pickFlower(const rt::Ref<rt::Object>& flower, const std::string& item) {
    if (isGetF || levelOver()) return;
    isGetF = true;
    act(PickFlower(flower, item));
}

// Both picks hold the input blocker while the brother reaches. With the bee dead the flower comes
// away (a full bar shakes and leaves it); with the bee about in its season it stings. Out of the
// bee's seasons with the bee alive the brother comes back empty-handed, so that a later pick can
// still be made.
plotBase::Routine plot20::PickFlower(rt::Ref<rt::Object> flower, std::string item) {
    auto blocked = blockInput();
    show(broFlower);
    co_await waitSeconds(kReach);
    if (beeDie || !beeSeason()) {
        hide(broFlower);
        if (beeDie && barFull())
            shakeBar();
        else if (beeDie && giveItem(item))
            hide(flower);
        isGetF = false;
        co_return;
    }
    unlockEnding(35);
    judge(0);
    co_await sting(broFlower);
}

plotBase::Routine plot20::sting(rt::Ref<rt::Object> pose) {
    hide(beeNormal);
    beeAngry->setLocalPosition(beeNormal->localPosition());
    show(beeAngry);
    co_await finished(moveLocal(*beeAngry, kStung, 0.5f));
    playSound("弟弟受伤", 2);
    hide(pose);
    show(broCry);
}

void plot20::OnPokeNest() {
    act(PokeNest());
}

// The blocker holds until the outcome: through the fall of the nest, and through the sting up to
// its judgement.
plotBase::Routine plot20::PokeNest() {
    auto blocked = blockInput();
    show(broBee);
    co_await waitSeconds(kReach);
    if (beeDie || !beeSeason()) {
        hide(broBee);
        co_await finished(moveLocalY(*snHoneycomb1, -500, 1));
        hide(snHoneycomb1);
        show(snHoneycomb2);
        if (seasonNow == "summer" || seasonNow == "winter") {
            unlockEnding(36);
            show(broShy2);
            judge(0);
        } else {
            show(snHoney);
        }
        co_return;
    }
    unlockEnding(35);
    co_await sting(broBee);
    judge(0);
}

// --- the cakes -----------------------------------------------------------------------------------

bool plot20::topCake(const rt::Ref<rt::Object>& plain, const rt::Ref<rt::Object>& topped,
                     const rt::Ref<rt::Object>& other, const std::string& cakeItem) {
    if (shown(plain)) {
        hide(plain);
        show(topped);
        return true;
    }
    // Only a cake that carries the other topping is finished; a cake already finished or topped
    // this way takes nothing.
    if (!shown(other) || !giveItem(cakeItem)) return false;
    hide(other);
    return true;
}

void plot20::OnPutS() {
    if (!topCake(cake2, cakeS, honeyS, kSakuraCake)) putBack(kSakura);
}

void plot20::OnPutF() {
    if (!topCake(cake1, cakeF, honeyF, kFragransCake)) putBack(kFragrans);
}

// One honey tops both cakes, and each cake that already carries its flower becomes a card: when
// the bar has no room for all of them the honey goes back and the bar shakes, so nothing is lost.
void plot20::OnPutHoney() {
    const bool first = shown(cake1) || shown(cakeF);
    const bool second = shown(cake2) || shown(cakeS);
    const int cards = (!shown(cake1) && shown(cakeF)) + (!shown(cake2) && shown(cakeS));
    if (!first && !second) {
        putBack(kHoney);
        return;
    }
    if (cards > freeSlots()) {
        putBack(kHoney);
        shakeBar();
        return;
    }
    if (first) topCake(cake1, honeyF, cakeF, kFragransCake);
    if (second) topCake(cake2, honeyS, cakeS, kSakuraCake);
}

// --- the feed ending -----------------------------------------------------------------------------

void plot20::endAni(int score, std::string name, std::string itemName) {
    if (const Diner* diner = takeFirstServe(name, itemName))
        act(feed(*diner, score, std::move(itemName)));
}

// The reaction comes as the brother arrives (1.5 s): pleased for 3, puzzled for 0 (ending 37),
// sighing for anything else.
plotBase::Routine plot20::feed(Diner diner, int score, std::string itemName) {
    if (foodIndex(itemName) < 0) co_return;
    isEnd = true;
    auto blocked = blockInput();
    co_await walkToServe(diner, itemName, kBroRest);
    if (score != 0) {
        react(diner, score);
    } else {
        for (const rt::Ref<rt::Object>& pose : diner.idle) hide(pose);
        if (diner.spot == "sisMount") {
            playSound("姐姐疑惑", 1);
            show(sisQuestion);
        } else if (diner.spot == "redMount") {
            playSound("红子疑惑", 1);
            show(redQuesion);
        } else {
            playSound("黑子疑惑", 1);
            show(blackQuestion);
        }
        unlockEnding(37);
    }
    judge(score);
}

void plot20::describe(rt::TypeBuilder<plot20>& t) {
    t.field("cake1", &plot20::cake1)
        .field("cake2", &plot20::cake2)
        .field("cakeF", &plot20::cakeF)
        .field("cakeS", &plot20::cakeS)
        .field("honeyF", &plot20::honeyF)
        .field("honeyS", &plot20::honeyS)
        .optional("sbutton", &plot20::sbutton)
        .optional("fbutton", &plot20::fbutton)
        .field("sisNormal", &plot20::sisNormal)
        .field("sisOk", &plot20::sisOk)
        .field("sisNo", &plot20::sisNo)
        .field("sisQuestion", &plot20::sisQuestion)
        .field("redNormal", &plot20::redNormal)
        .field("redOk", &plot20::redOk)
        .field("redNo", &plot20::redNo)
        .field("redQuesion", &plot20::redQuesion)
        .field("blackNormal", &plot20::blackNormal)
        .field("blackMagic", &plot20::blackMagic)
        .field("blackOk", &plot20::blackOk)
        .field("blackNo", &plot20::blackNo)
        .field("blackQuestion", &plot20::blackQuestion)
        .field("broFlower", &plot20::broFlower)
        .field("broBee", &plot20::broBee)
        .field("broCry", &plot20::broCry)
        .field("broShy2", &plot20::broShy2)
        .field("broThrow", &plot20::broThrow)
        .optional("broShy", &plot20::broShy)
        .field("sFlower", &plot20::sFlower)
        .field("fFlower", &plot20::fFlower)
        .field("snHoneycomb1", &plot20::snHoneycomb1)
        .field("snHoneycomb2", &plot20::snHoneycomb2)
        .field("snHoney", &plot20::snHoney)
        .field("beeNormal", &plot20::beeNormal)
        .field("beeAngry", &plot20::beeAngry)
        .field("beeDied", &plot20::beeDied)
        .field("hand", &plot20::hand)
        .field("springTree", &plot20::springTree)
        .field("summerTree", &plot20::summerTree)
        .field("autumnTree", &plot20::autumnTree)
        .field("winterTree", &plot20::winterTree)
        .field("otherS", &plot20::otherS)
        .field("winterS", &plot20::winterS)
        .field("eaves", &plot20::eaves)
        .field("winterEaves", &plot20::winterEaves)
        .field("twig", &plot20::twig)
        .field("snIce", &plot20::snIce)
        .field("snIceF", &plot20::snIceF)
        .field("snIceRod", &plot20::snIceRod)
        .field("fire", &plot20::fire)
        .field("useIce", &plot20::useIce)
        .field("lightf", &plot20::lightf)
        .field("smoke", &plot20::smoke)
        .field("stoneBranch", &plot20::stoneBranch)
        .field("stoneBranchWater", &plot20::stoneBranchWater)
        .field("meat", &plot20::meat)
        .field("meat2", &plot20::meat2)
        .optional("grill", &plot20::grill)
        .field("endRed", &plot20::endRed)
        .field("endSis", &plot20::endSis)
        .field("endBlack", &plot20::endBlack)
        .field("redPosition", &plot20::redPosition)
        .field("sisPosition", &plot20::sisPosition)
        .field("blackPosition", &plot20::blackPosition)
        .optional("seasonNow", &plot20::seasonNow)
        .optional("canBine", &plot20::canBine)
        .optional("beeDie", &plot20::beeDie)
        .optional("isGetF", &plot20::isGetF)
        .optional("canGetIce", &plot20::canGetIce)
        .optional("hideTwig", &plot20::hideTwig)
        .action("OnChangeSeason", &plot20::OnChangeSeason)
        .action("OnFallIce", &plot20::OnFallIce)
        .action("OnGetIce", &plot20::OnGetIce)
        .action("OnFire", &plot20::OnFire)
        .action("OnThrowMeat", &plot20::OnThrowMeat)
        .action("OnGetPine", &plot20::OnGetPine)
        .action("OnGetSakura", &plot20::OnGetSakura)
        .action("OnGetFragrans", &plot20::OnGetFragrans)
        .action("OnSmoke", &plot20::OnSmoke)
        .action("OnPokeNest", &plot20::OnPokeNest)
        .action("OnPutS", &plot20::OnPutS)
        .action("OnPutF", &plot20::OnPutF)
        .action("OnPutHoney", &plot20::OnPutHoney)
        .action("endAni", &plot20::endAni);
}

}  // namespace game
