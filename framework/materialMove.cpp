#include "framework/materialMove.h"

#include "framework/hsTrigger.h"
#include "platform/log.h"
#include "shell/soundManager.h"

namespace game {

void materialMove::describe(rt::TypeBuilder<materialMove>& t) {
    t.field("moveX", &materialMove::moveX)
        .field("resetMoveX", &materialMove::resetMoveX)
        .field("setTriggerItem", &materialMove::setTriggerItem);
}

void materialMove::OnClick() {
    if (!acceptClick) return;
    if (object().name().find("Window") != std::string::npos && soundManager::Instance)
        soundManager::Instance->PlayAudioEffect("关开窗", 1);
    newX = isReset ? resetMoveX : moveX;
    isReset = !isReset;
    // A tap during a slide turns it around at once instead of racing the unfinished one.
    m_slide.kill();
    m_slide = rt::tween::moveLocalX(object(), newX, 0.5f);
}

void materialMove::update() {
    rt::Object* target = setTriggerItem.get();
    if (!target) return;
    auto* trigger = target->getComponent<hsTrigger>();
    if (!trigger) {
        if (!m_reportedNoTrigger)
            rt::log::contentError("level", object().path(), "setTriggerItem",
                                  "'" + target->path() + "' has no hsTrigger");
        m_reportedNoTrigger = true;
        return;
    }
    // The drop target behind the part takes items only while the part is slid open.
    trigger->acceptTrigger = object().localPosition().x < -50;
}

}  // namespace game
