// The level skeleton under the levels: level-script fields checked at load, food groups and
// ending spots checked on the first frame, and a put-back that comes later than its drop keeping
// its slot, and a refused hand-out that finds its pick-up already waiting. Play goes through pointer events at the objects' screen positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "framework/itemControl.h"
#include "levels/plot1.h"
#include "levels/plot10.h"
#include "platform/scene_file.h"
#include "play_fixture.h"
#include "support/log_capture.h"

namespace {

std::string sourceScene(const std::string& level) {
    std::ifstream in(std::filesystem::path(GAME_SOURCE_DIR) / "content/scenes/levels" /
                     (level + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Whether some error line names every one of `parts`.
bool errorNames(const testing_support::LogCapture& log, const std::vector<std::string_view>& parts) {
    for (const std::string& line : log.errors()) {
        bool all = true;
        for (std::string_view part : parts) all = all && line.find(part) != std::string::npos;
        if (all) return true;
    }
    return false;
}

class LevelSkeleton : public play_testing::GamePlay {};

// A field that a level script declares is required: a scene that leaves it out, or sets it to
// null, is refused at load with its file, object path and field. The shared serving fields are
// optional (level 5 sets no "tablefood" and loads).
TEST_F(LevelSkeleton, ALevelScriptFieldLeftUnsetIsRefusedAtLoad) {
    ASSERT_NO_FATAL_FAILURE(newGame());
    const std::string scene = sourceScene("level3");
    const std::string field = R"("egg": "Scroll View/content/room1/playBro/egg", )";
    ASSERT_NE(scene.find(field), std::string::npos);
    struct Case {
        const char* what;
        std::string replacement;
    };
    const Case cases[] = {{"left out", ""}, {"null", R"("egg": null, )"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = scene;
        text.replace(text.find(field), field.size(), c.replacement);
        std::string error;
        testing_support::LogCapture log;
        EXPECT_FALSE(world->templates().compile(text, "level3.json", "level3probe", &error));
        EXPECT_NE(error.find("level3.json"), std::string::npos) << error;
        EXPECT_NE(error.find("plotManager/plot"), std::string::npos) << error;
        EXPECT_NE(error.find("plot3.egg"), std::string::npos) << error;
    }
    EXPECT_TRUE(world->templates().compile(sourceScene("level5"), "level5.json", "level5probe"));
}

// On the first frame a food group without one child per servable item, an ending spot that
// accepts an item the level cannot serve (an empty list included) or a serving level without its
// brother is a content error naming the field.
TEST_F(LevelSkeleton, FoodGroupsAndEndingSpotsAreCheckedOnTheFirstFrame) {
    ASSERT_NO_FATAL_FAILURE(newGame());
    struct Case {
        const char* what;
        std::string from, to;
        std::vector<std::string_view> mustName;
    };
    const Case cases[] = {
        {"a dish too few on a table",
         R"("itemNameList": ["itemBowlRiceCook", "itemFishCook", "itemWalnutSeed", "itemBowlRice", "itemFish", "itemWalnut"])",
         R"("itemNameList": ["itemBowlRiceCook", "itemFishCook", "itemWalnutSeed", "itemBowlRice", "itemFish", "itemWalnut", "itemRod"])",
         {"plot5", "endRed", "6 children", "7 entries"}},
        {"a spot accepting an item no table can show",
         R"("itemNameList": ["itemBowlRiceCook", "itemFishCook", "itemWalnutSeed", "itemBowlRice", "itemFish", "itemWalnut"])",
         R"("itemNameList": ["itemBowlRiceCook", "itemFishCook", "itemWalnutSeed", "itemBowlRice", "itemFish", "itemRod"])",
         {"plot5", "itemNameList", "itemWalnut"}},
        {"no servable items at all",
         R"("itemNameList": ["itemBowlRiceCook", "itemFishCook", "itemWalnutSeed", "itemBowlRice", "itemFish", "itemWalnut"],)",
         "", {"plot5", "itemNameList", "not a servable item"}},
        {"no brother to carry the dishes",
         R"("broMount": "Scroll View/content/room1/broHome/broMount", )", "",
         {"plot5", "broMount", "not set"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = sourceScene("level5");
        ASSERT_NE(text.find(c.from), std::string::npos);
        text.replace(text.find(c.from), c.from.size(), c.to);
        auto probe = world->templates().compile(text, "level5.json", "level5probe");
        ASSERT_TRUE(probe);
        testing_support::LogCapture log;
        rt::Object* level = world->instantiate(*probe, world->find("gameLayer"));
        ASSERT_TRUE(level);
        rt::HeadlessRunner(*world).frames(1);
        EXPECT_TRUE(errorNames(log, c.mustName));
        level->destroy();
        rt::HeadlessRunner(*world).frames(1);
    }
}

// A tool taken from the bar whose put-back comes later holds its slot: hand-outs meanwhile
// count it as filled, so the bar refuses them rather than the put-back; the put-back then fills
// the held slot.
TEST_F(LevelSkeleton, AHeldSlotIsKeptForTheLatePutBack) {
    ASSERT_NO_FATAL_FAILURE(play(5));
    auto* bar = find("itemMount")->getComponent<game::itemControl>();
    fillBar({"itemKnife", "itemTomato", "itemDoughnut", "itemBook1"});
    bar->reserveSlot();
    testing_support::LogCapture log;
    EXPECT_FALSE(bar->newItem("itemRod"));
    EXPECT_TRUE(log.hasError({"item bar full", "itemRod"}));
    EXPECT_TRUE(bar->putBackReserved("itemPlug"));
    EXPECT_EQ(game::itemControl::itemNum, 5);
    EXPECT_EQ(game::itemControl::reservedSlots, 0);
    EXPECT_TRUE(inBar("itemPlug"));
    bar->clearSelf();
    EXPECT_EQ(game::itemControl::reservedSlots, 0);
}

// A level started again while an action of the old one is still running (here level 5's doors
// cracking the walnut), in each frame from just before the doors' sound to the one in which
// their last slide ends: the old level is removed at the end of that frame, and nothing of it
// reaches the new play, neither the seed's card nor the doors' sound.
TEST_F(LevelSkeleton, NothingOfALevelActsOnceItIsBeingRemoved) {
    const std::string toTheDrop =
        "swipe -400\nwait 0.5\ntap rodPick\nconfirm\ndrag itemRod walnutTree\n"
        "wait 4.6\ntap snWalnut\nconfirm\nswipe 400\nwait 0.5\ndrag itemWalnut cabinet\n";
    // The frame, counted from the drop, in which the seed's card opens when nothing interferes.
    ASSERT_NO_FATAL_FAILURE(play(5));
    ASSERT_NO_FATAL_FAILURE(walk(toTheDrop));
    int cardFrame = 0;
    while (cardFrame < 120 && !shown("itemMask")) {
        player->frames(1);
        ++cardFrame;
    }
    ASSERT_LT(cardFrame, 120) << "the seed's card never opened";

    for (int frames = 30; frames <= cardFrame; ++frames) {
        SCOPED_TRACE("started again in frame " + std::to_string(frames) + " after the drop");
        ASSERT_NO_FATAL_FAILURE(play(5));
        ASSERT_NO_FATAL_FAILURE(walk(toTheDrop));
        player->frames(frames - 1);
        ASSERT_FALSE(shown("itemMask"));
        const rt::VoiceId mark = lastVoice();
        ASSERT_NO_FATAL_FAILURE(startLevel(5));
        player->seconds(1.5);
        EXPECT_FALSE(shown("itemMask")) << "a card of the old level opened in the new one";
        EXPECT_EQ(game::itemControl::itemNum, 0);
        const std::vector<std::string> clips = clipsStartedAfter(mark);
        EXPECT_EQ(std::count(clips.begin(), clips.end(), "关开窗"), 0);
    }
}

// Judges through a level script's own call, as its actions do.
struct JudgeAccess : game::plot1 {
    static void judgeAs(game::plotBase& script, int score) {
        (script.*(&JudgeAccess::judge))(score);
    }
};

// No action of levels 1 to 6 judges twice, but a later level that did would bring up a second
// failure screen with its sound: the skeleton keeps the first outcome and says so in an error
// line, which the soak reports.
TEST_F(LevelSkeleton, ASecondJudgementOfAOneSpotLevelIsAnErrorLineAndChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(play(1));
    auto* script = find("plotManager/plot")->getComponent<game::plot1>();
    ASSERT_TRUE(script);
    const rt::VoiceId mark = lastVoice();
    JudgeAccess::judgeAs(*script, 0);
    player->frames(1);
    testing_support::LogCapture log;
    JudgeAccess::judgeAs(*script, 0);
    EXPECT_TRUE(log.hasError({"plot1", "judged a second time"}));
    player->seconds(2.1);
    ASSERT_NO_FATAL_FAILURE(walk("expect screen failure\n"));
    const std::vector<std::string> clips = clipsStartedAfter(mark);
    EXPECT_EQ(std::count(clips.begin(), clips.end(), "0ShiBai1"), 1);
}

// Hands out through a level script's own call, as its actions do.
struct HandOutAccess : game::plot10 {
    static void handOutAs(game::plot10& script, const std::string& item,
                          const rt::Ref<rt::Object>& kept) {
        (script.*(&HandOutAccess::handOut))(item, kept);
    }
};

// A full bar refuses a hand-out, and its pick-up waits in the scene; a second refusal of the
// same item while that pick-up still waits would only show it again, and the second item would
// be gone without a word: it is an error line naming the level and the pick-up.
TEST_F(LevelSkeleton, ASecondRefusedHandOutWhileItsPickUpWaitsIsAnErrorLine) {
    ASSERT_NO_FATAL_FAILURE(play(10));
    auto* script = find("plotManager/plot")->getComponent<game::plot10>();
    ASSERT_TRUE(script);
    fillBar({"itemKnife", "itemTomato", "itemDoughnut", "itemBook1", "itemRod"});
    {
        testing_support::LogCapture log;
        HandOutAccess::handOutAs(*script, "itemTea", script->keptTea);
        EXPECT_TRUE(shown("keptTea"));
        EXPECT_FALSE(errorNames(log, {"plot10", "keptTea"}));
    }
    testing_support::LogCapture log;
    HandOutAccess::handOutAs(*script, "itemTea", script->keptTea);
    EXPECT_TRUE(errorNames(log, {"plot10", "keptTea", "itemTea", "lost"}));
    EXPECT_TRUE(shown("keptTea"));
}

}  // namespace
