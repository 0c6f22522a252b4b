#include "stats/reader/table_reader.h"

#include "stats/reader/delimited_text.h"
#include "stats/reader/tabulon_copies.h"

#include <algorithm>

namespace {

bool isBlankLine(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

bool isCommentLine(std::string_view line)
{
    const auto first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == '#';
}

std::string countRange(std::int64_t largest) { return "a count of 0 to " + std::to_string(largest); }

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

// One row of the text: its fields, unquoted, how many it has (those beyond
// the most kept among them too), and the line it starts on (a quoted field
// may go on over more lines).
struct Record {
    std::size_t line = 0;
    std::size_t fieldCount = 0;
    std::vector<std::string> fields;
    std::uint64_t quotedFields = 0;  // bit c: field c (from 0) was quoted
    std::size_t bareCarriageReturnField = 0;

    bool quoted(std::size_t c) const { return c < 64 && ((quotedFields >> c) & 1) != 0; }
};

// A field written as a number, which is a count, or one mistyped.
bool isNumberLike(std::string_view field) { return isNumberText(field) || isGroupedNumber(field); }

// A line of a block with nothing on it: a row of empty cells, as many as
// the block is wide.
bool isBlankRecord(const Record& record) { return record.fieldCount == 1 && record.fields.front().empty(); }

bool endsInEmptyField(const Record& record)
{
    return record.fieldCount > 1 && record.fieldCount == record.fields.size() && record.fields.back().empty();
}

// A block's row fits a width of that many fields, or of one fewer where a
// separator ends its line: a spreadsheet writes a row whose last cell is
// empty that way, and a text may end every line with one.
bool fitsWidth(const Record& record, std::size_t width)
{
    return record.fieldCount == width || (record.fieldCount == width + 1 && endsInEmptyField(record));
}

std::string cellsPhrase(std::size_t cells)
{
    if (cells == 0)
        return "no cells";
    return std::to_string(cells) + (cells == 1 ? " cell" : " cells");
}

class Reader {
public:
    explicit Reader(const TableReadOptions& options) : options_(options) {}
    TableRead read(std::string_view text);

private:
    // The records of the text up to the limits; stops at a fault in one.
    void readRecords();
    // Reads the record at pos_; false when it is cut short by the byte limit
    // or holds a fault.
    bool readRecord(Record& record);
    // Whether the first record is a header and the first field of each row
    // a label, from the records read.
    void decideLayout();
    // Field c (from 0) of a record names a row or column: text that is no
    // number, or a number quoted where quotes set labels apart.
    bool isLabelField(const Record& record, std::size_t c) const;
    // Field c (from 0) is written as a number and not set apart as a label.
    bool isCountField(const Record& record, std::size_t c) const;
    std::string faultMessage() const;
    std::optional<std::string> loneGroupedNumber() const;
    std::optional<std::string> readRows();
    std::optional<std::string> readRow(std::size_t k);
    std::optional<std::string> readHeader();
    std::optional<std::string> checkEnd() const;
    bool fromFile() const { return options_.kind == TableTextKind::tableFile; }
    // A block's width in fields, the label's among them: its rows' most,
    // less a separator that ends a line.
    std::size_t blockWidth() const;
    // Where record k stands: its line in a file, its row of the grid for a
    // block (the header above the first).
    std::size_t rowPlace(std::size_t k) const
    {
        if (fromFile())
            return k < records_.size() ? records_[k].line : line_;
        return options_.firstRow + k - (header_ && k > 0 ? 1 : 0);
    }
    // Where field c (from 1) of a row stands: c in a file, its column of the
    // grid for a block (the labels left of the first).
    std::size_t columnPlace(std::size_t c) const
    {
        return fromFile() ? c : options_.firstColumn + c - 1 - (labelColumn_ ? 1 : 0);
    }
    // "Line 4" in a file, "Row 6" in a block.
    std::string linePlace(std::size_t row) const;
    // "Line 4, cell 3" in a file, "Row 6, column 7" in a block.
    std::string cellPlace(std::size_t row, std::size_t column) const;
    // Field c of record k: "Line 4, cell 3", "Row 6, column 7", or a row's
    // label, which has no cell in the grid: "The label of row 6".
    std::string fieldPlace(std::size_t k, std::size_t c) const;
    // "a table has at most 10 rows." in a file, "there is room for 1 row." in a
    // block; `unit` is singular.
    std::string limitPhrase(const char* most, std::size_t limit, const char* unit) const;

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
    // The record after the last read, where a quote is never closed or
    // text follows a closing quote, and its fields up to the fault.
    std::optional<SplitRecord> fault_;
    Record faultRecord_;
    bool header_ = false;
    bool labelColumn_ = false;
    // Some number is written without quotes, so a quoted one is a label; in
    // a text that quotes every field quotes tell nothing.
    bool quotesMarkLabels_ = false;
    // The fields of a row: in a file those of the first, in a block its width.
    std::size_t width_ = 0;
    CountRows rows_;
    TableLabels labels_;
    std::size_t lastRowPlace_ = 0;
};

std::string Reader::linePlace(std::size_t row) const { return (fromFile() ? "Line " : "Row ") + std::to_string(row); }

std::string Reader::cellPlace(std::size_t row, std::size_t column) const
{
    return linePlace(row) + (fromFile() ? ", cell " : ", column ") + std::to_string(column);
}

std::string Reader::fieldPlace(std::size_t k, std::size_t c) const
{
    if (!fromFile() && labelColumn_ && c == 1)
        return "The label of row " + std::to_string(rowPlace(k));
    return cellPlace(rowPlace(k), columnPlace(c));
}

std::string Reader::limitPhrase(const char* most, std::size_t limit, const char* unit) const
{
    return (fromFile() ? std::string("a table has ") + most + " " : std::string("there is room for "))
        + std::to_string(limit) + " " + unit + (limit == 1 ? "." : "s.");
}

TableRead Reader::read(std::string_view text)
{
    // Only whole lines within the limit are read, so that a line cut short
    // by the limit gives no error of its own.
    cut_ = text.size() > options_.maxBytes;
    text_ = cut_ ? text.substr(0, options_.maxBytes) : text;
    readRecords();
    decideLayout();
    auto error = fault_ ? std::optional(faultMessage()) : readRows();
    if (!error && cut_) {
        error = linePlace(rowPlace(records_.size())) + (fromFile() ? ": the input" : ": the text") + " goes on past "
            + std::to_string(options_.maxBytes) + " bytes, more than a table can need.";
    }
    if (!error)
        error = checkEnd();
    if (error)
        return {{}, {}, std::move(error)};
    return {std::move(rows_), std::move(labels_), std::nullopt};
}

void Reader::readRecords()
{
    // A header, the most rows and one too many: enough for every error.
    const std::size_t most = options_.maxRows + 2;
    while (pos_ < text_.size() && records_.size() < most) {
        const auto end = text_.find('\n', pos_);
        if (end == std::string_view::npos && cut_)
            return;
        const std::string_view line = text_.substr(pos_,
                                                   end == std::string_view::npos ? std::string_view::npos : end - pos_);
        if (fromFile() && (isBlankLine(line) || isCommentLine(line))) {
            pos_ = end == std::string_view::npos ? text_.size() : end + 1;
            ++line_;
            continue;
        }
        // A line of one field tells nothing; the first line of more decides.
        if (!syntaxDecided_) {
            syntax_ = tableSyntaxOf(text_.substr(pos_));
            // A block is a spreadsheet's copy: a separator that ends a line
            // is followed by an empty cell.
            syntax_->separatorBeforeLineEnd = !fromFile() && syntax_->separator != ' ';
        }
        Record record;
        if (!readRecord(record)) {
            if (fault_)
                faultRecord_ = std::move(record);
            return;
        }
        syntaxDecided_ = syntaxDecided_ || record.fieldCount > 1;
        records_.push_back(std::move(record));
    }
}

bool Reader::readRecord(Record& record)
{
    record.line = line_;
    // A label column, the most columns and one too many.
    const std::size_t most = options_.maxColumns + 2;
    const SplitRecord split = splitRecord(text_, pos_, *syntax_, most, record.fields);
    record.fieldCount = split.fieldCount;
    record.quotedFields = split.quotedFields;
    record.bareCarriageReturnField = split.bareCarriageReturnField;
    switch (split.end) {
    case SplitEnd::quoteOpen:
        // Cut by the limit, the quote is named all the same: the rest of a
        // file may be inside it.
        fault_ = split;
        return false;
    case SplitEnd::afterQuote:
        fault_ = split;
        return false;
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

bool Reader::isLabelField(const Record& record, std::size_t c) const
{
    const std::string& field = record.fields[c];
    return isTableLabel(field) || (quotesMarkLabels_ && record.quoted(c) && !field.empty() && isLabelText(field));
}

bool Reader::isCountField(const Record& record, std::size_t c) const
{
    return isNumberLike(record.fields[c]) && !isLabelField(record, c);
}

void Reader::decideLayout()
{
    if (records_.empty())
        return;
    const Record& firstRecord = records_.front();
    const auto& first = firstRecord.fields;
    // An empty first field heading a wider line is the corner of a labelled
    // table, as spreadsheets export one: the first line and the first column
    // are labels, whatever they look like.
    if (first.size() > 1 && first.front().empty()
        && std::any_of(first.begin() + 1, first.end(), [](const std::string& field) { return !field.empty(); })) {
        header_ = true;
        labelColumn_ = true;
        return;
    }
    quotesMarkLabels_ = std::any_of(records_.begin(), records_.end(), [](const Record& record) {
        for (std::size_t c = 0; c < record.fields.size(); ++c)
            if (!record.quoted(c) && isNumberLike(record.fields[c]))
                return true;
        return false;
    });
    const auto fieldsWhere = [&](const Record& record, std::size_t from, auto test) {
        for (std::size_t c = from; c < record.fields.size(); ++c)
            if ((this->*test)(record, c))
                return true;
        return false;
    };
    // A first line that mixes counts and labels is a row with a fault in
    // it, not a header: the error then names the field.
    header_ = fieldsWhere(firstRecord, 1, &Reader::isLabelField) && !fieldsWhere(firstRecord, 0, &Reader::isCountField);
    // So is a first column that mixes them: its text is refused in its place.
    std::vector<const Record*> rows;
    for (std::size_t k = header_ ? 1 : 0; k < records_.size(); ++k)
        rows.push_back(&records_[k]);
    if (fault_ && fault_->faultField > 1)
        rows.push_back(&faultRecord_);
    const auto firstFieldIs = [&](auto test) {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const Record* record) { return !record->fields.empty() && (this->*test)(*record, 0); });
    };
    labelColumn_ = firstFieldIs(&Reader::isLabelField) && !firstFieldIs(&Reader::isCountField);
}

std::string Reader::faultMessage() const
{
    const SplitRecord& fault = *fault_;
    const std::size_t k = records_.size();
    if (fault.end == SplitEnd::quoteOpen) {
        const std::string place = fromFile() ? cellPlace(line_ + fault.faultLineEnds, fault.faultField)
                                             : fieldPlace(k, fault.faultField);
        if (cut_)
            return place + ": the quote opened here is not closed within " + std::to_string(options_.maxBytes)
                + " bytes, more than a table can need.";
        return place + ": the quote opened here is never closed.";
    }
    return fieldPlace(k, fault.faultField) + ": " + quotedForMessage(fault.faultText)
        + " follows the closing quote; a quote inside a quoted field is written as two.";
}

std::size_t Reader::blockWidth() const
{
    std::size_t width = 0;
    for (std::size_t k = header_ ? 1 : 0; k < records_.size(); ++k) {
        const Record& record = records_[k];
        if (!isBlankRecord(record))
            width = std::max(width, record.fieldCount - (endsInEmptyField(record) ? 1 : 0));
    }
    return width;
}

// A lone line that reads as one number with thousands separators, 1 to 3
// digits and then groups of a comma and 3 ("1,500", as a spreadsheet copies a
// cell it shows so), may be one count as well as several: refused, saying
// how counts are set apart. Other lines of commas ("12,3,5", "3,5") stay counts.
std::optional<std::string> Reader::loneGroupedNumber() const
{
    const auto counted = std::count_if(records_.begin(), records_.end(),
                                       [](const Record& record) { return !isBlankRecord(record); });
    if (counted != 1 || header_ || labelColumn_ || !syntax_ || syntax_->separator != ',')
        return std::nullopt;
    const Record& record = *std::find_if(records_.begin(), records_.end(),
                                         [](const Record& r) { return !isBlankRecord(r); });
    if (record.fields.size() < 2)
        return std::nullopt;
    std::string number;
    for (std::size_t c = 0; c < record.fields.size(); ++c) {
        const std::string& group = record.fields[c];
        const bool digits = !group.empty() && group.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || (c == 0 ? group.size() > 3 : group.size() != 3))
            return std::nullopt;
        number.append(c == 0 ? "" : ",").append(group);
    }
    return fieldPlace(static_cast<std::size_t>(&record - records_.data()), 1) + ": " + quotedForMessage(number)
        + " is not a count: counts are written without thousands separators or decimals;"
          " counts side by side take a tab between them.";
}

std::optional<std::string> Reader::readRows()
{
    if (auto error = loneGroupedNumber())
        return error;
    const std::size_t firstRow = header_ ? 1 : 0;
    if (firstRow >= records_.size())
        return std::nullopt;
    width_ = fromFile() ? records_[firstRow].fields.size() : blockWidth();
    for (std::size_t k = firstRow; k < records_.size(); ++k) {
        if (rows_.size() == options_.maxRows)
            return linePlace(rowPlace(k)) + " is one row too many: " + limitPhrase("at most", options_.maxRows, "row");
        if (auto error = readRow(k))
            return error;
    }
    // Labels over no counts: the text holds none, which checkEnd says.
    if (header_ && width_ > (labelColumn_ ? 1 : 0))
        return readHeader();
    return std::nullopt;
}

// In a file the first row sets the length of the rows below; in a block
// every row has the block's width.
std::optional<std::string> Reader::readRow(std::size_t k)
{
    const Record& record = records_[k];
    const std::size_t skip = labelColumn_ ? 1 : 0;
    const auto strayLineEnd = [&](std::size_t c) -> std::optional<std::string> {
        if (record.bareCarriageReturnField != c)
            return std::nullopt;
        return fieldPlace(k, c) + " " + std::string(kBareCarriageReturnSentence);
    };
    if (labelColumn_) {
        if (auto error = strayLineEnd(1))
            return error;
        if (!isLabelText(record.fields.front()))
            return fieldPlace(k, 1) + ": " + quotedForMessage(record.fields.front())
                + " is neither a count nor a label.";
        labels_.rows.push_back(record.fields.front());
    }
    std::vector<CellCount> row;
    if (!fromFile() && isBlankRecord(record)) {
        row.resize(std::max<std::size_t>(width_ > skip ? width_ - skip : 0, 1));
        rows_.push_back(std::move(row));
        return std::nullopt;
    }
    const bool firstRowSetsLength = fromFile() && !rows_.empty();
    const std::size_t length = firstRowSetsLength ? width_ : options_.maxColumns + skip;
    const std::string sameLength = "the first row has " + std::to_string(length) + " cells.";
    // A separator that ends a block's line adds no cell beyond its width.
    const std::size_t fields = !fromFile() && fitsWidth(record, width_) ? width_ : record.fieldCount;
    for (std::size_t c = 1 + skip; c <= std::min(fields, record.fields.size()); ++c) {
        if (c > length) {
            return fieldPlace(k, c) + " is one too many: "
                + (firstRowSetsLength ? sameLength : limitPhrase("at most", length - skip, "column"));
        }
        if (auto error = strayLineEnd(c))
            return error;
        const std::string& field = record.fields[c - 1];
        if (field.empty() && !fromFile()) {
            row.emplace_back();
            continue;
        }
        if (field.empty())
            return fieldPlace(k, c) + " is empty: every cell needs " + countRange(options_.largestCount) + ".";
        const auto count = countOf(field, options_.largestCount);
        if (!count && isGroupedNumber(field)) {
            return fieldPlace(k, c) + ": " + quotedForMessage(field)
                + " is not a count: counts are written without thousands separators or decimals.";
        }
        if (!count)
            return fieldPlace(k, c) + ": " + quotedForMessage(field) + " is not " + countRange(options_.largestCount)
                + ".";
        row.emplace_back(count);
    }
    if (firstRowSetsLength && row.size() + skip < length)
        return fieldPlace(k, row.size() + skip + 1) + " is missing: " + sameLength;
    if (!fromFile() && fields < width_) {
        // Named beside the first row as wide as the block.
        std::size_t full = header_ ? 1 : 0;
        while (full + 1 < records_.size() && (isBlankRecord(records_[full]) || !fitsWidth(records_[full], width_)))
            ++full;
        return linePlace(rowPlace(k)) + " has " + cellsPhrase(fields - skip) + " where row "
            + std::to_string(rowPlace(full)) + " has " + std::to_string(width_ - skip) + ".";
    }
    // A label alone in a block as wide: a row of one empty cell.
    if (row.empty() && !fromFile())
        row.emplace_back();
    if (row.size() < options_.minColumns) {
        return fieldPlace(k, row.size() + skip + 1)
            + " is missing: " + limitPhrase("at least", options_.minColumns, "column");
    }
    rows_.push_back(std::move(row));
    lastRowPlace_ = rowPlace(k);
    return std::nullopt;
}

// The header names the columns of the rows below, with the label column's
// own name first or without it.
std::optional<std::string> Reader::readHeader()
{
    const Record& header = records_.front();
    const auto& fields = header.fields;
    // As in a row, a separator that ends a block's line adds no label.
    const std::size_t count = !fromFile() && fitsWidth(header, width_) ? width_ : header.fieldCount;
    const bool cornerLeftOut = labelColumn_ && count + 1 == width_;
    const std::size_t skip = labelColumn_ && !cornerLeftOut ? 1 : 0;
    const std::size_t counts = width_ - (labelColumn_ ? 1 : 0);
    if (count - skip != counts) {
        return (fromFile() ? linePlace(header.line) : std::string("The header")) + " holds "
            + std::to_string(count - skip) + " column labels for " + std::to_string(counts)
            + (counts == 1 ? " column" : " columns") + " of counts.";
    }
    for (std::size_t c = 1 + skip; c <= count; ++c) {
        const std::string place = fromFile()
            ? cellPlace(header.line, c)
            : "The label of column " + std::to_string(options_.firstColumn + c - 1 - skip);
        if (header.bareCarriageReturnField == c)
            return place + " " + std::string(kBareCarriageReturnSentence);
        if (!isLabelText(fields[c - 1]))
            return place + ": " + quotedForMessage(fields[c - 1]) + " is neither a count nor a label.";
        labels_.columns.push_back(fields[c - 1]);
    }
    return std::nullopt;
}

std::optional<std::string> Reader::checkEnd() const
{
    const bool noCounts = rows_.empty()
        || (labelColumn_ && std::none_of(rows_.begin(), rows_.end(), [](const std::vector<CellCount>& row) {
                              return std::any_of(row.begin(), row.end(),
                                                 [](const CellCount& cell) { return cell.has_value(); });
                          }));
    if (noCounts)
        return std::string(fromFile() ? "The input holds no counts." : "The text holds no counts.");
    if (rows_.size() < options_.minRows) {
        const std::string rowsRead = rows_.size() == 1 ? linePlace(lastRowPlace_) + " holds the only row"
                                                       : "There are only " + std::to_string(rows_.size()) + " rows";
        return rowsRead + ": " + limitPhrase("at least", options_.minRows, "row");
    }
    return std::nullopt;
}

}  // namespace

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

}  // namespace

