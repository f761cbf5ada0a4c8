/*
 * Slices the tomato and serves the one table. A knife drop starts a coroutine that cross-fades the
 * whole tomato into the sliced one, while a served dish goes through the base class's serving
 * routine, whose callback judges it.
 */
#include "levels/plot2.h"

namespace game {

std::vector<plotBase::Diner> plot2::dinerTable() {
    return {{"", toPosion, tablefood, "tablefood", {read, sigh, hungry}, ok, no}};
}

void plot2::OnClickKnife() {
    if (!shown(tomato)) {
        putBack("itemKnife");
        return;
    }
    act(slice());
    // Reported at the drop, without waiting for the slicing to finish.
    reportStep("snTomatoSliced");
}

// The knife moves onto the tomato, then chops while the whole tomato fades into the sliced one.
plotBase::Routine plot2::slice() {
    show(knife);
    co_await finished(moveLocal(*knife, tomato->localPosition(), 0.5f));
    playSound("L2QieCai", 1);
    rt::Ref<rt::Object> k = knife;
    // Eight swings of 0.3 s take 2.4 s, so the knife hides 0.8 s after the 1.6 s fades end. The
    // even count brings it back to its starting angle for the next use.
    rotateLocal(*knife, {0, 0, 30}, 0.3f)->loops(8, rt::LoopType::Yoyo)->onComplete([k] {
        if (k) k->setActive(false);
    });
    rt::Ref<rt::Object> whole = tomato;
    fadeImage(*tomato, 0, 1.6f)->onComplete([whole] {
        if (whole) whole->destroy();
    });
    show(tomatoSliced);
    // Transparent first, or the slices would pop in fully visible before fading.
    setImageColor(*tomatoSliced, {1, 1, 1, 0});
    fadeImage(*tomatoSliced, 1, 1.6f);
}

void plot2::endAni(int score, std::string name, std::string itemName) {
    // A name that matches no diner is ignored.
    if (const Diner* diner = findDiner(name))
        act(serve(*diner, score, itemName, {0, 0, 0}, [this](int judged) {
            judge(judged);
            if (judged == 2) unlockEnding(1);
        }));
}

void plot2::describe(rt::TypeBuilder<plot2>& t) {
    t.field("read", &plot2::read)
        .field("sigh", &plot2::sigh)
        .field("hungry", &plot2::hungry)
        .field("ok", &plot2::ok)
        .field("no", &plot2::no)
        .field("knife", &plot2::knife)
        .field("tomato", &plot2::tomato)
        .field("tomatoSliced", &plot2::tomatoSliced)
        .action("OnClickKnife", &plot2::OnClickKnife)
        .action("endAni", &plot2::endAni);
}

}  // namespace game
