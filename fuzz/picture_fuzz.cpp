// The picture reader: any bytes are either decoded as a PNG of at most 4096 x 4096 pixels into
// a picture of the size its header names, or refused with a reason, never handed to a decoder of
// another format.
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "../platform/backends/sdl/sdl_assets.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rt::log::setSink([](rt::log::Level, std::string_view) {});
    IMG_Init(IMG_INIT_PNG);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    rt::sdl::SurfacePtr picture =
        rt::sdl::decodePicture(std::span<const std::uint8_t>(data, size), why);
    if (!picture) {
        if (why.empty()) std::abort();
        return 0;
    }
    // Decoded only from a PNG whose header holds the picture's own size.
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 24 || std::memcmp(data, kSignature, 8) != 0) std::abort();
    const auto be32 = [data](std::size_t at) {
        return std::uint32_t(data[at]) << 24 | std::uint32_t(data[at + 1]) << 16 |
               std::uint32_t(data[at + 2]) << 8 | data[at + 3];
    };
    if (std::uint32_t(picture->w) != be32(16) || std::uint32_t(picture->h) != be32(20) ||
        picture->w > int(rt::sdl::kMaxPictureSide) || picture->h > int(rt::sdl::kMaxPictureSide))
        std::abort();
    return 0;
}
