// Heat-haze shimmer: scrolls the distortion of its image's material endlessly. The tweens belong
// to the material, so images that share it shimmer together, and turning one of them off stops
// the shimmer for all.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/registry.h"

namespace rt {
class Image;
}

namespace game {

class HotAir : public rt::Component {
public:
    RT_COMPONENT(HotAir)
    static void describe(rt::TypeBuilder<HotAir>& t);

    /// Scroll of "_DistortionScrollX" and "_DistortionScrollY" per m_Time seconds.
    float m_XOffset = 0;
    float m_YOffset = 0;
    /// Seconds of one scroll step.
    float m_Time = 1;
    /// "_DistortionPower" while it shimmers.
    float m_Power = 0;

    static constexpr const char* kScrollX = "_DistortionScrollX";
    static constexpr const char* kScrollY = "_DistortionScrollY";
    static constexpr const char* kPower = "_DistortionPower";

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    rt::Ref<rt::Image> m_image;
};

}  // namespace game
