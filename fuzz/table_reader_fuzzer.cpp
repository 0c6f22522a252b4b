// libFuzzer target over the table reader: arbitrary bytes, read as a table
// file or as a pasted block, and each table a file gives through the full
// analysis and its report texts; any broken invariant aborts.
//
// Input split: byte 0 chooses the kind (bit 0: a pasted block) and, for a
// block, the room for it (rows 1 + bits 1-4 mod 10); byte 1 the columns'
// room (1 + byte mod 10), and with its top bit a byte limit of 16 to 143
// instead of the default; byte 2 how Fisher's test stands in the reports.
// The rest is the text.

#include "fuzz/analysis_invariants.h"
#include "fuzz/fuzz_check.h"
#include "stats/reader/table_reader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kHeaderBytes = 3;

TableReadOptions optionsFrom(const std::uint8_t* header)
{
    TableReadOptions options = (header[0] & 1) != 0
        ? pastedBlockOptions(1 + (header[0] >> 1) % kGridRows, 1 + header[1] % kGridColumns)
        : tableFileOptions();
    if ((header[1] & 0x80) != 0)
        options.maxBytes = 16 + (header[1] & 0x7F);
    return options;
}

FisherOutcome fisherFrom(std::uint8_t byte)
{
    const double share = byte / 255.0;
    switch (byte % 4) {
    case 0:
        return FisherNotComputed{};
    case 1:
        return FisherInProgress{share};
    case 2:
        return FisherResult{share, FisherMethod::exact, 0.0, 0.0, 0};
    default:
        return FisherResult{share, FisherMethod::monteCarlo, share / 2, (1 + share) / 2, 1'000'000};
    }
}

bool hasNoControlBytes(std::string_view text)
{
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

// The number after `word` in `text`, or 0.
std::size_t numberAfter(std::string_view text, std::string_view word)
{
    const auto at = text.find(word);
    std::size_t number = 0;
    for (std::size_t i = at == std::string_view::npos ? text.size() : at + word.size();
         i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        number = number * 10 + static_cast<std::size_t>(text[i] - '0');
    return number;
}

void checkError(const TableRead& read, const TableReadOptions& options, std::string_view text)
{
    check(read.rows.empty(), "an error leaves no rows");
    const std::string& error = *read.error;
    check(!error.empty() && error.back() == '.', "an error is a sentence");
    check(hasNoControlBytes(error), "an error is one line without control characters");
    if (error.starts_with("The "))
        return;
    const bool file = options.kind == TableTextKind::tableFile;
    check(error.starts_with(file ? "Line " : "Row "), "an error names its line or row, or speaks of the whole input");
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    const std::size_t line = numberAfter(error, file ? "Line " : "Row ");
    check(line >= 1 && line <= lines + 1, "the line named is a line of the text, or the one after it");
    if (const std::size_t cell = numberAfter(error, file ? ", cell " : ", column "); cell != 0)
        check(cell <= options.maxColumns + 1, "the cell named lies within one of the limit");
}

// Rows written back as a block or file the reader must read the same:
// cells by tabs, a tab more after a row that ends in an empty cell.
std::string written(const CountRows& rows)
{
    std::string text;
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += '\t';
            if (row[c])
                text += std::to_string(*row[c]);
        }
        if (row.size() > 1 && !row.back())
            text += '\t';
        text += '\n';
    }
    return text;
}

void checkRows(const TableRead& read, const TableReadOptions& options)
{
    const CountRows& rows = read.rows;
    check(rows.size() >= options.minRows && rows.size() <= options.maxRows, "the rows are within the limits");
    for (const auto& row : rows) {
        check(row.size() >= options.minColumns && row.size() <= options.maxColumns, "a row is within the limits");
        if (options.kind == TableTextKind::tableFile)
            check(row.size() == rows.front().size(), "the rows of a file are equally long");
        for (const CellCount& cell : row) {
            check(cell.has_value() || options.kind == TableTextKind::pastedBlock, "only a block has empty cells");
            check(!cell || (*cell >= 0 && *cell <= kLargestCount), "a count lies within 0 to the largest count");
        }
    }
    TableReadOptions again = options;
    again.maxBytes = std::size_t{1} << 20;
    const TableRead reread = readTable(written(rows), again);
    check(!reread.error && reread.rows == rows, "rows written back read the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kHeaderBytes)
        return 0;
    const TableReadOptions options = optionsFrom(data);
    const std::string_view text(reinterpret_cast<const char*>(data + kHeaderBytes), size - kHeaderBytes);
    const TableRead read = readTable(text, options);
    if (read.error) {
        checkError(read, options, text);
        return 0;
    }
    checkRows(read, options);
    if (options.kind != TableTextKind::tableFile)
        return 0;

    const FrequencyTable table = frequencyTableOfRows(read.rows);
    const Analysis analysis = analyseTable(table);
    checkAnalysis(table, analysis);
    checkReports(analysis, fisherFrom(data[2]));
    return 0;
}
