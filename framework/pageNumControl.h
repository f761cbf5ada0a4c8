// The room dots of the in-level interface: one dot per room with the current room's dot lit.
// Each level start also sets up the level-1 tutorial (bubble, pointing hands, spotlight) and
// the level-3 swipe hint.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/object.h"

namespace game {

/// On "pageLayer"; its child 0 holds the dot groups: child 1 the two-room dots, child 2 the
/// three-room dots, each group's children being the dots left to right.
class pageNumControl : public rt::Component {
public:
    RT_COMPONENT(pageNumControl)
    static void describe(rt::TypeBuilder<pageNumControl>& t);

    /// Sprite of the dot of a room not on screen.
    std::string pot0;
    /// Sprites of the dot of room 1, 2, 3 while that room is on screen.
    std::string pot1, pot2, pot3;
    /// The level-select layer; its choiceMenu.nowLevel is the running level's index.
    rt::Ref<rt::Object> gameChoiceLayer;
    /// Number of rooms of each level by 0-based level index (each 1, 2 or 3).
    std::vector<int> levelRoomCount;
    /// The running level's "Scroll View", found by name on first use.
    rt::Ref<rt::Object> scrollControl;
    /// The room the dots show, and the one before.
    int selfRoomNow = 1;
    int selfRoomLast = 1;
    /// The dot group in use.
    rt::Ref<rt::Object> mount;
    /// The dots follow the rooms.
    bool begin = false;
    /// The level-3 swipe hint hand.
    rt::Ref<rt::Object> tipHand;
    /// The level-1 tutorial: three pointing hands, the speech bubble (children 0, 1, 2 are its
    /// three sentences), a button shown with the first stage, and the spotlight mask carrying
    /// the Guide component.
    rt::Ref<rt::Object> tipBookHand, tipFoodHand, tipDragHand, bubble, fakerButton, bg;

    /// Level start, after the level exists and choiceMenu.nowLevel is set: dots for the level's
    /// rooms, the level-1 tutorial while init.tip2 is "true", the level-3 swipe hint while
    /// init.tip1 is "true".
    void initPage();
    /// Hides every dot group; the dots stop following the rooms.
    void clearSelf();

protected:
    void update() override;

private:
    int nowLevel() const;
    void setDot(rt::Object* dot, const std::string& sprite) const;
    rt::Object* dotGroups() const;
    bool m_reportedNoSlider = false;
};

}  // namespace game
