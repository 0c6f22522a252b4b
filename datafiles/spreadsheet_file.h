#pragma once

#include "datafiles/data_file.h"

#include <string_view>

// Excel (.xlsx) and OpenDocument (.ods) spreadsheets of records through
// orcus, with the meaning data_file.h gives readDataCatalogue and
// readDataCases: the first row holding anything is the header of variable
// names (an empty header cell over data is named by its column, "Column C"),
// each row below holding anything is a case. A number's text is the
// shortest that reads back the same value, whatever the cell's number
// format; a formula gives its cached result; booleans read TRUE and FALSE.
// What orcus 0.17 would pass over without a word is read by a pass of its
// own (spreadsheet_prescan.h), or refuses the file where it cannot be read
// rightly: an array formula, merged cells that move the cells after them, a
// formula without its result.

DataOutcome<DataCatalogue> spreadsheetCatalogue(const std::string& path, DataFormat format, const std::string& sheet);

std::optional<std::string> spreadsheetCases(const std::string& path, DataFormat format, const DataReadOptions& options,
                                            const std::function<bool(std::span<const DataValue>)>& take);

// The same over a file's bytes already in memory; the file's own routes
// read it whole and come here.
DataOutcome<DataCatalogue> spreadsheetCatalogueOfBytes(std::string_view bytes, DataFormat format,
                                                       const std::string& sheet);

std::optional<std::string> spreadsheetCasesOfBytes(std::string_view bytes, DataFormat format,
                                                   const DataReadOptions& options,
                                                   const std::function<bool(std::span<const DataValue>)>& take);
