#include "levels/plot13.h"

#include <utility>

namespace game {

namespace {

constexpr float kSteaming = 3.0f;  // the steamer shaking until the rice is cooked
constexpr int kSteamPuffs = 9;     // the steam toggles every 0.3 s, hidden from 2.7 s on
constexpr float kSteamPuff = 0.3f;
constexpr float kHandsSlide = 0.3f;  // `ten2` sliding in
constexpr float kHandsFade = 0.2f;   // `ten2` fading up once there
constexpr float kHandsX = -50;       // where `ten2` slides to (local x)
constexpr float kSwirlAt = 0.8f;     // the swirl starts this long after the move began
constexpr int kSwirlRounds = 50;     // gas1, then gas2, fifty times
constexpr float kSwirlStep = 0.01f;  // one swirl frame
const rt::Vec3 kRest{0, -200, 0};    // where the serving brother waits

}  // namespace

std::vector<plotBase::Diner> plot13::dinerTable() {
    return {makeDiner("sisMount", sisPosition, endSis, "endSis", sisNormal, sisOk, sisNo, "0HaoChi",
                      "0BuHaoChi"),
            makeDiner("redMount", redPosition, endRed, "endRed", redNormal, redOk, redNo,
                      "小红好吃", "小红叹气"),
            makeDiner("blackMount", blackPosition, endBlack, "endBlack", blackNormal, blackOk,
                      blackNo, "小黑好吃", "小黑叹气")};
}

// --- the steamer ---------------------------------------------------------------------------------

void plot13::OnRiceShake() {
    act(RiceShake());
}

// The steamer rattles for 3 s while the steam puffs: shown in the 1st, 3rd, ... 9th 0.3-s interval,
// hidden in the others and at the end. Then the cooked rice stands in its place.
plotBase::Routine plot13::RiceShake() {
    playSound("煮饭+5", 1);
    rt::Tween shaking = shakeRotation(*steamer, kSteaming, 15, 50, 90, true);
    show(steam);
    co_await blink(steam, kSteamPuffs, kSteamPuff);
    co_await finished(shaking);
    show(potRice);
    hide(steamer);
    putBack("itemBowl");
    reportStep("OnRiceShake");
}

// --- the rice-ball move --------------------------------------------------------------------------

void plot13::OnChange(std::string who) {
    act(Change(std::move(who)));
}

// The hands come together, part, and rub a swirl between them; then the brother stands again and
// hands the rice ball over. The swirl's hundred frames of 0.01 s lie on one timeline, so the move
// lasts 1.8 s of game time at any frame rate (a frame longer than 0.01 s passes several of them).
plotBase::Routine plot13::Change(std::string who) {
    // The green rice is used up by its one ball.
    if (who != "normal") hide(potRiceGreen);
    hide(normal);
    show(ten);
    show(ten2);
    rt::Ref<plot13> self(this);
    moveLocalX(*ten2, kHandsX, kHandsSlide)->onComplete([self] {
        if (!self || self->tornDown()) return;
        self->fadeImage(*self->ten2, 1, kHandsFade);
        hide(self->ten);
        show(self->divide);
    });
    co_await waitSeconds(kSwirlAt);

    hide(ten2);
    playSound("螺旋丸", 2);
    show(rubbing);
    show(gas1);
    show(gas2);
    rt::Sequence swirl = sequence(*gas1);
    swirl->appendInterval(kSwirlStep);
    for (int round = 1; round <= kSwirlRounds; ++round) {
        swirl->appendCallback([self] {
            if (!self) return;
            show(self->gas1);
            hide(self->gas2);
        });
        swirl->appendInterval(kSwirlStep);
        swirl->appendCallback([self] {
            if (!self) return;
            hide(self->gas1);
            show(self->gas2);
        });
        if (round < kSwirlRounds) swirl->appendInterval(kSwirlStep);
    }
    co_await finished(swirl);

    hide(rubbing);
    hide(gas1);
    hide(gas2);
    hide(divide);
    show(normal);
    if (who == "normal")
        handOut("itemBallRice", keptBallRice);
    else
        handOut("itemBallRiceMustard", keptBallRiceMustard);
}

// --- the feed ending -----------------------------------------------------------------------------

void plot13::endAni(int score, std::string name, std::string itemName) {
    // An unknown spot is a content error before anything shows, so it never leaves the input
    // blocked.
    const Diner* diner = findDiner(name);
    if (!diner || levelOver()) return;
    // Every diner must be pleased: a diner served once takes no second dish, so that pleasing
    // one of them twice cannot count for another.
    if (!firstServeAt(*diner, itemName)) return;
    act(serve(*diner, score, std::move(itemName), kRest));
}

void plot13::describe(rt::TypeBuilder<plot13>& t) {
    t.field("sisNormal", &plot13::sisNormal)
        .field("sisOk", &plot13::sisOk)
        .field("sisNo", &plot13::sisNo)
        .field("redNormal", &plot13::redNormal)
        .field("redOk", &plot13::redOk)
        .field("redNo", &plot13::redNo)
        .field("blackNormal", &plot13::blackNormal)
        .field("blackOk", &plot13::blackOk)
        .field("blackNo", &plot13::blackNo)
        .field("normal", &plot13::normal)
        .field("ten", &plot13::ten)
        .field("ten2", &plot13::ten2)
        .field("divide", &plot13::divide)
        .field("rubbing", &plot13::rubbing)
        .field("gas1", &plot13::gas1)
        .field("gas2", &plot13::gas2)
        .field("steamer", &plot13::steamer)
        .field("steam", &plot13::steam)
        .field("potRice", &plot13::potRice)
        .field("potRiceGreen", &plot13::potRiceGreen)
        .field("endSis", &plot13::endSis)
        .field("endRed", &plot13::endRed)
        .field("endBlack", &plot13::endBlack)
        .field("sisPosition", &plot13::sisPosition)
        .field("redPosition", &plot13::redPosition)
        .field("blackPosition", &plot13::blackPosition)
        .field("keptBallRice", &plot13::keptBallRice)
        .field("keptBallRiceMustard", &plot13::keptBallRiceMustard)
        .action("OnRiceShake", &plot13::OnRiceShake)
        .action("OnChange", &plot13::OnChange)
        .action("endAni", &plot13::endAni);
}

}  // namespace game
