#include "stats/calculation.h"
#include "stats/prob_module.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A square table of the given size, counts 20 to 32 varying from cell to cell
// with no strong association, as typed tables usually are: chi-square stays
// moderate, so the tail series is short. The long series is measured below.
CellTexts squareTable(int size)
{
    CellTexts cells;
    for (int r = 1; r <= size; ++r)
        for (int c = 1; c <= size; ++c)
            cells[r][c] = std::to_string(20 + (r * 37 + c * 11) % 13);
    return cells;
}

// What one press of Calculate computes: build, statistics and the texts.
void fullCalculation(benchmark::State& state)
{
    const CellTexts cells = squareTable(static_cast<int>(state.range(0)));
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

} // namespace
