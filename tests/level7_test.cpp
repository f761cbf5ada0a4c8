// Level 7 beyond its walkthroughs: where the panes must stand for each wind, the wind's sound
// once per round while it blows, the silent reaction of ending 10, a food without a reaction of
// its own, which leaves sis on her chair, and the roasted potato's card when the play ends or
// is retried while the fire catches. What the player does goes through pointer events at the
// objects' screen positions, mostly written as walkthrough lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/endTrigger.h"
#include "framework/itemControl.h"
#include "levels/plot7.h"
#include "play_fixture.h"

namespace {

// From the start to the pistachio and the raw potato in the bar, the pile swept, the icicle in
// the bar, the sun in and the potato buried in the pile: the icicle on the pile is all the
// roasted potato still needs.
constexpr const char* kReadyToLight =
    "tap broomPick\nconfirm\ndrag itemBroom nutSpot\nwait 4.5\ntap snNut\nconfirm\n"
    "tap tree\nwait 2.1\ndrag itemBroom leavesSpot\nwait 2.1\ndrag itemBroom iceSpot\n"
    "wait 1.6\ntap snIce\nconfirm\ntap dollPick\nconfirm\ndrag itemSunnyDoll1 windowSpot\n"
    "tap cane\nwait 0.4\ntap cane\nwait 0.4\ntap cane\nwait 1.1\ntap potato\nconfirm\n"
    "drag itemSweetPotato potatoSpot\nexpect shown snpotato\n";

class Level7 : public play_testing::GamePlay {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(play(7)); }

    // Sets both panes where a slide would have left them and lets one frame pass.
    void panesAt(float left, float right) {
        rt::Object* l = find("WindowLeft");
        rt::Object* r = find("WindowRight");
        l->setLocalPosition({left, l->localPosition().y, 0});
        r->setLocalPosition({right, r->localPosition().y, 0});
        player->frames(1);
    }
    // The sounds started in the next `seconds` of play, in order (looked at every frame: a
    // finished voice leaves the device's list).
    std::vector<std::string> soundsOver(double seconds) {
        std::vector<std::string> started;
        rt::VoiceId mark = lastVoice();
        for (int frame = 0; frame < int(seconds * 60 + 0.5); ++frame) {
            player->frames(1);
            for (std::string& clip : clipsStartedAfter(mark)) started.push_back(std::move(clip));
            mark = lastVoice();
        }
        return started;
    }
    size_t windSoundsOver(double seconds) {
        const std::vector<std::string> started = soundsOver(seconds);
        return size_t(std::count(started.begin(), started.end(), "L7,ChuiFeng"));
    }
};

// A wind blows only while both panes stand past 60 on the same side; anything else keeps the
// window shut, and sis trembles exactly while a wind blows.
TEST_F(Level7, WindBlowsOnlyWithBothPanesPastTheMiddleOnOneSide) {
    struct Case {
        float left, right;
        bool leftWind, rightWind;
    };
    const Case cases[] = {
        {70, 40, false, false},  {61, 75, true, false},    {60, 75, false, false},
        {-75, -61, false, true}, {-75, -60, false, false}, {70, -70, false, false},
        {-75, 75, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + ", " + std::to_string(c.right));
        panesAt(c.left, c.right);
        EXPECT_EQ(shown("windLeft"), c.leftWind);
        EXPECT_EQ(shown("windRight"), c.rightWind);
        EXPECT_EQ(shown("tremblesis"), c.leftWind || c.rightWind);
        EXPECT_EQ(shown("sis"), !c.leftWind && !c.rightWind);
    }
}

// The blowing wind plays its sound at the start of every 1.2 s round of its pictures; the shut
// window is silent, and the sound comes back with the wind.
TEST_F(Level7, WindSoundsOncePerRoundWhileItBlows) {
    player->seconds(0.1);
    EXPECT_EQ(windSoundsOver(3.6), 3u);
    ASSERT_NO_FATAL_FAILURE(walk("tap WindowLeft\nwait 0.6\nexpect hidden windLeft\n"));
    EXPECT_EQ(windSoundsOver(3.6), 0u);
    ASSERT_NO_FATAL_FAILURE(walk("tap WindowRight\nwait 0.6\nexpect shown windRight\n"));
    EXPECT_EQ(windSoundsOver(3.6), 3u);
}

