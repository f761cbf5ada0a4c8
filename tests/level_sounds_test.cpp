// Levels 3 to 6: each sound a level plays is heard by a player who stands where it happens. A key
// without a clip, or a sound played for another room than the one on screen (that room's source
// is muted), would be silent; the level's play-throughs would not notice.
#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/headless.h"
#include "play_fixture.h"

namespace {

// Walkthrough lines up to the moment; the sound must be heard within the next 3 s.
struct Heard {
    const char* what;
    const char* lead;
    const char* key;
};

// Level 4 up to the juicer switched on, plum inside.
#define LEVEL4_JUICING                                                                \
    "start 4\ntap keyPick\nconfirm\ndrag itemKey drawerLock\ntap plugPick\nconfirm\n" \
    "drag itemPlug socketSpot\ntap doorClose\nwait 1.6\ntap mumePick\nconfirm\n"      \
    "drag itemMume juicerSpot\ntap juicerSwitch\n"
// Level 6 in the yard, the bare-headed brother sent walking.
#define LEVEL6_WALK "start 6\nswipe -900\nwait 0.5\ntap broStay\n"

const Heard kSounds[] = {
    // Level 3: the tap in the kitchen (room 2), the rest in the dining room (room 1).
    {"level 3 tap",
     "start 3\nswipe -400\nwait 0.5\ntap cupPick\nconfirm\ndrag itemCupEmpty tapSpot\n",
     "0DaoShui"},
    {"level 3 steamer",
     "start 3\nswipe -400\nwait 0.5\ntap eggPick\nconfirm\nswipe 400\nwait 0.5\n"
     "drag itemEgg snSteamer\n",
     "煮饭+5"},
    {"level 3 egg thrown",
     "start 3\nswipe -400\nwait 0.5\ntap eggPick\nconfirm\nswipe 400\nwait 0.5\n"
     "drag itemEgg sisMount\n",
     "0RengDongxi2"},
    {"level 3 eater angry",
     "start 3\nswipe -400\nwait 0.5\ntap eggPick\nconfirm\nswipe 400\nwait 0.5\n"
     "drag itemEgg sisMount\nwait 0.9\n",
     "L3,8,10ShengQi"},
    {"level 3 eater displeased",
     "start 3\nswipe -400\nwait 0.5\ntap cupPick\nconfirm\nswipe 400\nwait 0.5\n"
     "drag itemCupEmpty sisMount\n",
     "0BuHaoChi"},
    // Level 4: one room.
    {"level 4 juicer", LEVEL4_JUICING, "L4,8ZhaZhiJi"},
    {"level 4 visitor pleased",
     LEVEL4_JUICING
     "wait 3.1\ntap snJuicerInnerMumeJuice\nconfirm\ndrag itemMumeJuice peopleMount\n",
     "0HaoChi"},
    // Level 5: the steamer, the cabinet and the diners in room 1.
    {"level 5 steamer", "start 5\ntap riceBowl\nconfirm\ndrag itemBowlRice steamer\n", "煮饭+5"},
    {"level 5 cabinet",
     "start 5\nswipe -400\nwait 0.5\ntap rodPick\nconfirm\ndrag itemRod walnutTree\nwait 4.6\n"
     "tap snWalnut\nconfirm\nswipe 400\nwait 0.5\ndrag itemWalnut cabinet\n",
     "关开窗"},
    {"level 5 red", "start 5\ntap riceBowl\nconfirm\ndrag itemBowlRice red\n", "小红叹气"},
    {"level 5 black", "start 5\ntap riceBowl\nconfirm\ndrag itemBowlRice black\n", "小黑叹气"},
    {"level 5 sis", "start 5\ntap riceBowl\nconfirm\ndrag itemBowlRice sis\n", "0BuHaoChi"},
    // Level 6: the TV and sis in the living room (room 1), the brother in the yard (room 3).
    {"level 6 first channel", "start 6\n", "岳岚笙笑声"},
    {"level 6 TV off", "start 6\ntap tvSwitch\n", "L3,8,10ShengQi"},
    {"level 6 walk", LEVEL6_WALK, "弟弟僵尸开始行走"},
    {"level 6 hit", LEVEL6_WALK "wait 0.5\n", "弟弟受伤"},
    {"level 6 fall", LEVEL6_WALK "wait 1.5\n", "L6,8,10,DDShiBai"},
    {"level 6 frozen",
     "start 6\nswipe -400\nwait 0.5\ntap iceCan\nconfirm\nswipe -400\nwait 0.5\n"
     "drag itemIroncanIce broStay\n",
     "弟弟受伤"},
};

class LevelSounds : public play_testing::GamePlay {};

TEST_F(LevelSounds, EachSoundIsHeardWhereThePlayerStands) {
    for (const Heard& h : kSounds) {
        SCOPED_TRACE(h.what);
        ASSERT_NO_FATAL_FAILURE(newGame());
        ASSERT_NO_FATAL_FAILURE(walk(h.lead));

        const rt::HeadlessAudioDevice* device = rt::AudioSystem::ensure(*world).headlessDevice();
        bool heard = device->audible(h.key);
        for (int frame = 0; frame < 3 * 60 && !heard; ++frame) {
            rt::HeadlessRunner(*world).frames(1);
            heard = device->audible(h.key);
        }
        EXPECT_TRUE(heard) << "\"" << h.key << "\" not heard: no clip, or played for a muted room";
    }
}

}  // namespace
