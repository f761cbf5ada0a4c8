// Level 16 beyond its walkthroughs: the camera at sleeping sis with a bar that has no room for the
// photo, and black refusing the water once the photo has made him happy. Everything the player does goes through pointer events at the objects' screen positions,
// written as walkthrough lines.
#include <gtest/gtest.h>

#include <string>

#include "play_fixture.h"

namespace {

// To room 2, the cola cooled in the well and given to red: his camera comes to the bar.
constexpr const char* kToTheCamera =
    "swipe -400\nwait 0.6\ntap colaPick\nconfirm\ndrag itemCola well\ntap bucketCola\n"
    "confirm\ndrag itemIceCola red\nconfirm\nwait 1.1\n";

class Level16 : public play_testing::GamePlay {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(play(16)); }
};

// With four other items in the bar the camera's photo would be a sixth item: the camera comes
// straight back, the bar shakes, and no photo counts, so a second try is refused the same way
// and never wakes sis (ending 29).
TEST_F(Level16, ACameraAtSisWithNoRoomForThePhotoComesBackAndCountsNoPhoto) {
    ASSERT_NO_FATAL_FAILURE(walk(kToTheCamera));
    fillBar({"itemKnife", "itemTomato", "itemDoughnut", "itemBook1"});
    ASSERT_NO_FATAL_FAILURE(walk("swipe 400\nwait 0.6\n"));
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        ASSERT_NO_FATAL_FAILURE(
            walk("drag itemCamera sisFace\nexpect hidden aniMask\nwait 1.6\n"
                 "expect shown itemMount/slot4/itemCamera\nexpect hidden itemPictureSis\n"
                 "expect shown sisNormal\nexpect hidden sisAwake\n"
                 "expect key achievementString " + std::string(59, '0') + "\n"));
    }
}

// Cheered up by the photo, black still refuses the water: for those 2 s he shakes his head alone,
// then he is happy again, never the waiting black beside the happy one, and the water comes back.
TEST_F(Level16, BlackRefusingTheWaterAfterThePhotoReturnsToHisHappyPose) {
    ASSERT_NO_FATAL_FAILURE(
        walk("swipe -400\nwait 0.6\ntap potPick\nconfirm\ndrag itemPot well\ntap bucketWater\n"
             "confirm\ntap colaPick\nconfirm\ndrag itemCola well\ntap bucketCola\nconfirm\n"
             "drag itemIceCola red\nconfirm\nwait 1.1\nswipe 400\nwait 0.6\n"
             "drag itemCamera sisFace\nwait 1.5\nconfirm\nswipe -400\nwait 0.6\n"
             "drag itemPictureSis black\nexpect shown blackHappy\n"
             "drag itemPotWater black\nexpect sound 0小黑叹气 audible\nwait 0.6\n"
             "expect shown blackNo\nexpect hidden blackHappy\nexpect hidden blackNormal\n"
             "wait 1.6\nexpect shown blackHappy\nexpect hidden blackNormal\n"
             "expect hidden blackNo\nexpect shown itemMount/slot1/itemPotWater\n"));
}

}  // namespace
