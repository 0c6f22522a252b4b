#pragma once

#include "datafiles/spreadsheet_cells.h"
#include "datafiles/spreadsheet_prescan.h"

#include <orcus/spreadsheet/import_interface.hpp>

#include <atomic>
#include <exception>
#include <optional>
#include <string>
#include <vector>

// What orcus hands over while it reads a spreadsheet, kept as little as the
// reading needs: the shared strings, and the cells of one sheet passed on as
// they come, its header row held back until it is complete. The other sheets'
// cells are dropped as they come.

// Where the chosen sheet's cells go once its header row is known.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    // The header row is complete: its cells by column, nothing where empty.
    virtual void headerClosed(const std::vector<std::optional<CellValue>>& header) = 0;
    // A cell below the header row that holds something.
    virtual void data(ss::row_t row, ss::col_t column, const CellValue& value) = 0;
};

// Sheets have at most this many columns (A to XFD); a cell beyond is a
// broken file, and stopping there bounds what a hostile one makes orcus do.
inline constexpr ss::col_t kSheetColumns = 16384;
inline constexpr ss::row_t kSheetRows = 1048576;

// Thrown through orcus to end its reading early: the reading was cancelled,
// or the file is at fault in a way orcus does not check.
// A standard exception, so that orcus's threaded parser stops its thread.
struct ReadingStopped : std::exception {
    ReadingStopped(std::string fault = {}, bool inSheet = true) : error(std::move(fault)), inSheetRead(inSheet) {}
    std::string error;        // empty when cancelled
    bool inSheetRead = true;  // or in another sheet
};

class SheetRecords;

// A formula's cached result: orcus gives formulas at the end of the file,
// after every other cell; they join the sheet then.
class FormulaResult : public ss::iface::import_formula {
public:
    explicit FormulaResult(SheetRecords& sheet) : sheet_(sheet) {}
    void set_position(ss::row_t row, ss::col_t column) override;
    void set_formula(ss::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(std::size_t) override {}
    void set_result_string(std::string_view value) override;
    void set_result_value(double value) override;
    void set_result_bool(bool value) override;
    void set_result_empty() override { result_.reset(); }
    void commit() override;

private:
    SheetRecords& sheet_;
    ss::row_t row_ = 0;
    ss::col_t column_ = 0;
    std::optional<CellValue> result_;
};

// The sheet read: the first row holding anything is its header; below it,
// the cells that hold something go to the sink. Empty texts are empty cells.
// The values orcus loses, found before it reads, join its own in the order
// of the rows, and a row stored once for several is passed on for each.
class SheetRecords : public ss::iface::import_sheet {
public:
    SheetRecords(StringTable& strings, RecordSink& sink, const std::atomic<bool>* cancelled,
                 const SheetPrescan& prescan)
        : strings_(strings), sink_(sink), cancelled_(cancelled), prescan_(prescan), formula_(*this)
    {
    }

    ss::iface::import_formula* get_formula() override { return &formula_; }
    void set_auto(ss::row_t row, ss::col_t column, std::string_view text) override;
    void set_string(ss::row_t row, ss::col_t column, ss::string_id_t index) override;
    void set_value(ss::row_t row, ss::col_t column, double value) override;
    void set_bool(ss::row_t row, ss::col_t column, bool value) override;
    void set_date_time(ss::row_t row, ss::col_t column, int year, int month, int day, int hour, int minute,
                       double second) override;
    void set_format(ss::row_t, ss::col_t, std::size_t) override {}
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, std::size_t) override {}
    void fill_down_cells(ss::row_t, ss::col_t, ss::row_t) override {}
    ss::range_size_t get_sheet_size() const override { return {kSheetRows, kSheetColumns}; }

    // A text of the sheet's own, such as a formula's result.
    std::uint32_t addText(std::string_view text);
    // A formula's result, held until every stored cell has come.
    void addFormulaResult(ss::row_t row, ss::col_t column, const CellValue& value);
    // Passes on the formulas' results in the order of their cells, and closes
    // a header row with nothing below it.
    void finish();

    // The header row's cells by column, and its 0-based index; nothing when
    // the sheet holds nothing.
    const std::vector<std::optional<CellValue>>& header() const { return header_; }
    std::optional<ss::row_t> headerRow() const { return headerRow_; }

private:
    void put(ss::row_t row, ss::col_t column, const CellValue& value);
    // The lost values of the rows up to `row`.
    void takeLostCells(ss::row_t row);
    // A cell of a repeated row waits for the rest of its row.
    void route(ss::row_t row, ss::col_t column, const CellValue& value);
    void passRowOn();
    ss::row_t repeatsOf(ss::row_t row) const;
    void place(ss::row_t row, ss::col_t column, const CellValue& value);
    bool holdsError(ss::row_t row, ss::col_t column) const;

