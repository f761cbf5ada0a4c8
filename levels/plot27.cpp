#include "levels/plot27.h"

#include <algorithm>
#include <utility>

namespace game {

namespace {

const std::string kSword = "itemBaodao";
const std::string kSmallKun = "itemSmallKun";
const std::string kBigKun = "itemBigKun";
const std::string kBigSoup = "itemKunSoupM";
const std::string kSmallSoup = "itemKunSoupS";
const rt::Vec3 kBroRest{0, -200, 0};
constexpr int kKunStartLevel = 98;
constexpr int kSwordLevel = 999;
constexpr int kStickLevel = 50;
constexpr float kKunComesBack = 5;  // seconds until a caught Kun swims in the pond again

}  // namespace

// The skeleton's lookups, the two levels written on the brother and the big Kun, and the two swim
// loops: each Kun swims to the left end, turns, swims back to the right end and turns again, for
// good. Both start at their right end.
void plot27::start() {
    plotBase::start();
    showLevel(bro, 3, broLevel, "bro");
    showLevel(bigKun, 2, bigKunLevel, "bigKun");
    rt::Ref<plot27> self(this);
    auto face = [self](const rt::Ref<rt::Object>& kun, std::vector<int> pictures, float x) {
        return [self, kun, pictures = std::move(pictures), x] {
            if (!self || !kun) return;
            for (int index : pictures)
                if (rt::Object* picture = self->childOf(kun, index, kun->name()))
                    picture->setLocalScale({x, 1, 1});
        };
    };
    rt::Sequence small = loopingSequence(*smallKun);
    small->append(moveLocalX(*smallKun, -127, 2)->onComplete(face(smallKun, {0}, -1)))
        .append(moveLocalX(*smallKun, 353, 2)->onComplete(face(smallKun, {0}, 1)))
        .ease(rt::Ease::Linear);
    big = loopingSequence(*bigKun);
    big->append(moveLocalX(*bigKun, -99, 3)->onComplete(face(bigKun, {0, 1}, -1)))
        .append(moveLocalX(*bigKun, 254, 3)->onComplete(face(bigKun, {0, 1}, 1)))
        .ease(rt::Ease::Linear);
}

std::vector<plotBase::Diner> plot27::dinerTable() {
    Diner sis = makeDiner("sisMount", sisPosition, endSis, "endSis", sisNormal, sisOk, sisNo,
                          "0HaoChi", "0BuHaoChi");
    Diner red = makeDiner("redMount", redPosition, endRed, "endRed", redNormal, redOk, redNo,
                          "小红好吃", "小红叹气");
    return {sis, red};
}

bool plot27::handOutOrShake(const std::string& itemName, const std::string& label) {
    if (barFull()) {
        shakeBar();
        return false;
    }
    return giveItem(itemName, label);
}

void plot27::showLevel(const rt::Ref<rt::Object>& holder, int index, int level,
                       std::string_view field) {
    rt::Object* group = childOf(holder, index, field);
    rt::Object* text = group ? childOf(group, 0, field) : nullptr;
    if (text) setText(*text, "Lv." + std::to_string(level));
}

// --- the fake advert -----------------------------------------------------------------------------

// Once the advert's Kun has swum out, the window shows its second variant, silently.
void plot27::OnGameStart() {
    if (isChangeAd) {
        hideChild(childOf(adtips, 1, "adtips"), 1, "adtips");
        showChild(childOf(adtips, 1, "adtips"), 2, "adtips");
    } else {
        hideChild(childOf(adtips, 1, "adtips"), 2, "adtips");
        showChild(childOf(adtips, 1, "adtips"), 1, "adtips");
        playSound("每次弹出噜噜林的广告弹窗", 2);
    }
    show(adtips);
}

void plot27::WatchedAD() {
    errorLog("WatchedAD");
    playInterfaceSound("0AnNiuUi");
}

void plot27::Cancel() {
    hide(adtips);
}

// On a full bar the window stays open and the bar shakes: the reward is not lost.
void plot27::GetAward(int type, [[maybe_unused]] int count) {
    const std::string* item = type == 1 ? &kSword : type == 2 ? &kSmallKun : nullptr;
    if (!item) {
        hide(adtips);
        return;
    }
    if (handOutOrShake(*item)) hide(adtips);
}

void plot27::GetAwardBaodao() {
    GetAward(1, 1);
}

void plot27::GetAwardSmallKun() {
    GetAward(2, 1);
}

void plot27::OnCloseWin() {
    if (m_winReturning) return;
    hide(popWin);
    m_winReturning = true;
    act(ReturnWin());
}

plotBase::Routine plot27::ReturnWin() {
    co_await waitSeconds(1);
    m_winReturning = false;
    show(popWin);
    playSound("每次弹出噜噜林的广告弹窗", 1);
}

// Once a play: the advert has one Kun and one sword.
void plot27::OnChangKun() {
    if (m_kunLeaving || isChangeAd) return;
    m_kunLeaving = true;
    act(ChangeKun());
}

// The Kun swims to the advert's edge and wriggles there (its child 1's clip); from 0.8 s the
// sword spins ten turns to the left on its 2 s flight to the table, where its button is turned
// on, while the spokesmen change places.
plotBase::Routine plot27::ChangeKun() {
    moveLocalX(*kunInWin, -12, 2)->onComplete([self = rt::Ref<plot27>(this)] {
        if (!self) return;
        self->rotateLocal(*self->kunInWin, {0, 0, 0}, 0);
        if (rt::Object* tail = self->childOf(self->kunInWin, 1, "kunInWin"))
            self->playClip(tail, "kunSwim", "kunInWin");
    });
    co_await waitSeconds(0.8f);
    rt::Sequence flight = sequence(*tulongbaodao);
    flight->append(moveLocal(*tulongbaodao, {-350, -60, 0}, 2))
        .insert(0, rotateLocal(*tulongbaodao, {0, 0, -3600}, 1.5f));
    flight->onComplete([self = rt::Ref<plot27>(this)] {
        if (!self || !self->tulongbaodao) return;
        if (rt::Object* table = self->findObject("table"))
            reparentKeepingWorld(*self->tulongbaodao, *table);
        else
            self->contentError("tulongbaodao", "no scene object \"table\" to land on");
        self->enableComponent(self->tulongbaodao, "Button", true, "tulongbaodao");
    });
    hideChild(tulongbaodao, 0, "tulongbaodao");
    hideChild(tulongbaodao, 1, "tulongbaodao");
    showChild(lululin, 1, "lululin");
    hideChild(lululin, 0, "lululin");
    if (rt::Object* pose = childOf(lululin, 1, "lululin")) moveLocalX(*pose, 368, 2);
    moveLocalX(*jiujiuliu, 242, 2)->onComplete([self = rt::Ref<plot27>(this)] {
        if (self) hide(self->jiujiuliu);
    });
    isChangeAd = true;
    reportStep("OnChangKun");
}

// --- the brother's level -------------------------------------------------------------------------

void plot27::OnGetBaodao() {
    showChild(bro, 0, "bro");
    hideChild(bro, 1, "bro");
    OnLevelUp("baodao");
    reportStep("OnLevel999");
}

// The stick never lowers a level: after the sword he stays Lv.999.
void plot27::OnLevelUp(std::string type) {
    if (type == "normal") {
        ++broLevel;
    } else if (type == "baodao") {
        broLevel = kSwordLevel;
    } else if (type == "stick") {
        broLevel = std::max(broLevel, kStickLevel);
        if (rt::Object* pose = childOf(bro, 1, "bro")) showChild(pose, 0, "bro");
    }
    showLevel(bro, 3, broLevel, "bro");
    playSound("人物升级", 2);
}

// --- the pond ------------------------------------------------------------------------------------

void plot27::OnKunLevelUp() {
    act(EatSamllKun());
}

plotBase::Routine plot27::EatSamllKun() {
    hideChild(bigKun, 0, "bigKun");
    showChild(bigKun, 1, "bigKun");
    co_await waitSeconds(0.2f);
    showChild(bigKun, 0, "bigKun");
    hideChild(bigKun, 1, "bigKun");
    ++bigKunLevel;
    showLevel(bigKun, 2, bigKunLevel, "bigKun");
}

// One small Kun in the bar at a time: a second tap shakes its slot and the Kun swims on. A full
// bar shakes and leaves it in the pond too.
void plot27::OnGetSmallKun() {
    if (!shown(smallKun)) return;
    if (shakeSlotsHolding(kSmallKun) > 0) return;
    if (!handOutOrShake(kSmallKun)) return;
    reportStep("OnGetSmallKun");
    hide(smallKun);
    act(CreateKun(0));
}

void plot27::OnGetBigKun() {
    if (!shown(bigKun) || m_frightened) return;
    if (bigKunLevel >= broLevel) {
        m_frightened = true;
        act(Scared());
        return;
    }
    if (shakeSlotsHolding(kBigKun) > 0) return;
    if (!handOutOrShake(kBigKun, std::to_string(bigKunLevel))) return;
    if (bigKunLevel == 99) reportStep("OnGetBigKun");
    bigKunLevel = kKunStartLevel;
    showLevel(bigKun, 2, bigKunLevel, "bigKun");
    hide(bigKun);
    act(CreateKun(1));
}

plotBase::Routine plot27::CreateKun(int which) {
    co_await waitSeconds(kKunComesBack);
    show(which == 0 ? smallKun : bigKun);
}

// The brother is frightened by a Kun of his own level or more: it opens its mouth and lunges at
// him; he is hurt at 0.5 s, the level is judged at 0.8 s and ending 52 unlocked at 1.8 s. The
// big Kun's swim loop stops for good.
plotBase::Routine plot27::Scared() {
    auto blocked = blockInput();
    big.kill();
    hideChild(bigKun, 0, "bigKun");
    showChild(bigKun, 1, "bigKun");
    const rt::Object* mouth = childOf(bigKun, 1, "bigKun");
    const bool facesLeft = mouth && mouth->localScale().x == -1;
    moveLocal(*bigKun, facesLeft ? rt::Vec3{-66, 109, 0} : rt::Vec3{150, 40, 0}, 1);
    show(text1);
    co_await waitSeconds(0.5f);
    playSound("弟弟受伤", 2);
    hideChild(bro, 1, "bro");
    showChild(bro, 2, "bro");
    show(bg);
    show(text2);
    show(text3);
    fadeImage(*text2, 1, 0.3f);
    fadeImage(*text3, 1, 0.3f);
    co_await waitSeconds(0.3f);
    fadeImage(*text2, 0, 1);
    scaleTo(*text2, {1.5f, 1.5f, 1.5f}, 1);
    judge(0);
    co_await waitSeconds(1);
    hide(text2);
    unlockEnding(52);
}

// --- the pot -------------------------------------------------------------------------------------

// The dropped Kun's slot is kept for its soup, so that hand-outs during the 3 s cannot fill the
// bar and lose it. A type the pot does not know cooks nothing.
void plot27::OnKunCook(std::string type) {
    const bool cooks = type == "big" || type == "small";
    if (cooks) holdSlot();
    act(Shake(std::move(type)));
}

plotBase::Routine plot27::Shake(std::string type) {
    auto blocked = blockInput();
    show(baiyan);
    scaleTo(*baiyan, {1, 1, 1}, 2);
    shakePosition(*steamMount, 3, {2, 2, 1}, 10, 90, false, true);
    show(zhendong);
    const rt::RoutineId lines = act(blink(zhendong, 9, 0.3f));
    co_await waitSeconds(3);
    stopAction(lines);
    hide(zhendong);
    baiyan->setLocalScale({0, 0, 0});
    hide(baiyan);
    // The big Kun's soup takes the level it was caught at along as its label.
    bool counted = false;
    if (type == "big") {
        const std::string label = droppedLabel();
        clearDroppedLabel();
        counted = giveHeldItem(kBigSoup, label) && label == "99";
    } else if (type == "small") {
        counted = giveHeldItem(kSmallSoup);
    }
    if (counted && ++cookKunTip > 1) reportStep("OnCookKun");
}

// --- the feed ending -----------------------------------------------------------------------------

// The soup's label is the level of the Kun it was cooked from: only a Lv.99 one pleases red.
void plot27::OnRedBigKun() {
    const Diner* diner = takeFirstServe("redMount", kBigSoup);
    if (!diner) return;
    const int score = droppedLabel() == "99" ? 3 : 1;
    if (!droppedLabel().empty()) clearDroppedLabel();
    act(endani(*diner, score, kBigSoup));
}

// One serve per spot: a spot served once takes nothing more (the dish comes back).
void plot27::endAni(int score, std::string name, std::string itemName) {
    if (foodIndex(itemName) < 0) return;
    const Diner* diner = takeFirstServe(name, itemName);
    if (!diner) return;
    act(endani(*diner, score, std::move(itemName)));
}

plotBase::Routine plot27::endani(Diner diner, int score, std::string itemName) {
    isEnd = true;
    auto blocked = blockInput();
    co_await walkToServe(diner, itemName, kBroRest);
    reactAt(diner, score);
    judge(score);
}

// Sis is scared by a score of 0 and red puzzled by one (her whole group goes); any other score
// but 3 leaves red's table (the rest of her group) in place.
void plot27::reactAt(const Diner& diner, int score) {
    const bool atSis = diner.spot == "sisMount";
    if (score == 3) {
        if (atSis)
            hide(sisNormal);
        else
            hideChild(redNormal, 0, "redNormal");
        playSound(diner.pleasedVoice, 1);
        show(diner.pleased);
    } else if (score == 0) {
        playSound(atSis ? "姐姐哎呀" : "小红叹气", 1);
        hide(atSis ? sisNormal : redNormal);
        show(atSis ? sisScared : redWenhao);
    } else {
        if (atSis)
            hide(sisNormal);
        else
            hideChild(redNormal, 0, "redNormal");
        playSound(diner.displeasedVoice, 1);
        show(diner.displeased);
    }
}

void plot27::describe(rt::TypeBuilder<plot27>& t) {
    t.field("sisNormal", &plot27::sisNormal)
        .field("sisOk", &plot27::sisOk)
        .field("sisNo", &plot27::sisNo)
        .field("sisScared", &plot27::sisScared)
        .field("redNormal", &plot27::redNormal)
        .field("redOk", &plot27::redOk)
        .field("redNo", &plot27::redNo)
        .field("redWenhao", &plot27::redWenhao)
        .field("endSis", &plot27::endSis)
        .field("endRed", &plot27::endRed)
        .field("sisPosition", &plot27::sisPosition)
        .field("redPosition", &plot27::redPosition)
        .optional("endBlack", &plot27::endBlack)
        .optional("maskLayer", &plot27::maskLayer)
        .field("adtips", &plot27::adtips)
        .field("popWin", &plot27::popWin)
        .field("kunInWin", &plot27::kunInWin)
        .field("tulongbaodao", &plot27::tulongbaodao)
        .field("lululin", &plot27::lululin)
        .field("jiujiuliu", &plot27::jiujiuliu)
        .field("smallKun", &plot27::smallKun)
        .field("bigKun", &plot27::bigKun)
        .field("bro", &plot27::bro)
        .field("text1", &plot27::text1)
        .field("text2", &plot27::text2)
        .field("text3", &plot27::text3)
        .field("bg", &plot27::bg)
        .field("steamMount", &plot27::steamMount)
        .field("baiyan", &plot27::baiyan)
        .field("zhendong", &plot27::zhendong)
        .optional("broLevel", &plot27::broLevel)
        .optional("bigKunLevel", &plot27::bigKunLevel)
        .optional("isChangeAd", &plot27::isChangeAd)
        .optional("cookKunTip", &plot27::cookKunTip)
        .action("OnGameStart", &plot27::OnGameStart)
        .action("WatchedAD", &plot27::WatchedAD)
        .action("Cancel", &plot27::Cancel)
        .action("GetAwardBaodao", &plot27::GetAwardBaodao)
        .action("GetAwardSmallKun", &plot27::GetAwardSmallKun)
        .action("OnCloseWin", &plot27::OnCloseWin)
        .action("OnChangKun", &plot27::OnChangKun)
        .action("OnGetBaodao", &plot27::OnGetBaodao)
        .action("OnLevelUp", &plot27::OnLevelUp)
        .action("OnKunLevelUp", &plot27::OnKunLevelUp)
        .action("OnGetSmallKun", &plot27::OnGetSmallKun)
        .action("OnGetBigKun", &plot27::OnGetBigKun)
        .action("OnKunCook", &plot27::OnKunCook)
        .action("OnRedBigKun", &plot27::OnRedBigKun)
        .action("endAni", &plot27::endAni);
}

}  // namespace game
