/*
 * Keeps two scroll values of an image's material moving with endless tweens, one per axis. The
 * image is looked up once in awake(), and without it enabling and disabling do nothing.
 */
#include "framework/HotAir.h"

#include "platform/log.h"
#include "platform/tween.h"
#include "platform/widgets.h"

namespace game {

void HotAir::describe(rt::TypeBuilder<HotAir>& t) {
    t.field("m_XOffset", &HotAir::m_XOffset)
        .field("m_YOffset", &HotAir::m_YOffset)
        .field("m_Time", &HotAir::m_Time)
        .field("m_Power", &HotAir::m_Power);
}

void HotAir::awake() {
    m_image = object().getComponent<rt::Image>();
    if (!m_image)
        rt::log::contentError({}, object().path(), "HotAir",
                              "the object has no Image whose material could shimmer");
}

void HotAir::onEnable() {
    rt::Image* image = m_image.get();
    if (!image) return;
    rt::Material& m = image->material();
    // Each enable starts again from 0: with m_XOffset 0.5 the X scroll ends its first round at 0.5
    // and its second at 1.
    m.setFloat(kScrollY, 0);
    m.setFloat(kScrollX, 0);
    m.setFloat(kPower, m_Power);
    // Incremental loops: each repeat goes on from where the last ended, so the scroll never
    // jumps back.
    rt::tween::materialFloat(*image, kScrollY, m_YOffset, m_Time)
        ->ease(rt::Ease::Linear)
        ->loops(-1, rt::LoopType::Incremental);
    rt::tween::materialFloat(*image, kScrollX, m_XOffset, m_Time)
        ->ease(rt::Ease::Linear)
        ->loops(-1, rt::LoopType::Incremental);
}

void HotAir::onDisable() {
    // The loops have no end of their own; left running, each new enable would add another pair.
    if (rt::Image* image = m_image.get()) rt::tween::killTweensOf(world(), image->material());
}

}  // namespace game
