// Builds small WAV files in memory for audio tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace testing_support {

inline void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void putTag(std::vector<std::uint8_t>& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

/// A 16-bit PCM WAV of `seconds` of a quiet sine tone.
inline std::vector<std::uint8_t> makeWav(double seconds, std::uint32_t rate = 22050,
                                         std::uint16_t channels = 1) {
    std::uint32_t frames = static_cast<std::uint32_t>(seconds * rate);
    std::uint32_t dataSize = frames * channels * 2;
    std::vector<std::uint8_t> out;
    putTag(out, "RIFF");
    putU32(out, 36 + dataSize);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putU32(out, 16);
    putU16(out, 1);
    putU16(out, channels);
    putU32(out, rate);
    putU32(out, rate * channels * 2);
    putU16(out, static_cast<std::uint16_t>(channels * 2));
    putU16(out, 16);
    putTag(out, "data");
    putU32(out, dataSize);
    for (std::uint32_t i = 0; i < frames; ++i) {
        auto s = static_cast<std::int16_t>(3000 * std::sin(i * 0.05));
        for (std::uint16_t c = 0; c < channels; ++c) putU16(out, static_cast<std::uint16_t>(s));
    }
    return out;
}

}  // namespace testing_support
