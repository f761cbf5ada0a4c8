#include "levels/plot12.h"

#include <utility>

namespace game {

namespace {

const rt::Vec3 kBroRest{0, -200, 0};  // where the brother waits between serves
constexpr float kFryStep = 0.7f;      // the oil jumps three times, this far apart
constexpr int kFryJumps = 3;
constexpr float kChirpLock = 3;  // seconds a chirp refuses the next one

}  // namespace

// --- the cicada ----------------------------------------------------------------------------------

void plot12::OnGetCicada() {
    act(getCicada());
}

// The rod rises to the cicada, which sticks to its dough with a chirp; the rod pulls it loose,
// swings down and out of sight, and the cicada's card follows.
plotBase::Routine plot12::getCicada() {
    show(snRod);
    co_await finished(moveLocal(*snRod, {73, 308, 0}, 0.5f)->ease(rt::Ease::Linear));
    playSound("蝉鸣", 2);
    show(catchc);
    hide(cicadaFly);
    co_await finished(moveLocal(*snRod, {73, 325, 0}, 0.3f)->ease(rt::Ease::Linear));
    rotateLocal(*snRod, {0, 0, -90}, 1);
    co_await finished(moveLocal(*snRod, {60, -45, 0}, 1));
    hide(snRod);
    handOut("itemCicada", keptCicada);
}

void plot12::OnCicadaFly() {
    if (levelOver()) return;
    act(cicadaFlies());
}

// The ending is stored as the rod pokes out; the level is judged once the cicada has flown and
// the brother shows his face. The input blocker holds for the whole flight: a serve meanwhile
// could otherwise still win the play that this poke has already lost.
plotBase::Routine plot12::cicadaFlies() {
    auto blocked = blockInput();
    unlockEnding(22);
    show(snRod2);
    co_await finished(moveLocal(*snRod2, {48, 390, 0}, 0.8f));
    playSound("蝉鸣", 2);
    hide(snRod2);
    cicadaFly->setLocalEulerAngles({0, 180, 60});
    co_await finished(moveLocal(*cicadaFly, {344, 580, 0}, 0.8f));
    playSound("0BuHaoChi", 2);
    show(bro);
    judge(0);
}

void plot12::OnVoice() {
    act(voice());
}

plotBase::Routine plot12::voice() {
    debugLog("----------");
    if (isVoice) co_return;
    isVoice = true;
    debugLog("!!!!!!!!!!!!!!!!!");
    playSound("蝉鸣", 2);
    co_await waitSeconds(kChirpLock);
    isVoice = false;
}

// --- the fryer -----------------------------------------------------------------------------------

void plot12::OnFriedCicada() {
    fry({cicada, keptFriedCicada, "itemFriedCicada", "itemCicada"});
}

void plot12::OnFriedFritters() {
    fry({fritters, keptFritters, "itemFritters", "itemDough"});
}

// One food at a time: a food dropped on the busy fryer comes straight back.
void plot12::fry(Frying member) {
    if (isUse) {
        putBack(member.back);
        return;
    }
    if (levelOver()) return;
    isUse = true;
    act(frying(std::move(member)));
}

// The food sizzles in the boiling oil, which bubbles and jumps three times; after 2.1 s the
// product's card and the fryer is free again.
plotBase::Routine plot12::frying(Frying member) {
    playSound("油炸", 1);
    show(member.food);
    show(oil);
    show(oil2);
    for (int jump = 0; jump < kFryJumps; ++jump) {
        restartFlipBook(oil, "oil");
        oil->setLocalPosition(MyVector());
        co_await waitSeconds(kFryStep);
    }
    hide(oil);
    hide(oil2);
    hide(member.food);
    handOut(member.product, member.kept);
    isUse = false;
}

rt::Vec3 plot12::MyVector() {
    x = randomFloat(0, 21);
    y = 30 - x + randomFloat(-2, 3);
    return {x, y, 0};
}

// --- the feed ending -----------------------------------------------------------------------------

std::vector<plotBase::Diner> plot12::dinerTable() {
    return {makeDiner("redMount", redPosion, endRed, "endRed", rednormal, redok, redno, "小红好吃",
                      "小红叹气"),
            makeDiner("sisMount", sisosion, endSis, "endSis", sisnormal, sisok, sisno, "0HaoChi",
                      "0BuHaoChi")};
}

void plot12::endAni(int score, std::string name, std::string itemName) {
    debugLog(name);
    // An unknown spot is a content error before anything shows: the blocker is never left on.
    // Both diners must be pleased: a diner served once takes no second food, so that pleasing
    // one of them twice cannot count for the other.
    if (const Diner* diner = takeFirstServe(name, itemName))
        act(feed(*diner, score, std::move(itemName)));
}

// The brother carries the food over; at the table the diner reacts (voices in room 1, where the
// diners sit): red pleased, puzzled (ending 24) or sighing, sis pleased, disgusted or freaked out
// (ending 23).
plotBase::Routine plot12::feed(Diner diner, int score, std::string itemName) {
    if (foodIndex(itemName) < 0) co_return;
    isEnd = true;
    auto blocked = blockInput();
    co_await walkToServe(diner, itemName, kBroRest);
    for (const rt::Ref<rt::Object>& pose : diner.idle) hide(pose);
    if (score == 3) {
        playSound(diner.pleasedVoice, 1);
        show(diner.pleased);
    } else if (diner.spot == "redMount" && score == 1) {
        playSound("红子疑惑", 1);
        show(redquestion);
        unlockEnding(24);
    } else if (diner.spot == "sisMount" && score != 0) {
        playSound("姐姐哎呀", 1);
        show(siscrazy);
        unlockEnding(23);
    } else {
        playSound(diner.displeasedVoice, 1);
        show(diner.displeased);
    }
    judge(score);
}

void plot12::describe(rt::TypeBuilder<plot12>& t) {
    t.field("cicadaFly", &plot12::cicadaFly)
        .field("catchc", &plot12::catchc)
        .field("snRod", &plot12::snRod)
        .field("snRod2", &plot12::snRod2)
        .field("bro", &plot12::bro)
        .field("oil", &plot12::oil)
        .field("oil2", &plot12::oil2)
        .field("cicada", &plot12::cicada)
        .field("fritters", &plot12::fritters)
        .field("sisnormal", &plot12::sisnormal)
        .field("sisok", &plot12::sisok)
        .field("siscrazy", &plot12::siscrazy)
        .field("sisno", &plot12::sisno)
        .field("rednormal", &plot12::rednormal)
        .field("redok", &plot12::redok)
        .field("redquestion", &plot12::redquestion)
        .field("redno", &plot12::redno)
        .field("endRed", &plot12::endRed)
        .field("endSis", &plot12::endSis)
        .field("redPosion", &plot12::redPosion)
        .field("sisosion", &plot12::sisosion)
        .field("keptCicada", &plot12::keptCicada)
        .field("keptFriedCicada", &plot12::keptFriedCicada)
        .field("keptFritters", &plot12::keptFritters)
        .optional("isUse", &plot12::isUse)
        .optional("isVoice", &plot12::isVoice)
        .optional("x", &plot12::x)
        .optional("y", &plot12::y)
        .action("OnGetCicada", &plot12::OnGetCicada)
        .action("OnCicadaFly", &plot12::OnCicadaFly)
        .action("OnFriedCicada", &plot12::OnFriedCicada)
        .action("OnFriedFritters", &plot12::OnFriedFritters)
        .action("OnVoice", &plot12::OnVoice)
        .action("endAni", &plot12::endAni);
}

}  // namespace game
