// Level 20 beyond its walkthroughs: a spell cast while the smoke still rises clears it for good
// (a walkthrough sees whether the smoke shows, not how far it has grown). Everything the player
// does goes through pointer events at the objects' screen positions, written as walkthrough lines.
#include <gtest/gtest.h>

#include "play_fixture.h"

namespace {

class Level20 : public play_testing::GamePlay {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(play(20)); }
};

// Winter's icicle lights the fire, and a pine cone on it starts the smoke (1 s of rising); the
// spring spell comes 0.4 s later. The smoke is gone then, and stays gone once its rise would have
// ended.
TEST_F(Level20, ASpellClearsTheSmokeThatStillRises) {
    ASSERT_NO_FATAL_FAILURE(
        walk("tap rodPick\nconfirm\nswipe -400\nwait 0.6\ntap twig\nconfirm\n"
             "drag itemTwig stones\ntap pine\nconfirm\nswipe 400\nwait 0.6\n"
             "tap blackNormal\nwait 0.6\ntap blackNormal\nwait 0.6\ntap blackNormal\nwait 0.6\n"
             "drag itemRod snIce\nwait 1.6\ntap snIceF\nconfirm\nswipe -400\nwait 0.6\n"
             "drag itemIcicle stoneBranch\nwait 2.1\ndrag itemPine smokeSpot\n"
             "expect shown smoke\nswipe 400\ntap blackNormal\nexpect shown blackMagic\n"));
    rt::Object* smoke = find("smoke");
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->localScale().y, 0.0f);
    ASSERT_NO_FATAL_FAILURE(walk("wait 1.5\nexpect shown springTree\n"));
    EXPECT_EQ(smoke->localScale().x, 0.0f);
    EXPECT_EQ(smoke->localScale().y, 0.0f);
    EXPECT_EQ(image("smoke")->color().a, 0.0f);
}

}  // namespace
