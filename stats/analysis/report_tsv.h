#pragma once

#include "stats/analysis/analysis.h"
#include "stats/analysis/fisher_outcome.h"
#include "stats/calculation/table_labels.h"

#include <string>

// The full report for programs: one "name<TAB>value" line per figure of the
// table of figures (figures.h) that applies, in its order, numbers with 17
// significant digits; a cell figure gives NAME_R_C for every cell, rows
// outer. The table's labels come first, when it has them: row_label_R and
// column_label_C, each label on one line, then, for a table counted from
// records, cases_left_out and, with weights, what figures.h's
// forEachTableTextValue adds. Empty for a table whose statistics are undefined.
std::string reportTsv(const Analysis& analysis, const FisherOutcome& fisher, const TableLabels& labels = {});
