#pragma once

#include "datafiles/data_file.h"
#include "stats/reader/table_reader.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>

// The variables of a file of records that make a table, by name.
struct DataChoice {
    std::string sheet;    // a spreadsheet's; empty: the first
    std::string columns;  // Variable #1, across the table
    std::string rows;     // Variable #2, down its side
    std::optional<std::string> weight;
};

struct DataCountOptions {
    // Called now and then with the share read, from 0 to 1.
    std::function<void(double)> progress;
    // When set and raised, counting stops soon; the outcome is then empty.
    const std::atomic<bool>* cancelled = nullptr;
};

// The table that a file's cases count to by the variables chosen, as the
// records reader counts a text's records: a case with a missing category,
// or a weight missing, negative or not a number, is left out and counted;
// fractional weights are summed per cell and each cell rounded. A data
// file's categories are named by their value labels, or as the file shows
// them, and ordered by their codes or values (text by its bytes); a text's
// come in the order they first appear. A table file's limits hold (50 x 50,
// counts up to 2147483647). Or the first problem, as one sentence naming its
// place; the caller adds the file's name.
TableRead countDataFile(const std::string& path, DataFormat format, const DataChoice& choice,
                        const DataCountOptions& options = {});
