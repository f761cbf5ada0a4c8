#include "levels/plot3.h"

#include <utility>

namespace game {

void plot3::OnPourWater() {
    startRoutine(pour());
    reportStep("OnPourWater");
}

plotBase::Routine plot3::pour() {
    isAddWater = true;
    show(cupWater);
    co_await waitSeconds(0.5f);
    hide(cupWater);
    show(snCupWater);
}

void plot3::OnShake() {
    if (!snEgg) {
        contentError("snEgg", "not set");
        return;
    }
    show(snEgg);
    // The egg is the tween's target, not this script: the script may be gone on arrival.
    rt::Ref<plot3> self(this);
    moveLocalY(*snEgg, 25, 0.5f)->onComplete([self] {
        if (!self) return;
        self->reportStep("OnShake");
        hide(self->snSteamer);
        hide(self->snEgg);
        show(self->stemerMount);
        self->playSound("煮饭+5", 1);
        self->startRoutine(self->cook());
    });
}

// Three seconds of steaming: the egg grows in the bowl, the steamer shakes and the steam blinks;
// then the outcome, decided by whether water was poured by then.
plotBase::Routine plot3::cook() {
    const rt::Ref<rt::Object>& grown = isAddWater ? white : black;
    show(grown);
    if (grown) scaleTo(*grown, {1, 1, 1}, 2.0f);
    if (stemerMount) shakePosition(*stemerMount, 3.0f, {2, 2, 1}, 10, 90, false, true);
    show(steam);
    // Nine toggles 0.3 s apart, starting from shown: it ends hidden at 2.7 s.
    for (int toggle = 0; toggle < 9; ++toggle) {
        co_await waitSeconds(0.3f);
        if (steam) steam->setActive(!steam->activeSelf());
    }
    co_await waitSeconds(0.3f);
    if (isAddWater) {
        giveItem("itemBowlEggWater");
    } else {
        show(snSteamer);
        hide(stemerMount);
        show(cookover);
        unlockEnding(3);
        show(shyBro);
        judge(0);
    }
    hide(white);
    hide(black);
    hide(steamBowlMount);
}

void plot3::endAni(int score, std::string name, std::string itemName) {
    if (score == 1) {
        throwEgg();
        return;
    }
    if (foodIndex(itemName) < 0) return;
    show(aniMask);
    show(nromalBro);
    serveFood(itemName, toPosion, {0, 0, 0}, tablefood, [this, score] {
        hide(read);
        hide(sigh);
        hide(hungry);
        judge(score);
        answerFood(score, ok, no);
        if (score == 0) unlockEnding(3);
        hide(aniMask);
    });
}

// The playful brother slides in and, sliding on, throws the egg from his hand at the eater.
void plot3::throwEgg() {
    const std::pair<const char*, const rt::Ref<rt::Object>*> needed[] = {
        {"playBro", &playBro}, {"egg", &egg}, {"broMount", &broMount}};
    for (const auto& [field, ref] : needed)
        if (!*ref) {
            contentError(field, "not set");
            return;
        }
    show(aniMask);
    unlockEnding(2);
    show(playBro);
    rt::Ref<plot3> self(this);
    moveLocalX(*playBro, -280, 0.5f)->onComplete([self] {
        if (!self || !self->egg || !self->broMount || !self->playBro) return;
        // The egg leaves from the hand where the player sees it; its flight below is in the
        // brother's frame and ends at the eater.
        reparentKeepingWorld(*self->egg, *self->broMount);
        self->moveLocalX(*self->playBro, -440, 0.5f);
        self->playSound("0RengDongxi2", 1);
        self->moveLocal(*self->egg, {-22, 226, 0}, 0.5f)->onComplete([self] {
            if (!self) return;
            hide(self->egg);
            hide(self->read);
            hide(self->sigh);
            hide(self->hungry);
            show(self->angry);
            self->playSound("L3,8,10ShengQi", 1);
            self->judge(1);
            hide(self->aniMask);
        });
    });
}

void plot3::describe(rt::TypeBuilder<plot3>& t) {
    t.field("read", &plot3::read)
        .field("sigh", &plot3::sigh)
        .field("hungry", &plot3::hungry)
        .field("ok", &plot3::ok)
        .field("no", &plot3::no)
        .field("angry", &plot3::angry)
        .field("cupWater", &plot3::cupWater)
        .field("snCupWater", &plot3::snCupWater)
        .field("snEgg", &plot3::snEgg)
        .field("snSteamer", &plot3::snSteamer)
        .field("stemerMount", &plot3::stemerMount)
        .field("steam", &plot3::steam)
        .field("steamBowlMount", &plot3::steamBowlMount)
        .field("white", &plot3::white)
        .field("black", &plot3::black)
        .field("cookover", &plot3::cookover)
        .field("shyBro", &plot3::shyBro)
        .field("nromalBro", &plot3::nromalBro)
        .field("playBro", &plot3::playBro)
        .field("egg", &plot3::egg)
        .action("OnPourWater", &plot3::OnPourWater)
        .action("OnShake", &plot3::OnShake)
        .action("endAni", &plot3::endAni);
}

}  // namespace game
