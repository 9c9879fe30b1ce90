#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/EventChannel.h"

// One raise of an int channel with many subscribers, each doing trivial work.
static void BM_IntChannelRaise(benchmark::State& state)
{
    engine::IntEventChannel channel("bench");
    const auto subscribers = static_cast<int>(state.range(0));
    std::vector<engine::Subscription> subs;
    long long sum = 0;
    for (int i = 0; i < subscribers; ++i) {
        subs.push_back(channel.Subscribe([&sum](int v) { sum += v; }));
    }
    int value = 0;
    for (auto _ : state) {
        channel.Raise(++value);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * subscribers);
}
BENCHMARK(BM_IntChannelRaise)->Arg(1)->Arg(10)->Arg(100);

// The raise while one subscriber leaves and another joins each time (the mid-raise paths).
static void BM_IntChannelRaiseWithChurn(benchmark::State& state)
{
    engine::IntEventChannel channel("bench");
    std::vector<engine::Subscription> subs;
    long long sum = 0;
    for (int i = 0; i < 100; ++i) {
        subs.push_back(channel.Subscribe([&sum](int v) { sum += v; }));
    }
    engine::Subscription churn;
    engine::Subscription driver
        = channel.Subscribe([&](int) { churn = channel.Subscribe([&sum](int v) { sum -= v; }); });
    for (auto _ : state) {
        channel.Raise(1);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_IntChannelRaiseWithChurn);

BENCHMARK_MAIN();
