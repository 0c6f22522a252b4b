#include "square_table.h"
#include "stats/calculation/calculation.h"
#include "stats/calculation/prob_module.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// What one press of Calculate computes: build, statistics and the texts.
void fullCalculation(benchmark::State& state)
{
    const CellTexts cells = squareTableCells(static_cast<int>(state.range(0)));
    FrequencyTable table;
    for (auto _ : state) {
        Calculation calculation = calculate(cells, table);
        benchmark::DoNotOptimize(calculation);
    }
}
BENCHMARK(fullCalculation)->Arg(2)->Arg(5)->Arg(10);

// Close to the longest series the tail probability ever sums.
void x2probLargeStatistic(benchmark::State& state)
{
    double statistic = 1400.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(statistic);
        benchmark::DoNotOptimize(ProbModule::x2prob(statistic, 1.0));
    }
}
BENCHMARK(x2probLargeStatistic);

}  // namespace
