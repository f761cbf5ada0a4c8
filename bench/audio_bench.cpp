// Start-up audio work with the SDL_mixer device: reading every clip of the built audio package
// (what the sound manager does when the game starts) and, for comparison, converting each clip
// into the mixer's format (what a clip's first play does). Runs on SDL's dummy audio driver
// unless SDL_AUDIODRIVER names another.
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "platform/audio.h"
#include "platform/content.h"
#include "platform/desktop.h"
#include "platform/log.h"

namespace {

std::shared_ptr<const rt::ContentPackage> audioPackage() {
    return rt::ContentPackage::open(rt::dataDir() / "audio.pak");
}

void BM_ReadAudioPackageAtStart(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto package = audioPackage();
    auto device = rt::createDesktopAudioDevice();
    if (!package || !device) {
        state.SkipWithError("no audio package or device");
        return;
    }
    for (auto _ : state) {
        std::size_t clips = 0;
        for (const auto& name : package->names()) {
            std::string error;
            clips += device->decode(name, package->view(name), error) != nullptr;
        }
        benchmark::DoNotOptimize(clips);
    }
    state.counters["clips"] = double(package->names().size());
}
BENCHMARK(BM_ReadAudioPackageAtStart)->Unit(benchmark::kMillisecond);

void BM_ConvertEveryClipForTheMixer(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto package = audioPackage();
    auto device = rt::createDesktopAudioDevice();
    if (!package || !device || device->name() != "sdl") {
        state.SkipWithError("no audio package or SDL mixer");
        return;
    }
    for (auto _ : state) {
        for (const auto& name : package->names()) {
            auto bytes = package->view(name);
            SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
            Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
            benchmark::DoNotOptimize(chunk);
            Mix_FreeChunk(chunk);
        }
    }
}
BENCHMARK(BM_ConvertEveryClipForTheMixer)->Unit(benchmark::kMillisecond);

}  // namespace
