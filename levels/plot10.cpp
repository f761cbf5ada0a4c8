#include "levels/plot10.h"

#include <optional>
#include <utility>

namespace game {

namespace {

constexpr int kCawChecks = 12;  // the crow's caws while it waits, one check every 5 s
constexpr float kCawEvery = 5;
const rt::Vec3 kTeapotRest{-200, 20, 0};  // where every teapot content stands
const rt::Vec3 kBroRest{0, 0, 0};         // where the brother waits between serves

}  // namespace

// The lookups and the diner table of the skeleton, the seven flip-books, and the crow's cawing.
void plot10::start() {
    plotBase::start();
    crowWaitSequence = crowFlipBook({wait1, wait2}, 1, true, false);
    crowDrinkSequence = crowFlipBook({drink1, drink2, drink1, wait1}, 0.3f, false, true);
    crowFlySequence = crowFlipBook({fly1, fly2}, 0.2f, false, false);

    scissorsSequence = loopingSequence(*scissors, false);
    rt::Ref<plot10> self(this);
    for (const std::string* frame : {&scissorsOpen, &scissorsClose})
        scissorsSequence->append(moveLocalZ(*scissors, 0.1f, 0.3f)->onComplete([self, frame] {
            if (!self) return;
            self->setSprite(*self->scissors, *frame);
            self->setNativeSize(*self->scissors);
        }));

    redSequence = drinkFlipBook(*reddrink, true);
    blackSequence = drinkFlipBook(*blackdrink, false);
    sisSequence = drinkFlipBook(*sisdrink, false);

    m_caw = act(aaaaaa());
}

// A frame is a step of the frame time whose end shows the frame's sprite at its native size; the
// drinking ends on the waiting sprite with a caw.
rt::Sequence plot10::crowFlipBook(std::vector<std::string> frames, float frameTime, bool running,
                                  bool cawAtEnd) {
    rt::Sequence book = loopingSequence(*crow, running);
    rt::Ref<plot10> self(this);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const bool caw = cawAtEnd && i + 1 == frames.size();
        book->append(
            moveLocalZ(*crow, 0.1f, frameTime)->onComplete([self, sprite = frames[i], caw] {
                if (!self) return;
                self->setSprite(*self->crow, sprite);
                self->setNativeSize(*self->crow);
                if (caw) self->playSound("乌鸦啊", 2);
            }));
    }
    return book;
}

// Red lifts her cup (child 0) and puts it down again beside her cola; black and sis switch
// between their two pictures of drinking.
rt::Sequence plot10::drinkFlipBook(rt::Object& drink, bool red) {
    rt::Sequence book = loopingSequence(drink, false);
    rt::Ref<plot10> self(this);
    rt::Ref<rt::Object> pictures(&drink);
    auto frame = [self, pictures, red](bool first) {
        return [self, pictures, red, first] {
            if (!self || !pictures) return;
            rt::Object* cup = self->childOf(pictures, 0, pictures->name());
            if (red) {
                if (cup) cup->setActive(first);
                self->normalRed->setActive(!first);
                self->redCola->setActive(!first);
                return;
            }
            rt::Object* lifted = self->childOf(pictures, 1, pictures->name());
            if (cup) cup->setActive(!first);
            if (lifted) lifted->setActive(first);
        };
    };
    book->append(moveLocalZ(drink, 0.1f, 1.5f)->onComplete(frame(true)))
        ->append(moveLocalZ(drink, 0.1f, 1.5f)->onComplete(frame(false)));
    return book;
}

// --- the crow and the pitcher --------------------------------------------------------------------

// Twelve checks, the first at once: the crow caws only while it waits, not while it drinks or
// flies. The routine is ended early when the crow takes off.
plotBase::Routine plot10::aaaaaa() {
    for (int check = 0; check < kCawChecks; ++check) {
        if (crowWaitSequence->timeScale() == 1) playSound("乌鸦啊", 2);
        if (check + 1 < kCawChecks) co_await waitSeconds(kCawEvery);
    }
}

