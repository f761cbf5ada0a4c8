// The drag behaviour of every item in the item bar: picked up by the finger, dropped on targets,
// back into its slot when let go.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"

namespace game {

class drag : public rt::Component,
             public rt::PointerDownHandler,
             public rt::PointerUpHandler,
             public rt::BeginDragHandler,
             public rt::DragHandler,
             public rt::EndDragHandler {
public:
    RT_COMPONENT(drag)
    static void describe(rt::TypeBuilder<drag>& t);

    /// Set when a drag of this item ends; cleared when a drag begins. Drop targets read it.
    bool endFlag = false;
    /// Set from drag begin to drag end; drop targets read it when the item enters them.
    bool beginDrag = false;
    /// Slot that holds the item; negative for a scene object that carries drag outside the bar.
    int mountPoint = -1;
    /// Local position in the slot taken at pointer down; the item returns there after a drag.
    rt::Vec2 itemPosition{0, 0};

    /// Removes this item from the scene (at the end of the frame) and closes its gap in the bar;
    /// nothing for an item that is already going.
    void destroySelf();

    void onPointerDown(rt::PointerEvent& event) override;
    void onPointerUp(rt::PointerEvent& event) override;
    void onBeginDrag(rt::PointerEvent& event) override;
    void onDrag(rt::PointerEvent& event) override;
    void onEndDrag(rt::PointerEvent& event) override;

protected:
    void start() override;

private:
    rt::Object* findItemMount();
    void setCollider(bool on);
    void followPointer(const rt::PointerEvent& event);

    rt::Ref<rt::Object> m_itemMount;  // "itemMount", found on the first frame
};

}  // namespace game
