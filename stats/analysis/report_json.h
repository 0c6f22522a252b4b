#pragma once

#include "stats/analysis/analysis.h"
#include "stats/analysis/fisher_outcome.h"
#include "stats/calculation/table_labels.h"

#include <string>
#include <string_view>

// The full report for programs as one JSON object (RFC 8259): "rows",
// "columns" and "counts" (an array of rows of counts), then every value of
// the name-value report (report_tsv.h) under its name and in its order (the
// table's labels, row_label_R and column_label_C, and for a table counted
// from records cases_left_out and what weights add, right after the
// counts),
// numbers with 17 significant digits and words as strings. JSON has no
// infinity: an infinite value is the string "inf" or "-inf", the word the
// name-value report writes. For a table whose statistics are undefined the
// figures give way to "undefined", the sentence that says why; a table of
// a shape the analysis refuses has only that.
std::string reportJson(const Analysis& analysis, const FisherOutcome& fisher, const TableLabels& labels = {});

// Text as a JSON string, quotes included: quotes, backslashes and control
// characters escaped, other bytes (UTF-8) as they are.
std::string jsonString(std::string_view text);