void plot10::OnPutStone() {
    switch (waterLevel) {
        case 1:
            show(water2);
            show(stone1);
            waterLevel = 2;
            break;
        case 2:
            show(water3);
            show(stone2);
            waterLevel = 3;
            break;
        case 3:
            show(water4);
            show(stone3);
            waterLevel = 4;
            break;
        default:
            putBack(itemStone);
    }
    // Once the full pitcher has sent the crow off to drink and fly, a stone only comes back:
    // another try to drink would switch the waiting crow on in the middle of its flight.
    if (m_crowDrank) return;
    // A later stone starts the try over, so that the earlier one's end cannot cut it short.
    stopAction(m_drinkTry);
    m_drinkTry = act(wantDrink());
}

// The crow bends to the water it cannot reach, and waits again.
plotBase::Routine plot10::wantDrink() {
    setLooping(crowWaitSequence, false);
    restartLooping(crowDrinkSequence);
    co_await waitSeconds(1.2f);
    setLooping(crowDrinkSequence, false);
    restartLooping(crowWaitSequence);
}

void plot10::OnPutWater() {
    putBack(itemCup);
    waterLevel = 4;
    for (const rt::Ref<rt::Object>* level : {&water1, &water2, &water3, &water4, &water5})
        show(*level);
    m_crowDrank = true;
    // A try at the low water still running would set the crow waiting again as it drinks.
    stopAction(m_drinkTry);
    m_drinkTry = 0;
    m_flight = act(drinkandfly());
}

// The crow drinks for 3 s and flies up and away; the key falls half a second after it took off
// (the first time only). At the top of its climb it turns and flies off cawing.
plotBase::Routine plot10::drinkandfly() {
    setLooping(crowWaitSequence, false);
    restartLooping(crowDrinkSequence);
    co_await waitSeconds(3);
    setLooping(crowDrinkSequence, false);
    restartLooping(crowFlySequence);
    rt::Ref<plot10> self(this);
    m_takeoff = moveLocal(*crow, {-290, 350, 0}, 2);
    m_takeoff->onComplete([self] {
        if (!self || self->levelOver()) return;
        self->crow->setLocalEulerAngles({0, 180, 0});
        self->m_takeoff = self->moveLocalX(*self->crow, 350, 2);
        self->act(self->crowCalling());
    });
    stopAction(m_caw);
    m_caw = 0;
    co_await waitSeconds(0.5f);
    if (!dropKey) co_return;
    dropKey = false;
    show(key);
    moveLocalY(*key, 0, 1);
}

plotBase::Routine plot10::crowCalling() {
    for (int caw = 0; caw < 5; ++caw) {
        playSound("乌鸦啊", 2);
        if (caw < 4) co_await waitSeconds(0.4f);
    }
}

void plot10::OnUnLock() {
    hide(snlock);
    hide(lockMask);
}

// --- the tea -------------------------------------------------------------------------------------

void plot10::OnGetTeaFresh() {
    // The plant gives its leaves once per play: each tap would otherwise hand out more.
    if (m_teaCut || levelOver()) return;
    m_teaCut = true;
    act(shear());
}

plotBase::Routine plot10::shear() {
    auto blocked = blockInput();
    show(scissors);
    restartLooping(scissorsSequence);
    co_await waitSeconds(2);
    hide(scissors);
    setLooping(scissorsSequence, false);
    handOut(itemTeaFresh, keptTeaFresh);
}

void plot10::OnGetTea() {
    act(roast());
}

plotBase::Routine plot10::roast() {
    auto blocked = blockInput();
    playSound("煮饭+5", 1);
    co_await finished(shakeRotation(*pan, 2, 15, 50, 90, true));
    handOut(itemTea, keptTea);
}

// --- the teapot and the cup ----------------------------------------------------------------------

void plot10::OnWaterPour() {
    pour({teapotWater, snWaterCup, keptWaterCup, itemWaterCup, "", true});
}

