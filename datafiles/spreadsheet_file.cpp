/*
 * Reads an .xlsx or .ods file into memory and drives orcus over it, with a SpreadsheetImport
 * feeding either a CatalogueCounter or a CaseCollector. runImport first checks the archive and its
 * XML parts, may rewrite the workbook's relations, and prescans sheets so the import can restore
 * what orcus loses. It then runs the orcus filter and turns every exception into an ImportOutcome.
 * sheetFault confirms that the chosen sheet exists and has a header row. Afterwards the catalogue
 * route builds variables from the counter's tallies, while the cases route maps the requested
 * names to columns and hands each case to the caller.
 */
#include "datafiles/spreadsheet_file.h"

#include "datafiles/spreadsheet_archive.h"
#include "datafiles/spreadsheet_columns.h"
#include "datafiles/spreadsheet_import.h"
#include "datafiles/spreadsheet_parts.h"

#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <exception>
#include <memory>

namespace {

// A spreadsheet is read whole into memory; no real one comes near this.
constexpr std::size_t kLargestFile = std::size_t{1} << 30;

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Only one side is filled: bytes on success, error otherwise; callers test error first.
struct FileBytes {
    std::string bytes;
    std::string error;
};

// Reads in 64 KiB blocks and refuses the file before appending the block that would take it past
// kLargestFile. A read error after some data still fails the whole read.
FileBytes readFile(const std::string& path)
{
    // The deleter closes the file on every return path, including the early error returns.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return {{}, "Cannot open " + path + ": " + std::strerror(errno) + "."};
    FileBytes read;
    char block[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
        // kLargestFile >> 20 gives the limit in MiB: 1024 for 1 << 30.
        if (read.bytes.size() + got > kLargestFile)
            return {{}, path + " is larger than the " + std::to_string(kLargestFile >> 20) + " MiB read."};
        read.bytes.append(block, got);
    }
    if (std::ferror(file.get()))
        return {{}, "Cannot read " + path + ": " + std::strerror(errno) + "."};
    return read;
}

// orcus's message, without its trailing stops and line ends, in a sentence.
std::string brokenFile(DataFormat format, const char* what)
{
    // A null message, as from the catch-all, leaves the reason empty, and the sentence then ends
    // after "broken".
    std::string reason = what ? what : "";
    // Trailing stops, spaces and line ends are dropped so the sentence ends in exactly one stop:
    // "bad data.\n" becomes "bad data".
    while (!reason.empty() && (reason.back() == '.' || reason.back() == '\n' || reason.back() == ' '))
        reason.pop_back();
    // A longer reason is cut to its first 200 characters plus "...".
    constexpr std::size_t kLongestReason = 200;
    if (reason.size() > kLongestReason)
        reason = reason.substr(0, kLongestReason) + "...";
    return "The " + std::string(formatName(format)) + " file is broken" + (reason.empty() ? "" : ": " + reason) + ".";
}

// Cancelled is kept apart from failed so the cases route can return no error on a cancel.
enum class Reading { read, cancelled, failed };

struct ImportOutcome {
    Reading reading = Reading::read;
    std::string error;
};

// A part whose XML ends inside its markup, which orcus would read past.
std::optional<std::string> partCutShort(const SpreadsheetParts& parts, DataFormat format)
{
    // Only .xml and .rels parts are checked; any other part in the archive is skipped.
    for (const std::string& name : parts.names()) {
        if (!name.ends_with(".xml") && !name.ends_with(".rels"))
            continue;
        const auto part = parts.part(name);
        if (part && endsInsideMarkup(partText(*part)))
            return "The " + std::string(formatName(format)) + " file is broken: its part " + quoted(name) +
                   " ends inside its markup.";
    }
    return std::nullopt;
}

std::string endsEarly(DataFormat format, std::string_view part)
{
    return "The " + std::string(formatName(format)) + " file is broken: its part " + quoted(part) + " ends early.";
}

// The chosen sheet's XML read for what orcus would lose, the others checked
// for what would upset it; whether the chosen sheet's part was found. An
// OpenDocument file keeps every sheet in one part.
bool prescanSheets(std::string_view bytes, DataFormat format, SpreadsheetImport& import)
{
    // An OpenDocument file has one content part. Its absence returns false, which runImport turns
    // into a refusal once the chosen sheet is found.
    const SpreadsheetParts parts(bytes);
    if (format == DataFormat::ods) {
        const auto content = parts.part("content.xml");
        if (content && !prescanOdsContent(partText(*content), import.wanted(), import.prescan()))
            import.prescan().error = endsEarly(format, "content.xml");
        return content.has_value();
    }
    bool chosenFound = false;
    bool chosenScanned = false;
    // The first sheet whose name matches, or the first of all when no name was asked, is the
    // chosen one; a later sheet of the same name is scanned as another.
    for (const ExcelSheetPart& sheet : excelSheetParts(parts)) {
        const bool chosen = !chosenFound && (import.wanted().empty() || import.wanted() == sheet.sheet);
        chosenFound = chosenFound || chosen;
        // A sheet pointed to from the archive's root, or with no part, is skipped. If that sheet
        // is the chosen one, chosenScanned stays false and runImport refuses the sheet.
        if (sheet.fromRoot || sheet.part.empty())
            continue;
        const auto part = parts.part(sheet.part);
        if (!part)
            continue;
        SheetPrescan other;
        // Other sheets scan into a throwaway SheetPrescan, so only an error from them is kept.
        SheetPrescan& into = chosen ? import.prescan() : other;
        if (!prescanXlsxSheet(partText(*part), sheet.sheet, chosen, into))
            into.error = endsEarly(format, sheet.part);
        // The first error from any sheet ends the scan and is copied into the chosen prescan,
        // where runImport looks for it.
        if (!into.error.empty()) {
            import.prescan().error = into.error;
            return chosenScanned;
        }
        chosenScanned = chosenScanned || chosen;
    }
    return chosenScanned;
}

// orcus reads the whole file into `import`; everything it throws, and what
// the import throws through it, ends here.
ImportOutcome runImport(std::string_view bytes, DataFormat format, SpreadsheetImport& import)
{
    // The archive itself is checked before any of its parts is opened.
    if (auto fault = checkSpreadsheetArchive(bytes, format))
        return {Reading::failed, *fault};
    try {
        // Inside the try block, so an exception from SpreadsheetParts is caught below like any
        // other.
        if (auto fault = partCutShort(SpreadsheetParts(bytes), format))
            return {Reading::failed, *fault};
        // openpyxl's workbooks point to their sheets from the archive's root,
        // which orcus 0.17 does not follow; it reads a copy pointing to them
        // from the workbook's folder.
        std::string relinked;
        if (format == DataFormat::xlsx)
            if (const auto relations = relativeWorkbookRelations(SpreadsheetParts(bytes)))
                if (auto archive = withPartReplaced(bytes, relations->name, relations->text)) {
                    relinked = std::move(*archive);
                    // bytes now views relinked, which lives until the end of the try block, so the
                    // prescan and orcus both read the rewritten copy.
                    bytes = relinked;
                }
        const bool prescanned = prescanSheets(bytes, format, import);
        if (!import.prescan().error.empty())
            return {Reading::failed, import.prescan().error};
        // Each filter sends its calls to import, which gives it the chosen sheet's records or the
        // shared ignored sheet.
        if (format == DataFormat::ods) {
            orcus::orcus_ods filter(&import);
            filter.read_stream(bytes);
        } else {
            orcus::orcus_xlsx filter(&import);
            filter.read_stream(bytes);
        }
        // With no chosen sheet this returns as read; sheetFault then reports the missing sheet and
        // lists those present.
        if (!import.found())
            return {};
        // orcus 0.17 follows only relative paths between an Excel file's
        // parts and passes over a sheet it cannot find, without a word.
        if (format == DataFormat::xlsx && !import.chosenPartFound())
            return {Reading::failed, "The sheet " + quoted(import.sheetRead()) +
                                         " cannot be read: the workbook points to its part by a path this reader "
                                         "does not follow (one from the archive's root)."};
        // What orcus read unchecked could have lost values without a word.
        if (!prescanned)
            return {Reading::failed, "The sheet " + quoted(import.sheetRead()) +
                                         " cannot be read: the workbook points to its part in a way this reader cannot "
                                         "follow to check it."};
        import.records().finish();
    } catch (const ReadingStopped& stop) {
        // An empty error comes from the cancel flag. Otherwise the message is finished with the
        // sheet it came from, e.g. The sheet "Data" has a cell above its first row, in column B.
        if (stop.error.empty())
            return {Reading::cancelled, {}};
        const std::string where = stop.inSheetRead ? "The sheet " + quoted(import.sheetRead()) : "Another sheet";
        return {Reading::failed, where + " " + stop.error + "."};
    } catch (const std::exception& error) {
        // Any other exception, orcus's own included, becomes a broken-file message carrying its
        // text.
        return {Reading::failed, brokenFile(format, error.what())};
    } catch (...) {
        return {Reading::failed, brokenFile(format, nullptr)};
    }
    return {};
}

// The sheet asked for is missing, or holds nothing to read.
std::optional<std::string> sheetFault(DataFormat format, const std::string& wanted, SpreadsheetImport& import)
{
    // Checked in order: no sheet at all, no sheet of the wanted name, no header row.
    if (import.sheets().empty())
        return "The " + std::string(formatName(format)) + " file has no sheet.";
    if (!import.found()) {
        std::string names;
        // The sheet names are quoted and joined with commas.
        for (const std::string& name : import.sheets())
            names += (names.empty() ? "" : ", ") + quoted(name);
        return "The file has no sheet " + quoted(wanted) + "; its sheets are " + names + ".";
    }
    // The header row stays unset when no cell of the chosen sheet reached the records.
    if (!import.records().headerRow())
        return "The sheet " + quoted(import.sheetRead()) + " is empty: it has no header row of variable names.";
    return std::nullopt;
}

}  // namespace

