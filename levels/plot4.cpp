#include "levels/plot4.h"

namespace game {

void plot4::start() {
    findItemMount();
    findAniMask();
    // The plum in the juicer is a hint step that no drop target or pick-up reports: this script
    // reports it when it shows the plum.
    findTipsLayer();
    if (!nockDoor) {
        contentError("nockDoor", "not set");
        return;
    }
    // Show, hide, show, hide, show, hide, then a pause: each step only measures time.
    doorSequence = sequence(*nockDoor);
    rt::Ref<rt::Object> knock = nockDoor;
    for (int step = 0; step < 6; ++step) {
        const bool showIt = step % 2 == 0;
        doorSequence->append(
            moveLocalZ(*nockDoor, 0.1f, nockDoorInterval)->onComplete([knock, showIt] {
                if (knock) knock->setActive(showIt);
            }));
    }
    doorSequence->appendInterval(2.0f);
    doorSequence->loops(-1);
}

void plot4::OnOpenDoor() {
    if (doorIsOpen) return;
    doorIsOpen = true;
    doorSequence.timeScale(0);
    hide(nockDoor);
    hide(doorClose);
    hide(doorMask);
    show(doorOpen);
    rt::Object* walking = childOf(people, 0, "people");
    if (!walking) return;
    walking->setActive(true);
    // The visitor is the tween's target, not this script: the script may be gone on arrival.
    rt::Ref<plot4> self(this);
    rt::Ref<rt::Object> walker(walking);
    moveLocalY(*walking, 260, 1.5f)->onComplete([self, walker] {
        if (!self) return;
        if (walker) walker->setActive(false);
        if (rt::Object* seated = self->childOf(self->people, 1, "people")) seated->setActive(true);
        if (rt::Object* greeting = self->childOf(self->people, 2, "people")) {
            greeting->setActive(true);
            self->fadeImage(*greeting, 0, 2.0f);
        }
        if (rt::Object* bag = self->childOf(self->handBag, 0, "handBag")) bag->setActive(true);
    });
}

void plot4::OnPutMume() {
    hide(snJuicerInner);
    show(snJuicerInnerMume);
    reportStep("snJuicerInnerMume");
}

void plot4::OnJuicer() {
    // One run at a time: a start while it runs would stack a second fade and pulse on the first.
    if (isJuicing || !shown(snJuicerPlugInstall) || !shown(snJuicerInnerMume)) return;
    if (!snJuicerInnerMumeJuice) {
        contentError("snJuicerInnerMumeJuice", "not set");
        return;
    }
    isJuicing = true;
    show(juicerMask);
    show(snJuicerLampGreen);
    hide(snJuicerLampRed);
    show(snJuicerInnerMumeJuice);
    playSound("L4,8ZhaZhiJi", 1);
    // The juice is the tween's target, not this script: the script may be gone at its end.
    rt::Ref<plot4> self(this);
    fadeImage(*snJuicerInnerMumeJuice, 1, 3.0f)->onComplete([self] {
        if (!self) return;
        hide(self->snJuicerInnerMume);
        hide(self->juicerMask);
        hide(self->snJuicerLampGreen);
        show(self->snJuicerLampRed);
        self->isJuicing = false;
    });
    startRoutine(pulse());
}

// The plum swells and shrinks three times in the 3 s of the run, the shake lines showing while it
// swells; it ends at its own width with the lines hidden.
plotBase::Routine plot4::pulse() {
    for (int beat = 0; beat < 3; ++beat) {
        show(shake);
        if (snJuicerInnerMume) {
            const rt::Vec3 s = snJuicerInnerMume->localScale();
            scaleTo(*snJuicerInnerMume, {1.1f, s.y, s.z}, 0.5f);
        }
        co_await waitSeconds(0.5f);
        hide(shake);
        if (snJuicerInnerMume) {
            const rt::Vec3 s = snJuicerInnerMume->localScale();
            scaleTo(*snJuicerInnerMume, {1.0f, s.y, s.z}, 0.5f);
        }
        co_await waitSeconds(0.5f);
    }
}

void plot4::OnGetJuicer() {
    // Only a juicer that holds finished juice gives some; a full bar refuses the card (it shakes
    // and logs) and the juice stays in the juicer for a later tap.
    if (isJuicing || !shown(snJuicerInnerMumeJuice)) return;
    if (!giveItem(itemJuice)) return;
    show(snJuicerInner);
    hide(snJuicerInnerMumeJuice);
}

void plot4::endAni(int score, std::string name, std::string itemName) {
    startRoutine(end(score));
}

// The visitor drinks for 0.7 s, the picture showing the served drink; then the judgement and the
// visitor's reaction.
plotBase::Routine plot4::end(int score) {
    show(aniMask);
    if (rt::Object* seated = childOf(people, 1, "people")) seated->setActive(false);
    const std::string* sprite = score == 0   ? &beerDrink
                                : score == 1 ? &mumeDrink
                                : score == 2 ? &milkDrink
                                : score == 3 ? &juicerDrink
                                             : nullptr;
    if (drink) {
        if (sprite) setSprite(*drink, *sprite);
        setNativeSize(*drink);
        show(drink);
    }
    co_await waitSeconds(0.7f);
    hide(drink);
    hide(aniMask);
    judge(score);
    if (score == 3) {
        playSound("0HaoChi", 1);
        show(sit);
        co_return;
    }
    unlockEnding(4);
    show(unWell);
    co_await waitSeconds(0.7f);
    hide(unWell);
    show(vomit);
}

void plot4::describe(rt::TypeBuilder<plot4>& t) {
    t.field("nockDoor", &plot4::nockDoor)
        .field("nockDoorInterval", &plot4::nockDoorInterval)
        .field("doorClose", &plot4::doorClose)
        .field("doorOpen", &plot4::doorOpen)
        .field("doorMask", &plot4::doorMask)
        .field("people", &plot4::people)
        .field("handBag", &plot4::handBag)
        .field("snJuicerInner", &plot4::snJuicerInner)
        .field("snJuicerInnerMume", &plot4::snJuicerInnerMume)
        .field("snJuicerInnerMumeJuice", &plot4::snJuicerInnerMumeJuice)
        .field("snJuicerPlugInstall", &plot4::snJuicerPlugInstall)
        .field("snJuicerLampGreen", &plot4::snJuicerLampGreen)
        .field("snJuicerLampRed", &plot4::snJuicerLampRed)
        .field("juicerMask", &plot4::juicerMask)
        .field("shake", &plot4::shake)
        .field("itemJuice", &plot4::itemJuice)
        .field("drink", &plot4::drink)
        .field("beerDrink", &plot4::beerDrink)
        .field("mumeDrink", &plot4::mumeDrink)
        .field("milkDrink", &plot4::milkDrink)
        .field("juicerDrink", &plot4::juicerDrink)
        .field("sit", &plot4::sit)
        .field("unWell", &plot4::unWell)
        .field("vomit", &plot4::vomit)
        .action("OnOpenDoor", &plot4::OnOpenDoor)
        .action("OnPutMume", &plot4::OnPutMume)
        .action("OnJuicer", &plot4::OnJuicer)
        .action("OnGetJuicer", &plot4::OnGetJuicer)
        .action("endAni", &plot4::endAni);
}

}  // namespace game