void plot10::OnTeaPour() {
    pour({teapotTea, snTeaCup, keptTeaCup, itemTeaCup, "OnTeaPour", true});
}

// The milk tea pours without the input blocker: the rest of the scene stays tappable meanwhile.
void plot10::OnAsamuPour() {
    pour({teapotAsamu, snAsamuCup, keptAsamuCup, itemAsamuCup, "OnAsamuPour", false});
}

// One cup at a time: a cup dropped while a pour or a brew runs comes straight back, and so does
// one dropped while a filled cup that found the bar full still waits by the teapot (the next
// could find the bar full too, with no place left to wait, and be lost).
void plot10::pour(Pour member) {
    if (isPour || isTo || shown(member.kept)) {
        putBack(itemCup);
        return;
    }
    if (levelOver()) return;
    if (!member.step.empty()) reportStep(member.step);
    isPour = true;
    act(pouring(std::move(member)));
}

// The teapot rises and tilts over the cup, then the cup fills; the filled cup's card follows and
// everything is set back for the next pour.
plotBase::Routine plot10::pouring(Pour member) {
    std::optional<Blocker> blocked;
    if (member.blocks) blocked.emplace(*this);
    show(Cup);
    co_await finished(moveLocal(*member.teapot, {-200, 45, 0}, 0.5f));
    co_await finished(rotateLocal(*member.teapot, {0, 0, -30}, 0.5f));
    show(member.filled);
    fadeImage(*Cup, 0, 0.5f);
    co_await finished(fadeImage(*member.filled, 1, 0.5f));
    handOut(member.card, member.kept);
    hide(Cup);
    fadeImage(*Cup, 1, 0.01f);
    hide(member.filled);
    fadeImage(*member.filled, 0, 0.01f);
    member.teapot->setLocalPosition(kTeapotRest);
    member.teapot->setLocalEulerAngles({0, 0, 0});
    isPour = false;
}

void plot10::OnToTea() {
    brew(teapotWater, teapotTea, "OnToTea");
}

void plot10::OnToAsamu() {
    brew(teapotTea, teapotAsamu, "OnToAsamu");
}

void plot10::brew(const rt::Ref<rt::Object>& source, const rt::Ref<rt::Object>& target,
                  const std::string& step) {
    if (levelOver()) return;
    reportStep(step);
    isTo = true;
    act(brewing(source, target));
}

// The new content steams in as the old one fades out.
plotBase::Routine plot10::brewing(rt::Ref<rt::Object> source, rt::Ref<rt::Object> target) {
    show(smoke);
    show(target);
    fadeImage(*source, 0, 0.1f);
    co_await finished(fadeImage(*target, 1, 0.1f));
    hide(smoke);
    hide(source);
    isTo = false;
}

// --- the stones ----------------------------------------------------------------------------------

void plot10::OnStoneAttack(std::string who) {
    if (levelOver()) return;
    if (who != "red" && who != "sis" && who != "black" && who != "crow") {
        contentError("who", "'" + who + "' is no target of a stone");
        return;
    }
    act(stoneAttack(std::move(who)));
}

