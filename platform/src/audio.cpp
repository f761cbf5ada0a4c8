// Audio sources, the audio service and the silent mixer.
#include "platform/audio.h"

#include <algorithm>
#include <cstring>

#include "platform/content.h"
#include "platform/log.h"
#include "platform/registry.h"

namespace rt {

// --- WAV header ----------------------------------------------------------------------------------

namespace {

// Checks WAV clips, plays them on a device that produces no sound but keeps time, and lets
// components start and stop them. Raw bytes go through AudioSystem::loadClip to the device's
// decode, which here measures the length with wavLength and keeps no samples. An AudioSource then
// starts voices on the device its world's AudioSystem holds and remembers them by id, with 0 for
// none. Voices move on when the system ticks at the end of a frame, and the device drops those
// that have ended, so a source has to ask the device before it relies on an id.
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

// The tail of the sub-format GUID of an extensible format chunk; its first two bytes name the
// encoding as in a plain format chunk.
constexpr std::uint8_t kGuidTail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};

// What the mixer decodes, checked here so that every sound device takes the same clips: PCM of
// 8, 16, 24 or 32 bits or 32-bit floating point, 1 to 8 channels, a block of one sample per
// channel, a rate up to the mixer's limit. Empty when the format is usable, else the reason.
std::string formatProblem(std::uint16_t encoding, std::uint16_t channels, std::uint32_t rate,
                          std::uint32_t byteRate, std::uint16_t blockAlign, std::uint16_t bits) {
    if (encoding != 1 && encoding != 3)
        return "unsupported WAV encoding " + std::to_string(encoding);
    // Rejecting a zero block size and a zero rate here is what lets wavLength divide by both
    // afterwards.
    if (rate == 0 || blockAlign == 0 || byteRate == 0)
        return "bad WAV format (zero rate or block size)";
    if (channels < 1 || channels > 8)
        return "bad WAV format (" + std::to_string(channels) + " channels; 1 to 8 play)";
    const bool pcm = encoding == 1;
    if (pcm ? (bits != 8 && bits != 16 && bits != 24 && bits != 32) : bits != 32)
        return "bad WAV format (" + std::to_string(bits) + "-bit " +
               (pcm ? "PCM; 8, 16, 24 or 32 bits play" : "floating point; 32 bits play") + ")";
    // Stereo 16-bit sound needs blocks of 2 * (16 / 8) = 4 bytes; a header that says anything else
    // is refused, since frames could not be counted from it.
    if (blockAlign != channels * (bits / 8))
        return "bad WAV format (blocks of " + std::to_string(blockAlign) + " bytes for " +
               std::to_string(channels) + " channels of " + std::to_string(bits) + " bits)";
    if (rate > 0x7fffffffu) return "bad WAV format (rate " + std::to_string(rate) + ")";
    return {};
}

}  // namespace

