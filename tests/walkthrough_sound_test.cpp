// Walkthrough lines that listen: `expect sound` sees the keys played since the last line that did
// something, and whether they were played on a source the player hears.
#include "app/walkthrough_sound.h"

#include <gtest/gtest.h>

#include "app/walkthrough.h"
#include "platform/audio.h"
#include "platform/headless.h"
#include "support/wav.h"

namespace {

// Two rooms' sources, the second one muted, and the clips they play.
class WalkSound : public ::testing::Test {
protected:
    // The muted source still takes plays, which lets the cases tell a key that was played from one
    // that was heard. The third clip is loaded but `play` never uses it; its commas belong to one
    // single key.
    WalkSound() {
        audio = &rt::AudioSystem::ensure(world);
        heard = world.createObject("room1Source")->addComponent<rt::AudioSource>();
        muted = world.createObject("room2Source")->addComponent<rt::AudioSource>();
        muted->setMute(true);
        for (const char* key : {"0HaoChi", "0BuHaoChi", "L3,8,10ShengQi"})
            clips[key] = audio->loadClip(key, testing_support::makeWav(0.2));
    }

    /// Plays `text`; on the third frame of the play room 1 says "0HaoChi" and the muted room 2
    /// says "0BuHaoChi". Answers the report ("" when every line passed).
    std::string play(const std::string& text) {
        // A parse error comes back as the report, so a mistyped case fails its comparison instead
        // of passing unplayed.
        std::vector<game::WalkLine> lines;
        std::string error;
        if (!game::parseWalkthrough(text, "t.walk", lines, &error)) return error;
        game::Walkthrough walk("t.walk", std::move(lines));
        rt::HeadlessRunner runner(world);
        // `step` runs before each frame and ends the loop once the walk is over. A walk that ends
        // before its third step therefore never reaches the sounds.
        for (int frame = 0; walk.step(world); ++frame) {
            if (frame == 2) {
                heard->playOneShot(clips["0HaoChi"]);
                muted->playOneShot(clips["0BuHaoChi"]);
            }
            runner.frames(1);
        }
        return walk.failed() ? walk.report() : std::string();
    }

    // The world owns the system and the sources, so the raw pointers below are good only while it
    // lives.
    rt::World world;
    rt::AudioSystem* audio = nullptr;
    rt::AudioSource* heard = nullptr;
    rt::AudioSource* muted = nullptr;
    std::map<std::string, std::shared_ptr<const rt::AudioClip>> clips;
};

TEST_F(WalkSound, TellsWhichKeyWasPlayedAndWhetherItWasHeard) {
    struct Case {
        const char* what;
        const char* text;
        const char* report;  // "": passes; else a part of the report
    };
    const Case cases[] = {
        {"played and heard", "wait 0.5\nexpect sound 0HaoChi\nexpect sound 0HaoChi audible\n", ""},
        {"every check after a line sees its sounds",
         "wait 0.5\nexpect sound 0BuHaoChi silent\nmark room1Source\nexpect sound 0HaoChi\n", ""},
        {"another voice", "wait 0.5\nexpect sound L3,8,10ShengQi\n",
         "t.walk:2: expect sound L3,8,10ShengQi: not played since line 1; played: \"0HaoChi\" "
         "\"0BuHaoChi\" (silent)"},
        {"played in a muted room", "wait 0.5\nexpect sound 0BuHaoChi audible\n",
         "t.walk:2: expect sound 0BuHaoChi audible: played since line 1 but not heard: "
         "'room2Source' was muted or at volume 0"},
        {"heard where silence was expected", "wait 0.5\nexpect sound 0HaoChi silent\n",
         "t.walk:2: expect sound 0HaoChi silent: played since line 1 and heard"},
        {"played during an earlier line", "wait 0.5\nwait 0.1\nexpect sound 0HaoChi\n",
         "t.walk:3: expect sound 0HaoChi: nothing was played since line 2"},
        {"before any line that does something", "expect sound 0HaoChi\n",
         "t.walk:1: expect sound 0HaoChi: nothing was played since the walkthrough began"},
    };
    for (const Case& c : cases) {
        const std::string report = play(c.text);
        // Passing cases need an exact comparison, because searching for an empty text succeeds in
        // any report and would hide a failure.
        if (*c.report == '\0')
            EXPECT_EQ(report, "") << c.what;
        else
            EXPECT_NE(report.find(c.report), std::string::npos) << c.what << ": " << report;
    }
}

TEST(WalkSoundFormat, RefusesLinesOfTheWrongShape) {
    // In turn: no key, an unknown word after the key, and one word too many after a valid line.
    for (const char* line :
         {"expect sound", "expect sound 0HaoChi loud", "expect sound 0HaoChi audible again"}) {
        std::vector<game::WalkLine> lines;
        std::string error;
        EXPECT_FALSE(game::parseWalkthrough(std::string(line) + "\n", "bad.walk", lines, &error))
            << line;
        // All three shapes share one message, so the whole text is compared, not just its file and
        // line prefix.
        EXPECT_EQ(error,
                  "bad.walk:1: expect sound takes a sound key, then optionally audible or "
                  "silent")
            << line;
    }
}

}  // namespace
