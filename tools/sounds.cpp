// Placeholder sounds: one short synthesized sound per key and a looping melody, as WAV files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "make_content.h"

namespace tools {

namespace {

constexpr int kSampleRate = 22050;
constexpr double kTwoPi = 2 * std::numbers::pi;

template <typename T>
void put(rt::Bytes& out, T v) {
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

void putTag(rt::Bytes& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(tag[i]));
}

rt::Bytes wav(const std::vector<float>& samples) {
    const std::uint32_t dataSize = std::uint32_t(samples.size() * 2);
    rt::Bytes out;
    out.reserve(44 + dataSize);
    putTag(out, "RIFF");
    put<std::uint32_t>(out, 36 + dataSize);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put<std::uint32_t>(out, 16);
    put<std::uint16_t>(out, 1);  // PCM
    put<std::uint16_t>(out, 1);  // mono
    put<std::uint32_t>(out, kSampleRate);
    put<std::uint32_t>(out, kSampleRate * 2);  // bytes per second
    put<std::uint16_t>(out, 2);                // bytes per frame
    put<std::uint16_t>(out, 16);               // bits per sample
    putTag(out, "data");
    put<std::uint32_t>(out, dataSize);
    for (float s : samples) {
        auto v = std::int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        put<std::uint16_t>(out, std::uint16_t(v));
    }
    return out;
}

enum class Shape { Sine, Square, Triangle, Saw };
enum class Contour { Flat, Rise, Fall, TwoNotes };

// One cycle of the wave at phase p in [0, 1).
double wave(Shape shape, double p) {
    switch (shape) {
        case Shape::Sine:
            return std::sin(kTwoPi * p);
        case Shape::Square:
            // Softened edges keep the placeholder easy on the ear.
            return std::tanh(4 * std::sin(kTwoPi * p)) * 0.6;
        case Shape::Triangle:
            return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        case Shape::Saw:
            return (2 * p - 1) * 0.6;
    }
    return 0;
}

struct EffectParams {
    int semitone;  // above 220 Hz
    Shape shape;
    Contour contour;
    int lengthStep;  // 0.2 s + 0.05 s per step
};

EffectParams paramsOf(std::uint64_t seed) {
    return {int(seed % 36), Shape((seed >> 8) % 4), Contour((seed >> 16) % 4),
            int((seed >> 24) % 9)};
}

}  // namespace

std::uint64_t soundSeed(const std::string& key, unsigned attempt) {
    // FNV-1a over the key's bytes and the attempt number, then a final mix so that every bit
    // group used by paramsOf depends on the whole key.
    std::uint64_t h = 1469598103934665603ull;
    auto mixByte = [&](std::uint8_t b) {
        h ^= b;
        h *= 1099511628211ull;
    };
    for (unsigned char c : key) mixByte(c);
    for (int i = 0; i < 4; ++i) mixByte(std::uint8_t(attempt >> (8 * i)));
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

std::uint32_t effectSignature(std::uint64_t seed) {
    EffectParams p = paramsOf(seed);
    return std::uint32_t(p.semitone) << 8 | std::uint32_t(p.shape) << 4 | std::uint32_t(p.contour);
}

rt::Bytes makeEffect(std::uint64_t seed) {
    const EffectParams p = paramsOf(seed);
    const double seconds = 0.2 + 0.05 * p.lengthStep;
    const auto count = std::size_t(seconds * kSampleRate);
    const double base = 220.0 * std::pow(2.0, p.semitone / 12.0);
    std::vector<float> samples(count);
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = double(i) / double(count);  // 0 .. 1 over the sound
        double semis = 0;
        switch (p.contour) {
            case Contour::Flat:
                break;
            case Contour::Rise:
                semis = 7 * t;
                break;
            case Contour::Fall:
                semis = -7 * t;
                break;
            case Contour::TwoNotes:
                semis = t < 0.5 ? 0 : 5;
                break;
        }
        phase += base * std::pow(2.0, semis / 12.0) / kSampleRate;
        phase -= std::floor(phase);
        // 5 ms attack, then a decay that reaches silence exactly at the end.
        const double attack = std::min(1.0, double(i) / (0.005 * kSampleRate));
        const double decay = std::pow(1.0 - t, 1.5);
        samples[i] = float(0.5 * attack * decay * wave(p.shape, phase));
    }
    return wav(samples);
}

rt::Bytes makeMelody() {
    // Sixteen notes of a pentatonic tune over a bass that changes every fourth note. Each note
    // fades to silence within its own length, so the last sample joins the first one without a
    // click.
    constexpr int kNoteLength = 5500;  // samples, about a quarter of a second
    constexpr int kTune[16] = {0, 4, 7, 9, 7, 4, 2, 4, 0, 2, 4, 7, 9, 12, 9, 7};
    constexpr int kBass[4] = {-12, -15, -19, -17};
    const double root = 392.0;  // G4
    std::vector<float> samples(std::size_t(16 * kNoteLength));
    for (int n = 0; n < 16; ++n) {
        const double melody = root * std::pow(2.0, kTune[n] / 12.0);
        const double bass = root * std::pow(2.0, kBass[n / 4] / 12.0);
        for (int i = 0; i < kNoteLength; ++i) {
            const double t = double(i) / kSampleRate;
            const double f = double(i) / kNoteLength;
            const double attack = std::min(1.0, i / (0.01 * kSampleRate));
            const double release = std::min(1.0, (kNoteLength - 1 - i) / (0.03 * kSampleRate));
            const double env = attack * release * (1.0 - 0.5 * f);
            // The triangle starts at phase 0.25, where it is 0, like the sines.
            const double s = 0.35 * std::sin(kTwoPi * melody * t) +
                             0.1 * std::sin(kTwoPi * 2 * melody * t) +
                             0.2 * wave(Shape::Triangle, std::fmod(bass * t + 0.25, 1.0));
            samples[std::size_t(n * kNoteLength + i)] = float(env * s);
        }
    }
    return wav(samples);
}

}  // namespace tools
