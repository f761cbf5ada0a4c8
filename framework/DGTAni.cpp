#include "framework/DGTAni.h"

#include <cmath>

#include "platform/log.h"
#include "platform/routine.h"
#include "platform/widgets.h"
#include "shell/soundManager.h"

namespace game {

void DGTAni::describe(rt::TypeBuilder<DGTAni>& t) {
    t.field("spriteList", &DGTAni::spriteList)
        .field("spriteInterval", &DGTAni::spriteInterval)
        .field("aniInterval", &DGTAni::aniInterval)
        .field("loop", &DGTAni::loop)
        .field("toOne", &DGTAni::toOne)
        .field("endObject", &DGTAni::endObject)
        .field("endObject2", &DGTAni::endObject2)
        .field("soundName", &DGTAni::soundName)
        .field("roomName", &DGTAni::roomName)
        .field("voiceInterval", &DGTAni::voiceInterval)
        .field("isRestart", &DGTAni::isRestart)
        .action("Restart", &DGTAni::Restart)
        .action("NewRestart", &DGTAni::NewRestart)
        .action("DoPlay", &DGTAni::DoPlay)
        .action("AniStop", &DGTAni::AniStop)
        .action("AniStart", &DGTAni::AniStart);
}

rt::Image* DGTAni::image() {
    auto* img = object().getComponent<rt::Image>();
    if (!img && !m_reportedNoImage) {
        m_reportedNoImage = true;
        rt::log::contentError({}, object().path(), "DGTAni", "the object has no Image to animate");
    }
    return img;
}

void DGTAni::showFrame(size_t index) {
    if (index >= spriteList.size()) return;
    if (rt::Image* img = image()) img->setSprite(spriteList[index]);
}

void DGTAni::reportSetting(Setting setting, const char* field, const char* problem) {
    const unsigned bit = 1u << static_cast<unsigned>(setting);
    if (m_reportedSettings & bit) return;
    m_reportedSettings |= bit;
    rt::log::contentError({}, object().path(), field, problem);
}

void DGTAni::build(bool single) {
    if (spriteList.empty()) {
        rt::log::contentError({}, object().path(), "DGTAni.spriteList",
                              "a flip-book needs at least one frame");
        return;
    }
    // Steps of no length would show every frame at once, and an endless play of no length cannot
    // be played at all.
    if (!(spriteInterval > 0) || !std::isfinite(spriteInterval)) {
        reportSetting(Setting::SpriteInterval, "DGTAni.spriteInterval",
                      "a frame needs some time above 0; the flip-book stays on its frame");
        return;
    }
    float pause = aniInterval;
    if (!(pause >= 0) || !std::isfinite(pause)) {
        reportSetting(Setting::AniInterval, "DGTAni.aniInterval",
                      "the pause must be 0 or more; it plays without one");
        pause = 0;
    }
    int cycles = loop;
    if (cycles != -1 && cycles < 1) {
        reportSetting(Setting::Loop, "DGTAni.loop",
                      "the number of cycles must be -1 (endless) or 1 or more; "
                      "it plays one cycle");
        cycles = 1;
    }
    // The animation it replaces ends here: two sequences on one image would fight over its
    // frames, and every rebuild would leave one more endless sequence running. A one-cycle play
    // made before the first frame (or before a re-show) is left to finish its cycle, in step with
    // the new animation, so that its end still comes.
    if (single) {
        m_finishing.kill();
        aniSequence.kill();
    } else if (m_single && aniSequence.active()) {
        m_finishing.kill();
        m_finishing = aniSequence;
    } else {
        aniSequence.kill();
    }
    m_single = single;
    aniSequence = rt::tween::sequence(object());
    rt::Ref<DGTAni> self(this);
    // Each step is a pause of the sequence whose end shows the next frame. (A step needs no tween
    // of its own: one that changed nothing visible would only cost time on every frame.)
    for (size_t i = 1; i < spriteList.size(); ++i)
        aniSequence->appendInterval(spriteInterval)->appendCallback([self, i] {
            if (self) self->showFrame(i);
        });
    aniSequence->appendInterval(spriteInterval)->appendCallback([self] {
        if (self && self->toOne) self->showFrame(0);
    });
    if (single) return;
    if (pause != 0) aniSequence->appendInterval(pause);
    if (cycles == -1) {
        aniSequence->loops(-1);
        return;
    }
    aniSequence->loops(cycles)->onComplete([self] {
        if (self) self->swapForEndObjects(false);
    });
}

void DGTAni::swapForEndObjects(bool needBoth) {
    if (needBoth && (!endObject || !endObject2))
        rt::log::contentError({}, object().path(), "DGTAni.endObject",
                              "DoPlay needs endObject and endObject2; only those set are shown");
    if (!endObject && !endObject2) {
        if (needBoth) object().setActive(false);
        return;
    }
    object().setActive(false);
    if (endObject) endObject->setActive(true);
    if (endObject2) endObject2->setActive(true);
}

void DGTAni::start() {
    build(false);
}

void DGTAni::onEnable() {
    if (!soundName.empty()) startRoutine(soundLoop());
    if (isRestart) {
        showFrame(0);
        build(false);
    }
}

rt::Routine DGTAni::soundLoop() {
    if (voiceInterval <= 0)
        rt::log::contentError({}, object().path(), "DGTAni.voiceInterval",
                              "the sound repeats only with an interval above 0; it plays once");
    while (object().activeInHierarchy()) {
        if (soundManager::Instance) soundManager::Instance->PlayAudioEffect(soundName, roomName);
        if (voiceInterval <= 0) co_return;
        co_await rt::WaitSeconds{voiceInterval};
    }
}

void DGTAni::Restart() {
    aniSequence.restart();
}

void DGTAni::NewRestart() {
    build(true);
}

void DGTAni::DoPlay() {
    NewRestart();
    rt::Ref<DGTAni> self(this);
    aniSequence->onComplete([self] {
        if (self) self->swapForEndObjects(true);
    });
}

void DGTAni::AniStop() {
    aniSequence.timeScale(0);
    m_finishing.timeScale(0);
}

void DGTAni::AniStart() {
    aniSequence.timeScale(1);
    m_finishing.timeScale(1);
}

}  // namespace game
