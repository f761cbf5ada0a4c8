#include "levels/plot19.h"

#include <utility>

namespace game {

namespace {

const std::string kMilk = "itemMilk";
const std::string kCaterpillar = "itemCaterpillar";
const std::string kMushroom = "itemMushroom";
const std::string kMushroomFire = "itemMushroomFire";
const std::string kSoup = "itemStonepotSoup";
const rt::Vec3 kBroRest{0, 0, 0};
const rt::Vec3 kPotAside{220, -220, 0};  // where the stone pot slides to
constexpr float kSisSeat = 520;          // sis's local y at the console
constexpr float kSisWalk = 250;          // her local x by the plant
constexpr float kCrawl = 200;            // the caterpillar's turning points (local x)
constexpr float kCrawlTime = 20;         // one way of its crawl
constexpr float kLampFade = 1;           // one fade of a lamp

}  // namespace

// The lookups of the skeleton, the lamps' cross-fade and the caterpillar's crawl, frozen until
// the pot has slid aside.
void plot19::start() {
    plotBase::start();
    lightSequence = loopingSequence(*light1);
    lightSequence->append(fadeImage(*light1, 0, kLampFade)->ease(rt::Ease::InOutCubic))
        .insert(0, fadeImage(*light2, 1, kLampFade)->ease(rt::Ease::InOutCubic))
        .append(fadeImage(*light1, 1, kLampFade)->ease(rt::Ease::InOutCubic))
        .insert(kLampFade, fadeImage(*light2, 0, kLampFade)->ease(rt::Ease::InOutCubic));

    insertSequence = loopingSequence(*insert, false);
    rt::Ref<rt::Object> crawler = insert;
    insertSequence->append(moveLocalX(*insert, -kCrawl, kCrawlTime)->onComplete([crawler] {
        if (crawler) crawler->setLocalEulerAngles({0, 180, 0});
    }));
    insertSequence->append(moveLocalX(*insert, kCrawl, kCrawlTime)->onComplete([crawler] {
        if (crawler) crawler->setLocalEulerAngles({0, 0, 0});
    }));
}

std::vector<plotBase::Diner> plot19::dinerTable() {
    Diner sis;
    sis.stop = toPosion;
    sis.table = tablefood;
    sis.idle = {sisback, sisdirect, sisswitch};
    sis.pleased = sisOk;
    sis.displeased = sisNo;
    return {sis};
}

// --- sis -----------------------------------------------------------------------------------------

void plot19::OnPlaySwitch() {
    act(PlaySwitch());
}

plotBase::Routine plot19::PlaySwitch() {
    reportStep("OnPlaySwitch");
    hide(sisback);
    show(sisdirect);
    co_await finished(moveLocalY(*sisdirect, kSisSeat, 1));
    hide(sisdirect);
    show(sisswitch);
}

void plot19::OnSisCook(std::string who) {
    act(SisCook(std::move(who)));
}

// Ending 34 at once, judged 3 s later; the blocker holds until the judgement, so that no serve
// can decide the play meanwhile.
plotBase::Routine plot19::SisCook(std::string who) {
    unlockEnding(34);
    Blocker blocker = blockInput();
    hide(sisswitch);
    show(sisback);
    hide(handBook);
    playSound("L3,5ZhuFan", 1);
    // She carries what she was given: the milk, or else the mushroom.
    show(who == kMilk ? handMilk : handM);
    moveLocalX(*sisback, kSisWalk, 1);
    co_await waitSeconds(1);
    hide(sisback);
    show(sisfall);
    show(plant);
    co_await waitSeconds(1);
    hide(sisfall);
    show(sisVomit);
    co_await waitSeconds(1);
    judge(0);
}

// --- the monkey ----------------------------------------------------------------------------------

void plot19::OnFall() {
    act(Fall());
}

plotBase::Routine plot19::Fall() {
    playSound("猴子叫声", 2);
    reportStep("OnFall");
    hide(monkeySit);
    show(monkeyFall);
    co_await finished(moveLocalY(*monkeyFall, 0, 1));
    hide(monkeyFall);
    show(monkeyRead);
}

void plot19::OnVoice() {
    if (isVoice) return;
    act(Voice());
}

plotBase::Routine plot19::Voice() {
    isVoice = true;
    playSound("猴子叫声", 2);
    co_await waitSeconds(1);
    isVoice = false;
}

void plot19::OnPourMilk() {
    // The monkey pours only when it is down from its seat and free (reading: not falling, not
    // busy with a mushroom) and the empty pot stands on the fire place.
    if (monkeyUse || shown(monkeySit) || !shown(monkeyRead) || !shown(StonePotUse)) {
        putBack(kMilk);
        return;
    }
    act(PourMilk());
}

plotBase::Routine plot19::PourMilk() {
    playSound("猴子叫声", 2);
    reportStep("OnPourMilk");
    monkeyUse = true;
    hide(monkeyRead);
    show(monkeyCook);
    show(dumpmilk);
    if (shown(fire)) playSound("L3,5ZhuFan", 2);
    co_await waitSeconds(1);
    show(monkeyRead);
    hide(monkeyCook);
    hide(dumpmilk);
    hide(StonePotUse);
    show(StonePotMilk);
    monkeyUse = false;
}

void plot19::OnCookMushroom(std::string who) {
    const std::string& mushroom = who == kMushroomFire ? kMushroomFire : kMushroom;
    // A monkey pouring milk, still on its seat or not yet down from it takes no mushroom.
    if (monkeyUse || !shown(monkeyRead)) {
        putBack(mushroom);
        return;
    }
    playSound("猴子叫声", 2);
    if (shown(StonePotMilk)) {
        act(MushroomIntoPot());
        return;
    }
    if (mushroom == kMushroomFire) {
        putBack(kMushroomFire);
        return;
    }
    if (!shown(fire) || shown(StonePotUse)) {
        putBack(kMushroom);
        return;
    }
    act(ToastMushroom());
}

plotBase::Routine plot19::MushroomIntoPot() {
    hide(monkeyRead);
    show(monkeyCook);
    show(dumpm);
    co_await waitSeconds(1);
    show(monkeyRead);
    hide(monkeyCook);
    hide(dumpm);
    hide(toastm);
    hide(StonePotMilk);
    show(StonePotMilkM);
    if (shown(fire)) serveSoup();
}

plotBase::Routine plot19::ToastMushroom() {
    hide(monkeyRead);
    show(monkeyCook);
    show(toastm);
    co_await waitSeconds(1);
    show(monkeyRead);
    hide(monkeyCook);
    hide(toastm);
    hide(dumpm);
    // The bar holds at most the pot, the milk and the caterpillar now (the branch and the
    // lighter are spent): the card always fits; were it refused, the mushroom comes back raw.
    if (!giveItem(kMushroomFire)) putBack(kMushroom);
}

// --- the fire and the pot ------------------------------------------------------------------------

void plot19::OnFire() {
    act(Fire());
}

plotBase::Routine plot19::Fire() {
    reportStep("OnFire");
    show(fire);
    fadeImage(*fire, 1, 3);
    co_await finished(scaleTo(*fire, {1, 1, 1}, 1));
    if (shown(StonePotMilkM)) serveSoup();
}

// Once the soup is ready every other item but the caterpillar is spent: the bar has room.
void plot19::serveSoup() {
    if (giveItem(kSoup)) hide(StonePotMilkM);
}

void plot19::OnStonePot() {
    if (StonePotCount == 0) {
        act(SlidePot());
        return;
    }
    if (barFull()) {
        shakeBar();
        return;
    }
    if (giveItem("itemStonepot")) hide(StonePot);
}

plotBase::Routine plot19::SlidePot() {
    show(StonePotMask);
    co_await finished(moveLocal(*StonePot, kPotAside, 1));
    hide(StonePotMask);
    StonePotCount = 1;
    setLooping(insertSequence, true);
}

void plot19::OnCookInsert() {
    // The caterpillar roasts only over a burning fire with no pot standing on it.
    if (shown(StonePotUse) || shown(StonePotMilk) || shown(StonePotMilkM) || !shown(fire)) {
        putBack(kCaterpillar);
        return;
    }
    act(CookInsert());
}

plotBase::Routine plot19::CookInsert() {
    show(insertCook);
    playSound("猴子叫声", 2);
    co_await waitSeconds(1.2f);
    hide(insertCook);
    // At most the pot, the milk, the mushroom and the branch are held now: the card fits.
    if (!giveItem("itemCaterpillarFire")) putBack(kCaterpillar);
}

// --- the feed ending -----------------------------------------------------------------------------

void plot19::endAni(int score, std::string name, std::string itemName) {
    if (const Diner* diner = findDiner(name)) act(end(*diner, score, std::move(itemName)));
}

// The brother carries the dish to the table (1.5 s) and sis reacts as he puts it down, in
// whichever pose she was: from behind, turning round or at the console.
plotBase::Routine plot19::end(Diner diner, int score, std::string itemName) {
    if (foodIndex(itemName) < 0) co_return;
    isEnd = true;
    Blocker blocker = blockInput();
    co_await walkToServe(diner, itemName, kBroRest);
    for (const rt::Ref<rt::Object>& pose : diner.idle) hide(pose);
    if (score == 3) {
        playSound("0HaoChi", 1);
        show(sisOk);
    } else if (score == 2) {
        playSound("0BuHaoChi", 1);
        show(sisNo);
    } else {
        playSound("姐姐哎呀", 1);
        show(sisScared);
    }
    judge(score);
}

void plot19::describe(rt::TypeBuilder<plot19>& t) {
    t.field("light1", &plot19::light1)
        .field("light2", &plot19::light2)
        .field("fire", &plot19::fire)
        .field("StonePot", &plot19::StonePot)
        .field("StonePotMask", &plot19::StonePotMask)
        .field("StonePotUse", &plot19::StonePotUse)
        .field("StonePotMilk", &plot19::StonePotMilk)
        .field("StonePotMilkM", &plot19::StonePotMilkM)
        .field("insert", &plot19::insert)
        .field("insertCook", &plot19::insertCook)
        .field("monkeySit", &plot19::monkeySit)
        .field("monkeyFall", &plot19::monkeyFall)
        .field("monkeyRead", &plot19::monkeyRead)
        .field("monkeyCook", &plot19::monkeyCook)
        .field("toastm", &plot19::toastm)
        .field("dumpmilk", &plot19::dumpmilk)
        .field("dumpm", &plot19::dumpm)
        .field("sisback", &plot19::sisback)
        .field("sisdirect", &plot19::sisdirect)
        .field("sisswitch", &plot19::sisswitch)
        .field("sisScared", &plot19::sisScared)
        .field("sisOk", &plot19::sisOk)
        .field("sisNo", &plot19::sisNo)
        .field("sisfall", &plot19::sisfall)
        .field("sisVomit", &plot19::sisVomit)
        .field("plant", &plot19::plant)
        .field("handBook", &plot19::handBook)
        .field("handMilk", &plot19::handMilk)
        .field("handM", &plot19::handM)
        .optional("StonePotCount", &plot19::StonePotCount)
        .optional("isVoice", &plot19::isVoice)
        .optional("monkeyUse", &plot19::monkeyUse)
        .action("OnPlaySwitch", &plot19::OnPlaySwitch)
        .action("OnSisCook", &plot19::OnSisCook)
        .action("OnFall", &plot19::OnFall)
        .action("OnVoice", &plot19::OnVoice)
        .action("OnFire", &plot19::OnFire)
        .action("OnStonePot", &plot19::OnStonePot)
        .action("OnCookInsert", &plot19::OnCookInsert)
        .action("OnPourMilk", &plot19::OnPourMilk)
        .action("OnCookMushroom", &plot19::OnCookMushroom)
        .action("endAni", &plot19::endAni);
}

}  // namespace game
