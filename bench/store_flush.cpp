#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/store/Store.h"

namespace {

std::filesystem::path TempStoreFile(const char* name)
{
    auto dir = std::filesystem::temp_directory_path() / ("zezod-bench-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    return dir / engine::Store::FILE_NAME;
}

// What the game does when a level is won: a few keys set, then one Save (a full sync to disk).
void BM_StoreSetAndSave(benchmark::State& state)
{
    engine::Engine engine;
    engine::Store store(engine);
    auto file = TempStoreFile("save");
    store.Open(file);
    const auto keys = static_cast<int>(state.range(0));
    std::vector<std::string> names;
    for (int k = 0; k < keys; ++k) {
        names.push_back("KEY_" + std::to_string(k));
    }
    int value = 0;
    for (auto _ : state) {
        ++value;
        for (const auto& name : names) {
            store.SetInt(name, value);
        }
        store.Save();
    }
    state.SetItemsProcessed(state.iterations() * keys);
    std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_StoreSetAndSave)->Arg(1)->Arg(4)->Arg(100)->Unit(benchmark::kMicrosecond);

// SetInt and GetInt alone (memory only, as during play).
void BM_StoreSetGet(benchmark::State& state)
{
    engine::Engine engine;
    engine::Store store(engine);
    int value = 0;
    for (auto _ : state) {
        store.SetInt("LEVEL_INDEX", ++value);
        benchmark::DoNotOptimize(store.GetInt("LEVEL_INDEX"));
    }
}
BENCHMARK(BM_StoreSetGet);

// Opening an existing store of 100 keys (what a start-up costs).
void BM_StoreOpen(benchmark::State& state)
{
    engine::Engine engine;
    auto file = TempStoreFile("open");
    {
        engine::Store seed(engine);
        seed.Open(file);
        for (int k = 0; k < 100; ++k) {
            seed.SetInt("KEY_" + std::to_string(k), k);
        }
        seed.Save();
    }
    for (auto _ : state) {
        engine::Store store(engine);
        benchmark::DoNotOptimize(store.Open(file));
    }
    std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_StoreOpen)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
