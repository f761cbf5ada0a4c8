/*
 * Builds one endless sequence in start() and lets two callbacks drive the ripple, one when the
 * hand is down and one when it is up again.
 */
#include "framework/bookHandMove.h"

#include "platform/log.h"
#include "platform/tween.h"
#include "platform/widgets.h"

namespace game {

void bookHandMove::describe(rt::TypeBuilder<bookHandMove>& t) {
    t.field("hand", &bookHandMove::hand).field("red", &bookHandMove::red);
}

void bookHandMove::start() {
    if (!hand || !red) {
        rt::log::contentError({}, object().path(), "bookHandMove",
                              "needs both the hand and the ripple (red)");
        return;
    }
    // The callbacks hold their own handles, so they can test whether the objects still live.
    rt::Ref<rt::Object> h = hand, r = red;
    // At the press the ripple spreads and fades, and the hand starts lifting on its own tween.
    auto press = [h, r] {
        if (!h || !r) return;
        rt::tween::scale(*r, kRippleScale, kPress);
        if (auto* g = r->getComponent<rt::Graphic>()) rt::tween::fade(*g, 0, kPress);
        // Takes 0.5 s to the same height that the sequence's own lift reaches in 0.6 s.
        rt::tween::moveLocalY(*h, kRestY, kPress);
    };
    auto reset = [r] {
        if (!r) return;
        // Without this the next press would find the ripple already at 1.5 and faded out.
        r->setLocalScale({kRippleStart, kRippleStart, kRippleStart});
        if (auto* g = r->getComponent<rt::Graphic>()) g->setColor(rt::Color::white());
    };
    rt::Sequence s = rt::tween::sequence(object());
    s->append(rt::tween::moveLocalY(*hand, kPressY, kPress)->onComplete(press))
        ->append(rt::tween::moveLocalY(*hand, kRestY, kLift)->onComplete(reset))
        ->loops(-1);
}

}  // namespace game
