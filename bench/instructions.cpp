// A fixed amount of the work the timing benchmarks time, for a count of
// instructions that does not move with the machine's load:
//   valgrind --tool=callgrind --callgrind-out-file=/dev/null
//       build/bench/bench/instructions calculate|report|tsv [SIZE [strong]]
// runs 2,000 Calculates, full readable reports (analysis and text) or tsv
// texts of the SIZE x SIZE square table of the benchmarks (10 when not
// given), or with "strong" of the table with a strong association; divide
// the count by 2,000.

#include "square_table.h"
#include "stats/analysis/analysis.h"
#include "stats/analysis/report_text.h"
#include "stats/analysis/report_tsv.h"
#include "stats/calculation/calculation.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

constexpr int kRounds = 2000;

}  // namespace

int main(int argc, char** argv)
{
    const std::string_view work = argc > 1 ? argv[1] : "";
    const int size = argc > 2 ? std::atoi(argv[2]) : kGridRows;
    const std::string_view association = argc > 3 ? argv[3] : "";
    if ((work != "calculate" && work != "report" && work != "tsv") || size < 2 || size > kGridRows
        || size > kGridColumns || (!association.empty() && association != "strong")) {
        std::fprintf(stderr, "usage: instructions calculate|report|tsv [SIZE, 2 to %d [strong]]\n", kGridRows);
        return 2;
    }
    const CellTexts cells = association == "strong" ? strongTableCells(size) : squareTableCells(size);
    FrequencyTable table;
    std::size_t written = 0;  // read at the end, so that no round is left out
    if (work == "calculate") {
        for (int i = 0; i < kRounds; ++i)
            written += calculate(cells, table).resultsText.size();
    } else {
        buildTable(cells, table);
        const Analysis once = analyseTable(table);
        for (int i = 0; i < kRounds; ++i) {
            written += work == "tsv" ? reportTsv(once, FisherNotComputed{}).size()
                                     : reportText(analyseTable(table), FisherNotComputed{}).size();
        }
    }
    std::printf("%zu bytes written\n", written);
    return 0;
}
