#pragma once

#include "stats/analysis/analysis.h"
#include "stats/calculation/table_labels.h"

#include <memory>
#include <string>

// Where a table came from: the main window's grid, or a file opened, named
// with the variables that make its columns and rows (none for a file of
// counts).
struct TableSource {
    std::string file;  // the file's name, without its folder; empty: the main window
    std::string columns;
    std::string rows;
};

// The message published through the application whenever the table a window
// analyses changes (the main window's after every Calculate and Clear, a file
// opened), for any window that shows a table's analysis, whichever window
// made it.
struct TableChanged {
    // The table and every figure of it, built once by its source; nothing
    // after Clear and after a Calculate that failed.
    std::shared_ptr<const Analysis> analysis;
    // The names of the table's rows and columns, when it came with them;
    // empty otherwise.
    TableLabels labels;
    TableSource source;
};
