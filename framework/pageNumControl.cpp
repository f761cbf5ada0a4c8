/*
 * Sets up the room dots and tutorial pieces at a level start, then polls the level's pager every
 * frame and moves the lit dot when its room changes. initPage chooses the dot group and sets
 * begin, and update does nothing until then. initPage neither hides the previous group nor clears
 * begin, so clearSelf has to run between two levels. Each dot's tweens are killed before it is
 * restyled, which lets quick room changes overlap.
 */
#include "framework/pageNumControl.h"

#include "framework/SliderControl.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "shell/choiceMenu.h"
#include "shell/init.h"

namespace game {

namespace {

void show(const rt::Ref<rt::Object>& object, bool on) {
    if (rt::Object* o = object.get()) o->setActive(on);
}

// An unset parent or an index past its last child is skipped silently, so a bubble with fewer
// sentences does no harm here.
void showChild(const rt::Ref<rt::Object>& parent, size_t index, bool on) {
    if (rt::Object* p = parent.get(); p && index < p->childCount()) p->child(index)->setActive(on);
}

}  // namespace

void pageNumControl::describe(rt::TypeBuilder<pageNumControl>& t) {
    t.field("pot0", &pageNumControl::pot0)
        .field("pot1", &pageNumControl::pot1)
        .field("pot2", &pageNumControl::pot2)
        .field("pot3", &pageNumControl::pot3)
        .field("gameChoiceLayer", &pageNumControl::gameChoiceLayer)
        .field("levelRoomCount", &pageNumControl::levelRoomCount)
        .field("tipHand", &pageNumControl::tipHand)
        .field("tipBookHand", &pageNumControl::tipBookHand)
        .field("tipFoodHand", &pageNumControl::tipFoodHand)
        .field("tipDragHand", &pageNumControl::tipDragHand)
        .field("bubble", &pageNumControl::bubble)
        .field("fakerButton", &pageNumControl::fakerButton)
        .field("bg", &pageNumControl::bg)
        .action("initPage", &pageNumControl::initPage)
        .action("clearSelf", &pageNumControl::clearSelf);
}

// Answers -1 when the layer or its choiceMenu is missing, which keeps that case apart from level
// index 0; comparisons with a particular level then simply fail.
int pageNumControl::nowLevel() const {
    auto* menu = gameChoiceLayer ? gameChoiceLayer->getComponent<choiceMenu>() : nullptr;
    return menu ? menu->nowLevel : -1;
}

rt::Object* pageNumControl::dotGroups() const {
    return object().childCount() > 0 ? object().child(0) : nullptr;
}

void pageNumControl::setDot(rt::Object* dot, const std::string& sprite) const {
    if (!dot) return;
    if (auto* image = dot->getComponent<rt::Image>())
        image->setSprite(sprite);
    else
        rt::log::contentError("main scene", dot->path(), "Image", "a room dot needs an image");
}

void pageNumControl::initPage() {
    const int level = nowLevel();
    if (level < 0)
        rt::log::contentError("main scene", object().path(), "gameChoiceLayer",
                              "no choiceMenu to read the running level from");
    int rooms = 1;
    // Without a usable entry rooms stays 1, which means no dots. With three entries, level index 3
    // is out of range and is reported below; a level of -1 was already reported above and is not
    // reported twice.
    if (level >= 0 && size_t(level) < levelRoomCount.size()) rooms = levelRoomCount[size_t(level)];
    if (level >= 0 && (size_t(level) >= levelRoomCount.size() || rooms < 1 || rooms > 3)) {
        rt::log::contentError("main scene", object().path(),
                              "levelRoomCount[" + std::to_string(level) + "]",
                              "no room count of 1, 2 or 3; the level shows no dots");
        rooms = 1;
    }

    // The swipe hint is hidden too, so that a level 3 left before its second room was reached
    // does not leave the hand over the next level.
    for (auto* piece : {&tipHand, &tipBookHand, &tipFoodHand, &tipDragHand, &bubble, &fakerButton})
        show(*piece, false);
    // All sentences are switched off first because the bubble's children keep their own active
    // state while the bubble is hidden; otherwise an old sentence would reappear with it.
    for (size_t i = 0; i < 3; ++i) showChild(bubble, i, false);
    show(bg, false);

    if (level == 0 && init::tip2 == "true") {
        showChild(bubble, 0, true);
        show(tipBookHand, true);
        show(bubble, true);
        show(bg, true);
        if (rt::Object* mask = bg.get()) {
            if (rt::Component* guide = mask->getComponent("Guide"))
                rt::callAction(*guide, "p1", rt::ActionArgs::none(), object().path() + " bg");
            else
                rt::log::contentError("main scene", object().path(), "bg",
                                      "the spotlight mask has no Guide");
        }
        show(fakerButton, true);
    }

    // Matches the first dot, which is lit below. If the pager already stands on another room, the
    // first update sees the difference and moves the light there.
    selfRoomNow = 1;
    // The running level's scroll view is found anew on the next frame.
    scrollControl = nullptr;
    m_reportedNoSlider = false;
    // A one-room level leaves before begin is set, so update stays idle and never asks for a
    // SliderControl.
    if (rooms == 1) return;

    rt::Object* groups = dotGroups();
    // The group index is the room count less one: two rooms use child 1 and three rooms use child
    // 2, so at least two or three children are needed.
    rt::Object* group = groups && groups->childCount() > size_t(rooms - 1)
                            ? groups->child(size_t(rooms - 1))
                            : nullptr;
    if (!group) {
        rt::log::contentError("main scene", object().path(), "children",
                              "no dot group for " + std::to_string(rooms) + " rooms");
        return;
    }
    mount = group;
    group->setActive(true);
    for (size_t i = 0; i < group->childCount(); ++i) {
        rt::Object* dot = group->child(i);
        // A tween left from the last use of this group could still change the scale or sprite
        // after the reset, so it is stopped first.
        rt::tween::killTweensOf(*dot);
        dot->setLocalScale({1, 1, 1});
        setDot(dot, i == 0 ? pot1 : pot0);
    }
    begin = true;

    if (level == 2 && init::tip1 == "true") show(tipHand, true);
}

void pageNumControl::clearSelf() {
    if (rt::Object* groups = dotGroups())
        for (size_t i = 0; i < groups->childCount(); ++i) groups->child(i)->setActive(false);
    begin = false;
}

void pageNumControl::update() {
    if (!begin) return;
    // A view waiting for destruction is given up like a missing one, so that the dots do not keep
    // following a level that is being removed.
    if (!scrollControl || scrollControl->destroyPending())
        scrollControl = world().find("Scroll View");
    rt::Object* view = scrollControl.get();
    auto* slider = view ? view->getComponent<SliderControl>() : nullptr;
    if (!slider) {
        if (!m_reportedNoSlider)
            rt::log::contentError("level", view ? view->path() : "Scroll View", "SliderControl",
                                  "a level with several rooms needs a SliderControl on its "
                                  "\"Scroll View\"");
        m_reportedNoSlider = true;
        return;
    }
    // From here on the code runs once per room change, not once per frame, because selfRoomNow is
    // brought up to date at once.
    if (selfRoomNow == slider->roomNow) return;
    selfRoomLast = selfRoomNow;
    selfRoomNow = slider->roomNow;

    rt::Object* group = mount.get();
    if (!group) return;
    const std::string* lit[] = {&pot1, &pot2, &pot3};
    // Going from room 1 to room 2, child 0 shrinks to 0.55 in 0.3 s and then returns to full size
    // with pot0, while child 1 takes pot2 at once and grows from 0.55 to 1.
    if (selfRoomLast >= 1 && size_t(selfRoomLast) <= group->childCount()) {
        rt::Object* old = group->child(size_t(selfRoomLast - 1));
        // A dot still growing from an earlier change must not finish over this one.
        rt::tween::killTweensOf(*old);
        rt::Ref<rt::Object> oldRef(old);
        // The dot is the tween's target, not this component: it may be gone when the dot is.
        rt::Ref<pageNumControl> self(this);
        rt::tween::scale(*old, 0.55f, 0.3f)->onComplete([self, oldRef] {
            if (rt::Object* o = oldRef.get(); o && self) {
                self->setDot(o, self->pot0);
                o->setLocalScale({1, 1, 1});
            }
        });
    }
    // The upper limit of 3 protects the lit array, and the child count protects the group; a room
    // outside either range lights no dot.
    if (selfRoomNow >= 1 && selfRoomNow <= 3 && size_t(selfRoomNow) <= group->childCount()) {
        rt::Object* dot = group->child(size_t(selfRoomNow - 1));
        rt::tween::killTweensOf(*dot);
        setDot(dot, *lit[selfRoomNow - 1]);
        dot->setLocalScale({0.55f, 0.55f, 0.55f});
        rt::tween::scale(*dot, 1.0f, 0.3f);
    }

    // Reaching the second room of level index 2 ends the swipe hint. The store and init::tip1
    // change together, since initPage reads only the copy in memory.
    if (selfRoomNow == 2 && nowLevel() == 2 && init::tip1 == "true") {
        world().store().setString("tip1", "false");
        init::tip1 = "false";
        show(tipHand, false);
    }
}

}  // namespace game