TableRead readTable(std::string_view text, const TableReadOptions& options)
{
    if (looksLikeUtf16(text))
        return {{}, {}, std::string(kUtf16Sentence)};
    if (auto sentence = nulByteSentence(text.substr(0, options.maxBytes))) {
        if (options.kind == TableTextKind::pastedBlock)
            sentence = "The text holds a NUL byte, which no text does: it is not a table of counts.";
        return {{}, {}, std::move(sentence)};
    }
    std::string lines;
    if (endsLinesWithCarriageReturns(text)) {
        lines.assign(text);
        std::replace(lines.begin(), lines.end(), '\r', '\n');
        text = lines;
    }
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    // Copy Results and the Analysis window's Copy paste back as their table.
    std::optional<TabulonCopy> copy = tabulonCopyOf(text);
    if (copy && copy->error)
        return {{}, {}, std::move(copy->error)};
    if (copy)
        text = copy->table;
    if (options.kind == TableTextKind::pastedBlock)
        text = withoutBlankLinesAround(text);
    TableRead read = Reader(options).read(text);
    if (copy && !read.error) {
        read.labels.casesLeftOut = copy->casesLeftOut;
        read.labels.casesLeftOutForWeight = copy->casesLeftOutForWeight;
        read.labels.weightedTotal = copy->weightedTotal;
    }
    return read;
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