// The brother steps forward and throws. A diner hit sulks with sis; the crow hit strikes back at
// the brother and flies off. Either way the level fails; the cover stays on over it.
plotBase::Routine plot10::stoneAttack(std::string who) {
    // The input blocker too, not only the scene's cover: a serve dropped meanwhile could otherwise
    // still win the play that this throw has already lost.
    auto blocked = blockInput();
    show(maskAll);
    unlockEnding(who == "crow" ? 17 : 16);
    co_await finished(moveLocalX(*bro, 260, 0.5f));
    const rt::Vec3 target = who == "red"     ? redPos
                            : who == "sis"   ? sisPos
                            : who == "black" ? blackPos
                                             : crowPos;
    co_await finished(moveLocal(*broStone, target, 0.6f)->ease(rt::Ease::Linear));
    hide(broStone);
    if (who == "crow") {
        // The crow leaves whatever it was doing: waiting, drinking or taking off.
        stopAction(m_flight);
        m_takeoff.kill();
        playSound("乌鸦啊", 2);
        setLooping(crowWaitSequence, false);
        setLooping(crowDrinkSequence, false);
        restartLooping(crowFlySequence);
        crow->setLocalEulerAngles({0, 180, 0});
        co_await finished(moveLocal(*crow, {100, -500, 0}, 2));
        playSound("乌鸦啊", 2);
        playSound("弟弟受伤", 2);
        hide(bro);
        show(crybro);
        moveLocal(*crow, {380, -150, 0}, 2);
        judge(0);
        co_return;
    }
    // Sis sulks at every hit: her normal pose gives way to the angry one, and only her own hit
    // leaves a bump. A diner who turns angry stops drinking: red's drinking would otherwise
    // bring her normal pose back beside the angry one.
    stopDrinking(sisdrink, sisSequence);
    if (who == "red") {
        stopDrinking(reddrink, redSequence);
        playSound("小红叹气", 2);
        hide(normalRed);
        hide(sisBao);
        show(angryRed);
    } else if (who == "sis") {
        playSound("L3,8,10ShengQi", 2);
        show(sisBao);
    } else {
        stopDrinking(blackdrink, blackSequence);
        playSound("被石头砸", 2);
        hide(normalBlack);
        hide(sisBao);
        show(angryBlack);
    }
    hide(normalSis);
    show(angrySis);
    judge(0);
}

void plot10::stopDrinking(const rt::Ref<rt::Object>& drink, rt::Sequence& drinking) {
    setLooping(drinking, false);
    hide(drink);
}

// --- the feed ending -----------------------------------------------------------------------------

std::vector<plotBase::Diner> plot10::dinerTable() {
    return {makeDiner("red", redPosion, endRed, "endRed", normalRed, reddrink, redno, "小红好吃",
                      "小红叹气"),
            makeDiner("black", blackPosion, endBlack, "endBlack", normalBlack, blackdrink, blackno,
                      "小黑好吃", "小黑叹气"),
            makeDiner("sis", sisosion, endSis, "endSis", normalSis, sisdrink, sisno, "0HaoChi",
                      "0BuHaoChi")};
}

void plot10::endAni(int score, std::string name, std::string itemName) {
    // Every diner must be pleased: a diner served once takes no second drink, so that pleasing
    // one of them twice cannot count for another.
    if (const Diner* diner = takeFirstServe(name, itemName))
        act(feed(*diner, score, std::move(itemName)));
}

// The brother carries the drink over; at the table the diner drinks, or refuses and sighs. The
// diners sit in the yard, so their voices play in room 2.
plotBase::Routine plot10::feed(Diner diner, int score, std::string itemName) {
    if (foodIndex(itemName) < 0) co_return;
    isEnd = true;
    auto blocked = blockInput();
    co_await walkToServe(diner, itemName, kBroRest);
    for (const rt::Ref<rt::Object>& pose : diner.idle) hide(pose);
    if (score == 3) {
        playSound(diner.pleasedVoice, 2);
        show(diner.pleased);
        rt::Sequence& drinking = diner.spot == "red"     ? redSequence
                                 : diner.spot == "black" ? blackSequence
                                                         : sisSequence;
        setLooping(drinking, true);
        if (diner.spot == "red") hide(redCola);
    } else {
        playSound(diner.displeasedVoice, 2);
        show(diner.displeased);
    }
    judge(score);
}

