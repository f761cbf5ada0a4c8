// The SDL_mixer sound device: one mixer channel per playing voice.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"
#include "platform/content.h"
#include "platform/desktop.h"
#include "platform/log.h"

namespace rt {
namespace {

// Keeps SDL's audio and the mixer open as long as the device or any clip decoded by it lives:
// a clip's chunk must be freed before the mixer closes.
struct MixerHandle {
    int frequency = 0;
    int channels = 0;
    int bytesPerFrame = 0;
    ~MixerHandle() {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

// What an SDL clip carries: the checked WAV file until its first play, then the mixer's chunk
// in the device's format. Converting on first play keeps start-up free of audio work (the
// sound manager reads every clip of the audio package at start). The tag tells it apart from
// other devices' data.
struct SdlClipData {
    static constexpr std::uint32_t kTag = 0x5344434c;  // "SDCL"
    std::uint32_t tag = kTag;
    std::string name;
    // Main thread only, like every device call; changed when the clip is first played.
    mutable Bytes wav;
    mutable Mix_Chunk* chunk = nullptr;
    mutable bool failed = false;  // the mixer could not convert it (logged once)
    std::shared_ptr<MixerHandle> mixer;
    ~SdlClipData() {
        if (chunk) Mix_FreeChunk(chunk);
    }

    /// The chunk, converted now when this is the first play; nullptr when it cannot be.
    Mix_Chunk* converted() const {
        if (chunk || failed) return chunk;
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) {
            failed = true;
            log::error("sound '" + name + "' cannot be converted for the mixer: " + Mix_GetError() +
                       "; it stays silent");
        }
        Bytes().swap(wav);
        return chunk;
    }
};

class SdlAudioDevice : public AudioDevice {
public:
    static constexpr int kInitialChannels = 32;

    explicit SdlAudioDevice(std::shared_ptr<MixerHandle> mixer) : m_mixer(std::move(mixer)) {
        m_channelVoice.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
    }
    ~SdlAudioDevice() override {
        for (auto& [id, v] : m_voices) Mix_HaltChannel(v.channel);
    }

    std::string_view name() const override { return "sdl"; }

    // Checks the clip exactly as the silent mixer does and keeps it for its first play.
    std::shared_ptr<const AudioClip> decode(std::string name, std::span<const std::uint8_t> bytes,
                                            std::string& error) override {
        const double length = wavLength(bytes, error);
        if (length < 0) return nullptr;
        auto data = std::make_shared<SdlClipData>();
        data->name = name;
        data->wav.assign(bytes.begin(), bytes.end());
        data->mixer = m_mixer;
        return std::make_shared<AudioClip>(std::move(name), length, std::move(data));
    }

    VoiceId start(const std::shared_ptr<const AudioClip>& clip, float gain, bool loop) override {
        Mix_Chunk* chunk = chunkOf(clip);
        if (!chunk) return 0;
        int channel = freeChannel();
        if (channel < 0) return 0;
        Mix_Volume(channel, volumeOf(gain));
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
            log::error(std::string("sound '") + clip->name() + "' cannot play: " + Mix_GetError());
            return 0;
        }
        VoiceId id = m_next++;
        m_channelVoice[static_cast<size_t>(channel)] = id;
        m_voices[id] = Voice{channel, clip, gain, loop, SDL_GetTicks64()};
        return id;
    }

    void stop(VoiceId voice) override {
        auto it = m_voices.find(voice);
        if (it == m_voices.end()) return;
        if (owns(it->second.channel, voice)) {
            Mix_HaltChannel(it->second.channel);
            m_channelVoice[static_cast<size_t>(it->second.channel)] = 0;
        }
        m_voices.erase(it);
    }

    void setGain(VoiceId voice, float gain) override {
        auto it = m_voices.find(voice);
        if (it == m_voices.end()) return;
        it->second.gain = gain;
        if (owns(it->second.channel, voice)) Mix_Volume(it->second.channel, volumeOf(gain));
    }

    void setLoop(VoiceId voice, bool loop) override {
        auto it = m_voices.find(voice);
        if (it == m_voices.end() || it->second.loop == loop) return;
        Voice& v = it->second;
        v.loop = loop;
        if (!owns(v.channel, voice)) return;
        if (!loop && v.playingLooped) {
            // The mixer cannot change a channel's loop count: let the current pass end instead.
            double length = v.clip->length();
            double elapsed = double(SDL_GetTicks64() - v.startTicks) / 1000.0;
            double left = length > 0 ? length - std::fmod(elapsed, length) : 0;
            Mix_ExpireChannel(v.channel, std::max(1, int(std::lround(left * 1000))));
        } else if (loop && v.playingLooped) {
            Mix_ExpireChannel(v.channel, -1);
        }
        // Looping switched on for a single pass: advance() starts it again when the pass ends.
    }

