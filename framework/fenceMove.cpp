/*
 * Starts one endless yoyo tween; a full sway takes four seconds.
 */
#include "framework/fenceMove.h"

#include "platform/tween.h"

namespace game {

void fenceMove::start() {
    rt::tween::scaleY(object(), kScaleY, kHalfSwing)->loops(-1, rt::LoopType::Yoyo);
}

}  // namespace game
