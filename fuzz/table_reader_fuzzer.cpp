// libFuzzer target over the table reader: arbitrary bytes, read as a table
// file or as a pasted block, and each table a file gives through the full
// analysis and its report texts, the readable one read back; any broken
// invariant aborts.
//
// Input split: byte 0 chooses the kind (bit 0: a pasted block) and, for a
// block, the room for it (rows 1 + bits 1-4 mod 10); byte 1 the columns'
// room (1 + byte mod 10), and with its top bit a byte limit of 16 to 143
// instead of the default; byte 2 how Fisher's test stands in the reports.
// The rest is the text.
//
// The same text is also counted as records, once with a table file's limits
// and once with options from the same bytes (the header's handling from
// byte 0's top bits, the order from byte 1's, limits of 2 to 10, columns
// named "a" and "b" with byte 2's bit 2), whole and in pieces of 1 to 16
// bytes (byte 2's top bits), which must give the same.

#include "fuzz/analysis_invariants.h"
#include "fuzz/fuzz_check.h"
#include "stats/analysis/report_json.h"
#include "stats/analysis/report_text.h"
#include "stats/analysis/report_tsv.h"
#include "stats/reader/records_reader.h"
#include "stats/reader/table_reader.h"

#include <algorithm>
#include <cstdint>
#include <set>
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
    // A text without LF ends its lines with CR alone.
    const char lineEnd = text.find('\n') == std::string_view::npos ? '\r' : '\n';
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), lineEnd)) + 1;
    const std::size_t line = numberAfter(error, file ? "Line " : "Row ");
    check(line >= 1 && line <= lines + 1, "the line named is a line of the text, or the one after it");
    // A label column may come before the columns of counts; a quote left
    // open or text after a closing one is named where it stands.
    const bool quoteFault = error.find(" quote") != std::string::npos;
    if (const std::size_t cell = numberAfter(error, file ? ", cell " : ", column "); cell != 0 && !quoteFault)
        check(cell <= options.maxColumns + 2, "the cell named lies within one of the limit and a label column");
}

std::string quotedField(const std::string& label)
{
    std::string text = "\"";
    for (const char ch : label)
        text.append(ch == '"' ? 2 : 1, ch);
    return text + "\"";
}

// Rows and labels written back as a block or file the reader must read the
// same: cells by tabs, a tab more after a row that ends in an empty cell,
// every label quoted, the header with an empty first field over row labels.
std::string written(const CountRows& rows, const TableLabels& labels)
{
    std::string text;
    if (!labels.columns.empty()) {
        text += labels.rows.empty() ? "" : "\"\"\t";
        for (std::size_t c = 0; c < labels.columns.size(); ++c)
            text += (c > 0 ? "\t" : "") + quotedField(labels.columns[c]);
        text += '\n';
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        if (!labels.rows.empty())
            text += quotedField(labels.rows[r]) + '\t';
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += '\t';
            if (row[c])
                text += std::to_string(*row[c]);
        }
        if (row.size() > 1 && !row.back())
            text += '\t';
        // A lone empty cell quoted: a blank line before or after a block is no row.
        if (row.size() == 1 && !row.back() && labels.rows.empty())
            text += "\"\"";
        text += '\n';
    }
    return text;
}

bool isUtf8(std::string_view text)
{
    std::size_t following = 0;  // continuation bytes still due
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (following > 0) {
            if ((byte & 0xC0) != 0x80)
                return false;
            --following;
        } else if (byte >= 0xC2 && byte <= 0xF4) {
            following = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
        } else if (byte >= 0x80) {
            return false;
        }
    }
    return following == 0;
}

void checkRows(const TableRead& read, const TableReadOptions& options)
{
    const CountRows& rows = read.rows;
    const TableLabels& labels = read.labels;
    const bool file = options.kind == TableTextKind::tableFile;
    check(rows.size() >= options.minRows && rows.size() <= options.maxRows, "the rows are within the limits");
    for (const auto& row : rows) {
        check(row.size() >= options.minColumns && row.size() <= options.maxColumns, "a row is within the limits");
        check(row.size() == rows.front().size(), "the rows of a table are equally long");
        for (const CellCount& cell : row) {
            check(cell.has_value() || !file, "only a block has empty cells");
            check(!cell || (*cell >= 0 && *cell <= options.largestCount), "a count lies within 0 to the largest count");
        }
    }
    check(labels.rows.empty() || labels.rows.size() == rows.size(), "row labels label every row");
    check(labels.columns.size() <= options.maxColumns, "column labels are within the limit");
    check(labels.columns.empty() || labels.columns.size() == rows.front().size(),
          "the column labels label every column");
    for (const auto* list : {&labels.rows, &labels.columns})
        for (const std::string& label : *list)
            check(isUtf8(label), "a label is UTF-8 text");

    TableReadOptions again = options;
    again.maxBytes = std::size_t{1} << 20;
    const TableRead reread = readTable(written(rows, labels), again);
    check(!reread.error && reread.rows == rows, "rows written back read the same");
    check(reread.labels == labels, "labels written back read the same");
}

