#pragma once

#include "stats/calculation/frequency_table.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Data files that hold one record per case, read for the engine: SPSS
// (.sav, .zsav, .por), Stata (.dta) and SAS (.sas7bdat, .xpt) files through
// ReadStat, Excel (.xlsx) and OpenDocument (.ods) spreadsheets through orcus.
// What a file holds (its variables, a spreadsheet's sheets), and the values
// of the variables chosen, case by case, streamed: memory stays within the
// variables and their categories, not the cases, where the format allows.
// data_count.h counts the cases into a table.
//
// Errors are outcomes, one sentence naming the place at fault where there
// is one (a variable, a sheet, a cell, a case); no exception leaves this
// layer, and a truncated or hostile file gives an error, never a crash.

// textRecords: a text of one record a line (CSV, TSV), which any file that is
// none of the others may be.
enum class DataFormat { textRecords, spssSystem, spssPortable, stata, sas, sasTransport, xlsx, ods };

// The format of a file by its name's extension (in any case) and its first
// bytes; nothing for any other file, which is read as text.
std::optional<DataFormat> dataFormatOf(std::string_view fileName, std::string_view firstBytes);

// How many first bytes dataFormatOf looks at.
inline constexpr std::size_t kFormatBytes = 8;

// The name a message gives the format: "SPSS", "Stata", "Excel", ...
std::string_view formatName(DataFormat format);

enum class VariableKind { number, text };

struct DataVariable {
    std::string name;
    std::string label;  // the variable's label; empty where it has none
    VariableKind kind = VariableKind::number;
    bool hasValueLabels = false;
    // Distinct values that are not missing, counted up to kDistinctCounted;
    // a variable with more holds kDistinctCounted + 1.
    std::size_t distinctValues = 0;
};

// A table has at most this many rows and columns: a variable with more
// categories cannot be one, and counting stops just past it.
static_assert(kLargestTableRows == kLargestTableColumns, "one limit for rows and columns");
inline constexpr auto kDistinctCounted = static_cast<std::size_t>(kLargestTableColumns);

struct DataCatalogue {
    DataFormat format = DataFormat::spssSystem;
    std::vector<std::string> sheets;  // a spreadsheet's sheets in order; empty for other formats
    std::string sheet;                // the sheet read
    std::vector<DataVariable> variables;
    std::int64_t cases = 0;
    // The file names its variables; a text without a header numbers its
    // columns ("Column 1") instead.
    bool named = true;
};

// One variable's value in one case.
struct DataValue {
    // System-missing, user-missing (SPSS), an empty cell or an empty text.
    bool missing = true;
    // A number's value, a labelled code among them: it orders the
    // categories. Text has none.
    std::optional<double> number;
    // The category's name: its value label, the text, or the number as the
    // file shows it (its format's decimals; a spreadsheet cell as shown).
    std::string text;
};

struct DataReadOptions {
    std::string sheet;                   // a spreadsheet's sheet; empty: the first
    std::vector<std::string> variables;  // read by name, in this order
    // Called now and then with the share read, from 0 to 1.
    std::function<void(double)> progress;
    // When set and raised, reading stops soon with no error.
    const std::atomic<bool>* cancelled = nullptr;
};

template <class T> struct DataOutcome {
    std::optional<T> value;
    std::string error;  // one sentence, when there is no value
};

// What the file holds, reading the sheet named (empty: the first); the
// distinct values need a pass over the data. A text of records is read in
// pieces, whatever its length.
DataOutcome<DataCatalogue> readDataCatalogue(const std::string& path, DataFormat format, const std::string& sheet);
