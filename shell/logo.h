// The logo fade that leads to the title screen.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/object.h"

namespace game {

/// The logo: fades out, then shows the title screen and starts the music.
class logo : public rt::Component {
public:
    RT_COMPONENT(logo)
    static void describe(rt::TypeBuilder<logo>& t);

    /// The logo image that fades.
    rt::Ref<rt::Object> logoN;
    /// The title screen shown after the fade.
    rt::Ref<rt::Object> titleLayer;

protected:
    void start() override;

private:
    void fadeDone();
};

}  // namespace game
