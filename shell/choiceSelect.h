// The level select's pages: page moves by the arrows and by swipes, the page dots, the pulse of
// the next level's button and the lock overlays.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/input.h"
#include "platform/object.h"

namespace game {

/// On the level select layer, beside choiceMenu.
class choiceSelect : public rt::Component,
                     public rt::BeginDragHandler,
                     public rt::DragHandler,
                     public rt::EndDragHandler {
public:
    RT_COMPONENT(choiceSelect)
    static void describe(rt::TypeBuilder<choiceSelect>& t);

    /// Width of a page; the pages lie side by side this far apart.
    static constexpr float kPageWidth = 640;
    /// A swipe this far sideways (design pixels) turns the page.
    static constexpr float kSwipeDistance = 80;

    /// Parent of the pages; its local x is -640 x (page - 1).
    rt::Ref<rt::Object> PageMount;
    /// The pages in order; each level button is a direct child of its page.
    std::vector<rt::Ref<rt::Object>> levelPage;
    /// The lock overlay of level i + 1 at index i.
    std::vector<rt::Ref<rt::Object>> LockList;
    /// The page dots.
    std::vector<rt::Ref<rt::Object>> numList;
    /// Parent of the page dots: child i is the dot of page i + 1, with child 0 its current-page
    /// look and child 1 its other-page look.
    rt::Ref<rt::Object> numMount;
    /// The current page, 1-based.
    int roomNow = 1;
    /// A page move is running; the arrows are refused meanwhile.
    bool isLock = false;

    void toRight();
    void toLeft();
    /// Jumps to the page `level` (one of levelPage).
    void GotoPage(rt::Object* level);
    /// Pulses the level button `level` endlessly (tween id "LevelPageAni").
    void LevelPageAni(rt::Object* level);
    /// Hides the locks of the levels the stored "level" opens.
    void levelLockInit();

    void onBeginDrag(rt::PointerEvent& event) override;
    void onDrag(rt::PointerEvent& event) override;
    void onEndDrag(rt::PointerEvent& event) override;

private:
    void move(bool right);
};

}  // namespace game
