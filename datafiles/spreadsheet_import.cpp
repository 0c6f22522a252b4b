/*
 * Builds the objects orcus calls while reading a workbook. SpreadsheetImport hands orcus a
 * SheetRecords for the chosen sheet and one IgnoredSheet for every other. Each cell set on the
 * chosen sheet goes through put(), which checks its place and the cancel flag, routes any
 * prescanned lost cells up to that row, and skips cells the prescan marked as errors. route()
 * holds back a row the prescan says repeats and copies its cells to each repeat. place() takes the
 * first row reaching it as the header and passes cells below it to the sink. Formula results wait
 * until finish(), which routes them after every other cell.
 */
#include "datafiles/spreadsheet_import.h"

#include <orcus/exception.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// How many cells pass between two looks at the cancel flag.
constexpr std::size_t kCellsPerCheck = 4096;

// Refuses a cell outside the sheet by throwing ReadingStopped. runImport names the sheet from
// inSheetRead and shows the row 1-based.
void checkPlace(ss::row_t row, ss::col_t column, bool inSheetRead = true)
{
    if (column < 0 || column >= kSheetColumns)
        throw ReadingStopped{"has a cell beyond its last column, " + columnLetters(kSheetColumns - 1) + ", in row "
                                 + std::to_string(std::int64_t{row} + 1),
                             inSheetRead};
    if (row < 0)
        throw ReadingStopped{"has a cell above its first row, in column " + columnLetters(column), inSheetRead};
}

}  // namespace

// Starts a new formula and drops any result left uncommitted.
void FormulaResult::set_position(ss::row_t row, ss::col_t column)
{
    row_ = row;
    column_ = column;
    result_.reset();
}

void FormulaResult::set_result_string(std::string_view value)
{
    // The sheet's own texts live in the same table; an added text may
    // share another's index.
    result_.reset();
    if (!value.empty())
        result_ = CellValue{CellKind::text, 0, sheet_.addText(value)};
}

void FormulaResult::set_result_value(double value) { result_ = CellValue{CellKind::number, value, 0}; }

void FormulaResult::set_result_bool(bool value) { result_ = CellValue{CellKind::boolean, value ? 1.0 : 0.0, 0}; }

// A formula that set no result adds nothing; the reset leaves the next formula starting empty.
void FormulaResult::commit()
{
    if (result_)
        sheet_.addFormulaResult(row_, column_, *result_);
    result_.reset();
}

// An empty text makes no cell.
void SheetRecords::set_auto(ss::row_t row, ss::col_t column, std::string_view text)
{
    if (!text.empty())
        put(row, column, CellValue{CellKind::text, 0, strings_.add(text)});
}

void SheetRecords::set_string(ss::row_t row, ss::col_t column, ss::string_id_t index)
{
    // A broken file's text that is none would read as an empty cell.
    if (index >= strings_.size()) {
        // The place is checked first, so a cell outside the sheet is reported as that rather than
        // as a missing text.
        checkPlace(row, column);
        throw ReadingStopped{"has a text in " + cellAddress(row, column) + " that is not among the file's texts"};
    }
    // A shared string that is empty counts as an empty cell.
    if (!strings_.at(index).empty())
        put(row, column, CellValue{CellKind::text, 0, index});
}

// A non-finite value yields no cell, but its place is still checked so that a cell outside the
// sheet is reported.
void SheetRecords::set_value(ss::row_t row, ss::col_t column, double value)
{
    // No sheet holds an infinity or NaN; only a broken file can, and it
    // would upset the order of the categories.
    if (std::isfinite(value))
        put(row, column, CellValue{CellKind::number, value, 0});
    else
        checkPlace(row, column);
}

void SheetRecords::set_bool(ss::row_t row, ss::col_t column, bool value)
{
    put(row, column, CellValue{CellKind::boolean, value ? 1.0 : 0.0, 0});
}

// A date becomes text such as 2024-05-01, added to the table once for every cell that shows it.
void SheetRecords::set_date_time(ss::row_t row, ss::col_t column, int year, int month, int day, int hour, int minute,
                                 double second)
{
    put(row, column, CellValue{CellKind::text, 0, strings_.add(dateText(year, month, day, hour, minute, second))});
}

std::uint32_t SheetRecords::addText(std::string_view text) { return strings_.add(text); }

// Results are kept aside rather than routed, so they are handled after all other cells. A result
// at a cell the prescan marked as an error, or one that is an infinite or NaN number, is dropped.
void SheetRecords::addFormulaResult(ss::row_t row, ss::col_t column, const CellValue& value)
{
    checkPlace(row, column);
    if ((value.kind == CellKind::number && !std::isfinite(value.number)) || holdsError(row, column))
        return;
    formulaResults_.push_back({row, column, value});
}