// The reports with the table's labels: the tsv report stays one
// name<TAB>value line a figure, the labels on one line each and first, and
// the text report's grids keep their place.
void checkLabelledReports(const Analysis& analysis, const FisherOutcome& fisher, const TableLabels& labels)
{
    if (labels.empty())
        return;
    const std::string tsv = reportTsv(analysis, fisher, labels);
    const std::size_t leading = labels.rows.size() + labels.columns.size() + (labels.casesLeftOut ? 1 : 0)
        + (labels.casesLeftOutForWeight ? 1 : 0) + (labels.weightedTotal ? 1 : 0);
    std::size_t lines = 0;
    for (std::size_t start = 0; start < tsv.size(); ++lines) {
        const std::size_t end = tsv.find('\n', start);
        check(end != std::string::npos, "a tsv report ends its last line");
        const std::string_view line = std::string_view(tsv).substr(start, end - start);
        check(std::count(line.begin(), line.end(), '\t') == 1, "a tsv line with labels is name<TAB>value");
        const bool label = line.starts_with("row_label_") || line.starts_with("column_label_")
            || line.starts_with("cases_left_out\t") || line.starts_with("cases_left_out_for_weight\t")
            || line.starts_with("weighted_total\t");
        check(label == (lines < leading), "the labels come first in the tsv report");
        start = end + 1;
    }
    check(tsv.empty() || lines > leading, "figures follow the labels");
    check(!reportJson(analysis, fisher, labels).empty(), "a json report is written");
    const std::string text = reportText(analysis, fisher, {}, labels);
    check(text.find("Observed counts\n") != std::string::npos || analysis.undefined.cause == UndefinedCause::badShape,
          "the text report with labels shows the counts");
}

// Lines that hold a case or a header, for a text without quotes: those with
// more than blanks, after a byte order mark.
std::size_t linesOfRecords(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // A first line end of CR alone makes every CR a line end.
    std::string converted;
    const std::size_t first = text.find_first_of("\r\n");
    if (first != std::string_view::npos && text[first] == '\r'
        && (first + 1 == text.size() || text[first + 1] != '\n')) {
        converted.assign(text);
        std::replace(converted.begin(), converted.end(), '\r', '\n');
        text = converted;
    }
    std::size_t lines = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.find_first_not_of(' ') != std::string_view::npos)
            ++lines;
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

RecordsOptions recordsOptionsFrom(const std::uint8_t* header)
{
    RecordsOptions options = recordsOptions();
    constexpr HeaderLine kHeaders[] = {HeaderLine::recognised, HeaderLine::present, HeaderLine::absent};
    constexpr CategoryOrder kOrders[] = {CategoryOrder::firstSeen, CategoryOrder::sorted, CategoryOrder::numeric};
    options.header = kHeaders[(header[0] >> 5) % 3];
    options.order = kOrders[(header[1] >> 4) % 3];
    options.maxRows = 2 + (header[0] >> 1) % 9;
    options.maxColumns = 2 + header[1] % 9;
    if ((header[2] & 4) != 0)
        options.columnNames = std::array<std::string, 2>{"a", "b"};
    if ((header[2] & 8) != 0)
        options.weightName = "w";
    return options;
}

