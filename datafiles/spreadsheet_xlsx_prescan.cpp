#include "datafiles/spreadsheet_prescan.h"

#include "datafiles/spreadsheet_import.h"

#include <orcus/sax_ns_parser.hpp>

#include <algorithm>

// The cells of an Excel sheet as orcus 0.17 reads them: a row at its "r" or
// below the last, a cell at its "r" or right of the last. orcus gives a
// cell's <v> by its type (shared string, number, boolean) and a formula's
// cached number or text; it passes over inline strings (<is>), texts typed
// "str" outside formulas, dates typed "d", a formula's boolean, and every
// cell of an array formula.
//
// An array formula's results fill a table of its range's size, allocated
// whole: a range far beyond any real array, or one that ends before it
// starts (into which orcus still writes), refuses the file.
constexpr std::int64_t kLargestArrayFormula = kSheetRows;

namespace {

constexpr std::string_view kSheetNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

struct Refusal {
    std::string sentence;
};

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

class XlsxPrescan : public orcus::sax_ns_handler {
public:
    XlsxPrescan(const std::string& sheet, bool chosen, SheetPrescan& prescan)
        : sheet_(sheet), chosen_(chosen), prescan_(prescan)
    {
    }

    using orcus::sax_ns_handler::attribute;
    void attribute(const orcus::sax_ns_parser_attribute& attribute)
    {
        if (attribute.ns)
            return;
        if (attribute.name == "r")
            reference_.assign(attribute.value);
        else if (attribute.name == "t")
            type_.assign(attribute.value);
        else if (attribute.name == "si")
            sharedIndex_.assign(attribute.value);
        else if (attribute.name == "ref")
            range_.assign(attribute.value);
    }
    void start_element(const orcus::sax_ns_parser_element& element);
    void end_element(const orcus::sax_ns_parser_element& element);
    void characters(std::string_view text, bool)
    {
        if (collecting_)
            collected_ += text;
    }
    // Whether the root element has closed.
    bool complete() const { return started_ && depth_ == 0; }

private:
    bool named(const orcus::sax_ns_parser_element& element, std::string_view name) const
    {
        return element.ns && kSheetNs == element.ns && element.name == name;
    }
    void endCell();
    void checkArray();
    void keep(const CellValue& value) { prescan_.cells.push_back({row_, column_, value}); }
    CellValue text(std::string_view value) { return {CellKind::text, 0, prescan_.texts.add(value)}; }
    [[noreturn]] void refuse(const std::string& fault) const
    {
        throw Refusal{"The sheet " + quoted(sheet_) + " " + fault + "."};
    }

    const std::string& sheet_;
    const bool chosen_;
    SheetPrescan& prescan_;
    A1Addresses addresses_;
    // The attributes of the element about to start.
    std::string reference_, type_, sharedIndex_, range_;

