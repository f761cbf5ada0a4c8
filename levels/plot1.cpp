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
    // Optional: the test levels (the clock level, the shell's fixtures) run this script with
    // only some of the poses, or none; a pose left out is simply not shown.
    t.optional("read", &plot1::read)
        .optional("sigh", &plot1::sigh)
        .optional("hungry", &plot1::hungry)
        .optional("ok", &plot1::ok)
        .optional("no", &plot1::no)
        .action("endAni", &plot1::endAni)
        .action("start", &plot1::start)
        .action("stop", &plot1::stop);
}

}  // namespace game