// Walks the RIFF chunks and returns the playing time in seconds at the first data chunk, without
// looking at the samples. Failure is -1 with the reason in `error`; 0 is a valid result, for a
// data chunk that holds no whole block, so callers must test for a negative value.
double wavLength(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.empty()) {
        error = "empty clip";
        return -1;
    }
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return -1;
    }
    std::uint32_t rate = 0, byteRate = 0;
    std::uint16_t blockAlign = 0, format = 0, channels = 0, bits = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    // A chunk needs its 8 header bytes, a 4-byte tag and a 4-byte size, before it can be read;
    // fewer bytes left over at the end are ignored.
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + at;
        // Held in 64 bits so that adding a size near the 32-bit limit to an offset cannot wrap
        // round and pass the bounds check on the data chunk.
        std::uint64_t size = le32(chunk + 4);
        std::size_t body = at + 8;
        bool isFormat = std::memcmp(chunk, "fmt ", 4) == 0;
        bool isData = std::memcmp(chunk, "data", 4) == 0;
        if (isFormat) {
            // Both tests are needed: the first checks the size the chunk claims, the second that
            // the 16 bytes read below are really there.
            if (size < 16 || body + 16 > bytes.size()) {
                error = "truncated format chunk";
                return -1;
            }
            const std::uint8_t* f = bytes.data() + body;
            format = le16(f);
            channels = le16(f + 2);
            rate = le32(f + 4);
            byteRate = le32(f + 8);
            blockAlign = le16(f + 12);
            bits = le16(f + 14);
            if (format == 0xFFFE) {
                // The extensible header names its encoding in the sub-format GUID.
                if (size < 40 || body + 40 > bytes.size() || le16(f + 16) < 22) {
                    error = "truncated format chunk (extensible header without its extension)";
                    return -1;
                }
                // The encoding sits in bytes 24 and 25 and the fixed tail in bytes 26 to 39, hence
                // the 40 bytes required above. With a foreign tail the value stays 0xFFFE, which
                // formatProblem turns down as an unsupported encoding.
                format =
                    std::memcmp(f + 26, kGuidTail, sizeof kGuidTail) == 0 ? le16(f + 24) : 0xFFFE;
            }
            haveFormat = true;
        } else if (isData) {
            // Without a format there is no block size or rate to turn bytes into seconds, so the
            // order of the two chunks matters.
            if (!haveFormat) {
                error = "data chunk before the format chunk";
                return -1;
            }
            if (body + size > bytes.size()) {
                error = "truncated data chunk";
                return -1;
            }
            if (std::string problem =
                    formatProblem(format, channels, rate, byteRate, blockAlign, bits);
                !problem.empty()) {
                error = std::move(problem);
                return -1;
            }
            // The integer division counts whole blocks and drops a partial one. With 4-byte blocks
            // at 44100 Hz, 176400 bytes make 44100 blocks, or 1 second.
            return double(size / blockAlign) / double(rate);
        }
        // A chunk at 12 with 5 bytes of content is followed by a pad byte, so the next one starts
        // at 20 + 5 + 1 = 26.
        at = body + size + (size & 1);  // chunks are padded to an even size
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return -1;
}

// --- silent mixer --------------------------------------------------------------------------------

std::shared_ptr<const AudioClip> HeadlessAudioDevice::decode(std::string name,
                                                             std::span<const std::uint8_t> bytes,
                                                             std::string& error) {
    double length = wavLength(bytes, error);
    if (length < 0) return nullptr;
    return std::make_shared<AudioClip>(std::move(name), length, nullptr);
}

// Returns the new voice's id, or 0 without a clip. Each call adds a separate voice, so one clip
// can play several times at once.
VoiceId HeadlessAudioDevice::start(const std::shared_ptr<const AudioClip>& clip, float gain,
                                   bool loop) {
    if (!clip) return 0;
    Voice v;
    v.id = m_next++;
    v.clip = clip;
    v.gain = gain;
    v.loop = loop;
    m_voices.push_back(std::move(v));
    return m_voices.back().id;
}

HeadlessAudioDevice::Voice* HeadlessAudioDevice::find(VoiceId voice) {
    for (auto& v : m_voices)
        if (v.id == voice) return &v;
    return nullptr;
}

const HeadlessAudioDevice::Voice* HeadlessAudioDevice::find(VoiceId voice) const {
    for (auto& v : m_voices)
        if (v.id == voice) return &v;
    return nullptr;
}

void HeadlessAudioDevice::stop(VoiceId voice) {
    std::erase_if(m_voices, [voice](const Voice& v) { return v.id == voice; });
}

void HeadlessAudioDevice::setGain(VoiceId voice, float gain) {
    if (Voice* v = find(voice)) v->gain = gain;
}

void HeadlessAudioDevice::setLoop(VoiceId voice, bool loop) {
    if (Voice* v = find(voice)) v->loop = loop;
}

// A voice counts as playing for as long as it is in the list; stop() and advance() are what take
// it out.
bool HeadlessAudioDevice::playing(VoiceId voice) const {
    return find(voice) != nullptr;
}

