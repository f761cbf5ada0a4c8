#include "levels/plotBase.h"

#include <algorithm>
#include <utility>

#include "framework/SliderControl.h"
#include "framework/choiceSelect2.h"
#include "framework/endControl.h"
#include "framework/itemControl.h"
#include "framework/tipsControl.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/plotManager.h"
#include "shell/soundManager.h"

namespace game {

void plotBase::describe(rt::TypeBuilder<plotBase>& t) {
    t.field("broMount", &plotBase::broMount)
        .field("handfood", &plotBase::handfood)
        .field("tablefood", &plotBase::tablefood)
        .field("itemNameList", &plotBase::itemNameList)
        .field("toPosion", &plotBase::toPosion);
}

void plotBase::start() {
    findItemMount();
    findTipsLayer();
    findAniMask();
}

void plotBase::findItemMount() {
    itemMount = world().find("itemMount");
}

void plotBase::findTipsLayer() {
    tipsLayer = world().find("tipsLayer");
}

void plotBase::findAniMask() {
    rt::Object* ui = world().find("uiLayer");
    aniMask = ui ? ui->find("itemLayer/aniMask") : nullptr;
}

bool plotBase::giveItem(const std::string& itemName) {
    auto* bar = itemMount ? itemMount->getComponent<itemControl>() : nullptr;
    if (!bar) {
        contentError("itemMount", "no itemControl to hand out '" + itemName + "'");
        return false;
    }
    return bar->newItem(itemName, false, false, {});
}

void plotBase::putBack(const std::string& itemName) {
    auto* bar = itemMount ? itemMount->getComponent<itemControl>() : nullptr;
    if (!bar) {
        contentError("itemMount", "no itemControl to put back '" + itemName + "'");
        return;
    }
    bar->newItem(itemName, true, false, {});
}

bool plotBase::barFull() const {
    return itemControl::itemNum > 4;
}

void plotBase::shakeBar() {
    if (auto* bar = itemMount ? itemMount->getComponent<itemControl>() : nullptr) bar->shakeBar();
}

void plotBase::reportStep(const std::string& key) {
    auto* tips = tipsLayer ? tipsLayer->getComponent<tipsControl>() : nullptr;
    if (!tips) {
        contentError("tipsLayer", "no tipsControl to report '" + key + "'");
        return;
    }
    tips->levelAddTips(plotManager::levelNow, key);
}

void plotBase::unlockEnding(int index) {
    choiceSelect2::achievementChange(index);
}

void plotBase::judge(int score) {
    auto* end = object().getComponent<endControl>();
    if (!end) {
        contentError("endControl", "the script's object has no endControl");
        return;
    }
    end->judge(score);
}

void plotBase::playSound(const std::string& key, int room) {
    if (soundManager::Instance) soundManager::Instance->PlayAudioEffect(key, room);
}

rt::Object* plotBase::findObject(std::string_view name) const {
    return world().find(name);
}

void plotBase::show(const rt::Ref<rt::Object>& object) {
    if (object) object->setActive(true);
}

void plotBase::hide(const rt::Ref<rt::Object>& object) {
    if (object) object->setActive(false);
}

bool plotBase::shown(const rt::Ref<rt::Object>& object) {
    return object && object->activeSelf();
}

rt::Object* plotBase::childOf(const rt::Ref<rt::Object>& group, int index,
                              std::string_view field) const {
    if (!group) {
        contentError(field, "not set");
        return nullptr;
    }
    if (index < 0 || static_cast<size_t>(index) >= group->childCount()) {
        contentError(field, "has no child " + std::to_string(index));
        return nullptr;
    }
    return group->child(static_cast<size_t>(index));
}

int plotBase::foodIndex(const std::string& itemName) const {
    auto it = std::find(itemNameList.begin(), itemNameList.end(), itemName);
    if (it == itemNameList.end()) {
        contentError("itemNameList", "'" + itemName + "' is not a servable item");
        return -1;
    }
    return static_cast<int>(it - itemNameList.begin());
}

rt::Tween plotBase::moveLocal(rt::Object& object, rt::Vec3 to, float seconds) {
    return rt::tween::moveLocal(object, to, seconds);
}

rt::Tween plotBase::moveLocalX(rt::Object& object, float to, float seconds) {
    return rt::tween::moveLocalX(object, to, seconds);
}

rt::Tween plotBase::moveLocalY(rt::Object& object, float to, float seconds) {
    return rt::tween::moveLocalY(object, to, seconds);
}

rt::Tween plotBase::jumpLocal(rt::Object& object, rt::Vec3 to, float power, int jumps,
                              float seconds) {
    return rt::tween::jumpLocal(object, to, power, jumps, seconds);
}

rt::Tween plotBase::moveLocalZ(rt::Object& object, float to, float seconds) {
    return rt::tween::moveLocalZ(object, to, seconds);
}

rt::Tween plotBase::rotateLocal(rt::Object& object, rt::Vec3 to, float seconds) {
    return rt::tween::rotateLocal(object, to, seconds);
}

rt::Tween plotBase::shakeRotation(rt::Object& object, float seconds, float strength, int vibrato,
                                  float randomness, bool fadeOut) {
    return rt::tween::shakeRotation(object, seconds, strength, vibrato, randomness, fadeOut);
}

rt::Tween plotBase::scaleTo(rt::Object& object, rt::Vec3 to, float seconds) {
    return rt::tween::scale(object, to, seconds);
}

rt::Tween plotBase::shakePosition(rt::Object& object, float seconds, rt::Vec3 strength, int vibrato,
                                  float randomness, bool snapping, bool fadeOut) {
    return rt::tween::shakePosition(object, seconds, strength, vibrato, randomness, snapping,
                                    fadeOut);
}

rt::Sequence plotBase::sequence(rt::Object& owner) {
    return rt::tween::sequence(owner);
}

rt::Tween plotBase::fadeImage(rt::Object& object, float alpha, float seconds) {
    auto* image = object.getComponent<rt::Image>();
    if (!image) {
        contentError(object.name(), "has no image to fade");
        return {};
    }
    rt::Ref<rt::Image> ref(image);
    return rt::tween::to(
        object, [ref] { return ref ? ref->color().a : 0.0f; },
        [ref](float a) {
            if (ref) ref->setAlpha(a);
        },
        alpha, seconds, image);
}

void plotBase::setImageColor(rt::Object& object, rt::Color color) {
    if (auto* image = object.getComponent<rt::Image>()) {
        image->setColor(color);
    } else {
        contentError(object.name(), "has no image to colour");
    }
}

void plotBase::moveUnder(rt::Object& object, rt::Object& parent, rt::Vec3 at) {
    object.setParent(&parent, rt::Reparent::KeepLocal);
    object.setLocalPosition(at);
}

void plotBase::destroyObject(const rt::Ref<rt::Object>& object) {
    if (object) object->destroy();
}

void plotBase::setSprite(rt::Object& object, const std::string& sprite) {
    if (auto* image = object.getComponent<rt::Image>()) {
        image->setSprite(sprite);
    } else {
        contentError(object.name(), "has no image to show sprite '" + sprite + "'");
    }
}

void plotBase::setNativeSize(rt::Object& object) {
    if (auto* image = object.getComponent<rt::Image>()) {
        image->setNativeSize();
    } else {
        contentError(object.name(), "has no image to size");
    }
}

void plotBase::reparentKeepingWorld(rt::Object& object, rt::Object& parent) {
    object.setParent(&parent, rt::Reparent::KeepWorld);
}

float plotBase::randomRange(float a, float b) {
    return rt::random().range(a, b);
}

void plotBase::settleRoom(const rt::Ref<rt::Object>& scrollView) {
    if (auto* slider = scrollView ? scrollView->getComponent<SliderControl>() : nullptr)
        slider->getTargetValue();
}

void plotBase::stopRoomGlide(const rt::Ref<rt::Object>& scrollView) {
    if (auto* slider = scrollView ? scrollView->getComponent<SliderControl>() : nullptr)
        slider->mNeedMove = false;
}

void plotBase::serveFood(const std::string& itemName, rt::Vec3 stop, rt::Vec3 rest,
                         const rt::Ref<rt::Object>& servedGroup, std::function<void()> reaction,
                         std::string_view groupField) {
    int index = foodIndex(itemName);
    rt::Object* inHand = index >= 0 ? childOf(handfood, index, "handfood") : nullptr;
    rt::Object* served = index >= 0 ? childOf(servedGroup, index, groupField) : nullptr;
    if (!inHand || !served || !broMount) {
        if (!broMount) contentError("broMount", "not set");
        return;
    }
    show(aniMask);
    inHand->setActive(true);
    rt::Ref<rt::Object> hand(inHand), table(served), bro = broMount;
    // The walk's target is the brother, not this script: the script may be gone on arrival.
    rt::Ref<plotBase> self(this);
    moveLocal(*broMount, stop, 1.5f)
        ->onComplete([self, hand, table, bro, rest, reaction = std::move(reaction)] {
            if (!self) return;
            if (hand) hand->setActive(false);
            if (table) table->setActive(true);
            if (bro) self->moveLocal(*bro, rest, 1.0f);
            if (reaction) reaction();
        });
}

void plotBase::answerFood(int score, const rt::Ref<rt::Object>& pleased,
                          const rt::Ref<rt::Object>& displeased) {
    if (score == 3) {
        playSound("0HaoChi", 1);
        show(pleased);
    } else {
        playSound("0BuHaoChi", 1);
        show(displeased);
    }
}

void plotBase::contentError(std::string_view field, std::string_view message) const {
    rt::log::contentError(std::string(typeInfo().name), object().path(), field, message);
}

}  // namespace game