    bool started_ = false;
    int depth_ = 0;
    ss::row_t row_ = -1;
    ss::col_t column_ = -1;
    bool inCell_ = false;
    std::string cellType_;
    bool hasFormula_ = false;
    std::string formulaType_;
    std::string formulaShared_;
    std::string formulaText_;
    std::string value_;
    std::string inlineText_;
    int inInline_ = 0;
    int inPhonetic_ = 0;
    bool collecting_ = false;
    std::string collected_;
};

void XlsxPrescan::start_element(const orcus::sax_ns_parser_element& element)
{
    started_ = true;
    ++depth_;
    if (named(element, "row")) {
        if (reference_.empty()) {
            ++row_;
        } else {
            const auto row = leadingInteger(reference_);
            if (row && *row >= 1 && *row <= kSheetRows)
                row_ = static_cast<ss::row_t>(*row - 1);
            else
                refuse("has a row numbered " + quoted(reference_) + ", beyond its rows");
        }
        column_ = -1;
    } else if (named(element, "c")) {
        if (row_ < 0)
            refuse("has a cell outside its rows");
        if (reference_.empty()) {
            ++column_;
        } else {
            try {
                const ss::src_address_t place = addresses_.resolve_address(reference_);
                column_ = place.column;
            } catch (const std::exception&) {
                refuse("has a cell whose place is none, " + quoted(reference_));
            }
        }
        if (column_ >= kSheetColumns)
            refuse("has a cell beyond its last column, " + columnLetters(kSheetColumns - 1) + ", in row " +
                   std::to_string(std::int64_t{row_} + 1));
        inCell_ = true;
        cellType_ = type_;
        hasFormula_ = false;
        formulaType_.clear();
        formulaShared_.clear();
        formulaText_.clear();
        value_.clear();
        inlineText_.clear();
    } else if (inCell_ && named(element, "f")) {
        hasFormula_ = true;
        formulaType_ = type_;
        formulaShared_ = sharedIndex_;
        if (formulaType_ == "array")
            checkArray();
        collecting_ = true;
        collected_.clear();
    } else if (inCell_ && named(element, "v")) {
        collecting_ = true;
        collected_.clear();
    } else if (inCell_ && named(element, "is")) {
        ++inInline_;
    } else if (inInline_ > 0 && named(element, "rPh")) {
        ++inPhonetic_;
    } else if (inInline_ > 0 && inPhonetic_ == 0 && named(element, "t")) {
        collecting_ = true;
        collected_.clear();
    }
    reference_.clear();
    type_.clear();
    sharedIndex_.clear();
    range_.clear();
}

void XlsxPrescan::checkArray()
{
    const std::string place = cellAddress(row_, column_);
    if (chosen_)
        refuse("has an array formula in " + place +
               ", whose results this reader cannot read; copy its cells and paste them as values, then save the "
               "file again");
    // orcus keeps a result for each of the range's cells, and writes the
    // first even where the range has none.
    const ss::src_range_t range = addresses_.resolve_range(range_);
    const std::int64_t rows = std::int64_t{range.last.row} - range.first.row + 1;
    const std::int64_t columns = std::int64_t{range.last.column} - range.first.column + 1;
    if (rows < 1 || columns < 1 || rows * columns > kLargestArrayFormula)
        refuse("has an array formula in " + place + " over " + quoted(range_) +
               ", a range this reader does not take");
}

void XlsxPrescan::end_element(const orcus::sax_ns_parser_element& element)
{
    --depth_;
    if (!inCell_)
        return;
    if (named(element, "c")) {
        endCell();
        inCell_ = false;
        inInline_ = inPhonetic_ = 0;
    } else if (named(element, "f")) {
        formulaText_ = collected_;
    } else if (named(element, "v")) {
        value_ = collected_;
    } else if (named(element, "is")) {
        --inInline_;
    } else if (named(element, "rPh")) {
        --inPhonetic_;
    } else if (named(element, "t") && inInline_ > 0 && inPhonetic_ == 0) {
        inlineText_ += collected_;
    }
    collecting_ = false;
}

void XlsxPrescan::endCell()
{
    if (!chosen_)
        return;
    const std::string place = cellAddress(row_, column_);
    // The formula's result, where orcus takes the cell as a formula.
    const bool formula = !formulaText_.empty() || (formulaType_ == "shared" && !formulaShared_.empty());
    const std::string_view type = cellType_;
    if (type == "inlineStr") {
        if (!inlineText_.empty())
            keep(text(inlineText_));
        return;
    }
    if (type == "e")
        return;  // an error, such as #DIV/0!, is no value
    if (formula) {
        if (type.empty() || type == "n") {
            // orcus would read a result that is not there as 0.
            if (value_.empty())
                refuse("has a formula without a stored result in " + place +
                       "; open the file in a spreadsheet program and save it again, which stores the results");
            return;
        }
        if (type == "str")
            return;
    } else {
        if (value_.empty() || type.empty() || type == "n" || type == "s")
            return;
        if (type == "str") {
            keep(text(value_));
            return;
        }
    }
    if (value_.empty())
        return;
    if (type == "b") {
        if (formula)
            keep({CellKind::boolean, leadingInteger(value_).value_or(0) != 0 ? 1.0 : 0.0, 0});
        return;
    }
    if (type == "d") {
        const auto date = isoDateText(value_);
        if (!date)
            refuse("has a date that is none, " + quoted(value_) + ", in " + place);
        keep(text(*date));
        return;
    }
    refuse("has a value of a kind this reader does not know, " + quoted(type) + ", in " + place);
}

}  // namespace

bool prescanXlsxSheet(std::string_view xml, const std::string& sheet, bool chosen, SheetPrescan& prescan)
{
    orcus::xmlns_repository namespaces;
    orcus::xmlns_context context = namespaces.create_context();
    XlsxPrescan handler(sheet, chosen, prescan);
    orcus::sax_ns_parser<XlsxPrescan> parser(xml.data(), xml.size(), context, handler);
    try {
        parser.parse();
    } catch (const Refusal& refusal) {
        prescan.error = refusal.sentence;
        return true;
    }
    std::stable_sort(prescan.cells.begin(), prescan.cells.end(),
                     [](const LostCell& a, const LostCell& b) { return a.row < b.row; });
    return handler.complete();
}
