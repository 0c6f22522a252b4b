#include "stats/reader/table_reader.h"

#include "stats/reader/delimited_text.h"

#include <algorithm>

namespace {

bool isBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

bool isCommentLine(std::string_view line)
{
    const auto first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == '#';
}

std::string countRange(std::int64_t largest)
{
    return "a count of 0 to " + std::to_string(largest);
}

// Leading zeros take no room: "0007" is 7.
std::optional<std::int32_t> countOf(std::string_view field, std::int64_t largest)
{
    if (field.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const char ch : field) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        value = value * 10 + (ch - '0');
        if (value > largest)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

// Digits in groups joined by commas or points, "1,500", "3,5", "1.000.000":
// a count written with thousands separators or a decimal.
bool isGroupedNumber(std::string_view field)
{
    bool digitBefore = false;
    bool joined = false;
    for (const char ch : field) {
        if (ch >= '0' && ch <= '9') {
            digitBefore = true;
        } else if ((ch == ',' || ch == '.') && digitBefore) {
            digitBefore = false;
            joined = true;
        } else {
            return false;
        }
    }
    return joined && digitBefore;
}

bool isLabel(const std::string& field)
{
    return !field.empty() && !isNumberText(field) && !isGroupedNumber(field) && isLabelText(field);
}

// One row of the text: its fields, unquoted, and the line it starts on (a
// quoted field may go on over more lines).
struct Record {
    std::size_t line = 0;
    std::vector<std::string> fields;
};

class Reader {
public:
    explicit Reader(const TableReadOptions& options) : options_(options) {}
    TableRead read(std::string_view text);

private:
    // The rows of the text up to the limits, or the first error in them.
    std::optional<std::string> readRecords();
    // Reads the record at pos_; false when it is cut short by the byte limit.
    bool readRecord(Record& record, std::optional<std::string>& error);
    std::optional<std::string> readRows();
    std::optional<std::string> readRow(const Record& record, std::size_t place, std::size_t length);
    std::optional<std::string> readHeader(const Record& header, std::size_t widest);
    std::optional<std::string> checkEnd() const;
    bool fromFile() const { return options_.kind == TableTextKind::tableFile; }
    // "Line 4" in a file, "Row 2" in a block.
    std::string linePlace(std::size_t lineNumber) const;
    // "Line 4, cell 3" in a file, "Row 2, column 3" in a block.
    std::string cellPlace(std::size_t lineNumber, std::size_t cell) const;
    // "a table has at most 10 rows." in a file, "there is room for 1 row." in a
    // block; `unit` is singular.
    std::string limitPhrase(const char* most, std::size_t limit, const char* unit) const;
    // Where a record's errors point: its line in a file, its row in a block.
    std::size_t placeOf(std::size_t recordIndex) const
    {
        return fromFile() ? records_[recordIndex].line : recordIndex + 1;
    }

    const TableReadOptions& options_;
    std::string_view text_;
    // Decided by the first line read of more than one field, as a
    // spreadsheet decides it.
    std::optional<FieldSyntax> syntax_;
    bool syntaxDecided_ = false;
    bool cut_ = false;  // the text goes on past the byte limit
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    std::vector<Record> records_;
    bool header_ = false;
    bool labelColumn_ = false;
    CountRows rows_;
    TableLabels labels_;
    std::size_t lastRowPlace_ = 0;
};

std::string Reader::linePlace(std::size_t lineNumber) const
{
    return (fromFile() ? "Line " : "Row ") + std::to_string(lineNumber);
}

std::string Reader::cellPlace(std::size_t lineNumber, std::size_t cell) const
{
    return linePlace(lineNumber) + (fromFile() ? ", cell " : ", column ") + std::to_string(cell);
}

std::string Reader::limitPhrase(const char* most, std::size_t limit, const char* unit) const
{
    return (fromFile() ? std::string("a table has ") + most + " " : std::string("there is room for "))
        + std::to_string(limit) + " " + unit + (limit == 1 ? "." : "s.");
}

TableRead Reader::read(std::string_view text)
{
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    // Only whole lines within the limit are read, so that a line cut short
    // by the limit gives no error of its own.
    cut_ = text.size() > options_.maxBytes;
    text_ = cut_ ? text.substr(0, options_.maxBytes) : text;
    auto error = readRecords();
    if (!error)
        error = readRows();
    if (!error && cut_) {
        error = linePlace(fromFile() ? line_ : records_.size() + 1) + (fromFile() ? ": the input" : ": the text")
            + " goes on past " + std::to_string(options_.maxBytes) + " bytes, more than a table can need.";
    }
    if (!error)
        error = checkEnd();
    if (error)
        return {{}, {}, std::move(error)};
    return {std::move(rows_), std::move(labels_), std::nullopt};
}

std::optional<std::string> Reader::readRecords()
{
    // A header, the most rows and one too many: enough for every error.
    const std::size_t most = options_.maxRows + 2;
    while (pos_ < text_.size() && records_.size() < most) {
        const auto end = text_.find('\n', pos_);
        if (end == std::string_view::npos && cut_)
            return std::nullopt;
        const std::string_view line = text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
        if (fromFile() && (isBlankLine(line) || isCommentLine(line))) {
            pos_ = end == std::string_view::npos ? text_.size() : end + 1;
            ++line_;
            continue;
        }
        // A line of one field tells nothing; the first line of more decides.
        if (!syntaxDecided_)
            syntax_ = tableSyntaxOf(text_.substr(pos_));
        Record record;
        std::optional<std::string> error;
        if (!readRecord(record, error)) {
            line_ = record.line;  // the error names the line that is cut
            return std::nullopt;
        }
        if (error)
            return error;
        syntaxDecided_ = syntaxDecided_ || record.fields.size() > 1;
        records_.push_back(std::move(record));
    }
    return std::nullopt;
}

bool Reader::readRecord(Record& record, std::optional<std::string>& error)
{
    record.line = line_;
    const std::size_t place = fromFile() ? line_ : records_.size() + 1;
    // A label column, the most columns and one too many.
    const std::size_t most = options_.maxColumns + 2;
    const SplitRecord split = splitRecord(text_, pos_, syntax_.value_or(kTableSyntax), most, record.fields);
    switch (split.end) {
    case SplitEnd::quoteOpen:
        if (cut_)
            return false;
        error = linePlace(fromFile() ? line_ + split.faultLineEnds : place) + (fromFile() ? ", cell " : ", column ")
            + std::to_string(split.faultField) + ": the quote opened here is never closed.";
        return true;
    case SplitEnd::afterQuote:
        error = cellPlace(place, split.faultField) + ": " + quotedForMessage(split.faultText)
            + " follows the closing quote; a quote inside a quoted field is written as two.";
        return true;
    case SplitEnd::textEnd:
        if (cut_)
            return false;
        break;
    case SplitEnd::lineEnd:
        break;
    }
    pos_ = split.next;
    line_ += split.quotedLineEnds + 1;
    return true;
}

std::optional<std::string> Reader::readRows()
{
    if (records_.empty())
        return std::nullopt;
    const auto& first = records_.front().fields;
    // A first line that mixes counts and labels is a row with a fault in
    // it, not a header: the error then names the field.
    header_ = std::any_of(first.begin() + 1, first.end(), isLabel)
        && std::none_of(first.begin(), first.end(), [](const std::string& field) { return isNumberText(field); });
    const std::size_t firstRow = header_ ? 1 : 0;
    labelColumn_ = std::any_of(records_.begin() + static_cast<std::ptrdiff_t>(firstRow), records_.end(),
                               [](const Record& record) { return isLabel(record.fields.front()); });
    std::size_t widest = 0;
    for (std::size_t k = firstRow; k < records_.size(); ++k) {
        if (rows_.size() == options_.maxRows)
            return linePlace(placeOf(k)) + " is one row too many: " + limitPhrase("at most", options_.maxRows, "row");
        const bool firstRowSetsLength = fromFile() && !rows_.empty();
        const std::size_t length = firstRowSetsLength ? records_[firstRow].fields.size()
                                                      : options_.maxColumns + (labelColumn_ ? 1 : 0);
        if (auto error = readRow(records_[k], placeOf(k), length))
            return error;
        widest = std::max(widest, records_[k].fields.size());
    }
    if (header_ && !rows_.empty())
        return readHeader(records_.front(), widest);
    return std::nullopt;
}

// `length`: the most fields the row may have, the label among them, and in
// a file the fields it must have.
std::optional<std::string> Reader::readRow(const Record& record, std::size_t place, std::size_t length)
{
    const bool firstRowSetsLength = fromFile() && !rows_.empty();
    const std::string sameLength = "the first row has " + std::to_string(length) + " cells.";
    const std::size_t skip = labelColumn_ ? 1 : 0;
    if (labelColumn_) {
        if (!isLabelText(record.fields.front()))
            return cellPlace(place, 1) + ": " + quotedForMessage(record.fields.front()) + " is neither a count nor a label.";
        labels_.rows.push_back(record.fields.front());
    }
    std::vector<CellCount> row;
    for (std::size_t c = 1 + skip; c <= record.fields.size(); ++c) {
        if (c > length) {
            return cellPlace(place, c) + " is one too many: "
                + (firstRowSetsLength ? sameLength : limitPhrase("at most", length - skip, "column"));
        }
        const std::string& field = record.fields[c - 1];
        if (field.empty() && !fromFile()) {
            row.emplace_back();
            continue;
        }
        if (field.empty())
            return cellPlace(place, c) + " is empty: every cell needs " + countRange(options_.largestCount) + ".";
        const auto count = countOf(field, options_.largestCount);
        if (!count && isGroupedNumber(field)) {
            return cellPlace(place, c) + ": " + quotedForMessage(field)
                + " is not a count: counts are written without thousands separators or decimals.";
        }
        if (!count)
            return cellPlace(place, c) + ": " + quotedForMessage(field) + " is not " + countRange(options_.largestCount) + ".";
        row.emplace_back(count);
    }
    // A label alone in a block: a row of one empty cell, as an empty line.
    if (row.empty() && !fromFile())
        row.emplace_back();
    if (firstRowSetsLength && row.size() + skip < length)
        return cellPlace(place, row.size() + skip + 1) + " is missing: " + sameLength;
    if (row.size() < options_.minColumns) {
        return cellPlace(place, row.size() + skip + 1) + " is missing: "
            + limitPhrase("at least", options_.minColumns, "column");
    }
    rows_.push_back(std::move(row));
    lastRowPlace_ = place;
    return std::nullopt;
}

// The header names the columns of the rows below, with the label column's
// own name first or without it. `widest`: the most fields of a row below.
std::optional<std::string> Reader::readHeader(const Record& header, std::size_t widest)
{
    const auto& fields = header.fields;
    const std::size_t place = placeOf(0);
    const bool cornerLeftOut = labelColumn_ && fields.size() + 1 == widest;
    const std::size_t skip = labelColumn_ && !cornerLeftOut ? 1 : 0;
    const std::size_t counts = widest - (labelColumn_ ? 1 : 0);
    if (fromFile() && fields.size() - skip != counts) {
        return linePlace(place) + " holds " + std::to_string(fields.size() - skip) + " column labels for "
            + std::to_string(counts) + (counts == 1 ? " column" : " columns") + " of counts.";
    }
    for (std::size_t c = 1 + skip; c <= fields.size(); ++c) {
        if (c - skip > options_.maxColumns)
            return cellPlace(place, c) + " is one too many: " + limitPhrase("at most", options_.maxColumns, "column");
        if (!isLabelText(fields[c - 1]))
            return cellPlace(place, c) + ": " + quotedForMessage(fields[c - 1]) + " is neither a count nor a label.";
        labels_.columns.push_back(fields[c - 1]);
    }
    return std::nullopt;
}

std::optional<std::string> Reader::checkEnd() const
{
    const bool noCounts = rows_.empty()
        || (labelColumn_ && std::none_of(rows_.begin(), rows_.end(), [](const std::vector<CellCount>& row) {
               return std::any_of(row.begin(), row.end(), [](const CellCount& cell) { return cell.has_value(); });
           }));
    if (noCounts)
        return std::string(fromFile() ? "The input holds no counts." : "The text holds no counts.");
    if (rows_.size() < options_.minRows) {
        const std::string rowsRead = rows_.size() == 1
            ? linePlace(lastRowPlace_) + " holds the only row"
            : "There are only " + std::to_string(rows_.size()) + " rows";
        return rowsRead + ": " + limitPhrase("at least", options_.minRows, "row");
    }
    return std::nullopt;
}

} // namespace

TableReadOptions tableFileOptions()
{
    TableReadOptions options;
    options.maxRows = kLargestTableRows;
    options.maxColumns = kLargestTableColumns;
    options.largestCount = kLargestTableCount;
    return options;
}

TableReadOptions pastedBlockOptions(std::size_t rowsRoom, std::size_t columnsRoom)
{
    TableReadOptions options;
    options.kind = TableTextKind::pastedBlock;
    options.minRows = 1;
    options.minColumns = 1;
    options.maxRows = rowsRoom;
    options.maxColumns = columnsRoom;
    return options;
}

namespace {

// A pasted block without the blank lines before and after it: a
// spreadsheet's copy ends with one, and neither is part of the table. A
// line of tabs is a row of empty cells, which empties them, and stays.
std::string_view withoutBlankLinesAround(std::string_view text)
{
    constexpr std::string_view kBlank = " \r";
    for (auto end = text.find('\n');
         end != std::string_view::npos && text.substr(0, end).find_first_not_of(kBlank) == std::string_view::npos;
         end = text.find('\n'))
        text.remove_prefix(end + 1);
    const auto last = text.find_last_not_of(" \r\n");
    if (last == std::string_view::npos)
        return text.substr(0, 0);
    const auto lineEnd = text.find('\n', last);
    return text.substr(0, lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
}

} // namespace

TableRead readTable(std::string_view text, const TableReadOptions& options)
{
    if (looksLikeUtf16(text))
        return {{}, {}, std::string(kUtf16Sentence)};
    std::string lines;
    if (endsLinesWithCarriageReturns(text)) {
        lines.assign(text);
        std::replace(lines.begin(), lines.end(), '\r', '\n');
        text = lines;
    }
    if (options.kind == TableTextKind::pastedBlock)
        text = withoutBlankLinesAround(text);
    return Reader(options).read(text);
}

FrequencyTable frequencyTableOfRows(const CountRows& rows)
{
    std::size_t widest = 0;
    for (const auto& row : rows)
        widest = std::max(widest, row.size());
    FrequencyTable table(static_cast<std::int64_t>(std::min<std::size_t>(rows.size(), kLargestTableRows)),
                         static_cast<std::int64_t>(std::min<std::size_t>(widest, kLargestTableColumns)));
    table.nr = table.rowsRoom();
    for (std::int64_t r = 1; r <= table.nr; ++r) {
        const auto& row = rows[static_cast<std::size_t>(r - 1)];
        const auto columns = static_cast<std::int64_t>(std::min<std::size_t>(row.size(), kLargestTableColumns));
        table.nc = std::max(table.nc, columns);
        for (std::int64_t c = 1; c <= columns; ++c) {
            const std::int64_t count = row[static_cast<std::size_t>(c - 1)].value_or(0);
            table.data[r][c] = count;
            table.row[r] += count;
            table.col[c] += count;
        }
    }
    return table;
}
