#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The parts of a spreadsheet's zip archive that are read before orcus reads
// the file, unpacked by orcus's own zip reader, and the part of an Excel
// file that holds a sheet's cells, found by the workbook's relationships as
// orcus finds it. The archive is checked first (spreadsheet_archive.h).

class SpreadsheetParts {
public:
    explicit SpreadsheetParts(std::string_view archive) : archive_(archive) {}
    // The part's bytes, as orcus hands them to its XML parser; nothing where
    // the archive has no such part. Throws what orcus throws.
    std::optional<std::vector<unsigned char>> part(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::string_view archive_;
};

struct ExcelSheetPart {
    std::string sheet;  // its name in the workbook
    std::string part;   // its path in the archive; empty where it has none
    // The workbook points to it from the archive's root ("/xl/..."), which
    // orcus 0.17 does not follow.
    bool fromRoot = false;
};

// The workbook's sheets in order, each with the part that holds its cells;
// none where the workbook cannot be found, as orcus would not find it either.
std::vector<ExcelSheetPart> excelSheetParts(const SpreadsheetParts& parts);

// A part's new text.
struct RewrittenPart {
    std::string name;
    std::string text;
};

// The workbook's relationships with each path from the archive's root into
// the workbook's folder ("/xl/worksheets/sheet1.xml", as openpyxl writes
// them) made relative to it ("worksheets/sheet1.xml"), which orcus follows;
// nothing where there is none.
std::optional<RewrittenPart> relativeWorkbookRelations(const SpreadsheetParts& parts);

// Whether an XML text ends inside its markup: in a tag, a quoted value, a
// comment or a CDATA section. orcus's XML parser, reaching the end of a text
// inside a quoted value, steps past the end and reads on through memory.
bool endsInsideMarkup(std::string_view xml);

// The XML text of a part. orcus's zip reader ends each part with a zero
// byte beyond its size, and its XML parser reads one past the end of a
// truncated text: the text stops before the zero, so that it is read there.
inline std::string_view partText(const std::vector<unsigned char>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.empty() ? 0 : bytes.size() - 1};
}
