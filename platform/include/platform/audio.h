// Audio: clips decoded from bytes, sources on scene objects that play them, and the service that
// mixes them through a replaceable device (the SDL mixer in the window, a silent mixer headless).
//
// A source plays one main clip at a time (play) plus any number of overlapping one-shots
// (playOneShot). Its volume and mute flag apply at once to everything it is playing; a muted
// source keeps its sounds running silently, so they are heard again if it is unmuted before they
// end. Sounds run in real time: the game's time scale does not slow or pause them.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/world.h"

namespace rt {

class AudioSource;
class ContentPackage;

/// A decoded sound. Made by an audio device (AudioSystem::loadClip); immutable and shared.
class AudioClip {
public:
    /// `data` is the device's own decoded form of the sound (may be empty for silent devices).
    AudioClip(std::string name, double lengthSeconds, std::shared_ptr<const void> data)
        : m_name(std::move(name)), m_length(lengthSeconds), m_data(std::move(data)) {}

    /// The clip's name: the sound key it was loaded under.
    const std::string& name() const { return m_name; }
    /// Length of one pass, in seconds.
    double length() const { return m_length; }
    /// The device's decoded data; only the device that made the clip reads it.
    const std::shared_ptr<const void>& backendData() const { return m_data; }

private:
    std::string m_name;
    double m_length;
    std::shared_ptr<const void> m_data;
};

/// Identifies one playing sound on a device; 0 is no voice.
using VoiceId = std::uint64_t;

/// What mixes sounds. Every call comes from the main thread.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// A short name for log lines ("sdl", "silent").
    virtual std::string_view name() const = 0;
    /// Decodes a sound file (WAV at least). On failure answers nullptr and puts the reason in
    /// `error`; nothing is logged here.
    virtual std::shared_ptr<const AudioClip> decode(std::string name,
                                                    std::span<const std::uint8_t> bytes,
                                                    std::string& error) = 0;
    /// Starts `clip` from its beginning with the given gain (0 .. 1); looping repeats it until
    /// stopped. Answers 0 when the sound cannot be started.
    virtual VoiceId start(const std::shared_ptr<const AudioClip>& clip, float gain, bool loop) = 0;
    virtual void stop(VoiceId voice) = 0;
    /// Changes the gain of a playing voice (0 is silent; the voice goes on).
    virtual void setGain(VoiceId voice, float gain) = 0;
    /// Switches looping of a playing voice: off lets the current pass end, on keeps it going.
    virtual void setLoop(VoiceId voice, bool loop) = 0;
    /// Whether the voice is still playing (silent voices included).
    virtual bool playing(VoiceId voice) const = 0;
    /// Called once per frame with the real time the frame took.
    virtual void advance(double realSeconds) {}
};

/// A silent mixer: tracks every voice's position over the real time passed to advance(), so
/// tests can see what plays, for how long and with which gain. Clips are WAV files; the header
/// gives their length.
class HeadlessAudioDevice : public AudioDevice {
public:
    /// One playing sound as the mixer sees it.
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        float gain = 1;
        bool loop = false;
        double position = 0;  // seconds into the current pass
    };

    std::string_view name() const override { return "silent"; }
    std::shared_ptr<const AudioClip> decode(std::string name, std::span<const std::uint8_t> bytes,
                                            std::string& error) override;
    VoiceId start(const std::shared_ptr<const AudioClip>& clip, float gain, bool loop) override;
    void stop(VoiceId voice) override;
    void setGain(VoiceId voice, float gain) override;
    void setLoop(VoiceId voice, bool loop) override;
    bool playing(VoiceId voice) const override;
    void advance(double realSeconds) override;

    /// Every playing voice, oldest first.
    const std::vector<Voice>& voices() const { return m_voices; }
    /// The playing voices of the clip called `clipName`.
    std::vector<Voice> voicesOf(std::string_view clipName) const;
    /// Whether some voice of that clip is playing with a gain above 0.
    bool audible(std::string_view clipName) const;

private:
    Voice* find(VoiceId voice);
    const Voice* find(VoiceId voice) const;
    std::vector<Voice> m_voices;
    VoiceId m_next = 1;
};

