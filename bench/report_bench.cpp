#include "square_table.h"
#include "stats/analysis/analysis.h"
#include "stats/analysis/report_text.h"
#include "stats/analysis/report_tsv.h"

#include <benchmark/benchmark.h>

namespace {

FrequencyTable squareTable(std::int64_t size)
{
    FrequencyTable table;
    buildTable(squareTableCells(static_cast<int>(size)), table);
    return table;
}

// The full report without Fisher's test: every figure and the readable text.
void fullReport(benchmark::State& state)
{
    const FrequencyTable table = squareTable(state.range(0));
    for (auto _ : state) {
        const Analysis analysis = analyseTable(table);
        std::string text = reportText(analysis, FisherNotComputed{});
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(fullReport)->Arg(2)->Arg(5)->Arg(10);

// Its two halves, and the tsv text instead of the readable one.
void analysisOnly(benchmark::State& state)
{
    const FrequencyTable table = squareTable(state.range(0));
    for (auto _ : state) {
        Analysis analysis = analyseTable(table);
        benchmark::DoNotOptimize(analysis);
    }
}
BENCHMARK(analysisOnly)->Arg(10);

void readableText(benchmark::State& state)
{
    const Analysis analysis = analyseTable(squareTable(state.range(0)));
    for (auto _ : state) {
        std::string text = reportText(analysis, FisherNotComputed{});
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(readableText)->Arg(10);

void tsvText(benchmark::State& state)
{
    const Analysis analysis = analyseTable(squareTable(state.range(0)));
    for (auto _ : state) {
        std::string text = reportTsv(analysis, FisherNotComputed{});
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(tsvText)->Arg(10);

} // namespace
