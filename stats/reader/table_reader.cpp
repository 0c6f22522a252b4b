#include "stats/reader/table_reader.h"

#include <algorithm>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
const std::string kCountRange = "a count of 0 to " + std::to_string(kLargestCount);
// How much of a bad value an error message quotes.
constexpr std::size_t kQuotedLength = 24;

bool isBlank(char ch)
{
    return ch == ' ';
}

bool isSeparator(char ch)
{
    return ch == '\t' || ch == ',' || ch == ';';
}

bool isBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

bool isCommentLine(std::string_view line)
{
    const auto first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == '#';
}

// The fields of a line without its line end, at most `limit` of them.
std::vector<std::string_view> splitFields(std::string_view line, std::size_t limit)
{
    std::size_t i = 0;
    std::size_t end = line.size();
    while (i < end && isBlank(line[i]))
        ++i;
    while (end > i && isBlank(line[end - 1]))
        --end;

    std::vector<std::string_view> fields;
    while (fields.size() < limit) {
        const std::size_t start = i;
        while (i < end && !isBlank(line[i]) && !isSeparator(line[i]))
            ++i;
        fields.push_back(line.substr(start, i - start));
        if (i == end)
            break;
        while (i < end && isBlank(line[i]))
            ++i;
        if (i < end && isSeparator(line[i])) {
            ++i;
            while (i < end && isBlank(line[i]))
                ++i;
        }
        if (i == end)
            break;  // one separator may end the line
    }
    return fields;
}

std::optional<std::int32_t> countOf(std::string_view field)
{
    if (field.empty() || field.size() > static_cast<std::size_t>(kCountDigits))
        return std::nullopt;
    std::int32_t value = 0;
    for (const char ch : field) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        value = value * 10 + (ch - '0');
    }
    return value;
}

// Length of the well-formed UTF-8 sequence starting at s[i], or 0.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;   // range of the second byte, which excludes
    unsigned char high = 0xBF;  // overlong forms, surrogates and beyond U+10FFFF
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    if (i + length > s.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

// A field as an error message shows it: readable characters as they are,
// control characters and bytes that are not UTF-8 as \xNN, cut short with
// "..." when long.
std::string quoted(std::string_view field)
{
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "\"";
    std::size_t shown = 0;
    std::size_t i = 0;
    while (i < field.size() && shown < kQuotedLength) {
        const auto ch = static_cast<unsigned char>(field[i]);
        const std::size_t sequence = ch >= 0x80 ? utf8SequenceLength(field, i) : 0;
        if (ch >= 0x20 && ch < 0x7F) {
            text += field[i++];
        } else if (sequence > 0) {
            text += field.substr(i, sequence);
            i += sequence;
        } else {
            text += "\\x";
            text += kHex[ch >> 4];
            text += kHex[ch & 0x0F];
            ++i;
        }
        ++shown;
    }
    if (i < field.size())
        text += "...";
    return text + "\"";
}

class Reader {
public:
    explicit Reader(const TableReadOptions& options) : options_(options) {}
    TableRead read(std::string_view text);

private:
    std::optional<std::string> readLine(std::string_view line, std::size_t lineNumber);
    std::optional<std::string> checkEnd() const;
    bool fromFile() const { return options_.kind == TableTextKind::tableFile; }
    // "Line 4" in a file, "Row 2" in a block.
    std::string linePlace(std::size_t lineNumber) const;
    // "Line 4, cell 3" in a file, "Row 2, column 3" in a block.
    std::string cellPlace(std::size_t lineNumber, std::size_t cell) const;
    // "a table has at most 10 rows." in a file, "there is room for 1 row." in a
    // block; `unit` is singular.
    std::string limitPhrase(const char* most, std::size_t limit, const char* unit) const;

    const TableReadOptions& options_;
    CountRows rows_;
    std::size_t lastRowLine_ = 0;
};

std::string Reader::linePlace(std::size_t lineNumber) const
{
    // A block skips no line, so its line numbers are its row numbers.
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
    const bool tooLong = text.size() > options_.maxBytes;
    std::string_view rest = tooLong ? text.substr(0, options_.maxBytes) : text;
    std::size_t lineNumber = 0;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        if (end == std::string_view::npos && tooLong)
            break;
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (auto error = readLine(line, lineNumber))
            return {{}, std::move(error)};
    }
    if (tooLong) {
        return {{}, linePlace(lineNumber + 1) + (fromFile() ? ": the input" : ": the text") + " goes on past "
                        + std::to_string(options_.maxBytes) + " bytes, more than a table can need."};
    }
    if (auto error = checkEnd())
        return {{}, std::move(error)};
    return {std::move(rows_), std::nullopt};
}

