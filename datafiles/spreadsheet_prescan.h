#pragma once

#include "datafiles/spreadsheet_cells.h"

#include <orcus/spreadsheet/types.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// orcus 0.17 passes over some of a sheet's values without a word: an
// OpenDocument row stored once for several, its booleans, percentages,
// currencies and times, a formula's text result; an Excel file's inline
// strings and a formula's boolean result. A light pass over the sheet's XML,
// before orcus reads it, finds them: the values are read here and joined to
// what orcus gives, and what cannot be read refuses the file. The pass
// streams and keeps only those values.

namespace ss = orcus::spreadsheet;

// A value orcus drops, read here. The text indexes SheetPrescan::texts.
struct LostCell {
    ss::row_t row = 0;
    ss::col_t column = 0;
    CellValue value;
};

// An OpenDocument row holding something, stored once for `count` rows.
struct RepeatedRow {
    ss::row_t row = 0;
    ss::row_t count = 1;
};

struct SheetPrescan {
    StringTable texts;
    std::vector<LostCell> cells;       // in the order of the sheet's rows
    std::vector<RepeatedRow> repeats;  // in the order of the rows
    // Cells holding an error, such as #DIV/0!, which LibreOffice stores as
    // the number 0 or as its text: missing values, whatever orcus gives for
    // them. (row, column) in order.
    std::vector<std::pair<ss::row_t, ss::col_t>> errors;
    std::string error;                 // a sentence refusing the file, or empty
};

// Cells an OpenDocument sheet gives after its rows are repeated, and cells
// orcus walks through in all sheets, empty or not: beyond these, a file is
// refused rather than read for minutes.
inline constexpr std::int64_t kLargestSheetCells = std::int64_t{1} << 27;
inline constexpr std::int64_t kLargestCellsWalked = std::int64_t{1} << 30;

// An OpenDocument file's content.xml, every sheet checked, the lost values
// kept of the sheet `wanted` (empty: the first). False where the XML ends
// before its root element does, a text cut short that orcus would read as
// it is, without a word.
bool prescanOdsContent(std::string_view xml, const std::string& wanted, SheetPrescan& prescan);

// One Excel sheet's part, named `sheet` in messages; the lost values kept of
// the sheet `chosen`, the others only checked for array formulas whose
// results orcus would hold in a table of the array's size, unchecked. False
// where the XML ends before its root element does.
bool prescanXlsxSheet(std::string_view xml, const std::string& sheet, bool chosen, SheetPrescan& prescan);

// The integer orcus reads at the start of an attribute's value (a sign,
// digits, anything after ignored); nothing where it would overflow.
std::optional<std::int64_t> leadingInteger(std::string_view text);

// "2024-05-01" or "2024-05-01 13:45:00" from an ISO 8601 date and time, as
// dates read through orcus show; nothing when it is none.
std::optional<std::string> isoDateText(std::string_view iso);