// The order matters. Taking lost cells up to kSheetRows flushes every prescanned cell still
// waiting, and passRowOn flushes a held repeated row before the results arrive. The results,
// sorted by row then column, go next, followed by another flush. The stable sort keeps orcus's
// order among results for one cell.
void SheetRecords::finish()
{
    takeLostCells(kSheetRows);
    passRowOn();
    std::stable_sort(formulaResults_.begin(), formulaResults_.end(), [](const LateCell& a, const LateCell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (const LateCell& cell : formulaResults_)
        route(cell.row, cell.column, cell.value);
    passRowOn();
    formulaResults_.clear();
    // A sheet whose only filled row is the header never had it closed by place(), so the sink
    // hears it here.
    if (headerRow_ && !headerClosed_) {
        headerClosed_ = true;
        sink_.headerClosed(header_);
    }
}

void SheetRecords::put(ss::row_t row, ss::col_t column, const CellValue& value)
{
    checkPlace(row, column);
    // The flag is read once per kCellsPerCheck cells; with no flag the counter never moves.
    if (cancelled_ && ++cellsSinceCheck_ >= kCellsPerCheck) {
        cellsSinceCheck_ = 0;
        if (cancelled_->load(std::memory_order_relaxed))
            throw ReadingStopped{};
    }
    // Prescanned cells of rows up to this one go first, so the sink sees rows in order.
    takeLostCells(row);
    if (!holdsError(row, column))
        route(row, column, value);
}

bool SheetRecords::holdsError(ss::row_t row, ss::col_t column) const
{
    // binary_search needs prescan_.errors sorted by row, then column.
    return std::binary_search(prescan_.errors.begin(), prescan_.errors.end(), std::pair{row, column});
}

void SheetRecords::takeLostCells(ss::row_t row)
{
    // nextLost_ only moves forward, so prescan_.cells must be sorted by row, and each lost cell is
    // routed once.
    for (; nextLost_ < prescan_.cells.size() && prescan_.cells[nextLost_].row <= row; ++nextLost_) {
        const LostCell& lost = prescan_.cells[nextLost_];
        CellValue value = lost.value;
        if (value.kind == CellKind::text) {
            // A lost text is copied from the prescan's own table into strings_; an empty one makes
            // no cell.
            const std::string_view text = prescan_.texts.at(value.text);
            if (text.empty())
                continue;
            value.text = strings_.add(text);
        }
        route(lost.row, lost.column, value);
    }
}

void SheetRecords::route(ss::row_t row, ss::col_t column, const CellValue& value)
{
    // A cell of a row other than the held one first flushes the held row.
    if (repeatedRow_ != row)
        passRowOn();
    // A row that occurs once is placed at once. A repeated row is held with its cells until
    // another row arrives or finish() runs, then copied: row 4 with count 3 fills rows 4, 5 and 6.
    if (repeatsOf(row) == 1) {
        place(row, column, value);
        return;
    }
    repeatedRow_ = row;
    repeatedCells_.push_back({row, column, value});
}

void SheetRecords::passRowOn()
{
    if (!repeatedRow_)
        return;
    const ss::row_t first = *repeatedRow_;
    const ss::row_t count = repeatsOf(first);
    for (ss::row_t copy = 0; copy < count; ++copy)
        for (const LateCell& cell : repeatedCells_)
            place(first + copy, cell.column, cell.value);
    repeatedRow_.reset();
    repeatedCells_.clear();
}

ss::row_t SheetRecords::repeatsOf(ss::row_t row) const
{
    // prescan_.repeats must be sorted by row; a row not listed counts once.
    const auto found = std::lower_bound(prescan_.repeats.begin(), prescan_.repeats.end(), row,
                                        [](const RepeatedRow& repeat, ss::row_t at) { return repeat.row < at; });
    return found != prescan_.repeats.end() && found->row == row ? found->count : 1;
}

void SheetRecords::place(ss::row_t row, ss::col_t column, const CellValue& value)
{
    // The first row placed becomes the header row.
    if (!headerRow_)
        headerRow_ = row;
    if (row < *headerRow_)
        return;  // only a formula or a row out of order lands above the header
    if (row == *headerRow_) {
        const auto at = static_cast<std::size_t>(column);
        if (header_.size() <= at)
            header_.resize(at + 1);
        // While the header is open its cells may be overwritten. Once it is closed, only an empty
        // header cell takes a value, as a late formula result can give.
        if (!headerClosed_ || !header_[at])
            header_[at] = value;
        return;
    }
    // The first cell below the header closes it, so the sink hears headerClosed before any data.
    if (!headerClosed_) {
        headerClosed_ = true;
        sink_.headerClosed(header_);
    }
    sink_.data(row, column, value);
}

// Other sheets keep no cells but still refuse a place outside the sheet, reported as "Another
// sheet".
void IgnoredSheet::set_auto(ss::row_t row, ss::col_t column, std::string_view) { checkPlace(row, column, false); }
void IgnoredSheet::set_string(ss::row_t row, ss::col_t column, ss::string_id_t) { checkPlace(row, column, false); }
void IgnoredSheet::set_value(ss::row_t row, ss::col_t column, double) { checkPlace(row, column, false); }
void IgnoredSheet::set_bool(ss::row_t row, ss::col_t column, bool) { checkPlace(row, column, false); }

std::size_t SharedStrings::commit_segments()
{
    // Appended rather than looked up, so each shared string's index is its position in the file's
    // list, which set_string takes as given.
    const std::size_t index = strings_.append(segments_);
    segments_.clear();
    return index;
}

namespace {

// One end of an A1 reference: column letters, row digits or both, each
// perhaps fixed by a "$"; either may be missing in a range's end (A:C, 2:5).
struct A1End {
    std::optional<ss::col_t> column;
    std::optional<ss::row_t> row;
};

// Parses one end: an optional "$", letters read in base 26 with A as 1, another optional "$", then
// 1-based digits, each made 0-based. "AB12" gives column 27 (1·26+2 = 28, minus 1) and row 11.
A1End a1End(std::string_view text, std::string_view whole)
{
    const auto fail = [whole] {
        return orcus::invalid_arg_error("\"" + std::string(whole) + "\" is not a cell address.");
    };
    A1End end;
    std::size_t at = 0;
    if (at < text.size() && text[at] == '$')
        ++at;
    std::int64_t column = 0;
    std::size_t letters = 0;
    for (; at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])); ++at, ++letters) {
        column = column * 26 + (std::toupper(static_cast<unsigned char>(text[at])) - 'A' + 1);
        // Checked inside the loop, so a long run of letters is refused before it can overflow.
        if (column > kSheetColumns)
            throw fail();
    }
    if (letters > 0)
        end.column = static_cast<ss::col_t>(column - 1);
    if (at < text.size() && text[at] == '$')
        ++at;
    std::int64_t row = 0;
    std::size_t digits = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at, ++digits) {
        row = row * 10 + (text[at] - '0');
        if (row > kSheetRows)
            throw fail();
    }
    if (digits > 0) {
        // Rows are 1-based in A1, so a row 0 is no address.
        if (row == 0)
            throw fail();
        end.row = static_cast<ss::row_t>(row - 1);
    }
    // Characters left over, or an end with neither letters nor digits, are refused.
    if (at != text.size() || (letters == 0 && digits == 0))
        throw fail();
    return end;
}

