#include "levels/plot4.h"

#include <optional>

namespace game {

void plot4::start() {
    findItemMount();
    findAniMask();
    // The plum in the juicer is a hint step that no drop target or pick-up reports: this script
    // reports it when it shows the plum.
    findTipsLayer();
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
    act(visit());
}

// The visitor walks in and sits down, greeting; the bag is left by the door.
plotBase::Routine plot4::visit() {
    rt::Ref<rt::Object> walker = childOf(people, 0, "people");
    if (!walker) co_return;
    show(walker);
    co_await finished(moveLocalY(*walker, 260, 1.5f));
    hide(walker);
    showChild(people, 1, "people");
    if (rt::Object* greeting = childOf(people, 2, "people")) {
        greeting->setActive(true);
        fadeImage(*greeting, 0, 2.0f);
    }
    showChild(handBag, 0, "handBag");
}

void plot4::OnPutMume() {
    hide(snJuicerInner);
    show(snJuicerInnerMume);
    reportStep("snJuicerInnerMume");
}

void plot4::OnJuicer() {
    // One run at a time: a start while it runs would stack a second fade and pulse on the first.
    if (isJuicing || !shown(snJuicerPlugInstall) || !shown(snJuicerInnerMume)) return;
    act(juice());
}

// The juice fills the jar in 3 s while the plum pulses; then the juicer stops.
plotBase::Routine plot4::juice() {
    isJuicing = true;
    show(juicerMask);
    show(snJuicerLampGreen);
    hide(snJuicerLampRed);
    show(snJuicerInnerMumeJuice);
    playSound("L4,8ZhaZhiJi", 1);
    act(pulse());
    co_await finished(fadeImage(*snJuicerInnerMumeJuice, 1, 3.0f));
    hide(snJuicerInnerMume);
    hide(juicerMask);
    hide(snJuicerLampGreen);
    show(snJuicerLampRed);
    isJuicing = false;
}

// The plum swells and shrinks three times in the 3 s of the run, the shake lines showing while it
// swells; it ends at its own width with the lines hidden.
plotBase::Routine plot4::pulse() {
    for (int beat = 0; beat < 3; ++beat) {
        show(shake);
        scaleX(*snJuicerInnerMume, 1.1f, 0.5f);
        co_await waitSeconds(0.5f);
        hide(shake);
        scaleX(*snJuicerInnerMume, 1.0f, 0.5f);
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
    act(end(score));
}

// The visitor drinks for 0.7 s, the picture showing the served drink; then the judgement and the
// visitor's reaction.
plotBase::Routine plot4::end(int score) {
    std::optional<Blocker> blocker(blockInput());
    hideChild(people, 1, "people");
    const std::string* sprite = score == 0   ? &beerDrink
                                : score == 1 ? &mumeDrink
                                : score == 2 ? &milkDrink
                                : score == 3 ? &juicerDrink
                                             : nullptr;
    if (sprite) setSprite(*drink, *sprite);
    setNativeSize(*drink);
    show(drink);
    co_await waitSeconds(0.7f);
    hide(drink);
    blocker.reset();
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
