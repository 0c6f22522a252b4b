#pragma once

#include "stats/calculation/frequency_table.h"
#include "stats/calculation/table_labels.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one reader of table text: a file or standard input for tabulon-report,
// a spreadsheet block pasted into the grid.
//
// A line is a row, ended by LF or CR LF, or by CR alone in a text without
// LF. Cells are separated by one separator, which the first line of more
// than one field decides (tableSyntaxOf: a tab, else a semicolon, else a
// comma, else a run of blanks); blanks around it belong to it, blanks at
// either end of a line are ignored, and one separator may end a line
// (which in a pasted block stands for an empty last cell). A UTF-16 text is
// refused. A count is ASCII digits of a value up to the
// options' largest count, leading zeros allowed ("0007" is 7). A UTF-8 byte
// order mark at the start is skipped.
//
// A field may be quoted as in CSV (RFC 4180): "..." holds separators, blanks
// and line ends as text, "" inside it stands for one quote, and only blanks,
// a separator or the line end may follow its closing quote. A quoted number
// ("2019") is a label where a label may stand, unless the text quotes every
// number it holds (an export that quotes every field); a quoted count
// elsewhere is a count.
//
// Labels are fields that are not numbers ("1.5" and "-4" are counts
// mistyped): UTF-8 text without control characters (a quoted one may hold
// tabs and line ends). An empty first field on the first line, the corner a
// spreadsheet exports, makes the first row a header and the first column
// labels, whatever they look like. Otherwise the first row is a header of
// column labels when no field of it is a count and one other than the first
// is a label; its first field then labels the label column (it may be
// empty), or it may be left out, the header one field shorter than the rows
// below. The first field of each row is a row label when that of some row is
// a label and that of none is a count: a first column that mixes them holds
// counts, its text refused in its place. Elsewhere every field must be a
// count. A NUL byte (a binary file) and a CR without its LF inside a line
// are refused as such.
//
// What Tabulon copies, Copy Results and the Analysis window's Copy, reads
// as the table in it (tableOfTabulonCopy).
//
// The two kinds of text differ:
//   tableFile    blank lines and lines starting with '#' are skipped; every
//                cell must hold a count; all rows have the length of the
//                first; errors name the line of the text and the cell in it.
//   pastedBlock  an empty field (between two tab, comma or semicolon
//                separators, or after one that ends a line, as a
//                spreadsheet's copy writes an empty last cell) is an empty
//                cell, and an empty line a row of them; the rows have as
//                many fields, but that a separator ending a line may add
//                one, and the first row with fewer is refused; the header
//                has as many, or one fewer over a label column; errors name
//                the rows and columns of the grid the block is pasted into.
enum class TableTextKind { tableFile, pastedBlock };

struct TableReadOptions {
    TableTextKind kind = TableTextKind::tableFile;
    std::size_t minRows = 2;
    std::size_t minColumns = 2;
    std::size_t maxRows = kGridRows;
    std::size_t maxColumns = kGridColumns;
    std::int64_t largestCount = kLargestCount;
    // A block's place in the grid: the row and column of its first count,
    // which its errors count from.
    std::size_t firstRow = 1;
    std::size_t firstColumn = 1;
    // Text beyond this many bytes is an error: far more than a table needs,
    // room left for comment lines.
    std::size_t maxBytes = std::size_t{1} << 20;
};

// A table file: 2 x 2 up to the largest table the engine takes, counts up
// to kLargestTableCount.
TableReadOptions tableFileOptions();
// Whatever fits from the start cell to the grid's edge.
TableReadOptions pastedBlockOptions(std::size_t rowsRoom, std::size_t columnsRoom);

using CellCount = std::optional<std::int32_t>;  // nothing: an empty cell
static_assert(std::numeric_limits<CellCount::value_type>::max() >= kLargestTableCount,
              "a cell holds the largest count a table takes");
using CountRows = std::vector<std::vector<CellCount>>;

struct TableRead {
    CountRows rows;      // empty when there is an error
    TableLabels labels;  // empty when there is an error
    // The first problem, as one sentence naming its place, e.g.
    // Line 2, cell 3: "-4" is not a count of 0 to 2147483647.
    // Row 6, column 7: "-4" is not a count of 0 to 9999.
    std::optional<std::string> error;
};

TableRead readTable(std::string_view text, const TableReadOptions& options);

// The counts of rows read from a table file (at most the largest table,
// every cell filled) with their totals, in a table of just their size; an
// empty cell counts 0.
FrequencyTable frequencyTableOfRows(const CountRows& rows);