std::string_view withoutSheet(std::string_view text)
{
    // Keeps what follows the last "!", so Sheet1!B2 reads as B2; the sheet part is dropped and
    // every result is given sheet 0.
    const auto bang = text.rfind('!');
    return bang == std::string_view::npos ? text : text.substr(bang + 1);
}

}  // namespace

ss::src_address_t A1Addresses::resolve_address(std::string_view address)
{
    const A1End end = a1End(withoutSheet(address), address);
    // A single cell needs both a column and a row.
    if (!end.column || !end.row)
        throw orcus::invalid_arg_error("\"" + std::string(address) + "\" is not a cell address.");
    return {0, *end.row, *end.column};
}

ss::src_range_t A1Addresses::resolve_range(std::string_view range)
{
    const std::string_view plain = withoutSheet(range);
    const auto colon = plain.find(':');
    const A1End first = a1End(plain.substr(0, colon), range);
    const A1End last = colon == std::string_view::npos ? first : a1End(plain.substr(colon + 1), range);
    // A missing part of an end spans the sheet: "A:C" runs from row 0 to kSheetRows - 1, and "2:5"
    // from column 0 to the last column. Without a colon, the one end serves as both.
    return {{0, first.row.value_or(0), first.column.value_or(0)},
            {0, last.row.value_or(kSheetRows - 1), last.column.value_or(kSheetColumns - 1)}};
}

ss::iface::import_sheet* SpreadsheetImport::append_sheet(ss::sheet_t index, std::string_view name)
{
    sheets_.emplace_back(name);
    indices_.push_back(index);
    // The first sheet whose name matches, or the first of all when no name was asked, becomes the
    // chosen sheet.
    if (!chosenIndex_ && (wanted_.empty() || wanted_ == name))
        chosenIndex_ = sheets_.size() - 1;
    return sheetAt(sheets_.size() - 1);
}

ss::iface::import_sheet* SpreadsheetImport::get_sheet(std::string_view name)
{
    const auto found = std::find(sheets_.begin(), sheets_.end(), name);
    if (found == sheets_.end())
        return nullptr;
    const auto position = static_cast<std::size_t>(found - sheets_.begin());
    // Being asked by name for the chosen sheet sets chosenPartFound_, which runImport requires for
    // an Excel file.
    chosenPartFound_ = chosenPartFound_ || chosenIndex_ == position;
    return sheetAt(position);
}

ss::iface::import_sheet* SpreadsheetImport::get_sheet(ss::sheet_t index)
{
    const auto found = std::find(indices_.begin(), indices_.end(), index);
    return found == indices_.end() ? nullptr : sheetAt(static_cast<std::size_t>(found - indices_.begin()));
}

ss::iface::import_sheet* SpreadsheetImport::sheetAt(std::size_t position)
{
    // Only the chosen sheet collects cells; every other sheet shares one IgnoredSheet.
    if (chosenIndex_ == position)
        return &chosen_;
    return &ignored_;
}

// Empty when no sheet was chosen.
std::string SpreadsheetImport::sheetRead() const { return chosenIndex_ ? sheets_[*chosenIndex_] : std::string(); }
