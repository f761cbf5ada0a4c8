// Levels 11 to 23 and 25 on the phone's screen: everything the player taps or drops an item on lies
// wholly between the header and the item bar, so that no part of it hides under either, and
// clear of the settings and hint buttons that hang below the header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/overlap.h"
#include "play_fixture.h"

namespace {

class LevelLayout : public play_testing::GamePlay {};

/// The tap and drop targets under `object`: its objects with a button or a drop area, shown or
/// not (a hidden one shows later at the place the scene gives it).
void collectTargets(rt::Object& object, std::vector<rt::Object*>& out) {
    if (object.getComponent<rt::Button>() || object.getComponent<rt::BoxArea>())
        out.push_back(&object);
    for (const auto& child : object.children()) collectTargets(*child, out);
}

float bottomOf(const rt::Object& object) {
    rt::Vec3 c[4];
    object.worldCorners(c);
    return c[0].y;
}

float topOf(const rt::Object& object) {
    rt::Vec3 c[4];
    object.worldCorners(c);
    return c[1].y;
}

/// Whether the two rectangles share more than an edge on screen.
bool overlap(const rt::Object& a, const rt::Object& b) {
    rt::Vec3 p[4], q[4];
    a.worldCorners(p);
    b.worldCorners(q);
    return p[0].x < q[2].x && q[0].x < p[2].x && p[0].y < q[2].y && q[0].y < p[2].y;
}

TEST_F(LevelLayout, TapAndDropTargetsLieBetweenTheHeaderAndTheItemBar) {
    for (int level : {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 25, 26, 28}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_NO_FATAL_FAILURE(play(level));
        rt::Object* header = find("Canvas/uiLayer/uiHeaderBg");
        rt::Object* bar = find("Canvas/uiLayer/itemLayer/itemBarBg");
        rt::Object* rooms = find("Scroll View/content");
        rt::Object* settings = find("Canvas/uiLayer/uiHeaderBg/settingButton");
        rt::Object* hints = find("Canvas/uiLayer/uiHeaderBg/tipsButton");
        ASSERT_TRUE(header && bar && rooms && settings && hints);
        std::vector<rt::Object*> targets;
        collectTargets(*rooms, targets);
        ASSERT_FALSE(targets.empty());
        for (rt::Object* target : targets) {
            EXPECT_LE(topOf(*target), bottomOf(*header))
                << target->path() << " reaches the header: top " << topOf(*target) << ", header "
                << bottomOf(*header);
            EXPECT_GE(bottomOf(*target), topOf(*bar))
                << target->path() << " reaches the item bar: bottom " << bottomOf(*target)
                << ", bar " << topOf(*bar);
            EXPECT_FALSE(overlap(*target, *settings))
                << target->path() << " lies under settings: top " << topOf(*target)
                << ", settings " << bottomOf(*settings);
            EXPECT_FALSE(overlap(*target, *hints))
                << target->path() << " lies under the hints: top " << topOf(*target) << ", hints "
                << bottomOf(*hints);
        }
    }
}

}  // namespace