/// Length in seconds of a WAV file that every sound device plays (PCM of 8, 16, 24 or 32 bits or
/// 32-bit floating point, plain or in an extensible header, 1 to 8 channels), or a negative
/// number with `error` set when the bytes are not one (no RIFF/WAVE header, no format or data
/// chunk, a truncated chunk, zero rate, a format the mixer cannot decode ...). The devices check
/// clips with this alone, so a clip one of them refuses is refused by all, when it is loaded.
double wavLength(std::span<const std::uint8_t> bytes, std::string& error);

/// One sound that a source started, as the audio service remembers it.
struct PlayedSound {
    std::uint64_t number = 0;  // 1 for the first sound the service saw start, counting up
    std::string clip;          // the clip's name: its sound key
    std::string source;        // the path of the source's object
    bool audible = false;      // whether it started with a gain above 0 (source neither muted nor
                               // at volume 0)
};

/// The audio service of a world: owns the device, decodes clips and advances the mixer once per
/// frame (at the end of the frame, with real time). It remembers the latest sounds started, so
/// that a walkthrough can tell which voice a reaction played and whether the player heard it.
class AudioSystem : public System {
public:
    /// How many of the latest started sounds are remembered; older ones are forgotten.
    static constexpr size_t kPlayedKept = 256;

    AudioSystem(World& world, std::unique_ptr<AudioDevice> device);

    /// The world's audio service; adds one with a silent mixer when the world has none yet.
    static AudioSystem& ensure(World& world);

    AudioDevice& device() { return *m_device; }
    /// The device as a silent mixer, or nullptr when another device is in use.
    HeadlessAudioDevice* headlessDevice() {
        return dynamic_cast<HeadlessAudioDevice*>(m_device.get());
    }

    /// Decodes one clip. A corrupt or empty clip is one logged error line naming it (and
    /// `source`, e.g. the package file) and answers nullptr.
    std::shared_ptr<const AudioClip> loadClip(std::string name, std::span<const std::uint8_t> bytes,
                                              std::string_view source = {});
    /// Every asset of `package` decoded as a clip, by asset name; the ones that fail to decode
    /// are logged and left out.
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> loadClips(
        const ContentPackage& package);

    void tick(Phase phase) override;

    /// Notes a sound that `source` has just started (sources call this).
    void notePlayed(const AudioSource& source, const AudioClip& clip, float gain);
    /// The latest started sounds, oldest first (at most kPlayedKept).
    const std::deque<PlayedSound>& played() const { return m_played; }
    /// How many sounds were started since the service was made: the number of the latest one.
    std::uint64_t playedCount() const { return m_playedCount; }

private:
    World& m_world;
    std::unique_ptr<AudioDevice> m_device;
    std::deque<PlayedSound> m_played;
    std::uint64_t m_playedCount = 0;
};

/// Plays clips from a scene object. Scene fields: "loop" (bool, the main clip repeats),
/// "volume" (0 .. 1), "mute" (bool).
class AudioSource : public Component {
public:
    RT_COMPONENT(AudioSource)
    static void describe(TypeBuilder<AudioSource>& b);

    /// The main clip; a different clip stops the main clip that is playing.
    void setClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& clip() const { return m_clip; }
    /// Plays the main clip from its start, stopping the main clip this source was playing;
    /// one-shots go on. Nothing when there is no clip or the source is not active and enabled.
    void play();
    /// Stops everything this source plays: the main clip and every one-shot.
    void stop();
    /// Plays `clip` once, overlapping whatever this source plays; volume and mute apply to it.
    void playOneShot(const std::shared_ptr<const AudioClip>& clip);

    /// Volume 0 .. 1 (clamped); applies to the sounds already playing too.
    void setVolume(float volume);
    float volume() const { return m_volume; }
    /// A muted source keeps playing silently.
    void setMute(bool mute);
    bool mute() const { return m_mute; }
    /// Looping of the main clip; applies to the one playing too.
    void setLoop(bool loop);
    bool loop() const { return m_loop; }
    /// Whether the main clip or any one-shot of this source is still playing (muted or not).
    bool isPlaying() const;

protected:
    void onDisable() override;
    void onDestroy() override;

private:
    float gain() const { return m_mute ? 0.0f : clamp01(m_volume); }
    AudioDevice* device() const;
    void applyGain();
    void prune();

    std::shared_ptr<const AudioClip> m_clip;
    bool m_loop = false;
    float m_volume = 1;
    bool m_mute = false;
    VoiceId m_main = 0;
    std::vector<VoiceId> m_oneShots;
};

/// Registers the audio component types with the registry so that scene files can name them.
void registerAudioTypes();

}  // namespace rt
