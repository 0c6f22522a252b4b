// One exact test of each named table of bench/fisher_tables.tsv (every table
// when none is named), its p printed to the last digit: a count of
// instructions that does not move with the machine's load, and a check that
// a change left every p as it was.
//   valgrind --tool=callgrind --callgrind-out-file=/dev/null
//       --toggle-collect='fisherExactTest*' build/bench/bench/fisher_instructions 3x4
// counts the test alone, without reading the file.

#include "bench/fisher_tables.h"

#include <cstdio>
#include <set>
#include <string>

int main(int argc, char** argv)
{
    const std::set<std::string> named(argv + 1, argv + argc);
    int found = 0;
    for (const NamedTable& t : fisherBenchTables()) {
        if (!named.empty() && !named.contains(t.name))
            continue;
        ++found;
        const auto result = fisherExactTest(t.table, exactFisherOptions());
        if (!result) {
            std::printf("%s\tnone\n", t.name.c_str());
            continue;
        }
        std::printf("%s\t%.17g\t%s\n", t.name.c_str(), result->p,
                    result->method == FisherMethod::exact ? "exact" : "Monte Carlo");
    }
    if (found < static_cast<int>(named.size())) {
        std::fprintf(stderr, "a table named is not in fisher_tables.tsv\n");
        return 2;
    }
    return 0;
}
