// Audio: WAV headers, clips that fail to decode, and sources on the silent mixer (main clip,
// one-shots, loop, volume, mute, hiding).
#include "platform/audio.h"

#include <gtest/gtest.h>

#include "platform/content.h"
#include "platform/headless.h"
#include "platform/scene_file.h"
#include "support/log_capture.h"
#include "support/wav.h"

namespace {

using testing_support::makeWav;

// Each malformed sample starts as a copy of the good clip with one thing damaged, so a refusal can
// be traced to that damage.
TEST(AudioWav, LengthFromHeaderOrReason) {
    auto good = makeWav(0.5);
    // Two channels double the bytes per second; a length that ignored the channel count would come
    // out as 0.5 instead of 0.25.
    auto stereo = makeWav(0.25, 44100, 2);
    auto truncated = good;
    // The header survives the cut and still declares the full data size, so the refusal has to
    // come from comparing that size with the bytes present.
    truncated.resize(truncated.size() / 2);
    auto noRiff = good;
    noRiff[0] = 'X';
    // Twelve bytes are the RIFF tag, the size and the WAVE tag: a valid start with no chunk after
    // it.
    std::vector<std::uint8_t> headerOnly(good.begin(), good.begin() + 12);
    auto zeroRate = good;
    for (int i = 24; i < 28; ++i) zeroRate[static_cast<size_t>(i)] = 0;  // sample rate
    auto compressed = good;
    // Byte 20 is the low byte of the format tag, where 1 means PCM.
    compressed[20] = 2;  // ADPCM

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        double length;  // negative: refused
        const char* reason;
    };
    std::vector<Case> cases = {
        {"mono 22 kHz", good, 0.5, ""},
        {"stereo 44 kHz", stereo, 0.25, ""},
        {"empty", {}, -1, "empty"},
        {"truncated", truncated, -1, "truncated"},
        {"not RIFF", noRiff, -1, "not a WAV"},
        {"no chunks", headerOnly, -1, "no format chunk"},
        {"zero rate", zeroRate, -1, "zero rate"},
        {"compressed", compressed, -1, "unsupported"},
    };
    for (auto& c : cases) {
        // Fresh for each case, so a reason left by one clip cannot satisfy the check of the next.
        std::string error;
        double length = rt::wavLength(c.bytes, error);
        if (c.length >= 0) {
            EXPECT_NEAR(length, c.length, 1e-3) << c.what;
            EXPECT_EQ(error, "") << c.what;
        } else {
            EXPECT_LT(length, 0) << c.what;
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        }
    }
}

// Fixture with a world, one object carrying an audio source, and two clips of 0.2 s and 1.0 s.
// Tests act on the source, advance time with the runner and read the result from the mixer's
// voices.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() : runner(world) {
        audio = &rt::AudioSystem::ensure(world);
        mixer = audio->headlessDevice();
        host = world.createObject("sound");
        source = host->addComponent<rt::AudioSource>();
        shortClip = audio->loadClip("click", makeWav(0.2));
        longClip = audio->loadClip("music", makeWav(1.0));
    }

    // Gives -1 when no voice plays the clip, which no expected gain equals, so a missing sound
    // fails the comparison instead of reading an empty list. With several voices of one clip it
    // reports the first.
    float gainOf(const char* clip) {
        auto v = mixer->voicesOf(clip);
        return v.empty() ? -1.0f : v.front().gain;
    }

    // Must stay declared before the runner, which is constructed from it and, as members are
    // destroyed in reverse order, goes first.
    rt::World world;
    rt::HeadlessRunner runner;
    rt::AudioSystem* audio = nullptr;
    rt::HeadlessAudioDevice* mixer = nullptr;
    rt::Object* host = nullptr;
    rt::AudioSource* source = nullptr;
    std::shared_ptr<const rt::AudioClip> shortClip, longClip;
};

TEST_F(AudioSourceTest, ClipsFromBytesAndFromPackages) {
    ASSERT_NE(mixer, nullptr);
    ASSERT_TRUE(shortClip);
    EXPECT_EQ(shortClip->name(), "click");
    EXPECT_NEAR(shortClip->length(), 0.2, 1e-3);

    testing_support::LogCapture log;
    EXPECT_EQ(
        audio->loadClip("broken", std::vector<std::uint8_t>{'R', 'I', 'F', 'F', 1, 2}, "audio.pak"),
        nullptr);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.hasError({"broken", "audio.pak"}));

    rt::Bytes pak;
    std::string error;
    // However many entries are bad, the package is one line with their count.
    std::vector<rt::PackageEntry> entries{{"bgm1", makeWav(0.3)}, {"0HaoChi", makeWav(0.1)}};
    for (int i = 0; i < 500; ++i) entries.push_back({"bad" + std::to_string(i), {}});
    ASSERT_TRUE(rt::encodePackage(entries, pak, &error));
    auto package = rt::ContentPackage::fromBytes(pak, "audio.pak");
    ASSERT_TRUE(package);
    // Drops the error of the broken clip above, so the count below covers the package load alone.
    log.clear();
    auto clips = audio->loadClips(*package);
    EXPECT_EQ(clips.size(), 2u);
    EXPECT_TRUE(clips.count("bgm1") && clips.count("0HaoChi"));
    EXPECT_EQ(log.errors().size(), 1u);
    // Matches the opening quote and the shared prefix, so it does not matter which bad clip the
    // line mentions.
    EXPECT_TRUE(log.hasError({"audio.pak", "500 of 502 clips", "'bad"}));
}

