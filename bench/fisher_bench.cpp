#include "bench/fisher_tables.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// The exact enumeration to its end, as --fisher exact runs it.
void exactFisher(benchmark::State& state, const FrequencyTable& table)
{
    for (auto _ : state) {
        const auto result = fisherExactTest(table, exactFisherOptions());
        if (!result || result->method != FisherMethod::exact)
            state.SkipWithError("not exact");
        benchmark::DoNotOptimize(result);
    }
}

// 150 counts with some association, beyond R's default workspace.
const std::vector<int> k150Counts = {10, 8, 5, 4, 3, 8, 9, 6, 4, 3, 5, 6, 8, 6, 5, 4, 4, 6, 9, 7, 3, 3, 5, 7, 12};

// One million random tables of the 5 x 5 above; range(0) threads, 0 for one per hardware thread.
void monteCarlo5x5(benchmark::State& state)
{
    const FrequencyTable table = tableOfCounts(5, k150Counts);
    FisherOptions options;
    options.exactWorkLimit = 0;
    options.monteCarloStopsWhenPrecise = false;  // the rate of a fixed number of tables
    options.threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(fisherExactTest(table, options));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * options.monteCarloTables));
}
BENCHMARK(monteCarlo5x5)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The largest tables the grid holds: 10 x 10, four-digit counts, a total near 750,000.
void monteCarloFullGrid(benchmark::State& state)
{
    std::vector<int> counts(100);
    for (std::size_t i = 0; i < counts.size(); ++i)
        counts[i] = static_cast<int>(9999 - (i * 7919) % 5000);
    const FrequencyTable table = tableOfCounts(10, counts);
    FisherOptions options;
    options.exactWorkLimit = 0;
    options.monteCarloTables = 20'000;
    options.monteCarloStopsWhenPrecise = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(fisherExactTest(table, options));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * options.monteCarloTables));
}
BENCHMARK(monteCarloFullGrid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// From raising the cancel flag to the test's return, in the enumeration
// (range(0) = 1) or in the Monte Carlo run (0).
void cancelLatency(benchmark::State& state)
{
    std::vector<int> counts(36);
    for (std::size_t i = 0; i < counts.size(); ++i)
        counts[i] = static_cast<int>(5 + (i * 7) % 11);
    const FrequencyTable table = tableOfCounts(6, counts);
    for (auto _ : state) {
        std::atomic<bool> cancelled{false};
        FisherOptions options;
        options.exactWorkLimit = state.range(0) != 0 ? std::uint64_t{1} << 50 : 0;
        options.monteCarloTables = std::uint64_t{1} << 50;
        options.monteCarloStopsWhenPrecise = false;
        options.cancelled = &cancelled;
        std::chrono::steady_clock::time_point raised;
        std::thread raiser([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            raised = std::chrono::steady_clock::now();
            cancelled = true;
        });
        benchmark::DoNotOptimize(fisherExactTest(table, options));
        const auto returned = std::chrono::steady_clock::now();
        raiser.join();
        state.SetIterationTime(std::chrono::duration<double>(returned - raised).count());
    }
}
BENCHMARK(cancelLatency)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv)
{
    static const std::vector<NamedTable> tables = fisherBenchTables();
    for (const NamedTable& t : tables)
        benchmark::RegisterBenchmark(("exactFisher/" + t.name).c_str(), exactFisher, std::cref(t.table))
            ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
