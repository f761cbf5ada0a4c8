/*
 * Deactivates its own object through a timer task queued at start; without a TimeMgr nothing is
 * queued.
 */
#include "shell/Load.h"

#include "shell/TimeMgr.h"

namespace game {

void Load::start() {
    if (TimeMgr* timers = TimeMgr::Instance(world()))
        timers->AddTask(3, false, Action<>::bind(this, &Load::hideCover), false);
}

void Load::hideCover() {
    object().setActive(false);
}

}  // namespace game
