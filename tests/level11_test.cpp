// Level 11 beyond its walkthroughs: the watermelon smashed once however often its action is
// called, the scales' shock flashing under the blocker after the judgement, the workout called
// again, and a retry in the middle of the smash. Everything the player does goes through pointer
// events at the objects' screen positions, mostly written as walkthrough lines.
#include <gtest/gtest.h>

#include <string>

#include "framework/endControl.h"
#include "framework/itemControl.h"
#include "levels/plot11.h"
#include "play_fixture.h"
#include "support/log_capture.h"

namespace {

// From the start of level 11 to the wrench swinging at the watermelon.
constexpr const char* kSmash = "tap wrenchPick\nconfirm\ndrag itemWrench melon\n";

class Level11 : public play_testing::GamePlay {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(play()); }

    void play() { GamePlay::play(11); }

    game::plot11& script() const { return *find("plotManager/plot")->getComponent<game::plot11>(); }

    /// How many items of that name the bar holds.
    int countInBar(const std::string& item) const {
        int count = 0;
        rt::Object* bar = find("itemMount");
        for (int slot = 0; bar && slot < 5; ++slot)
            if (bar->find("slot" + std::to_string(slot) + "/" + item)) ++count;
        return count;
    }
};

// The smash destroys the watermelon, so its action cannot sensibly run twice: called again
// during the swing or after it, it does nothing. One wrench comes back, the pieces show once, and
// the swing's sound is not heard again.
TEST_F(Level11, TheWatermelonIsSmashedOnce) {
    struct Case {
        const char* what;
        double after;  // seconds from the drop to the second call
    };
    const Case cases[] = {{"during the swing", 0.5}, {"after it", 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(play());
        ASSERT_NO_FATAL_FAILURE(walk(kSmash));
        player->seconds(c.after);
        testing_support::LogCapture log;
        const rt::VoiceId mark = lastVoice();
        script().OnAttackWatermelon();
        player->seconds(2);
        EXPECT_TRUE(clipsStartedAfter(mark).empty());
        EXPECT_EQ(countInBar("itemWrench"), 1);
        EXPECT_EQ(game::itemControl::itemNum, 1);
        EXPECT_EQ(game::itemControl::reservedSlots, 0) << "a slot is still held for a wrench";
        EXPECT_FALSE(find("melon"));
        EXPECT_TRUE(shown("melons"));
        EXPECT_FALSE(shown("wrench1"));
        EXPECT_TRUE(log.errors().empty());
    }
}

// The scales fail the level 1.7 s after the wrench is dropped on them. The shock then flashes
// eleven times, 0.2 s apart from 0.2 s on, and ends shown; the blocker lifts with the last flash,
// 2.2 s after the judgement.
TEST_F(Level11, TheShockFlashesUnderTheBlockerFor2Point2SecondsAfterTheJudgement) {
    ASSERT_NO_FATAL_FAILURE(walk("tap wrenchPick\nconfirm\n"));
    rt::Object* mask = find("aniMask");
    rt::Object* shock = find("Scroll View/content/room1/sis/shock_");
    auto* end = find("plotManager/plot")->getComponent<game::endControl>();
    ASSERT_TRUE(mask && shock && end);
    ASSERT_TRUE(drop("itemWrench", "scales"));
    ASSERT_TRUE(mask->activeSelf());
    int frame = 0;
    while (!end->judged() && frame < 3 * 60) ++frame, player->frames(1);
    ASSERT_TRUE(end->judged());
    EXPECT_TRUE(mask->activeSelf());
    EXPECT_FALSE(shock->activeSelf());
    int flashes = 0, judgedFor = 0;
    bool was = false;
    while (mask->activeSelf() && judgedFor < 4 * 60) {
        player->frames(1);
        ++judgedFor;
        if (shock->activeSelf() != was) ++flashes;
        was = shock->activeSelf();
    }
    EXPECT_NEAR(judgedFor / 60.0, 2.2, 1.5 / 60);
    EXPECT_EQ(flashes, 11);
    EXPECT_TRUE(shock->activeSelf());
}

// The workout called again starts its blink over, and sends sis back from wiping her sweat to
// working out: food served then is ending 21, as before any workout. Wiped once more, she is
// pleased.
TEST_F(Level11, AWorkoutAgainMustBeWipedOffAgain) {
    ASSERT_NO_FATAL_FAILURE(
        walk("tap wrenchPick\nconfirm\ndrag itemWrench melon\nwait 1.2\ntap melons\nconfirm\n"
             "tap scales\nwait 1.6\ntap workout\nexpect shown wiping\n"
             "tap scales\nexpect shown workout\nexpect hidden wiping\nexpect shown Trajectory\n"
             "wait 0.3\nexpect hidden Trajectory\nwait 1.3\nexpect shown Trajectory\n"));
    const std::string serve =
        "drag itemWatermelons sisMount\nwait 5.2\nexpect screen failure\nexpect ending 21\n";
    ASSERT_NO_FATAL_FAILURE(walk(serve));

    ASSERT_NO_FATAL_FAILURE(play());
    ASSERT_NO_FATAL_FAILURE(
        walk("tap wrenchPick\nconfirm\ndrag itemWrench melon\nwait 1.2\ntap melons\nconfirm\n"
             "tap scales\ntap workout\ntap scales\ntap workout\n"
             "drag itemWatermelons sisMount\nwait 5.2\nexpect screen success\n"));
}

// A retry from the settings panel in the middle of the smash starts a clean play: the old swing
// brings no wrench into the new bar, holds no slot there and leaves the new watermelon whole.
TEST_F(Level11, ARetryDuringTheSmashLeavesACleanPlay) {
    ASSERT_NO_FATAL_FAILURE(walk(kSmash));
    player->seconds(0.5);
    ASSERT_TRUE(shown("wrench1"));
    ASSERT_NO_FATAL_FAILURE(retry());
    player->seconds(1.5);
    EXPECT_EQ(game::itemControl::itemNum, 0);
    EXPECT_EQ(game::itemControl::reservedSlots, 0);
    EXPECT_TRUE(shown("melon"));
    EXPECT_FALSE(shown("melons"));
    EXPECT_FALSE(shown("wrench1"));
    EXPECT_FALSE(shown("melonMask"));
    ASSERT_NO_FATAL_FAILURE(walk(std::string(kSmash) +
                                 "wait 1.2\nexpect shown melons\n"
                                 "expect shown itemMount/slot0/itemWrench\n"));
}

}  // namespace