// The StringTable outlives counter and import, both of which hold references to it. Each column
// sheetColumns names is described by its counts, and cases are the distinct rows below the header
// holding anything.
DataOutcome<DataCatalogue> spreadsheetCatalogueOfBytes(std::string_view bytes, DataFormat format,
                                                       const std::string& sheet)
{
    StringTable strings;
    CatalogueCounter counter(strings);
    // No cancel flag is passed, so put() never checks one while building the catalogue.
    SpreadsheetImport import(sheet, strings, counter, nullptr);
    const ImportOutcome outcome = runImport(bytes, format, import);
    if (outcome.reading != Reading::read)
        return {std::nullopt, outcome.error};
    if (auto fault = sheetFault(format, sheet, import))
        return {std::nullopt, *fault};

    DataCatalogue catalogue;
    catalogue.format = format;
    catalogue.sheets = import.sheets();
    catalogue.sheet = import.sheetRead();
    const SheetRecords& records = import.records();
    for (const SheetColumn& column :
         sheetColumns(records.header(), *records.headerRow(), counter.columnsWithData(), strings)) {
        DataVariable variable;
        variable.name = column.name;
        variable.label = column.label;
        counter.describe(column.column, variable);
        catalogue.variables.push_back(std::move(variable));
    }
    catalogue.cases = counter.cases();
    return {std::move(catalogue), {}};
}