// Moves every voice on by the given time, then removes the finished ones, so a voice that ends in
// this step is already gone when playing() is next asked.
void HeadlessAudioDevice::advance(double realSeconds) {
    for (auto& v : m_voices) {
        v.position += realSeconds;
        double length = v.clip->length();
        // Wrapping keeps the overshoot: a 2-second loop that reaches 6.5 goes back to 0.5. The
        // length test is vital, since subtracting zero would never end the loop.
        if (v.loop && length > 0) {
            while (v.position >= length) v.position -= length;
        }
    }
    std::erase_if(m_voices,
                  [](const Voice& v) { return !v.loop && v.position >= v.clip->length(); });
    // A looping clip of zero length would never end; drop it like a sound that cannot play.
    std::erase_if(m_voices, [](const Voice& v) { return v.loop && v.clip->length() <= 0; });
}

// Hands out copies, so changing a returned voice has no effect on the one being played.
std::vector<HeadlessAudioDevice::Voice> HeadlessAudioDevice::voicesOf(
    std::string_view clipName) const {
    std::vector<Voice> out;
    for (auto& v : m_voices)
        if (v.clip->name() == clipName) out.push_back(v);
    return out;
}

// A voice with zero gain keeps running and still counts as playing, but not as audible.
bool HeadlessAudioDevice::audible(std::string_view clipName) const {
    for (auto& v : m_voices)
        if (v.clip->name() == clipName && v.gain > 0) return true;
    return false;
}

// --- service -------------------------------------------------------------------------------------

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioDevice> device)
    : m_world(world),
      m_device(device ? std::move(device) : std::make_unique<HeadlessAudioDevice>()) {
    registerAudioTypes();
}

// Adds a system with the silent device if the world has none. A system with another device must
// therefore be in the world before the first source asks for its device, or the silent one takes
// its place.
AudioSystem& AudioSystem::ensure(World& world) {
    if (auto* s = world.findSystem<AudioSystem>()) return *s;
    return world.addSystem(
        std::make_unique<AudioSystem>(world, std::make_unique<HeadlessAudioDevice>()));
}

std::shared_ptr<const AudioClip> AudioSystem::loadClip(std::string name,
                                                       std::span<const std::uint8_t> bytes,
                                                       std::string_view source) {
    std::string error;
    // Kept because `name` is moved into decode, while the message below still needs it.
    std::string label = name;
    auto clip = m_device->decode(std::move(name), bytes, error);
    if (!clip) {
        std::string line = "audio clip '" + label + "'";
        if (!source.empty()) line += " in " + std::string(source);
        line +=
            ": " + (error.empty() ? std::string("cannot be decoded") : error) + "; it stays silent";
        log::error(line);
    }
    return clip;
}

// Tries every entry of the package as a clip. One that fails is logged by loadClip and left out of
// the map, and the rest still load.
std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> AudioSystem::loadClips(
    const ContentPackage& package) {
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> out;
    for (const auto& name : package.names())
        if (auto clip = loadClip(name, package.view(name), package.file()))
            out[name] = std::move(clip);
    return out;
}

void AudioSystem::tick(Phase phase) {
    // Unscaled time keeps sounds at their normal pace when game time is slowed or stopped.
    if (phase == Phase::EndOfFrame) m_device->advance(m_world.time().unscaledDeltaTime);
}

// Appends to a bounded history. The number keeps rising when old entries fall out, so a reader can
// tell how many starts it has missed; a start with zero gain is recorded too, marked as not heard.
void AudioSystem::notePlayed(const AudioSource& source, const AudioClip& clip, float gain) {
    m_played.push_back({++m_playedCount, clip.name(), source.object().path(), gain > 0});
    if (m_played.size() > kPlayedKept) m_played.pop_front();
}

// --- source --------------------------------------------------------------------------------------