void plot10::describe(rt::TypeBuilder<plot10>& t) {
    t.field("crow", &plot10::crow)
        .field("wait1", &plot10::wait1)
        .field("wait2", &plot10::wait2)
        .field("drink1", &plot10::drink1)
        .field("drink2", &plot10::drink2)
        .field("fly1", &plot10::fly1)
        .field("fly2", &plot10::fly2)
        .field("water1", &plot10::water1)
        .field("water2", &plot10::water2)
        .field("water3", &plot10::water3)
        .field("water4", &plot10::water4)
        .field("water5", &plot10::water5)
        .field("stone1", &plot10::stone1)
        .field("stone2", &plot10::stone2)
        .field("stone3", &plot10::stone3)
        .field("key", &plot10::key)
        .field("snlock", &plot10::snlock)
        .field("lockMask", &plot10::lockMask)
        .field("scissors", &plot10::scissors)
        .field("scissorsOpen", &plot10::scissorsOpen)
        .field("scissorsClose", &plot10::scissorsClose)
        .field("pan", &plot10::pan)
        .field("teapotWater", &plot10::teapotWater)
        .field("teapotTea", &plot10::teapotTea)
        .field("teapotAsamu", &plot10::teapotAsamu)
        .field("smoke", &plot10::smoke)
        .field("Cup", &plot10::Cup)
        .field("snWaterCup", &plot10::snWaterCup)
        .field("snTeaCup", &plot10::snTeaCup)
        .field("snAsamuCup", &plot10::snAsamuCup)
        .field("bro", &plot10::bro)
        .field("crybro", &plot10::crybro)
        .field("broStone", &plot10::broStone)
        .field("maskAll", &plot10::maskAll)
        .field("normalRed", &plot10::normalRed)
        .field("normalSis", &plot10::normalSis)
        .field("normalBlack", &plot10::normalBlack)
        .field("angryRed", &plot10::angryRed)
        .field("angrySis", &plot10::angrySis)
        .field("angryBlack", &plot10::angryBlack)
        .field("sisBao", &plot10::sisBao)
        .field("redCola", &plot10::redCola)
        .field("redPos", &plot10::redPos)
        .field("sisPos", &plot10::sisPos)
        .field("blackPos", &plot10::blackPos)
        .field("crowPos", &plot10::crowPos)
        .field("redPosion", &plot10::redPosion)
        .field("blackPosion", &plot10::blackPosion)
        .field("sisosion", &plot10::sisosion)
        .field("endRed", &plot10::endRed)
        .field("endBlack", &plot10::endBlack)
        .field("endSis", &plot10::endSis)
        .field("redno", &plot10::redno)
        .field("blackno", &plot10::blackno)
        .field("sisno", &plot10::sisno)
        .field("reddrink", &plot10::reddrink)
        .field("blackdrink", &plot10::blackdrink)
        .field("sisdrink", &plot10::sisdrink)
        .field("itemTeaFresh", &plot10::itemTeaFresh)
        .field("itemTea", &plot10::itemTea)
        .field("itemWaterCup", &plot10::itemWaterCup)
        .field("itemTeaCup", &plot10::itemTeaCup)
        .field("itemAsamuCup", &plot10::itemAsamuCup)
        .field("itemCup", &plot10::itemCup)
        .field("itemStone", &plot10::itemStone)
        .field("keptTeaFresh", &plot10::keptTeaFresh)
        .field("keptTea", &plot10::keptTea)
        .field("keptWaterCup", &plot10::keptWaterCup)
        .field("keptTeaCup", &plot10::keptTeaCup)
        .field("keptAsamuCup", &plot10::keptAsamuCup)
        .optional("waterLevel", &plot10::waterLevel)
        .optional("dropKey", &plot10::dropKey)
        .optional("isPour", &plot10::isPour)
        .optional("isTo", &plot10::isTo)
        .action("OnPutStone", &plot10::OnPutStone)
        .action("OnPutWater", &plot10::OnPutWater)
        .action("OnUnLock", &plot10::OnUnLock)
        .action("OnGetTeaFresh", &plot10::OnGetTeaFresh)
        .action("OnGetTea", &plot10::OnGetTea)
        .action("OnWaterPour", &plot10::OnWaterPour)
        .action("OnTeaPour", &plot10::OnTeaPour)
        .action("OnAsamuPour", &plot10::OnAsamuPour)
        .action("OnToTea", &plot10::OnToTea)
        .action("OnToAsamu", &plot10::OnToAsamu)
        .action("OnStoneAttack", &plot10::OnStoneAttack)
        .action("endAni", &plot10::endAni);
}

}  // namespace game
