/*
 * Times the report's work with Google Benchmark on the square and strongly associated tables of
 * square_table.h: the analysis and readable text together, the analysis alone, and each text alone
 * from one analysis. Every table is built once, outside the timed loop. Fisher's test is left out
 * of every text by passing FisherNotComputed, so no run waits on it.
 */
#include "square_table.h"
#include "stats/analysis/analysis.h"
#include "stats/analysis/report_text.h"
#include "stats/analysis/report_tsv.h"

#include <benchmark/benchmark.h>

namespace {

// Builds the counts from the cell texts in one call, and every caller does this before its timed
// loop, so the parsing of the texts is never part of a time.
FrequencyTable tableOf(const CellTexts& cells)
{
    FrequencyTable table;
    buildTable(cells, table);
    return table;
}

FrequencyTable squareTable(std::int64_t size) { return tableOf(squareTableCells(static_cast<int>(size))); }

FrequencyTable strongTable(std::int64_t size) { return tableOf(strongTableCells(static_cast<int>(size))); }

// Each round both analyses the table and writes the readable text, so the time is the sum of the
// two; DoNotOptimize keeps the text from being dropped as unused.
void timeFullReport(benchmark::State& state, const FrequencyTable& table)
{
    for (auto _ : state) {
        const Analysis analysis = analyseTable(table);
        std::string text = reportText(analysis, FisherNotComputed{});
        benchmark::DoNotOptimize(text);
    }
}

// The full report without Fisher's test: every figure and the readable text.
void fullReport(benchmark::State& state) { timeFullReport(state, squareTable(state.range(0))); }
BENCHMARK(fullReport)->Arg(2)->Arg(5)->Arg(10);

// The same on a table with a strong association, whose large chi-square
// costs Cramer's V's interval more.
void fullReportStrong(benchmark::State& state) { timeFullReport(state, strongTable(state.range(0))); }
BENCHMARK(fullReportStrong)->Arg(2)->Arg(5)->Arg(10);

// The analysis alone, with no text written, to set against timeFullReport for the share the text
// costs.
void timeAnalysis(benchmark::State& state, const FrequencyTable& table)
{
    for (auto _ : state) {
        Analysis analysis = analyseTable(table);
        benchmark::DoNotOptimize(analysis);
    }
}

// Its two halves, and the tsv text instead of the readable one.
void analysisOnly(benchmark::State& state) { timeAnalysis(state, squareTable(state.range(0))); }
BENCHMARK(analysisOnly)->Arg(10);

void analysisOnlyStrong(benchmark::State& state) { timeAnalysis(state, strongTable(state.range(0))); }
BENCHMARK(analysisOnlyStrong)->Arg(10);

// The analysis is made once before the loop, so only the writing of the readable text is timed;
// tsvText below does the same for the tab-separated text.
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

}  // namespace
