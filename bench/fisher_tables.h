#pragma once

// The tables of bench/fisher_tables.tsv, which fisher_vs_r.sh times in R as
// well, and the options that test them exactly whatever the default limits.

#include "stats/fisher/fisher_exact.h"
#include "tests/table_text.h"

#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

struct NamedTable {
    std::string name;
    FrequencyTable table;
};

inline std::vector<NamedTable> fisherBenchTables()
{
    std::vector<NamedTable> tables;
    std::ifstream in(TABULON_BENCH_DIR "/fisher_tables.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("name\t", 0) == 0)
            continue;
        std::istringstream fields(line);
        std::string name, rows, counts;
        std::getline(fields, name, '\t');
        std::getline(fields, rows, '\t');
        std::getline(fields, counts, '\t');
        tables.push_back({name, tableOfCounts(std::stoi(rows), countsOf(counts))});
    }
    return tables;
}

// The enumeration to its end, as --fisher exact runs it.
inline FisherOptions exactFisherOptions()
{
    FisherOptions options;
    options.exactWorkLimit = std::numeric_limits<std::uint64_t>::max();
    options.exactMemoryLimit = std::numeric_limits<std::uint64_t>::max();
    return options;
}
