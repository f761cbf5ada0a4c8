// Level 14 beyond its walkthroughs: the two thought bubbles (each ignored while it shows, the two
// independent of each other), black's refusal of the suit when sis comforts him and he is dressed
// before it ends, and a retry in the middle of a bubble. Everything the player does goes through
// pointer events at the objects' screen positions, written as walkthrough lines.
#include <gtest/gtest.h>

#include <string>

#include "play_fixture.h"

namespace {

class Level14 : public play_testing::GamePlay {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(play()); }

    void play() { GamePlay::play(14); }
};

// A bubble lasts 3 s: 0.2 s before it shows, 0.8 s growing, 2 s grown with its picture. A second
// tap while it shows changes nothing; a tap 4 s after the first starts it again from its first
// frame, its flip-book turning every 0.2 s.
// The wine bubble over the crowd goes on while the candy bubble starts.
TEST_F(Level14, EachBubbleIsIgnoredWhileItShowsAndTheTwoAreIndependent) {
    struct Case {
        const char* what;
        const char* lines;
    };
    const Case cases[] = {
        {"candy tapped twice within 3 s",
         "swipe -400\nwait 0.6\ntap candyStall\nwait 0.9\ntap candyStall\nwait 0.2\n"
         "expect hidden sisBubble\nexpect shown sisBubbleR\nexpect shown imageCandy\nwait 1.9\n"
         "expect hidden sisBubbleR\nexpect hidden imageCandy\nexpect hidden sisBubble\n"},
        {"candy tapped again 4 s after the first",
         "swipe -400\nwait 0.6\ntap candyStall\nwait 4\nexpect hidden sisBubbleR\n"
         "tap candyStall\nwait 0.3\nexpect shown sisBubble\nexpect hidden sisBubbleR\n"
         "expect sprite sisBubble level14/bubble1\nwait 0.2\n"
         "expect sprite sisBubble level14/bubble2\n"},
        {"wine over the crowd, then candy beside it",
         "tap crowd\nexpect sound 集市人声 audible\n"
         "swipe -400\nwait 0.6\ntap candyStall\nwait 0.3\nexpect shown sisBubble\n"
         "expect shown otherBubbleR\nexpect shown imageWine\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(play());
        ASSERT_NO_FATAL_FAILURE(walk(c.lines));
    }
}

// Refused, black shakes his head for 2 s. Comforted and dressed within those 2 s, he stays on
// stage in the suit: the end of the refusal does not sit the gloomy black down beside him.
TEST_F(Level14, ADressedBlackStaysInTheSuitWhenTheRefusalEnds) {
    ASSERT_NO_FATAL_FAILURE(
        walk("swipe -400\nwait 0.6\ntap sis\nconfirm\ntap suitPick\nconfirm\n"
             "drag itemSuit black\nexpect shown shakingBlack\ndrag itemSis black\n"
             "drag itemSuit black\nexpect shown suitBlack\nwait 2.2\n"
             "expect hidden shakingBlack\nexpect hidden normalBlack\nexpect shown suitBlack\n"));
}

// The show keeps the blocker over the settings button, so the long animation a retry can break
// into is a bubble: the new play shows no bubble, and a tap there starts one from its start.
TEST_F(Level14, ARetryDuringABubbleLeavesACleanPlay) {
    ASSERT_NO_FATAL_FAILURE(walk("swipe -400\nwait 0.6\ntap candyStall\nwait 1.5\n"
                                 "expect shown sisBubbleR\n"));
    ASSERT_NO_FATAL_FAILURE(retry());
    ASSERT_NO_FATAL_FAILURE(
        walk("expect hidden sisBubbleR\nexpect hidden imageCandy\nswipe -400\nwait 0.6\n"
             "tap candyStall\nwait 0.3\nexpect shown sisBubble\nexpect hidden sisBubbleR\n"
             "expect sprite sisBubble level14/bubble1\n"));
}

}  // namespace