// Counted records: the same whole and in pieces; an error leaves no rows;
// a table within the limits, its labels unique and filled in, every
// category with a case, and, for a text without quotes and weights, every
// line a case counted or left out but for a header; weighted, the cells
// rounded up by at most a half each; the readable report read back with what
// it says of the cases left out and the weights, where its grid reads back.
void checkRecords(std::string_view text, const RecordsOptions& options, std::size_t pieceSize,
                  const FisherOutcome& fisher)
{
    const RecordsRead read = readRecords(text, options);
    RecordsReader reader(options);
    for (std::size_t at = 0; at < text.size(); at += pieceSize)
        reader.read(text.substr(at, pieceSize));
    const RecordsRead inPieces = reader.finish();
    check(inPieces.error == read.error && inPieces.rows == read.rows && inPieces.labels == read.labels,
          "records read in pieces read as the whole text");
    if (read.error) {
        check(read.rows.empty(), "an error leaves no rows");
        check(!read.error->empty() && read.error->back() == '.' && hasNoControlBytes(*read.error),
              "an error is one line, a sentence");
        return;
    }
    const auto& labels = read.labels;
    check(read.rows.size() == labels.rows.size() && labels.rows.size() >= options.minRows
              && labels.rows.size() <= options.maxRows,
          "a row a row category, within the limits");
    check(labels.columns.size() >= options.minColumns && labels.columns.size() <= options.maxColumns,
          "the column categories within the limits");
    for (const auto* list : {&labels.rows, &labels.columns}) {
        check(std::set<std::string>(list->begin(), list->end()).size() == list->size(), "categories are unique");
        for (const std::string& label : *list)
            check(label.find_first_not_of(' ') != std::string::npos && isUtf8(label), "a category is filled in, UTF-8");
    }
    std::int64_t cases = 0;
    std::vector<std::int64_t> columnTotals(labels.columns.size());
    for (const auto& row : read.rows) {
        check(row.size() == labels.columns.size(), "a row has a count for every column category");
        std::int64_t rowTotal = 0;
        for (std::size_t c = 0; c < row.size(); ++c) {
            check(row[c].has_value() && *row[c] >= 0, "every cell a count");
            rowTotal += *row[c];
            columnTotals[c] += *row[c];
        }
        check(rowTotal > 0, "a row category has a case");
        cases += rowTotal;
    }
    check(std::all_of(columnTotals.begin(), columnTotals.end(), [](std::int64_t total) { return total > 0; }),
          "a column category has a case");
    check(labels.casesLeftOut.has_value() && *labels.casesLeftOut >= 0, "the cases left out are counted");
    check(labels.casesLeftOutForWeight.has_value() == options.weightName.has_value()
              && labels.casesLeftOutForWeight.value_or(0) >= 0
              && labels.casesLeftOutForWeight.value_or(0) <= *labels.casesLeftOut,
          "the cases left out for their weight are among those left out");
    if (labels.weightedTotal) {
        const double cells = static_cast<double>(labels.rows.size() * labels.columns.size());
        // Cells rounded to 0 and left out with their category only lower N.
        check(options.weightName && static_cast<double>(cases) <= *labels.weightedTotal + cells / 2 + 1e-6,
              "each cell is its weights' sum rounded");
    }
    if (text.find('"') == std::string_view::npos && !options.weightName) {
        const auto lines = static_cast<std::int64_t>(linesOfRecords(text));
        const std::int64_t read = cases + *labels.casesLeftOut;
        const bool header = options.header == HeaderLine::present || options.columnNames;
        check(read == lines - (header ? 1 : 0)
                  || (options.header == HeaderLine::recognised && !header && read == lines - 1),
              "every line is a case counted or left out, but for a header");
    }
    const FrequencyTable table = frequencyTableOfRows(read.rows);
    const Analysis analysis = analyseTable(table);
    checkAnalysis(table, analysis);
    checkLabelledReports(analysis, fisher, labels);
    if (analysis.undefined.cause != UndefinedCause::badShape) {
        // Categories may be such that the grid does not read back (cut short
        // alike, or spelling a heading); what is said before it does.
        const TableRead again = readTable(reportText(analysis, fisher, {}, labels), tableFileOptions());
        check(
            again.error || again.rows != read.rows
                || (again.labels.casesLeftOut == labels.casesLeftOut
                    && again.labels.casesLeftOutForWeight == labels.casesLeftOutForWeight
                    && again.labels.weightedTotal.has_value() == labels.weightedTotal.has_value()
                    && (!labels.weightedTotal
                        || weightedTotalText(*again.labels.weightedTotal) == weightedTotalText(*labels.weightedTotal))),
            "a readable report of records reads back with its cases left out and weighted total");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kHeaderBytes)
        return 0;
    const TableReadOptions options = optionsFrom(data);
    const std::string_view text(reinterpret_cast<const char*>(data + kHeaderBytes), size - kHeaderBytes);
    checkRecords(text, recordsOptions(), text.size() + 1, fisherFrom(data[2]));
    checkRecords(text, recordsOptionsFrom(data), 1 + (data[2] >> 4), fisherFrom(data[2]));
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
    checkLabelledReports(analysis, fisherFrom(data[2]), read.labels);
    if (analysis.undefined.cause != UndefinedCause::badShape) {
        const TableRead again = readTable(reportText(analysis, fisherFrom(data[2]), {}, read.labels),
                                          tableFileOptions());
        check(!again.error && again.rows == read.rows, "a readable report reads back as its counts");
    }
    return 0;
}
