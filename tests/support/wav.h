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

/// How the samples of a WAV file are stored: the header fields that players check.
struct WavFormat {
    std::uint16_t encoding = 1;  // 1 PCM, 3 IEEE float
    std::uint16_t channels = 1;
    std::uint16_t bits = 16;
    std::uint32_t rate = 22050;
    bool extensible = false;  // the 40-byte format chunk that names the encoding by a GUID
};

/// A WAV file of `seconds` of silence in `format`.
inline std::vector<std::uint8_t> makeWavOf(WavFormat format, double seconds) {
    const std::uint16_t frameBytes = static_cast<std::uint16_t>(format.channels * format.bits / 8);
    const std::uint32_t dataSize = static_cast<std::uint32_t>(seconds * format.rate) * frameBytes;
    const std::uint32_t formatSize = format.extensible ? 40 : 16;
    std::vector<std::uint8_t> out;
    putTag(out, "RIFF");
    putU32(out, 4 + 8 + formatSize + 8 + dataSize);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putU32(out, formatSize);
    putU16(out, format.extensible ? 0xFFFE : format.encoding);
    putU16(out, format.channels);
    putU32(out, format.rate);
    putU32(out, format.rate * frameBytes);
    putU16(out, frameBytes);
    putU16(out, format.bits);
    if (format.extensible) {
        putU16(out, 22);               // size of the extension
        putU16(out, format.bits);      // valid bits per sample
        putU32(out, 0);                // channel mask
        putU16(out, format.encoding);  // the sub-format GUID: the encoding, then a fixed tail
        for (std::uint8_t b : {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71})
            out.push_back(b);
    }
    putTag(out, "data");
    putU32(out, dataSize);
    out.resize(out.size() + dataSize, format.bits == 8 ? 0x80 : 0);
    return out;
}

}  // namespace testing_support
