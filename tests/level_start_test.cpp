// One level at a time in the real game: the level start, restart, next and back leave exactly one
// level (none after back) under the game layer, and a running level lets no tap through to what
// lies under it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "framework/SliderControl.h"
#include "framework/pageNumControl.h"
#include "platform/content.h"
#include "platform/scene_file.h"
#include "play_fixture.h"
#include "shell/choiceMenu.h"
#include "shell/plotManager.h"

namespace {

class LevelStart : public play_testing::GamePlay {
protected:
    rt::Object& gameLayer() const { return *find("Canvas/gameLayer"); }
    game::choiceMenu& menu() const {
        return *find("Canvas/gameChoiceLayer")->getComponent<game::choiceMenu>();
    }
    /// The names of the levels under the game layer that are not being destroyed.
    std::vector<std::string> levels() const {
        std::vector<std::string> names;
        for (const auto& c : gameLayer().children())
            if (!c->destroyPending()) names.push_back(c->name());
        return names;
    }
    /// Puts a second level under the game layer, as child 0 behind the running one, as a start
    /// that did not replace the running level (or a teardown of child 0 only) would leave it.
    void strayLevel(const char* templateName, const char* name) {
        auto tmpl = world->templates().get(templateName);
        ASSERT_TRUE(tmpl);
        rt::Object* stray = world->instantiate(*tmpl, &gameLayer());
        ASSERT_TRUE(stray);
        stray->setName(name);
        stray->setAsFirstSibling();
        player->frames(1);
        ASSERT_EQ(gameLayer().childCount(), 2u);
    }
};

// The level select left shown under a running level (the level's empty floor lies over its
// buttons): a tap there lands on the level and starts nothing.
TEST_F(LevelStart, ATapOnAnEmptyPartOfTheLevelReachesNothingUnderIt) {
    ASSERT_NO_FATAL_FAILURE(play(2));
    find("Canvas/gameChoiceLayer")->setActive(true);
    rt::Object* button = find("level1");
    ASSERT_TRUE(button && button->isChildOf(find("Canvas/gameChoiceLayer")));
    const rt::Vec2 p = rt::TestPlayer::screenPoint(*button);
    rt::Object* hit = player->input().raycast(p).object;
    rt::Object* level = gameLayer().child(0);
    EXPECT_TRUE(hit && hit->isChildOf(level)) << (hit ? hit->path() : "nothing") << " is hit";

    player->tapAt(p);
    player->frames(1);
    EXPECT_EQ(levels(), std::vector<std::string>{"level2"});
    EXPECT_EQ(game::plotManager::levelNow, 2);
}

// A start while a level lives (two starts in one frame, a caller that did not tear the old level
// down) replaces it: after the frame one level lives, the one started last, with its script bound.
TEST_F(LevelStart, AStartWhileALevelLivesReplacesIt) {
    ASSERT_NO_FATAL_FAILURE(play(2));
    menu().newLevel(1);
    menu().newLevel(0);
    player->frames(2);
    ASSERT_EQ(levels(), std::vector<std::string>{"level1"});
    EXPECT_EQ(gameLayer().childCount(), 1u);
    EXPECT_EQ(game::plotManager::levelNow, 1);
}

// Restart, next and back destroy every level under the game layer, not only the running one.
TEST_F(LevelStart, RestartNextAndBackLeaveNoOtherLevelBehind) {
    struct Case {
        const char* what;
        int level;
        const char* stray;              // the template of the other level
        std::vector<const char*> taps;  // from the running level to the button
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"restart",
         2,
         "levels/level1",
         {"settingButton", "settingLayer/panel/restartButton"},
         {"level2"}},
        {"back", 2, "levels/level1", {"settingButton", "settingLayer/panel/backButton"}, {}},
        {"next",
         1,
         "levels/level2",
         {"Canvas/uiLayer/overLayer/commandButton/nextButton"},
         {"level2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto store = std::make_shared<rt::MemoryStore>();
        store->setString("tip2", "false");  // no tutorial in level 1
        ASSERT_NO_FATAL_FAILURE(play(c.level, store));
        ASSERT_NO_FATAL_FAILURE(strayLevel(c.stray, "stray"));
        if (c.level == 1) {  // to the success screen and its next button
            pickUp("Button3");
            ASSERT_TRUE(drop("itemDoughnut", "sisMount"));
            player->seconds(2.4);
        }
        for (const char* name : c.taps) {
            ASSERT_TRUE(tap(name)) << name;
            player->frames(1);
        }
        player->frames(2);
        EXPECT_EQ(levels(), c.after);
        EXPECT_EQ(gameLayer().childCount(), c.after.size());
    }
}

// Every level that can be started carries the room pager on its "Scroll View", one-room levels
// included, with as many rooms as the room dots count; and its scroll view lies under the whole
// level, so that a tap on an empty part of it stays in the level.
TEST_F(LevelStart, EveryLevelCarriesTheRoomPagerAndKeepsTapsOnItsFloor) {
    ASSERT_NO_FATAL_FAILURE(play(1));
    const std::vector<rt::TemplateRef> list = menu().levelList;
    int started = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].empty()) continue;
        SCOPED_TRACE("level " + std::to_string(i + 1));
        ++started;
        auto store = std::make_shared<rt::MemoryStore>();
        store->setString("tip2", "false");  // no tutorial spotlight over level 1
        ASSERT_NO_FATAL_FAILURE(play(int(i) + 1, store));
        rt::Object* level = gameLayer().child(0);
        rt::Object* view = level->find("Scroll View");
        ASSERT_TRUE(view);
        auto* pager = view->getComponent<game::SliderControl>();
        ASSERT_TRUE(pager) << "no room pager";
        auto* dots = find("Canvas/pageLayer")->getComponent<game::pageNumControl>();
        ASSERT_GT(dots->levelRoomCount.size(), i);
        EXPECT_EQ(int(pager->roomList.size()), dots->levelRoomCount[i]);
        for (const auto& room : pager->roomList) EXPECT_TRUE(room) << "a room that is not set";
        // The level's floor takes a tap anywhere on the level's rectangle.
        rt::Vec3 c[4];
        level->worldCorners(c);
        rt::Canvas* canvas = rt::Canvas::rootCanvasOf(*level);
        const rt::Camera* camera = canvas ? canvas->eventCamera() : nullptr;
        for (float fx : {0.05f, 0.5f, 0.95f}) {
            const rt::Vec3 p = c[0] + (c[3] - c[0]) * fx + (c[1] - c[0]) * 0.5f;
            rt::Object* hit = player->input().raycast(rt::worldToScreenPoint(camera, p)).object;
            EXPECT_TRUE(hit == view || (hit && hit->isChildOf(level)))
                << (hit ? hit->path() : "nothing") << " at " << fx;
        }
    }
    EXPECT_GE(started, 2);
}

// The frames a level test plays give a package still loading in the background real time, as
// the walkthrough runner does: a start that waits for the item package would otherwise run out
// of frames on a busy machine before the disk has read it. A load nobody polls stays pending.
TEST_F(LevelStart, FramesGiveAPackageLoadingInTheBackgroundRealTime) {
    ASSERT_NO_FATAL_FAILURE(play(2));
    auto loading = rt::openPackageAsync(testing_support::kBuildData / "item.pak");
    const auto begun = std::chrono::steady_clock::now();
    walk("wait 0.5\n");  // 30 frames
    const auto took = std::chrono::steady_clock::now() - begun;
    EXPECT_GE(took, std::chrono::milliseconds(30)) << "frames ran without giving the load time";
}

}  // namespace