// The roasted potato served while the wind blows (ending 10): she keeps trembling and says
// nothing, as her walkthrough shows; here the voices are listened for.
TEST_F(Level7, EndingTenHasNoVoice) {
    std::ifstream file(std::filesystem::path(GAME_SOURCE_DIR) / "content" / "walkthroughs" /
                       "level7-ending10.walk");
    ASSERT_TRUE(file);
    std::string lead, line;
    while (std::getline(file, line) && line != "drag itemSweetPotatoBaked sisMount")
        if (line != "start 7") lead += line + "\n";
    ASSERT_EQ(line, "drag itemSweetPotatoBaked sisMount");
    ASSERT_NO_FATAL_FAILURE(walk(lead + line + "\n"));
    for (const std::string& clip : soundsOver(3.9))
        EXPECT_TRUE(clip == "L7,ChuiFeng" || clip == "0ShiBai1") << clip;
    ASSERT_NO_FATAL_FAILURE(
        walk("expect screen failure\nexpect ending 10\nexpect shown tremblesis\n"));
}

// The pistachio served while the fire is catching with the potato buried: the serve decides the
// play 0.1 s before the fire would hand out the roasted potato, and no card opens over the end.
TEST_F(Level7, ServedWhileTheFireCatchesNoCardFollows) {
    ASSERT_NO_FATAL_FAILURE(walk(kReadyToLight));
    ASSERT_NO_FATAL_FAILURE(walk("drag itemIcicle fireSpot\ndrag itemPistachio sisMount\n"));
    // The end screen hides the bar: the card's backdrop and the cards are looked at themselves.
    rt::Object* mask = find("itemMask");
    rt::Object* cards = find("uiItemList");
    for (int frame = 0; frame < 240; ++frame) {
        player->frames(1);
        ASSERT_FALSE(mask->activeSelf()) << "a card opened " << frame << " frames on";
        ASSERT_EQ(cards->childCount(), 0u) << frame << " frames on";
    }
    ASSERT_NO_FATAL_FAILURE(walk("expect screen failure\nexpect ending 11\n"));
    EXPECT_FALSE(inBar("itemSweetPotatoBaked"));
}

// The settings panel's retry while the fire is catching: the new play starts with no card and
// an empty bar, and its own pile is not burning.
TEST_F(Level7, RetryWhileTheFireCatchesStartsClean) {
    ASSERT_NO_FATAL_FAILURE(walk(kReadyToLight));
    ASSERT_NO_FATAL_FAILURE(
        walk("drag itemIcicle fireSpot\nwait 1.5\ntap settingButton\n"
             "tap settingLayer/panel/restartButton\nwait 0.2\n"));
    player->seconds(3);
    EXPECT_FALSE(find("itemMask")->activeSelf());
    EXPECT_EQ(game::itemControl::itemNum, 0);
    ASSERT_NO_FATAL_FAILURE(
        walk("expect hidden snpotato\nexpect hidden useIce\nexpect shown broomPick\n"
             "expect shown tremblesis\n"));
    const auto& script = *find("plotManager/plot")->getComponent<game::plot7>();
    EXPECT_FALSE(script.isfire);
    EXPECT_FALSE(script.ispotatain);
}

// A food that the spot scores with none of the level's reactions (0 here): sis shows no reaction
// and no voice, and stays on her chair instead of vanishing; the level fails without an ending.
TEST_F(Level7, FoodWithoutAReactionLeavesHerOnHerChair) {
    auto* spot = find("sisMount")->getComponent<game::endTrigger>();
    ASSERT_TRUE(spot);
    spot->endDic["itemPistachio"] = 0;
    ASSERT_NO_FATAL_FAILURE(
        walk("tap WindowLeft\nwait 0.6\ntap broomPick\nconfirm\ndrag itemBroom nutSpot\n"
             "wait 4.5\ntap snNut\nconfirm\n"));
    ASSERT_NO_FATAL_FAILURE(walk("drag itemPistachio sisMount\n"));
    for (const std::string& clip : soundsOver(1.7))
        EXPECT_TRUE(clip != "0HaoChi" && clip != "0BuHaoChi" && clip != "L3,8,10ShengQi") << clip;
    ASSERT_NO_FATAL_FAILURE(
        walk("expect shown tablePistachio\nexpect shown sis\nexpect hidden sisEat\n"
             "expect hidden sisAngry\nexpect hidden sisHappy\nexpect hidden tremblesis\n"
             "wait 2.2\nexpect screen failure\n"
             "expect key achievementString "
             "00000000000000000000000000000000000000000000000000000000000\n"));
}

}  // namespace
