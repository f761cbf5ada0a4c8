// Cost of one change to the file store, including its durable write (flushed temporary file,
// rename, flushed folder). Goal: at most 2 ms. The store lives in a fresh folder under the
// temporary folder ($TMPDIR picks the disk to measure).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/log.h"
#include "platform/store.h"

namespace {

namespace fs = std::filesystem;

// Fills the store with as many keys as the game keeps when every level has been played.
void fillLikeAFinishedGame(rt::Store& store) {
    store.setString("Language", "zh-Hans");
    store.setString("Voice", "true");
    store.setString("Shake", "true");
    store.setString("tip1", "false");
    store.setString("tip2", "false");
    store.setString("iscomment", "false");
    store.setInt("level", 30);
    store.setString("achievementString", std::string(59, '1'));
    store.setString("achievementAdString", std::string(59, '1'));
    store.setString("achievementRedString", std::string(59, '1'));
    for (int level = 1; level <= 30; ++level) {
        store.setString("stepsArchive_" + std::to_string(level), "111111");
    }
    store.setInt("Gift", 1);
    store.setInt("giftTipNums", 3);
}

void BM_FileStoreSetString(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "store-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("cannot create a temporary folder");
        return;
    }
    const fs::path folder = pattern;
    const rt::log::Sink previous = rt::log::setSink([](rt::log::Level, std::string_view) {});
    {
        rt::FileStore store(folder);
        fillLikeAFinishedGame(store);
        // Alternates the value: setting the value a key already holds writes nothing.
        bool on = false;
        for (auto _ : state) {
            on = !on;
            store.setString("Voice", on ? "false" : "true");
        }
    }
    rt::log::setSink(previous);
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_FileStoreSetString)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