std::optional<std::string> spreadsheetCasesOfBytes(std::string_view bytes, DataFormat format,
                                                   const DataReadOptions& options,
                                                   const std::function<bool(std::span<const DataValue>)>& take)
{
    StringTable strings;
    // The collector keeps a reference to options.variables, which outlives it here.
    CaseCollector collector(options.variables, strings);
    SpreadsheetImport import(options.sheet, strings, collector, options.cancelled);
    const ImportOutcome outcome = runImport(bytes, format, import);
    // A cancel returns no error, just as a finished read does.
    if (outcome.reading == Reading::cancelled)
        return std::nullopt;
    if (outcome.reading == Reading::failed)
        return outcome.error;
    if (auto fault = sheetFault(format, options.sheet, import))
        return fault;

    const SheetRecords& records = import.records();
    const std::vector<SheetColumn> columns =
        sheetColumns(records.header(), *records.headerRow(), collector.columnsWithData(), strings);
    std::vector<ss::col_t> chosen;
    // Names are resolved in the order asked, so take receives values in that order. The first name
    // missing from the header ends the read, reporting the header row 1-based.
    for (const std::string& name : options.variables) {
        const auto found = std::find_if(columns.begin(), columns.end(),
                                        [&name](const SheetColumn& column) { return column.name == name; });
        if (found == columns.end())
            return "The sheet " + quoted(import.sheetRead()) + " has no variable " + quoted(name) +
                   " in its header row (row " + std::to_string(std::int64_t{*records.headerRow()} + 1) + ").";
        chosen.push_back(found->column);
    }
    // Its result is not used, so a cancel while handing on also returns no error.
    collector.handOn(chosen, options, take);
    return std::nullopt;
}

DataOutcome<DataCatalogue> spreadsheetCatalogue(const std::string& path, DataFormat format, const std::string& sheet)
{
    // A failed read returns its message before any parsing begins.
    const FileBytes file = readFile(path);
    if (!file.error.empty())
        return {std::nullopt, file.error};
    return spreadsheetCatalogueOfBytes(file.bytes, format, sheet);
}

std::optional<std::string> spreadsheetCases(const std::string& path, DataFormat format, const DataReadOptions& options,
                                            const std::function<bool(std::span<const DataValue>)>& take)
{
    const FileBytes file = readFile(path);
    if (!file.error.empty())
        return file.error;
    return spreadsheetCasesOfBytes(file.bytes, format, options, take);
}