TEST_F(AudioSourceTest, PlayReplacesMainClipAndOneShotsOverlap) {
    source->setClip(longClip);
    source->play();
    source->playOneShot(shortClip);
    source->playOneShot(shortClip);
    EXPECT_EQ(mixer->voicesOf("click").size(), 2u);
    EXPECT_EQ(mixer->voicesOf("music").size(), 1u);

    // Moves the music off its start, so a position of 0 afterwards proves the restart. The frames
    // must stay well short of the clicks' 0.2 s.
    runner.frames(3);
    source->play();  // restarts the music; the one-shots go on
    ASSERT_EQ(mixer->voicesOf("music").size(), 1u);
    EXPECT_NEAR(mixer->voicesOf("music")[0].position, 0.0, 1e-9);
    EXPECT_EQ(mixer->voicesOf("click").size(), 2u);

    // The one-shots end after their 0.2 s; the music after its 1 s.
    runner.seconds(0.25);
    EXPECT_TRUE(mixer->voicesOf("click").empty());
    EXPECT_TRUE(source->isPlaying());
    // 0.25 + 0.8 = 1.05 s since the restart, just past the music's 1 s.
    runner.seconds(0.8);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(mixer->voices().empty());
}

TEST_F(AudioSourceTest, MuteKeepsPlayingSilentlyAndVolumeAppliesToPlayingSounds) {
    source->setMute(true);
    // No main clip is set here, so isPlaying() has to count one-shots as well.
    source->playOneShot(longClip);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(mixer->audible("music"));

    runner.seconds(0.5);
    source->setMute(false);  // heard for the rest of its length
    EXPECT_TRUE(mixer->audible("music"));
    EXPECT_FLOAT_EQ(gainOf("music"), 1.0f);

    source->setVolume(0);
    EXPECT_FALSE(mixer->audible("music"));
    EXPECT_TRUE(source->isPlaying());
    source->setMute(true);
    source->setVolume(0.5f);  // the mute flag set meanwhile still applies
    EXPECT_FALSE(mixer->audible("music"));
    source->setMute(false);
    EXPECT_FLOAT_EQ(gainOf("music"), 0.5f);
    // Volumes above 1 are clamped to 1.
    source->setVolume(3);
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);

    // 0.5 s muted plus 0.6 s makes 1.1 s, past the clip's 1 s. Had muting paused the sound, 0.4 s
    // would still be left.
    runner.seconds(0.6);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopingMainClipAndSwitchingLoopOff) {
    source->setLoop(true);
    source->setClip(shortClip);
    source->play();
    runner.seconds(1.0);  // five passes
    // Stops the test here if nothing plays, since the next line indexes the first voice.
    ASSERT_TRUE(source->isPlaying());
    EXPECT_LT(mixer->voicesOf("click")[0].position, 0.2);

    source->setLoop(false);  // the pass under way is the last
    // Slightly more than one 0.2 s pass, so the sound ends wherever in the pass the loop was
    // switched off.
    runner.seconds(0.21);
    EXPECT_FALSE(source->isPlaying());

    source->play();
    source->playOneShot(longClip);
    source->stop();  // stops the one-shot too
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(mixer->voices().empty());
}

TEST_F(AudioSourceTest, NewClipStopsMainAndNothingPlaysWithoutClipOrWhenHidden) {
    source->play();  // no clip: nothing
    source->playOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());

    source->setClip(longClip);
    source->play();
    // A different clip silences the main voice at once and does not start by itself.
    source->setClip(shortClip);
    EXPECT_TRUE(mixer->voices().empty());
    source->setClip(shortClip);  // the same clip again changes nothing
    source->play();
    source->setClip(shortClip);
    EXPECT_TRUE(source->isPlaying());

    source->playOneShot(longClip);
    host->setActive(false);  // hiding the object stops its sounds
    EXPECT_TRUE(mixer->voices().empty());
    source->play();
    source->playOneShot(longClip);
    EXPECT_TRUE(mixer->voices().empty());
    host->setActive(true);
    // The clip set before hiding is still there, but sound returns through a new play().
    source->play();
    EXPECT_TRUE(source->isPlaying());
    host->destroy();
    runner.frames(1);
    EXPECT_TRUE(mixer->voices().empty());
}

TEST_F(AudioSourceTest, SoundsRunInRealTimeWhateverTheTimeScale) {
    // World time stands still, yet the 0.2 s clip must end within the 0.25 s run.
    world.setTimeScale(0);
    source->playOneShot(shortClip);
    runner.seconds(0.25);
    EXPECT_FALSE(source->isPlaying());
}

// All three values differ from what a new source has (no loop, full volume, not muted), so a field
// that was not read from the scene shows up as a failure.
TEST(AudioScene, SourcesFromSceneFields) {
    rt::World world;
    rt::AudioSystem::ensure(world);
    auto tmpl = world.templates().compile(R"({ "name": "sound", "components": {
        "AudioSource": { "loop": true, "volume": 0.5, "mute": true } } })",
                                          "sound.json", "sound");
    ASSERT_TRUE(tmpl);
    rt::Object* o = world.instantiate(*tmpl);
    ASSERT_TRUE(o);
    auto* s = o->getComponent<rt::AudioSource>();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->loop());
    EXPECT_FLOAT_EQ(s->volume(), 0.5f);
    EXPECT_TRUE(s->mute());
}

}  // namespace
