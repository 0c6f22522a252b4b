/*
 * Turns the cells that SheetRecords passes on from below the header into two results.
 * CatalogueCounter tallies, per column, whether it holds data, whether every cell is a number and,
 * up to a bound, its distinct texts; it also notes which rows hold anything. CaseCollector keeps
 * the cells of the wanted columns and later walks them row by row to build cases. Both receive
 * cells through data() after headerClosed(), and sheetColumns() merges the header with
 * columnsWithData() to name the variables. cases() and handOn() sort the row list in place, so
 * they belong after every cell has arrived.
 */
#include "datafiles/spreadsheet_columns.h"

#include <algorithm>

namespace {

// Leaves rows ascending with each row once. data() only skips a row equal to the one just before,
// so a row met again later (as formula results are, after every other cell) sits in the list twice
// until this runs.
void sortAndCount(std::vector<ss::row_t>& rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
}

// One flag per column from `holds`, so both sinks answer columnsWithData() in the same shape.
template <class Cells> std::vector<bool> nonEmpty(const std::vector<Cells>& columns, auto holds)
{
    std::vector<bool> with(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c)
        with[c] = holds(columns[c]);
    return with;
}

// How many cases pass between two reports of progress.
constexpr std::size_t kCasesPerReport = 4096;

}  // namespace

// A column becomes a variable when its header cell holds something, named by that cell's text. It
// also becomes one when only cells below hold something, named by its letters with a label saying
// so. Columns with neither are skipped. The count covers both vectors because data can reach past
// the last header cell: a header of size 2 and a withData of size 4 with only withData[3] true
// yields A, B and "Column D".
std::vector<SheetColumn> sheetColumns(const std::vector<std::optional<CellValue>>& header, ss::row_t headerRow,
                                      const std::vector<bool>& withData, const StringTable& strings)
{
    std::vector<SheetColumn> columns;
    const std::size_t count = std::max(header.size(), withData.size());
    for (std::size_t c = 0; c < count; ++c) {
        const auto column = static_cast<ss::col_t>(c);
        if (c < header.size() && header[c])
            columns.push_back({column, cellText(*header[c], strings), {}});
        else if (c < withData.size() && withData[c])
            columns.push_back({column, "Column " + columnLetters(column),
                               "The header cell " + cellAddress(headerRow, column) + " is empty."});
    }
    return columns;
}

// columns_ grows to reach any column that appears. onlyNumbers stays true only while every cell so
// far is a number, so one text or boolean makes the variable text.
void CatalogueCounter::data(ss::row_t row, ss::col_t column, const CellValue& value)
{
    const auto at = static_cast<std::size_t>(column);
    if (columns_.size() <= at)
        columns_.resize(at + 1);
    Counts& counts = columns_[at];
    counts.hasData = true;
    counts.onlyNumbers = counts.onlyNumbers && value.kind == CellKind::number;
    // Insertion stops once the set holds more than kDistinctCounted texts, so the count reads at
    // most kDistinctCounted + 1. That is enough to tell the limit was passed without keeping every
    // value.
    if (counts.distinct.size() <= kDistinctCounted)
        counts.distinct.insert(cellText(value, strings_));
    // Cells of one row arrive together, so comparing with the last row keeps rows_ short; a row
    // that comes back later is deduplicated in cases().
    if (rows_.empty() || rows_.back() != row)
        rows_.push_back(row);
}

std::vector<bool> CatalogueCounter::columnsWithData() const
{
    return nonEmpty(columns_, [](const Counts& counts) { return counts.hasData; });
}

// A column past columns_ held nothing below the header, so the variable keeps the kind and count
// it already had.
void CatalogueCounter::describe(ss::col_t column, DataVariable& variable) const
{
    const auto at = static_cast<std::size_t>(column);
    if (at >= columns_.size())
        return;
    variable.kind = columns_[at].onlyNumbers ? VariableKind::number : VariableKind::text;
    variable.distinctValues = columns_[at].distinct.size();
}