    struct LateCell {
        ss::row_t row;
        ss::col_t column;
        CellValue value;
    };

    StringTable& strings_;
    RecordSink& sink_;
    const std::atomic<bool>* cancelled_;
    const SheetPrescan& prescan_;
    std::size_t nextLost_ = 0;
    std::optional<ss::row_t> repeatedRow_;
    std::vector<LateCell> repeatedCells_;
    FormulaResult formula_;
    std::optional<ss::row_t> headerRow_;
    bool headerClosed_ = false;
    std::vector<std::optional<CellValue>> header_;
    std::vector<LateCell> formulaResults_;
    std::size_t cellsSinceCheck_ = 0;
};

// The sheets not read: their cells are dropped, their places still checked.
class IgnoredSheet : public ss::iface::import_sheet {
public:
    void set_auto(ss::row_t row, ss::col_t column, std::string_view) override;
    void set_string(ss::row_t row, ss::col_t column, ss::string_id_t) override;
    void set_value(ss::row_t row, ss::col_t column, double) override;
    void set_bool(ss::row_t row, ss::col_t column, bool) override;
    void set_date_time(ss::row_t, ss::col_t, int, int, int, int, int, double) override {}
    void set_format(ss::row_t, ss::col_t, std::size_t) override {}
    void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, std::size_t) override {}
    void fill_down_cells(ss::row_t, ss::col_t, ss::row_t) override {}
    ss::range_size_t get_sheet_size() const override { return {kSheetRows, kSheetColumns}; }
};

// Excel's shared strings, rich text joined into plain text.
class SharedStrings : public ss::iface::import_shared_strings {
public:
    explicit SharedStrings(StringTable& strings) : strings_(strings) {}
    std::size_t append(std::string_view text) override { return strings_.append(text); }
    std::size_t add(std::string_view text) override { return strings_.add(text); }
    void set_segment_font(std::size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
    void append_segment(std::string_view text) override { segments_ += text; }
    std::size_t commit_segments() override;

private:
    StringTable& strings_;
    std::string segments_;
};

// Cell addresses in A1 notation, as Excel's sheets give each cell's place.
class A1Addresses : public ss::iface::import_reference_resolver {
public:
    ss::src_address_t resolve_address(std::string_view address) override;
    ss::src_range_t resolve_range(std::string_view range) override;
};

// The factory orcus asks for each part: one sheet read, the others dropped.
class SpreadsheetImport : public ss::iface::import_factory {
public:
    // `sheet` empty: the first. The texts go to `strings`.
    SpreadsheetImport(std::string sheet, StringTable& strings, RecordSink& sink, const std::atomic<bool>* cancelled)
        : wanted_(std::move(sheet)), shared_(strings), chosen_(strings, sink, cancelled, prescan_)
    {
    }

    ss::iface::import_shared_strings* get_shared_strings() override { return &shared_; }
    ss::iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t) override
    {
        return &addresses_;
    }
    ss::iface::import_sheet* append_sheet(ss::sheet_t index, std::string_view name) override;
    ss::iface::import_sheet* get_sheet(std::string_view name) override;
    ss::iface::import_sheet* get_sheet(ss::sheet_t index) override;
    void finalize() override {}

    const std::vector<std::string>& sheets() const { return sheets_; }
    // Whether the sheet asked for was among them.
    bool found() const { return chosenIndex_.has_value(); }
    // Whether orcus found the part of an Excel file that holds the chosen
    // sheet's cells: it asks for the sheet by name only once it has.
    bool chosenPartFound() const { return chosenPartFound_; }
    // The name of the sheet read; empty when there is none.
    std::string sheetRead() const;
    SheetRecords& records() { return chosen_; }
    // Filled before orcus reads the file.
    SheetPrescan& prescan() { return prescan_; }
    const std::string& wanted() const { return wanted_; }

private:
    ss::iface::import_sheet* sheetAt(std::size_t position);

    SheetPrescan prescan_;
    std::string wanted_;
    SharedStrings shared_;
    A1Addresses addresses_;
    SheetRecords chosen_;
    IgnoredSheet ignored_;
    std::vector<std::string> sheets_;
    std::vector<ss::sheet_t> indices_;  // orcus's index of each sheet in sheets_
    std::optional<std::size_t> chosenIndex_;
    bool chosenPartFound_ = false;
};
