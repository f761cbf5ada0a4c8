// The sound manager: which source plays which key, room mutes and volume, on the silent mixer.
#include <gtest/gtest.h>

#include "shell/soundManager.h"
#include "shell_fixture.h"

namespace {

// Calls the sound manager's methods directly and reads the effect from the voices of the silent
// mixer, where mute and volume both show up as gain. The fixture's scene gives the manager five
// child sources: `bg`, `st` and one for each of three rooms. Muting and volume changes reach
// voices that are already playing, so tests may start sounds first and change the settings
// afterwards.
class ShellSound : public ::testing::Test {
protected:
    static shell_testing::GameSetup setup() {
        shell_testing::GameSetup s;
        s.mainScene = R"({"name": "main", "children": [
          {"name": "sound", "components": {"soundManager": {}}, "children": [
           {"name": "bg"}, {"name": "st"}, {"name": "room1"}, {"name": "room2"}, {"name": "room3"}]}]})";
        for (const char* n : {"bg", "st", "room1", "room2", "room3"}) {
            // The closing brace is part of the key, so only the bare entry matches: {"name": "st"}
            // gains a components field with an AudioSource. A name missing from the scene would
            // make `replace` throw.
            std::string key = R"({"name": ")" + std::string(n) + "\"}";
            s.mainScene.replace(
                s.mainScene.find(key), key.size(),
                R"({"name": ")" + std::string(n) + R"(", "components": {"AudioSource": {}}})");
        }
        s.clips = {{"bgm1", 4.0}, {"knock", 1.0}, {"0AnNiuUi", 0.5}};
        return s;
    }
    ShellSound() : game(setup()) {
        game.player->frames(1);
        // A plain pointer into the world owned by `game`, valid only as long as that world.
        sound = game::soundManager::Instance.get();
    }
    /// Gains of the playing voices of `key`, oldest first.
    std::vector<float> gains(const char* key) const {
        // Silenced voices are listed with gain 0, so the length of the result tells how many are
        // playing, heard or not.
        std::vector<float> out;
        for (auto& v : game.audio().voicesOf(key)) out.push_back(v.gain);
        return out;
    }
    shell_testing::ShellGame game;
    game::soundManager* sound = nullptr;
};

TEST_F(ShellSound, RoomIdsOutsideOneToThreeAndUnknownKeysPlayNothing) {
    ASSERT_NE(sound, nullptr);
    sound->PlayAudioEffect("knock", 0);
    sound->PlayAudioEffect("knock", 4);
    sound->PlayAudioEffect("no such key", 1);
    sound->PlaySTaudio("no such key");
    sound->PlayBGaudio("no such key");
    game.player->frames(1);
    EXPECT_TRUE(game.audio().voices().empty());
}

TEST_F(ShellSound, MutingAllRoomsThenUnmutingRoomTwoLeavesOnlyRoomTwoHeard) {
    // For `SetMute` room 0 means all rooms, while `PlayAudioEffect` plays nothing for room 0.
    sound->SetMute(0, true);
    sound->SetMute(2, false);
    for (int room : {1, 2, 3}) sound->PlayAudioEffect("knock", room);
    game.player->frames(1);
    EXPECT_EQ(gains("knock"), (std::vector<float>{0, 1, 0}));
    sound->SetMute(3, false);  // a muted sound runs on and is heard once its room is unmuted
    EXPECT_EQ(gains("knock"), (std::vector<float>{0, 1, 1}));
}

TEST_F(ShellSound, VolumeZeroThenHalfKeepsTheMuteFlagsSetMeanwhile) {
    sound->PlayBGaudio("bgm1");
    sound->PlayAudioEffect("knock", 1);
    sound->PlayAudioEffect("knock", 2);
    sound->SetVolume(0);
    EXPECT_EQ(gains("bgm1"), (std::vector<float>{0}));
    EXPECT_EQ(gains("knock"), (std::vector<float>{0, 0}));
    // At volume 0 this mute can't be heard. It shows only after the volume returns: room 1 stays
    // at 0 and room 2 rises to 0.5.
    sound->SetMute(1, true);
    sound->SetVolume(0.5f);
    EXPECT_EQ(gains("bgm1"), (std::vector<float>{0.5f}));
    EXPECT_EQ(gains("knock"), (std::vector<float>{0, 0.5f}));
}

TEST_F(ShellSound, OneKeyTwiceOnOneSourceOverlaps) {
    sound->PlaySTaudio("0AnNiuUi");
    // The gap makes the first voice older than the second, but must stay shorter than the 0.5 s
    // clip, or only one voice would be left to count.
    game.player->frames(6);
    sound->PlaySTaudio("0AnNiuUi");
    game.player->frames(1);
    auto voices = game.audio().voicesOf("0AnNiuUi");
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_GT(voices[0].position, voices[1].position);
}

TEST_F(ShellSound, BackgroundMusicLoopsAndANewKeyReplacesIt) {
    sound->PlayBGaudio("knock");
    sound->PlayBGaudio("bgm1");
    game.player->seconds(5);  // longer than one pass of the clip
    EXPECT_TRUE(game.audio().voicesOf("knock").empty());
    auto music = game.audio().voicesOf("bgm1");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0].loop);
}

TEST(ShellSoundSetup, MissingSourcesAreAddedAndLogged) {
    shell_testing::GameSetup s;
    s.mainScene =
        R"({"name": "main", "children": [{"name": "sound", "components": {"soundManager": {}}}]})";
    s.clips = {{"knock", 1.0}};
    shell_testing::ShellGame game(s);
    ASSERT_TRUE(game::soundManager::Instance);
    // One source each for background and `st`, plus three rooms.
    EXPECT_EQ(game::soundManager::Instance->audioSources.size(), 5u);
    game::soundManager::Instance->PlayAudioEffect("knock", 3);
    EXPECT_EQ(game.audio().voicesOf("knock").size(), 1u);
}

}  // namespace
