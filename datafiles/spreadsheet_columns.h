#pragma once

#include "datafiles/data_file.h"
#include "datafiles/spreadsheet_import.h"

#include <string>
#include <unordered_set>
#include <vector>

// The two uses of a sheet's cells below its header: counting what each
// column holds for the catalogue, and keeping the chosen columns' cells to
// hand on case by case.

// A variable of the sheet: a column with a name in the header row or a cell
// below it.
struct SheetColumn {
    ss::col_t column = 0;
    std::string name;
    std::string label;  // says where a name comes from the column's letters
};

// The sheet's variables in the order of their columns; `withData` tells
// which columns hold a cell below the header.
std::vector<SheetColumn> sheetColumns(const std::vector<std::optional<CellValue>>& header, ss::row_t headerRow,
                                      const std::vector<bool>& withData, const StringTable& strings);

class CatalogueCounter : public RecordSink {
public:
    explicit CatalogueCounter(const StringTable& strings) : strings_(strings) {}
    void headerClosed(const std::vector<std::optional<CellValue>>&) override {}
    void data(ss::row_t row, ss::col_t column, const CellValue& value) override;

    std::vector<bool> columnsWithData() const;
    // Kind and distinct values of the variable in `column`.
    void describe(ss::col_t column, DataVariable& variable) const;
    std::int64_t cases();

private:
    struct Counts {
        bool hasData = false;
        bool onlyNumbers = true;
        std::unordered_set<std::string> distinct;  // up to kDistinctCounted + 1
    };
    const StringTable& strings_;
    std::vector<Counts> columns_;
    std::vector<ss::row_t> rows_;  // rows holding something, in the order they came
};

class CaseCollector : public RecordSink {
public:
    CaseCollector(const std::vector<std::string>& wanted, const StringTable& strings)
        : wanted_(wanted), strings_(strings)
    {}
    // Keeps the columns named among those wanted, and those with no name,
    // which take their column's letters.
    void headerClosed(const std::vector<std::optional<CellValue>>& header) override;
    void data(ss::row_t row, ss::col_t column, const CellValue& value) override;

    std::vector<bool> columnsWithData() const;
    // Hands `take` the values of `columns` in each case, until it returns
    // false or `options` cancels; false when cancelled.
    bool handOn(const std::vector<ss::col_t>& columns, const DataReadOptions& options,
                const std::function<bool(std::span<const DataValue>)>& take);

private:
    struct KeptCell {
        ss::row_t row;
        CellValue value;
    };
    DataValue dataValue(const CellValue& value) const;

    const std::vector<std::string>& wanted_;
    const StringTable& strings_;
    std::vector<bool> keep_;
    std::vector<std::vector<KeptCell>> cells_;  // by column
    std::vector<ss::row_t> rows_;
};
