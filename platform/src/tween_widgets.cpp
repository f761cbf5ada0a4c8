// Tweens of widget properties: image and text colours, fill amounts, rectangle sizes and
// material parameters.
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/widgets.h"

namespace rt::tween {

Tween fade(Graphic& graphic, float alpha, float duration) {
    Graphic* g = &graphic;  // the tween ends with the graphic, so it never outlives it
    return to(
        graphic, [g] { return g->color().a; }, [g](float a) { g->setAlpha(a); }, alpha, duration);
}

Tween color(Graphic& graphic, Color to, float duration) {
    Graphic* g = &graphic;
    return tween::to(
        graphic, [g] { return g->color(); }, [g](Color c) { g->setColor(c); }, to, duration);
}

Tween fillAmount(Image& image, float amount, float duration) {
    Image* i = &image;
    return to(
        image, [i] { return i->fillAmount(); }, [i](float v) { i->setFillAmount(v); }, amount,
        duration);
}

Tween sizeDelta(Object& object, Vec2 size, float duration) {
    if (!object.hasRect()) {
        log::error("tween: '" + object.path() + "' has no interface rectangle to resize");
        return {};
    }
    Object* o = &object;
    return to(
        object, [o] { return o->rectLayout().sizeDelta; }, [o](Vec2 v) { o->setSizeDelta(v); },
        size, duration);
}

Tween materialFloat(Image& image, std::string parameter, float to, float duration) {
    Image* i = &image;
    // Through the image each time, so that the value lands in the material the image uses.
    return tween::to(
        image, [i, parameter] { return i->material().getFloat(parameter); },
        [i, parameter](float v) { i->material().setFloat(parameter, v); }, to, duration,
        &image.material());
}

int killTweensOf(World& world, const Material& material) {
    auto* s = world.findSystem<TweenService>();
    return s ? s->killTweensOf(static_cast<const void*>(&material)) : 0;
}

}  // namespace rt::tween
