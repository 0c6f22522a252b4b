/*
 * Walks an OpenDocument content.xml with orcus's namespace-aware SAX parser before orcus imports
 * it, following row and column as orcus will place each cell. For the chosen sheet it gathers into
 * SheetPrescan the values orcus would drop, the cells holding errors, and the rows that stand for
 * several; for the file it may instead build a sentence refusing it. Attribute callbacks fill
 * attributes_ for the element that starts next, start_element classifies that element by its
 * parent on the stack open_, and end_element hands cells and rows to endCell and endRow, which
 * move column_ and row_ on. A refusal is thrown as Refusal and caught only in prescanOdsContent,
 * which stores its sentence in prescan.error.
 */
#include "datafiles/spreadsheet_prescan.h"

#include "datafiles/spreadsheet_import.h"

#include <orcus/sax_ns_parser.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

// The cells of an OpenDocument content.xml as orcus 0.17 places them: a row
// starts at column 0 and its repeat count moves the next row down; a cell's
// repeat count moves the next cell right; a covered cell (under a merged
// one) does not move it at all.

namespace {

constexpr std::string_view kOfficeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kTableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kTextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kCalcExtNs = "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";

// xmlns_id_t is null for names without a namespace, so the check comes before the string
// comparison.
bool is(orcus::xmlns_id_t ns, std::string_view uri, std::string_view name, std::string_view wanted)
{
    return ns && uri == ns && name == wanted;
}

// Ends the pass with a sentence refusing the file.
struct Refusal {
    std::string sentence;
};

// The attributes the pass reads, of the element about to start.
struct CellAttributes {
    std::string rowsRepeated;
    std::string columnsRepeated;
    std::string valueType;
    std::string extendedType;  // LibreOffice's calcext:value-type
    std::string value;
    std::string booleanValue;
    std::string dateValue;
    std::string timeValue;
    std::string formula;
    std::string tableName;
};

// Whether orcus takes the attribute for a formula: a prefix of letters and a
// colon within its first five characters, then "=". Otherwise it reads the
// cell as a plain value.
bool orcusTakesFormula(std::string_view formula)
{
    // "of:=SUM(A1)" has its colon at 2 with letters before it and "=" after, so it is a formula;
    // "=A1" has no colon and "ab:cd" has no "=" after it.
    const std::size_t colon = formula.substr(0, 5).find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    for (std::size_t i = 0; i < colon; ++i)
        if (!std::isalpha(static_cast<unsigned char>(formula[i])))
            return false;
    return formula.size() > colon + 1 && formula[colon + 1] == '=';
}

// "PT12H30M05S" as 12:30:05; nothing when it is none.
std::optional<std::string> durationText(std::string_view duration)
{
    // Each number must be followed by one of H, M and S, and the search starts past the last unit
    // found, so units come in that order and once each: "PT1H30M" gives 5400 seconds, "01:30:00",
    // while "PT30M1H" and "PT5" give nothing.
    if (!duration.starts_with("PT"))
        return std::nullopt;
    double parts[3] = {0, 0, 0};
    constexpr std::string_view kUnits = "HMS";
    std::size_t at = 2;
    std::size_t unit = 0;
    while (at < duration.size()) {
        double value = 0;
        const auto read = std::from_chars(duration.data() + at, duration.data() + duration.size(), value);
        // The cap of 1e9 keeps parts[0] * 3600 far inside the range of std::int64_t.
        if (read.ec != std::errc() || read.ptr == duration.data() + duration.size() || !std::isfinite(value) ||
            value < 0 || value > 1e9)
            return std::nullopt;
        const std::size_t found = kUnits.find(*read.ptr, unit);
        if (found == std::string_view::npos)
            return std::nullopt;
        parts[found] = value;
        unit = found + 1;
        at = static_cast<std::size_t>(read.ptr - duration.data()) + 1;
    }
    // Fractions are rounded, so "PT0.6S" gives "00:00:01"; hours are not wrapped, so "PT100H"
    // gives "100:00:00", and a bare "PT" gives "00:00:00".
    const double seconds = std::round(parts[0] * 3600 + parts[1] * 60 + parts[2]);
    const auto whole = static_cast<std::int64_t>(seconds);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(whole / 3600),
                  static_cast<long long>(whole / 60 % 60), static_cast<long long>(whole % 60));
    return buffer;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Per-sheet state (row_, sheetCells_) restarts at each table, per-row state at each row, per-cell
// state at each cell; walked_ and chosenFound_ run across the whole file.
class OdsPrescan : public orcus::sax_ns_handler {
public:
    OdsPrescan(const std::string& wanted, SheetPrescan& prescan) : wanted_(wanted), prescan_(prescan) {}