std::optional<std::string> Reader::readLine(std::string_view line, std::size_t lineNumber)
{
    if (fromFile() && (isBlankLine(line) || isCommentLine(line)))
        return std::nullopt;
    if (rows_.size() == options_.maxRows)
        return linePlace(lineNumber) + " is one row too many: " + limitPhrase("at most", options_.maxRows, "row");

    const bool firstRowSetsLength = fromFile() && !rows_.empty();
    const std::size_t length = firstRowSetsLength ? rows_.front().size() : options_.maxColumns;
    const std::vector<std::string_view> fields = splitFields(line, length + 1);
    const std::string sameLength = "the first row has " + std::to_string(length) + " cells.";

    std::vector<CellCount> row;
    for (std::size_t c = 1; c <= fields.size(); ++c) {
        if (c > length) {
            return cellPlace(lineNumber, c) + " is one too many: "
                + (firstRowSetsLength ? sameLength : limitPhrase("at most", length, "column"));
        }
        const std::string_view field = fields[c - 1];
        if (field.empty() && !fromFile()) {
            row.emplace_back();
            continue;
        }
        if (field.empty())
            return cellPlace(lineNumber, c) + " is empty: every cell needs " + kCountRange + ".";
        const auto count = countOf(field);
        if (!count)
            return cellPlace(lineNumber, c) + ": " + quoted(field) + " is not " + kCountRange + ".";
        row.emplace_back(count);
    }
    if (firstRowSetsLength && row.size() < length)
        return cellPlace(lineNumber, row.size() + 1) + " is missing: " + sameLength;
    if (row.size() < options_.minColumns) {
        return cellPlace(lineNumber, row.size() + 1) + " is missing: "
            + limitPhrase("at least", options_.minColumns, "column");
    }
    rows_.push_back(std::move(row));
    lastRowLine_ = lineNumber;
    return std::nullopt;
}

std::optional<std::string> Reader::checkEnd() const
{
    if (rows_.empty())
        return std::string(fromFile() ? "The input holds no counts." : "The text holds no counts.");
    if (rows_.size() < options_.minRows) {
        const std::string rowsRead = rows_.size() == 1
            ? linePlace(lastRowLine_) + " holds the only row"
            : "There are only " + std::to_string(rows_.size()) + " rows";
        return rowsRead + ": " + limitPhrase("at least", options_.minRows, "row");
    }
    return std::nullopt;
}

} // namespace

TableReadOptions tableFileOptions()
{
    return {};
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

TableRead readTable(std::string_view text, const TableReadOptions& options)
{
    return Reader(options).read(text);
}

FrequencyTable frequencyTableOfRows(const CountRows& rows)
{
    FrequencyTable table;
    table.nr = static_cast<std::int64_t>(std::min<std::size_t>(rows.size(), kGridRows));
    for (std::int64_t r = 1; r <= table.nr; ++r) {
        const auto& row = rows[static_cast<std::size_t>(r - 1)];
        const auto columns = static_cast<std::int64_t>(std::min<std::size_t>(row.size(), kGridColumns));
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
