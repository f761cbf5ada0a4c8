/*
 * Fades the logo image to transparent with a tween and then hands the screen over. Both the normal
 * end of the tween and a missing image lead to fadeDone, so the title is reached either way.
 */
#include "shell/logo.h"

#include "platform/log.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "shell/soundManager.h"

namespace game {

void logo::describe(rt::TypeBuilder<logo>& t) {
    t.field("logoN", &logo::logoN).field("titleLayer", &logo::titleLayer);
}

void logo::start() {
    rt::Image* image = logoN ? logoN->getComponent<rt::Image>() : nullptr;
    if (!image) {
        rt::log::contentError("logo", object().path(), "logo.logoN", "no image to fade");
        fadeDone();
        return;
    }
    rt::Ref<rt::Component> self(this);
    // Only alpha is tweened: the setter rereads the colour each time and keeps its red, green and
    // blue.
    rt::tween::to(
        *logoN, [image] { return image->color().a; },
        [image](float a) {
            rt::Color c = image->color();
            c.a = a;
            image->setColor(c);
        },
        0.0f, 0.5f)
        ->onComplete([this, self] {
            // The handle is tested first because the component may be gone by the time the tween
            // completes.
            if (self) fadeDone();
        });
}

void logo::fadeDone() {
    object().setActive(false);
    if (titleLayer) titleLayer->setActive(true);
    if (soundManager::Instance) soundManager::Instance->PlayBGaudio("bgm1");
}

}  // namespace game
