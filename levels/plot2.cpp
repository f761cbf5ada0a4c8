#include "levels/plot2.h"

namespace game {

void plot2::OnClickKnife() {
    if (!shown(tomato)) {
        putBack("itemKnife");
        return;
    }
    if (!knife) {
        contentError("knife", "not set");
        return;
    }
    show(knife);
    // The knife is the tween's target, not this script: the script may be gone on arrival.
    rt::Ref<plot2> self(this);
    moveLocal(*knife, tomato->localPosition(), 0.5f)->onComplete([self] {
        if (self) self->slice();
    });
    reportStep("snTomatoSliced");
}

// The knife has reached the tomato: it chops while the whole tomato fades into the sliced one.
void plot2::slice() {
    playSound("L2QieCai", 1);
    if (knife) {
        rt::Ref<rt::Object> k = knife;
        rotateLocal(*knife, {0, 0, 30}, 0.3f)->loops(8, rt::LoopType::Yoyo)->onComplete([k] {
            if (k) k->setActive(false);
        });
    }
    if (tomato) {
        rt::Ref<rt::Object> whole = tomato;
        fadeImage(*tomato, 0, 1.6f)->onComplete([whole] {
            if (whole) whole->destroy();
        });
    }
    if (tomatoSliced) {
        show(tomatoSliced);
        setImageColor(*tomatoSliced, {1, 1, 1, 0});
        fadeImage(*tomatoSliced, 1, 1.6f);
    }
}

void plot2::endAni(int score, std::string name, std::string itemName) {
    serveFood(itemName, toPosion, {0, 0, 0}, tablefood, [this, score] {
        hide(read);
        hide(sigh);
        hide(hungry);
        judge(score);
        hide(aniMask);
        answerFood(score, ok, no);
        if (score == 2) unlockEnding(1);
    });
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
