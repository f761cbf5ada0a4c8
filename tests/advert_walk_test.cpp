// The walkthrough lines for the advertising stand-in's video and for progress stored before play.
#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace {

TEST(AdvertWalk, VideoAndStoredLinesAreChecked) {
    struct Case {
        const char* line;
        bool good;
    };
    // "video" takes exactly one word, watch or close. "stored" takes a name and one value, so
    // "stored Gift" is too short and "stored a b c" too long. The value is checked too: "three" is
    // refused for giftTipNums, which is kept as a number.
    const Case cases[] = {
        {"video watch", true},
        {"video close", true},
        {"video", false},
        {"video play", false},
        {"video watch now", false},
        {"stored giftTipNums 3", true},
        {"stored stepsArchive_2 010", true},
        {"stored giftTipNums three", false},
        {"stored Gift", false},
        {"stored a b c", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<game::WalkLine> lines;
        std::string error;
        EXPECT_EQ(game::parseWalkthrough(c.line, "t.walk", lines, &error), c.good) << error;
        if (!c.good) {
            EXPECT_EQ(error.rfind("t.walk:1: ", 0), 0u) << error;
        }
    }
}

TEST(AdvertWalk, StoredValuesAreReadAsTheGameReadsThemAndAMissingVideoFailsItsLine) {
    ads_testing::AdsGame g({}, {.video = rt::AdvertStandIn::VideoOutcome::Silent});
    game::Walkthrough walk("t.walk", {{1, "stored", {"giftTipNums", "3"}},
                                      {2, "stored", {"stepsArchive_2", "010"}},
                                      {3, "start", {"2"}},
                                      {4, "tap", {"tipsButton"}},
                                      {5, "expect", {"shown", "twoHints"}},
                                      {6, "video", {"watch"}},
                                      {7, "expect", {"shown", "tipsMount"}}});
    while (walk.step(*g.world)) rt::HeadlessRunner(*g.world).frames(1);
    EXPECT_EQ(g.store->getInt("giftTipNums", 0), 3);
    // This one has to stay text: as a number, 010 would lose its leading zero.
    EXPECT_EQ(g.store->getString("stepsArchive_2", ""), "010");
    ASSERT_TRUE(walk.failed());
    EXPECT_EQ(walk.report(), "t.walk:6: video watch: no video was shown\n");
}

}  // namespace