    using orcus::sax_ns_handler::attribute;
    void attribute(const orcus::sax_ns_parser_attribute& attribute);
    void start_element(const orcus::sax_ns_parser_element& element);
    void end_element(const orcus::sax_ns_parser_element& element);
    // Only text inside a tracked paragraph of the chosen sheet is kept.
    void characters(std::string_view text, bool)
    {
        if (paragraphDepth_ > 0)
            text_ += text;
    }
    // Whether the root element has closed.
    bool complete() const { return started_ && open_.empty(); }

private:
    enum class Kind { other, spreadsheet, sheet, row, cell, covered, paragraph };

    void startSheet();
    void startRow();
    void startCell();
    void endCell(bool covered);
    void endRow();
    // The value orcus drops from the cell just ended, if any; whether the
    // cell holds anything at all.
    bool lostValue(std::optional<CellValue>& lost);
    std::string place() const;
    [[noreturn]] void refuse(const std::string& fault) const
    {
        throw Refusal{"The sheet " + quoted(sheetName_) + " " + fault + "."};
    }

    // A reference to the caller's string, which has to outlive the handler.
    const std::string& wanted_;
    SheetPrescan& prescan_;
    CellAttributes attributes_;
    // One entry per open element, known or not, so that each end_element pops the kind its start
    // pushed.
    std::vector<Kind> open_;
    bool started_ = false;
    std::string sheetName_;
    bool inSheet_ = false;
    bool chosen_ = false;
    bool chosenFound_ = false;
    std::int64_t walked_ = 0;  // cells orcus walks through, in all sheets
    std::int64_t sheetCells_ = 0;
    std::int64_t row_ = 0;
    // How many rows the current row stands for; row_ moves down by this at its end.
    std::int64_t rowCount_ = 1;
    bool rowHolds_ = false;
    std::int64_t column_ = 0;
    // Columns taken by covered cells in the row; place() adds them back so a message names the
    // cell where the sheet shows it.
    std::int64_t coveredInRow_ = 0;
    CellAttributes cell_;
    int paragraphDepth_ = 0;
    std::string text_;
};

// The parser reports an element's attributes before its start_element, which reads and then clears
// attributes_, so a value never carries over to the next element.
void OdsPrescan::attribute(const orcus::sax_ns_parser_attribute& attribute)
{
    const orcus::xmlns_id_t ns = attribute.ns;
    const std::string_view name = attribute.name;
    std::string* kept = nullptr;
    if (is(ns, kTableNs, name, "number-rows-repeated"))
        kept = &attributes_.rowsRepeated;
    else if (is(ns, kTableNs, name, "number-columns-repeated"))
        kept = &attributes_.columnsRepeated;
    else if (is(ns, kTableNs, name, "formula"))
        kept = &attributes_.formula;
    else if (is(ns, kOfficeNs, name, "value-type"))
        kept = &attributes_.valueType;
    else if (is(ns, kCalcExtNs, name, "value-type"))
        kept = &attributes_.extendedType;
    else if (is(ns, kOfficeNs, name, "value"))
        kept = &attributes_.value;
    else if (is(ns, kOfficeNs, name, "boolean-value"))
        kept = &attributes_.booleanValue;
    else if (is(ns, kOfficeNs, name, "date-value"))
        kept = &attributes_.dateValue;
    else if (is(ns, kOfficeNs, name, "time-value"))
        kept = &attributes_.timeValue;
    else if (is(ns, kTableNs, name, "name"))
        kept = &attributes_.tableName;
    if (kept)
        kept->assign(attribute.value);
}

void OdsPrescan::start_element(const orcus::sax_ns_parser_element& element)
{
    const Kind parent = open_.empty() ? Kind::other : open_.back();
    Kind kind = Kind::other;
    if (is(element.ns, kOfficeNs, element.name, "spreadsheet")) {
        kind = Kind::spreadsheet;
    } else if (is(element.ns, kTableNs, element.name, "table") && parent == Kind::spreadsheet) {
        kind = Kind::sheet;
        startSheet();
    } else if (is(element.ns, kTableNs, element.name, "table-row") && inSheet_ && parent != Kind::cell) {
        kind = Kind::row;
        startRow();
    } else if (is(element.ns, kTableNs, element.name, "table-cell") && parent == Kind::row) {
        kind = Kind::cell;
        startCell();
    } else if (is(element.ns, kTableNs, element.name, "covered-table-cell") && parent == Kind::row) {
        kind = Kind::covered;
        startCell();
    } else if (is(element.ns, kTextNs, element.name, "p") && parent == Kind::cell && chosen_) {
        // A cell's text as orcus reads its texts: its last paragraph, its
        // spans' text in it, runs of spaces and tabs left out. A formula's
        // text then names the same category as the same text typed.
        kind = Kind::paragraph;
        text_.clear();
        ++paragraphDepth_;
    }
    // Pushed even for unknown elements, to keep open_ in step with the document's nesting.
    open_.push_back(kind);
    started_ = true;
    attributes_ = CellAttributes{};
}

void OdsPrescan::end_element(const orcus::sax_ns_parser_element&)
{
    if (open_.empty())
        return;
    const Kind kind = open_.back();
    open_.pop_back();
    switch (kind) {
    case Kind::sheet:
        // chosenFound_ stays set, so no later sheet becomes the chosen one.
        inSheet_ = chosen_ = false;
        break;
    case Kind::row:
        endRow();
        break;
    case Kind::cell:
    case Kind::covered:
        endCell(kind == Kind::covered);
        break;
    case Kind::paragraph:
        --paragraphDepth_;
        break;
    default:
        break;
    }
}

void OdsPrescan::startSheet()
{
    inSheet_ = true;
    sheetName_ = attributes_.tableName;
    // The first sheet named as wanted_, or the very first sheet when wanted_ is empty; a second
    // sheet with the same name is not chosen.
    chosen_ = !chosenFound_ && (wanted_.empty() || wanted_ == sheetName_);
    chosenFound_ = chosenFound_ || chosen_;
    row_ = 0;
    sheetCells_ = 0;
}

void OdsPrescan::startRow()
{
    column_ = 0;
    coveredInRow_ = 0;
    rowHolds_ = false;
    rowCount_ = 1;
    if (attributes_.rowsRepeated.empty())
        return;
    const auto count = leadingInteger(attributes_.rowsRepeated);
    // orcus would place the next row over this one, or above it.
    if (chosen_ && (!count || *count < 1))
        refuse("is broken: row " + std::to_string(row_ + 1) + " is repeated " + quoted(attributes_.rowsRepeated) +
               " times");
    // A count of "3" makes the next row start three rows down; counts past 2^40 are capped so sums
    // over row_ cannot overflow, and in other sheets a bad count counts as 1.
    rowCount_ = std::clamp<std::int64_t>(count.value_or(1), 1, std::int64_t{1} << 40);
}

void OdsPrescan::startCell()
{
    // Copied now because the paragraph elements inside the cell reset attributes_ before the cell
    // ends.
    cell_ = attributes_;
    text_.clear();
}

std::string OdsPrescan::place() const
{
    // Clamped so an address stays inside the sheet when repeat counts have run past its end.
    return cellAddress(static_cast<std::int32_t>(std::min<std::int64_t>(row_, kSheetRows - 1)),
                       static_cast<std::int32_t>(std::min<std::int64_t>(column_ + coveredInRow_, kSheetColumns - 1)));
}

// "float" cells are kept by orcus, so nothing is lost; string and date values are lost only when
// orcus takes the cell for a formula; boolean, percentage, currency and time values are always
// lost; any other type refuses the file, and refuse never returns.
bool OdsPrescan::lostValue(std::optional<CellValue>& lost)
{
    const bool formula = !cell_.formula.empty() && orcusTakesFormula(cell_.formula);
    const std::string_view type = cell_.valueType;
    const auto text = [this](std::string_view value) {
        return CellValue{CellKind::text, 0, prescan_.texts.add(value)};
    };
    if (type == "float")
        return true;
    if (type == "string") {
        if (formula && !text_.empty())
            lost = text(text_);
        return true;
    }
    if (type == "date") {
        if (formula) {
            const auto date = isoDateText(cell_.dateValue);
            if (!date)
                refuse("has a date that is none, " + quoted(cell_.dateValue) + ", in " + place());
            lost = text(*date);
        }
        return true;
    }
    if (type == "boolean") {
        // Any text other than "true" reads as false.
        lost = CellValue{CellKind::boolean, cell_.booleanValue == "true" ? 1.0 : 0.0, 0};
        return true;
    }
    if (type == "percentage" || type == "currency") {
        double number = 0;
        const auto read = std::from_chars(cell_.value.data(), cell_.value.data() + cell_.value.size(), number);
        // The whole attribute must be a finite number: "12.5" passes, "12.5%" refuses the file.
        if (read.ec != std::errc() || read.ptr != cell_.value.data() + cell_.value.size() || !std::isfinite(number))
            refuse("has a " + std::string(type) + " that is not a number, " + quoted(cell_.value) + ", in " + place());
        lost = CellValue{CellKind::number, number, 0};
        return true;
    }
    if (type == "time") {
        const auto time = durationText(cell_.timeValue);
        if (!time)
            refuse("has a time that is none, " + quoted(cell_.timeValue) + ", in " + place());
        lost = text(*time);
        return true;
    }
    if (type.empty() || type == "void") {
        // A text with no type: the sheet shows it, orcus passes over it.
        if (!formula && !text_.empty())
            lost = text(text_);
        return formula || !text_.empty();
    }
    refuse("has a value of a kind this reader does not know, " + quoted(type) + ", in " + place());
}

void OdsPrescan::endCell(bool covered)
{
    std::int64_t span = 1;
    if (!cell_.columnsRepeated.empty())
        span = std::max<std::int64_t>(leadingInteger(cell_.columnsRepeated).value_or(kSheetColumns + 1), 1);
    // With column_ 10, two covered columns and a span of 5, the cell ends at 17, within 16384.
    if (column_ + coveredInRow_ + span > kSheetColumns)
        refuse("has a cell beyond its last column, " + columnLetters(kSheetColumns - 1) + ", in row " +
               std::to_string(row_ + 1));
    if (covered) {
        // orcus does not count it, so the cells after it move left.
        coveredInRow_ += span;
        return;
    }
    // Counted in every sheet, but not for covered cells.
    walked_ += span;
    if (walked_ > kLargestCellsWalked)
        refuse("repeats its cells beyond the " + std::to_string(kLargestCellsWalked) +
               " this reader walks through in all; delete the empty rows and columns around the data and save the "
               "file again");
    // Error cells are noted per repeated column and do not go through lostValue.
    if (chosen_ && cell_.extendedType == "error") {
        for (std::int64_t c = 0; c < span; ++c)
            prescan_.errors.emplace_back(static_cast<ss::row_t>(row_), static_cast<ss::col_t>(column_ + c));
    } else if (chosen_) {
        std::optional<CellValue> lost;
        if (lostValue(lost)) {
            // Only a cell that holds something after a covered cell refuses the file, since its
            // column in orcus differs from the sheet's.
            if (coveredInRow_ > 0)
                refuse("has merged cells before " + place() +
                       ", which this reader cannot place; unmerge them and save the file again");
            // A row at index 1048575 repeated twice would end at 1048577, past kSheetRows, so it
            // refuses.
            if (row_ + rowCount_ > kSheetRows)
                refuse("has a cell below its last row, " + std::to_string(kSheetRows) + ", in column " +
                       columnLetters(static_cast<std::int32_t>(column_)));
            rowHolds_ = true;
            // Three columns repeated in a row repeated 1000 times count as 3000 cells.
            sheetCells_ += span * rowCount_;
            if (sheetCells_ > kLargestSheetCells)
                refuse("holds more than " + std::to_string(kLargestSheetCells) +
                       " cells once its repeated rows are counted, more than this reader takes");
            // Lost values go in once, for the row's first copy; the entry endRow adds in repeats
            // stands for the copies below.
            for (std::int64_t c = 0; lost && c < span; ++c)
                prescan_.cells.push_back(
                    {static_cast<ss::row_t>(row_), static_cast<ss::col_t>(column_ + c), *lost});
        }
    }
    // Every cell that is not covered moves the column, whether it holds anything or not.
    column_ += span;
}

void OdsPrescan::endRow()
{
    // Only a repeated row that holds something is noted, with its first index and its count.
    if (chosen_ && rowHolds_ && rowCount_ > 1)
        prescan_.repeats.push_back({static_cast<ss::row_t>(row_), static_cast<ss::row_t>(rowCount_)});
    row_ = std::min<std::int64_t>(row_ + rowCount_, std::int64_t{1} << 40);
}

}  // namespace

// True when the whole text was parsed or the file was refused, with the sentence in prescan.error;
// false when the text ended before its root closed. Other parser exceptions go on to the caller,
// and entries gathered before a refusal stay in prescan.
bool prescanOdsContent(std::string_view xml, const std::string& wanted, SheetPrescan& prescan)
{
    // Declared first, because the context and the parser built from it refer to the repository.
    orcus::xmlns_repository namespaces;
    orcus::xmlns_context context = namespaces.create_context();
    OdsPrescan handler(wanted, prescan);
    orcus::sax_ns_parser<OdsPrescan> parser(xml.data(), xml.size(), context, handler);
    try {
        parser.parse();
    } catch (const Refusal& refusal) {
        prescan.error = refusal.sentence;
        return true;
    }
    return handler.complete();
}