// Sorts rows_ in place, hence not const; the result is the number of distinct rows below the
// header holding any cell.
std::int64_t CatalogueCounter::cases()
{
    sortAndCount(rows_);
    return static_cast<std::int64_t>(rows_.size());
}

// Every column starts kept, so one with an empty header cell stays kept; a named one is kept only
// if its text is among wanted_. Columns past the header's end have no entry in keep_, and data()
// keeps them as well.
void CaseCollector::headerClosed(const std::vector<std::optional<CellValue>>& header)
{
    keep_.assign(header.size(), true);
    for (std::size_t c = 0; c < header.size(); ++c)
        if (header[c])
            keep_[c] = std::find(wanted_.begin(), wanted_.end(), cellText(*header[c], strings_)) != wanted_.end();
}

// The row is recorded before the column filter, so a row whose cells all lie in dropped columns
// still becomes a case, with each chosen value left default.
void CaseCollector::data(ss::row_t row, ss::col_t column, const CellValue& value)
{
    if (rows_.empty() || rows_.back() != row)
        rows_.push_back(row);
    const auto at = static_cast<std::size_t>(column);
    if (at < keep_.size() && !keep_[at])
        return;
    if (cells_.size() <= at)
        cells_.resize(at + 1);
    cells_[at].push_back({row, value});
}

std::vector<bool> CaseCollector::columnsWithData() const
{
    return nonEmpty(cells_, [](const std::vector<KeptCell>& cells) { return !cells.empty(); });
}

// Every kept cell yields its shown text; only a number also sets number, so a text or boolean
// leaves it at DataValue's default.
DataValue CaseCollector::dataValue(const CellValue& value) const
{
    DataValue data;
    data.missing = false;
    data.text = cellText(value, strings_);
    if (value.kind == CellKind::number)
        data.number = value.number;
    return data;
}

// Each chosen column has its own cursor in next, moved forward in step with the sorted rows, so
// merging the columns touches each kept cell a bounded number of times.
bool CaseCollector::handOn(const std::vector<ss::col_t>& columns, const DataReadOptions& options,
                           const std::function<bool(std::span<const DataValue>)>& take)
{
    sortAndCount(rows_);
    const auto byRow = [](const KeptCell& a, const KeptCell& b) { return a.row < b.row; };
    std::vector<std::span<const KeptCell>> chosen;
    for (ss::col_t column : columns) {
        const auto at = static_cast<std::size_t>(column);
        if (at < cells_.size()) {
            // Formulas' results come last; a cell given twice keeps the later.
            std::stable_sort(cells_[at].begin(), cells_[at].end(), byRow);
            chosen.emplace_back(cells_[at]);
        } else {
            // A column with no kept cells gets an empty span and so a default value in every case.
            chosen.emplace_back();
        }
    }

    std::vector<std::size_t> next(columns.size(), 0);
    std::vector<DataValue> values(columns.size());
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        // Cancel and progress are checked every kCasesPerReport rows, starting at row 0. With
        // 10000 rows they are checked at rows 0, 4096 and 8192, reporting 0, about 0.41 and about
        // 0.82.
        if (r % kCasesPerReport == 0) {
            if (options.cancelled && options.cancelled->load(std::memory_order_relaxed))
                return false;
            if (options.progress)
                options.progress(static_cast<double>(r) / static_cast<double>(rows_.size()));
        }
        const ss::row_t row = rows_[r];
        for (std::size_t v = 0; v < columns.size(); ++v) {
            const std::span<const KeptCell> cells = chosen[v];
            std::size_t& at = next[v];
            while (at < cells.size() && cells[at].row < row)
                ++at;
            const KeptCell* found = nullptr;
            // Of several cells for one row, the last after the stable sort wins: the one given
            // later.
            for (; at < cells.size() && cells[at].row == row; ++at)
                found = &cells[at];
            // A row with no cell in this column yields a default-constructed DataValue.
            values[v] = found ? dataValue(found->value) : DataValue{};
        }
        // When take returns false the walk ends early but still returns true, and the closing
        // progress of 1.0 is not reported.
        if (!take(values))
            return true;
    }
    if (options.progress)
        options.progress(1.0);
    return true;
}
