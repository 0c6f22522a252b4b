#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The names a table's text gives its rows and columns, kept beside the
// counts: the counts alone decide every figure. Each list is empty when the
// text gave no such labels, else holds one label a row (column), an empty
// label where the text left that one blank.
struct TableLabels {
    std::vector<std::string> rows;
    std::vector<std::string> columns;
    // Read from one record per case: the cases left out because a category
    // was missing, which the reports state. Nothing for a table of counts.
    std::optional<std::int64_t> casesLeftOut = std::nullopt;
    // Weighted records: of casesLeftOut, those left out for a weight that
    // is missing, negative or not a number; and, when some weight had a
    // fraction, the weights' sum before each cell was rounded to a whole
    // count. Nothing without weights.
    std::optional<std::int64_t> casesLeftOutForWeight = std::nullopt;
    std::optional<double> weightedTotal = std::nullopt;

    bool empty() const { return rows.empty() && columns.empty(); }
    bool operator==(const TableLabels&) const = default;
};
