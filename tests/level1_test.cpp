// Level 1's tutorial spotlight in the real game: it lies over everything but the pick-up cards,
// the header and the item bar included, and only the lit element takes touches.
#include <gtest/gtest.h>

#include <string>

#include "play_fixture.h"

namespace {

class Level1 : public play_testing::GamePlay {
protected:
    rt::Object* frontmostAt(const std::string& name) const {
        rt::Object* o = find(name);
        EXPECT_TRUE(o) << name;
        return o ? player->input().raycast(rt::TestPlayer::screenPoint(*o)).object : nullptr;
    }
};

TEST_F(Level1, TheSpotlightCoversTheHeaderAndTheItemBarAndPassesOnlyTheLitElement) {
    ASSERT_NO_FATAL_FAILURE(play(1));  // a fresh store: the tutorial runs
    rt::Object* mask = find("Canvas/uiLayer/itemLayer/bg");
    ASSERT_TRUE(mask && shown("Canvas/uiLayer/itemLayer/bg"));
    const std::string achieved = world->store().getString("achievementString", "");

    for (const char* stage : {"the book lit", "the doughnut lit"}) {
        SCOPED_TRACE(stage);
        // Drawn over the header and the bar: they are dark, and their taps reach the mask.
        EXPECT_EQ(frontmostAt("settingButton"), mask);
        EXPECT_EQ(frontmostAt("itemMount/slot2"), mask);
        EXPECT_FALSE(tap("settingButton"));
        player->frames(2);
        EXPECT_FALSE(shown("settingLayer")) << "the settings button took a tap";
        EXPECT_EQ(world->timeScale(), 1.0f);

        if (std::string(stage) == "the book lit") {
            tap("tipButton");  // under the mask, which hands the tap on to it
            confirm();
            ASSERT_TRUE(inBar("itemBook1"));
            continue;
        }
        // The book in the bar cannot be dragged to the eater for ending 0.
        EXPECT_FALSE(drop("itemBook1", "sisMount"));
        player->seconds(0.5);
        EXPECT_TRUE(inBar("itemBook1"));
        EXPECT_FALSE(shown("no"));
        EXPECT_EQ(world->store().getString("achievementString", ""), achieved);
    }
    // The lit doughnut still takes its tap; its card ends the spotlight.
    tap("Button3");
    confirm();
    EXPECT_TRUE(inBar("itemDoughnut"));
    EXPECT_FALSE(shown("Canvas/uiLayer/itemLayer/bg"));
    EXPECT_TRUE(tap("settingButton"));
    player->frames(2);
    EXPECT_TRUE(shown("settingLayer"));
}

}  // namespace
