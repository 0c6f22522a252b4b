#pragma once

#include "datafiles/data_file.h"

// SPSS (.sav, .zsav, .por), Stata (.dta) and SAS (.sas7bdat, .xpt) files
// through ReadStat, with the meaning data_file.h gives readDataCatalogue and
// readDataCases. Dates and times stay numbers.

DataOutcome<DataCatalogue> readStatCatalogue(const std::string& path, DataFormat format);

std::optional<std::string> readStatCases(const std::string& path, DataFormat format, const DataReadOptions& options,
                                         const std::function<bool(std::span<const DataValue>)>& take);

// The same over a file's bytes in memory (the fuzzer's input).
DataOutcome<DataCatalogue> readStatCatalogueOfBytes(std::span<const char> bytes, DataFormat format);

std::optional<std::string> readStatCasesOfBytes(std::span<const char> bytes, DataFormat format,
                                                const DataReadOptions& options,
                                                const std::function<bool(std::span<const DataValue>)>& take);
