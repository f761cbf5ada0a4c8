// The sound clip header reader: any bytes give either a clip length (a number of seconds, never
// negative or infinite) or a reason for refusing them, and the silent mixer keeps what it reads.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/audio.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rt::log::setSink([](rt::log::Level, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    std::string error;
    const double length = rt::wavLength(bytes, error);
    if (length < 0) {
        if (error.empty()) std::abort();
    } else if (!std::isfinite(length)) {
        std::abort();
    }
    rt::HeadlessAudioDevice mixer;
    std::string decodeError;
    auto clip = mixer.decode("fuzz", bytes, decodeError);
    if (bool(clip) != (length >= 0)) std::abort();
    if (clip) {
        // A clip plays and ends (or loops) without fault however long it claims to be.
        mixer.start(clip, 1.0f, size > 0 && (data[0] & 1));
        for (int frame = 0; frame < 3; ++frame) mixer.advance(1.0 / 60);
    }
    return 0;
}
