#include "framework/drag.h"

#include "framework/itemControl.h"
#include "platform/log.h"
#include "platform/overlap.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace game {

void drag::describe(rt::TypeBuilder<drag>& t) {
    // endFlag is set in a scene for an object that drop targets take as let go over them
    // without being dragged (level 6's flung cobs).
    t.field("mountPoint", &drag::mountPoint)
        .field("endFlag", &drag::endFlag)
        .action("destroySelf", &drag::destroySelf);
}

void drag::start() {
    findItemMount();
}

rt::Object* drag::findItemMount() {
    if (!m_itemMount) m_itemMount = world().find("itemMount");
    return m_itemMount.get();
}

void drag::setCollider(bool on) {
    if (auto* area = object().getComponent<rt::BoxArea>()) area->setEnabled(on);
}

void drag::followPointer(const rt::PointerEvent& event) {
    rt::Vec3 worldPoint;
    if (rt::screenPointToWorldPointInRectangle(object(), event.position, event.pressEventCamera(),
                                               worldPoint))
        object().setPosition(worldPoint);
}

void drag::onPointerDown(rt::PointerEvent&) {
    setCollider(false);
    const rt::Vec3 p = object().localPosition();
    itemPosition = {p.x, p.y};
    if (rt::Object* mount = findItemMount())
        if (auto* bar = mount->getComponent<itemControl>()) bar->itemSort();
}

void drag::onPointerUp(rt::PointerEvent&) {}

void drag::onBeginDrag(rt::PointerEvent& event) {
    setCollider(true);
    endFlag = false;
    beginDrag = true;
    followPointer(event);
}

void drag::onDrag(rt::PointerEvent& event) {
    followPointer(event);
}

void drag::onEndDrag(rt::PointerEvent& event) {
    endFlag = true;
    beginDrag = false;
    followPointer(event);
    // Back into the slot at once, during input: a drop target's update later in this frame still
    // sees the item inside its area with endFlag set.
    rt::Object* mount = findItemMount();
    auto* bar = mount ? mount->getComponent<itemControl>() : nullptr;
    if (rt::Object* slot = bar ? bar->slot(mountPoint) : nullptr)
        object().setParent(slot, rt::Reparent::KeepLocal);
    // A scene object outside the bar goes back to where it was picked up.
    object().setLocalPosition({itemPosition.x, itemPosition.y, object().localPosition().z});
}

void drag::destroySelf() {
    // Already going (two targets took it in one frame): its slot was freed once already.
    if (object().destroyPending()) return;
    object().destroy();
    if (mountPoint < 0) return;  // a scene object outside the bar has no slot to free
    rt::Object* mount = findItemMount();
    auto* bar = mount ? mount->getComponent<itemControl>() : nullptr;
    if (!bar) {
        rt::log::error("destroySelf: no active \"itemMount\" for " + object().path());
        return;
    }
    bar->destroyItem(mountPoint);
}

}  // namespace game
