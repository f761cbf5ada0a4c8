#include "levels/plot1.h"

namespace game {

void plot1::endAni(int score, std::string /*name*/, std::string /*itemName*/) {
    hide(read);
    hide(sigh);
    hide(hungry);
    // The ending first: once judged, only a routine that judged may still unlock one.
    if (score != 3) unlockEnding(0);
    judge(score);
    if (score == 3) {
        show(ok);
        playSound("0HaoChi", 1);
    } else {
        playSound("0BuHaoChi", 1);
        show(no);
    }
}

void plot1::describe(rt::TypeBuilder<plot1>& t) {
    t.field("read", &plot1::read)
        .field("sigh", &plot1::sigh)
        .field("hungry", &plot1::hungry)
        .field("ok", &plot1::ok)
        .field("no", &plot1::no)
        .action("endAni", &plot1::endAni)
        .action("start", &plot1::start)
        .action("stop", &plot1::stop);
}

}  // namespace game