void AudioSource::describe(TypeBuilder<AudioSource>& b) {
    b.field("loop", &AudioSource::m_loop)
        .field("volume", &AudioSource::m_volume)
        .field("mute", &AudioSource::m_mute);
}

AudioDevice* AudioSource::device() const {
    return &AudioSystem::ensure(world()).device();
}

// Forgets the ids of voices the device no longer plays. The early return, repeated in other
// methods here, spares a source with no voices the call to device(), which could add an audio
// system to the world.
void AudioSource::prune() {
    if (!m_main && m_oneShots.empty()) return;
    AudioDevice* d = device();
    if (!d) return;
    if (m_main && !d->playing(m_main)) m_main = 0;
    std::erase_if(m_oneShots, [d](VoiceId v) { return !d->playing(v); });
}

void AudioSource::applyGain() {
    if (!m_main && m_oneShots.empty()) return;
    prune();
    AudioDevice* d = device();
    if (!d) return;
    if (m_main) d->setGain(m_main, gain());
    for (VoiceId v : m_oneShots) d->setGain(v, gain());
}

// Stops the main voice only when the clip really changes, and does not start the new one.
// One-shots play on, as they do not depend on m_clip.
void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == m_clip) return;
    if (m_main) {
        if (AudioDevice* d = device()) d->stop(m_main);
        m_main = 0;
    }
    m_clip = std::move(clip);
}

void AudioSource::play() {
    AudioDevice* d = device();
    if (!d) return;
    // The old voice is stopped before the clip and the active state are checked, so play() on a
    // source that cannot play still leaves its main voice silent.
    if (m_main) {
        d->stop(m_main);
        m_main = 0;
    }
    if (!m_clip || !isActiveAndEnabled()) return;
    m_main = d->start(m_clip, gain(), m_loop);
    // An id of 0 means the device started nothing, so nothing goes into the history.
    if (m_main) AudioSystem::ensure(world()).notePlayed(*this, *m_clip, gain());
}

void AudioSource::stop() {
    if (!m_main && m_oneShots.empty()) return;
    AudioDevice* d = device();
    if (!d) return;
    if (m_main) d->stop(m_main);
    for (VoiceId v : m_oneShots) d->stop(v);
    m_main = 0;
    m_oneShots.clear();
}

void AudioSource::playOneShot(const std::shared_ptr<const AudioClip>& clip) {
    AudioDevice* d = device();
    if (!d || !clip || !isActiveAndEnabled()) return;
    // Clearing ended voices before each new one keeps the list from growing with every sound
    // played.
    prune();
    if (VoiceId v = d->start(clip, gain(), false)) {
        m_oneShots.push_back(v);
        AudioSystem::ensure(world()).notePlayed(*this, *clip, gain());
    }
}

void AudioSource::setVolume(float volume) {
    m_volume = clamp01(volume);
    applyGain();
}

void AudioSource::setMute(bool mute) {
    m_mute = mute;
    applyGain();
}

// Affects the running main voice at once and later play() calls through m_loop; one-shots never
// loop.
void AudioSource::setLoop(bool loop) {
    m_loop = loop;
    prune();
    if (m_main)
        if (AudioDevice* d = device()) d->setLoop(m_main, loop);
}

bool AudioSource::isPlaying() const {
    if (!m_main && m_oneShots.empty()) return false;
    AudioDevice* d = device();
    if (!d) return false;
    if (m_main && d->playing(m_main)) return true;
    return std::any_of(m_oneShots.begin(), m_oneShots.end(),
                       [d](VoiceId v) { return d->playing(v); });
}

// A hidden or disabled source stops, as a player would expect when a room or panel goes away.
void AudioSource::onDisable() {
    stop();
}
void AudioSource::onDestroy() {
    // If onDisable has already run, no ids are left and stop() returns at once.
    stop();
}

void registerAudioTypes() {
    Registry::global().ensure<AudioSource>();
}

}  // namespace rt
