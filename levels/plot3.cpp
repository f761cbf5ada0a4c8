#include "levels/plot3.h"

#include <utility>

namespace game {

std::vector<plotBase::Diner> plot3::dinerTable() {
    return {{"", toPosion, tablefood, "tablefood", {read, sigh, hungry}, ok, no}};
}

void plot3::OnPourWater() {
    act(pour());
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
    act(cook());
}

// The egg drops into the steamer, then three seconds of steaming: the egg grows in the bowl, the
// steamer shakes and the steam blinks; then the outcome, decided by whether water was poured by
// then.
plotBase::Routine plot3::cook() {
    show(snEgg);
    co_await finished(moveLocalY(*snEgg, 25, 0.5f));
    reportStep("OnShake");
    hide(snSteamer);
    hide(snEgg);
    show(stemerMount);
    playSound("煮饭+5", 1);
    const rt::Ref<rt::Object>& grown = isAddWater ? white : black;
    show(grown);
    scaleTo(*grown, {1, 1, 1}, 2.0f);
    shakePosition(*stemerMount, 3.0f, {2, 2, 1}, 10, 90, false, true);
    show(steam);
    // Nine toggles 0.3 s apart, starting from shown: it ends hidden at 2.7 s.
    co_await blink(steam, 9, 0.3f);
    co_await waitSeconds(0.3f);
    if (isAddWater) {
        handOut("itemBowlEggWater", steamerBowl);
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
        act(throwEgg());
        return;
    }
    const Diner* diner = findDiner(name);
    if (!diner || foodIndex(itemName) < 0) return;
    show(nromalBro);
    act(serve(*diner, score, itemName, {0, 0, 0}, [this](int judged) {
        judge(judged);
        if (judged == 0) unlockEnding(3);
    }));
}

// The playful brother slides in and, sliding on, throws the egg from his hand at the eater.
plotBase::Routine plot3::throwEgg() {
    Blocker blocker = blockInput();
    unlockEnding(2);
    show(playBro);
    co_await finished(moveLocalX(*playBro, -280, 0.5f));
    // The egg leaves from the hand where the player sees it; its flight below is in the
    // brother's frame and ends at the eater.
    reparentKeepingWorld(*egg, *broMount);
    moveLocalX(*playBro, -440, 0.5f);
    playSound("0RengDongxi2", 1);
    co_await finished(moveLocal(*egg, {-22, 226, 0}, 0.5f));
    hide(egg);
    hide(read);
    hide(sigh);
    hide(hungry);
    show(angry);
    playSound("L3,8,10ShengQi", 1);
    judge(1);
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
        .field("steamerBowl", &plot3::steamerBowl)
        .field("shyBro", &plot3::shyBro)
        .field("nromalBro", &plot3::nromalBro)
        .field("playBro", &plot3::playBro)
        .field("egg", &plot3::egg)
        .action("OnPourWater", &plot3::OnPourWater)
        .action("OnShake", &plot3::OnShake)
        .action("endAni", &plot3::endAni);
}

}  // namespace game