    bool playing(VoiceId voice) const override {
        auto it = m_voices.find(voice);
        if (it == m_voices.end()) return false;
        const Voice& v = it->second;
        return (owns(v.channel, voice) && Mix_Playing(v.channel)) || v.loop;
    }

    void advance(double) override {
        for (auto it = m_voices.begin(); it != m_voices.end();) {
            Voice& v = it->second;
            bool alive = owns(v.channel, it->first) && Mix_Playing(v.channel);
            if (!alive && v.loop) alive = restart(it->first, v);
            if (!alive) {
                if (owns(v.channel, it->first)) m_channelVoice[static_cast<size_t>(v.channel)] = 0;
                it = m_voices.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    struct Voice {
        int channel = -1;
        std::shared_ptr<const AudioClip> clip;
        float gain = 1;
        bool loop = false;
        Uint64 startTicks = 0;
        bool playingLooped = false;
        Voice() = default;
        Voice(int c, std::shared_ptr<const AudioClip> cl, float g, bool l, Uint64 t)
            : channel(c), clip(std::move(cl)), gain(g), loop(l), startTicks(t), playingLooped(l) {}
    };

    static int volumeOf(float gain) {
        return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }

    static Mix_Chunk* chunkOf(const std::shared_ptr<const AudioClip>& clip) {
        if (!clip || !clip->backendData()) return nullptr;
        auto* data = static_cast<const SdlClipData*>(clip->backendData().get());
        return data->tag == SdlClipData::kTag ? data->converted() : nullptr;
    }

    bool owns(int channel, VoiceId voice) const {
        return channel >= 0 && static_cast<size_t>(channel) < m_channelVoice.size() &&
               m_channelVoice[static_cast<size_t>(channel)] == voice;
    }

    int freeChannel() {
        for (size_t i = 0; i < m_channelVoice.size(); ++i)
            if (!Mix_Playing(static_cast<int>(i))) {
                if (VoiceId old = m_channelVoice[i]) m_voices.erase(old);
                m_channelVoice[i] = 0;
                return static_cast<int>(i);
            }
        // Every channel is busy: double them.
        size_t before = m_channelVoice.size();
        int now = Mix_AllocateChannels(static_cast<int>(before * 2));
        m_channelVoice.resize(static_cast<size_t>(now), 0);
        return now > static_cast<int>(before) ? static_cast<int>(before) : -1;
    }

    bool restart(VoiceId id, Voice& v) {
        Mix_Chunk* chunk = chunkOf(v.clip);
        if (!chunk) return false;
        if (owns(v.channel, id)) m_channelVoice[static_cast<size_t>(v.channel)] = 0;
        int channel = -1;
        for (size_t i = 0; i < m_channelVoice.size() && channel < 0; ++i)
            if (!Mix_Playing(static_cast<int>(i)) && m_channelVoice[i] == 0)
                channel = static_cast<int>(i);
        if (channel < 0) return false;
        Mix_Volume(channel, volumeOf(v.gain));
        if (Mix_PlayChannel(channel, chunk, -1) < 0) return false;
        m_channelVoice[static_cast<size_t>(channel)] = id;
        v.channel = channel;
        v.startTicks = SDL_GetTicks64();
        v.playingLooped = true;
        return true;
    }

    std::shared_ptr<MixerHandle> m_mixer;
    std::unordered_map<VoiceId, Voice> m_voices;
    std::vector<VoiceId> m_channelVoice;  // the voice each mixer channel plays, 0 for none
    VoiceId m_next = 1;
};

}  // namespace

std::unique_ptr<AudioDevice> createDesktopAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::info(std::string("no audio output (") + SDL_GetError() +
                  "): sounds are mixed silently");
        return std::make_unique<HeadlessAudioDevice>();
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log::info(std::string("no audio output (") + Mix_GetError() +
                  "): sounds are mixed silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<HeadlessAudioDevice>();
    }
    auto mixer = std::make_shared<MixerHandle>();
    Uint16 format = 0;
    Mix_QuerySpec(&mixer->frequency, &format, &mixer->channels);
    mixer->bytesPerFrame = int(SDL_AUDIO_BITSIZE(format) / 8) * mixer->channels;
    return std::make_unique<SdlAudioDevice>(std::move(mixer));
}

}  // namespace rt
