// One exact test of each named table of bench/fisher_tables.tsv (every table
// when none is named), its p printed to the last digit: a count of
// instructions that does not move with the machine's load, and a check that
// a change left every p as it was.
//   valgrind --tool=callgrind --callgrind-out-file=/dev/null
//       --toggle-collect='fisherExactTest*' build/bench/bench/fisher_instructions 3x4
// counts the test alone, without reading the file.

#include "stats/fisher/fisher_exact.h"
#include "tests/table_text.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    const std::set<std::string> named(argv + 1, argv + argc);
    std::ifstream in(TABULON_BENCH_DIR "/fisher_tables.tsv");
    std::string line;
    int found = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("name\t", 0) == 0)
            continue;
        std::istringstream fields(line);
        std::string name, rows, counts;
        std::getline(fields, name, '\t');
        std::getline(fields, rows, '\t');
        std::getline(fields, counts, '\t');
        if (!named.empty() && !named.contains(name))
            continue;
        ++found;
        const auto result = fisherExactTest(tableOfCounts(std::stoi(rows), countsOf(counts)));
        if (!result) {
            std::printf("%s\tnone\n", name.c_str());
            continue;
        }
        std::printf("%s\t%.17g\t%s\n", name.c_str(), result->p, result->method == FisherMethod::exact ? "exact" : "Monte Carlo");
    }
    if (found < static_cast<int>(named.size())) {
        std::fprintf(stderr, "a table named is not in fisher_tables.tsv\n");
        return 2;
    }
    return 0;
}
