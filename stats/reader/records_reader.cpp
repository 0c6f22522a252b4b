#include "stats/reader/records_reader.h"

#include "stats/reader/delimited_text.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <numeric>

namespace {

bool isMissing(const std::string& field) { return field.find_first_not_of(' ') == std::string::npos; }

std::string linePlace(std::size_t line) { return "Line " + std::to_string(line); }

std::string fieldPlace(std::size_t line, std::size_t field)
{
    return linePlace(line) + ", field " + std::to_string(field);
}

std::string counted(std::size_t count, const char* unit)
{
    return std::to_string(count) + " " + unit + (count == 1 ? "" : "s");
}

// The value of a number's text (isNumberText); one beyond a double's range
// is placed as infinite, one too small for it as zero.
double numberValue(std::string_view text)
{
    const bool negative = text.front() == '-';
    // from_chars takes no plus sign.
    const char* first = text.data() + (text.front() == '+' ? 1 : 0);
    double value = 0;
    if (std::from_chars(first, text.data() + text.size(), value).ec == std::errc::result_out_of_range) {
        const auto exponent = text.find_first_of("eE");
        const bool tiny = exponent != std::string_view::npos && text[exponent + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        value = negative ? -value : value;
    }
    return value;
}

}  // namespace

RecordsOptions recordsOptions()
{
    const TableReadOptions table = tableFileOptions();
    RecordsOptions options;
    options.minRows = table.minRows;
    options.minColumns = table.minColumns;
    options.maxRows = table.maxRows;
    options.maxColumns = table.maxColumns;
    return options;
}

RecordsReader::RecordsReader(RecordsOptions options) : options_(std::move(options))
{
    if (options_.columnNames)
        options_.header = HeaderLine::present;
    headerDone_ = options_.header != HeaderLine::present;
    variables_[0].limit = options_.maxColumns;
    variables_[0].word = "column";
    variables_[1].limit = options_.maxRows;
    variables_[1].word = "row";
    // One more of each while the first case may prove a header.
    stride_ = options_.maxColumns + 1;
    cells_.assign((options_.maxRows + 1) * stride_, 0);
}

bool RecordsReader::fail(std::string message)
{
    if (!error_)
        error_ = std::move(message);
    return false;
}

bool RecordsReader::read(std::string_view piece)
{
    if (lineEnds_ != LineEnds::undecided)
        return readInLineEnds(piece);
    undecided_.append(piece);
    lineEnds_ = lineEndsOf(undecided_);
    if (lineEnds_ == LineEnds::undecided) {
        if (undecided_.size() <= options_.maxRecordBytes)
            return true;
        lineEnds_ = LineEnds::lineFeeds;  // no line end yet: the record's limit speaks
    }
    return readHeldText();
}

bool RecordsReader::readHeldText()
{
    const std::string held = std::move(undecided_);
    undecided_.clear();
    return readInLineEnds(held);
}

// The first line end tells: LF, CRLF, or a CR with something else after it.
RecordsReader::LineEnds RecordsReader::lineEndsOf(std::string_view text)
{
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos || (text[end] == '\r' && end + 1 == text.size()))
        return LineEnds::undecided;
    return text[end] == '\r' && text[end + 1] != '\n' ? LineEnds::carriageReturns : LineEnds::lineFeeds;
}

bool RecordsReader::readInLineEnds(std::string_view piece)
{
    if (lineEnds_ != LineEnds::carriageReturns)
        return readPiece(piece);
    converted_.assign(piece);
    std::replace(converted_.begin(), converted_.end(), '\r', '\n');
    return readPiece(converted_);
}

bool RecordsReader::readPiece(std::string_view piece)
{
    if (error_)
        return false;
    if (!pending_.empty()) {
        // The record begun before ends at the next line end, or later when a
        // quoted field holds line ends: then the piece goes on whole, so that
        // a long record is not split again line by line.
        const auto lineEnd = piece.find('\n');
        const std::size_t take = lineEnd == std::string_view::npos ? piece.size() : lineEnd + 1;
        pending_.append(piece.substr(0, take));
        piece.remove_prefix(take);
        if (lineEnd != std::string_view::npos) {
            pending_.erase(0, readWholeRecords(pending_, false));
            if (!error_ && !pending_.empty()) {
                pending_.append(piece);
                piece = {};
                pending_.erase(0, readWholeRecords(pending_, false));
            }
        }
    }
    if (!error_ && pending_.empty() && !piece.empty())
        pending_.assign(piece.substr(readWholeRecords(piece, false)));
    if (!error_ && pending_.size() > options_.maxRecordBytes)
        return fail(pastLimitError());
    return !error_;
}

std::string RecordsReader::pastLimitError()
{
    const std::string limit = std::to_string(options_.maxRecordBytes) + " bytes, more than a record can need.";
    if (!firstRecordRead_)
        if (auto sentence = nulByteSentence(pending_, line_))
            return *sentence;
    // A quote never closed takes the rest of the text into one record: named
    // where it opens.
    const FieldSyntax syntax = syntax_ ? *syntax_ : recordSyntaxOf(pending_);
    const SplitRecord split = splitRecord(pending_, 0, syntax, std::numeric_limits<std::size_t>::max(), fields_);
    if (split.end == SplitEnd::quoteOpen) {
        return fieldPlace(line_ + split.faultLineEnds, split.faultField)
            + ": the quote opened here is not closed within " + limit;
    }
    return linePlace(line_) + " goes on past " + limit;
}

std::size_t RecordsReader::readWholeRecords(std::string_view text, bool atEnd)
{
    std::size_t pos = 0;
    if (!started_) {
        // The first two bytes tell UTF-16, the first three a UTF-8 mark.
        if (!atEnd && text.size() < kByteOrderMark.size() && (text.size() < 2 || kByteOrderMark.starts_with(text)))
            return 0;
        if (looksLikeUtf16(text)) {
            fail(std::string(kUtf16Sentence));
            return 0;
        }
        started_ = true;
        if (text.starts_with(kByteOrderMark))
            pos = kByteOrderMark.size();
    }
    while (pos < text.size() && !error_) {
        // The header may have any number of fields; a case one too many.
        const std::size_t most = headerDone_ ? fieldsPerLine_ + 1 : std::numeric_limits<std::size_t>::max();
        // Until a line holds a case or the header, the line in hand decides.
        const FieldSyntax syntax = syntax_ ? *syntax_ : recordSyntaxOf(text.substr(pos));
        const SplitRecord split = splitRecord(text, pos, syntax, most, fields_);
        const bool whole = split.end == SplitEnd::lineEnd || split.end == SplitEnd::textEnd;
        if (!atEnd && (split.end == SplitEnd::textEnd || split.end == SplitEnd::quoteOpen))
            break;  // the rest comes with the next piece
        // Where the record is known: its end, or the byte that ends the text
        // after a closing quote, which the next piece may yet go on with (a
        // last CR ends it only when LF follows).
        std::size_t known = whole ? split.next : text.size();
        if (split.end == SplitEnd::afterQuote) {
            const auto faultEnd = static_cast<std::size_t>(split.faultText.data() + split.faultText.size()
                                                           - text.data());
            if (faultEnd + 1 >= text.size() && !atEnd)
                break;
            known = std::min(faultEnd + 1, text.size());
        }
        recordLine_ = line_;
        // A binary file shows in its first record; a NUL later is no category.
        if (!firstRecordRead_) {
            firstRecordRead_ = true;
            if (auto sentence = nulByteSentence(text.substr(pos, known - pos), line_)) {
                fail(std::move(*sentence));
                break;
            }
        }
        if (known - pos > options_.maxRecordBytes) {
            fail(linePlace(line_) + " goes on past " + std::to_string(options_.maxRecordBytes)
                 + " bytes, more than a record can need.");
            break;
        }
        if (split.end == SplitEnd::quoteOpen) {
            fail(fieldPlace(line_ + split.faultLineEnds, split.faultField)
                 + ": the quote opened here is never closed.");
            break;
        }
        if (split.end == SplitEnd::afterQuote) {
            fail(fieldPlace(line_, split.faultField) + ": " + quotedForMessage(split.faultText)
                 + " follows the closing quote; a quote inside a quoted field is written as two.");
            break;
        }
        if (split.bareCarriageReturnField != 0) {
            fail(fieldPlace(line_, split.bareCarriageReturnField) + " " + std::string(kBareCarriageReturnSentence));
            break;
        }
        const std::string_view record = text.substr(pos, split.next - pos);
        pos = split.next;
        line_ += split.quotedLineEnds + 1;
        const bool emptyLine = split.fieldCount == 1 && fields_.front().empty()
            && record.find('"') == std::string_view::npos;
        if (emptyLine)
            continue;
        syntax_ = syntax;
        headerDone_ ? takeCase(split.fieldCount) : takeHeader(split.fieldCount);
    }
    return pos;
}

std::string RecordsReader::fieldCountError(std::size_t fieldCount) const
{
    const std::string holds = linePlace(recordLine_) + " holds " + counted(fieldCount, "field");
    if (options_.columnNames)
        return holds + ", not " + std::to_string(fieldsPerLine_) + " as the header does.";
    return holds + ", not 2: a case is its column category (Variable #1) and its row category (Variable #2).";
}

bool RecordsReader::takeHeader(std::size_t fieldCount)
{
    headerDone_ = true;
    if (!options_.columnNames) {
        if (fieldCount != 2)
            return fail(fieldCountError(fieldCount));
        return true;
    }
    fieldsPerLine_ = fieldCount;
    for (std::size_t v = 0; v < 2; ++v) {
        const std::string& name = (*options_.columnNames)[v];
        const auto count = std::count(fields_.begin(), fields_.end(), name);
        if (count == 0)
            return fail(linePlace(recordLine_) + ": the header has no column " + quotedForMessage(name) + ".");
        if (count > 1) {
            return fail(linePlace(recordLine_) + ": the header has " + std::to_string(count) + " columns "
                        + quotedForMessage(name) + "; a column must be named once to be picked.");
        }
        fieldIndex_[v] = static_cast<std::size_t>(std::find(fields_.begin(), fields_.end(), name) - fields_.begin());
    }
    return true;
}

bool RecordsReader::takeCase(std::size_t fieldCount)
{
    if (fieldCount != fieldsPerLine_)
        return fail(fieldCountError(fieldCount));
    const bool firstCase = !caseSeen_;
    caseSeen_ = true;
    const std::string& columnName = fields_[fieldIndex_[0]];
    const std::string& rowName = fields_[fieldIndex_[1]];
    if (isMissing(columnName) || isMissing(rowName)) {
        ++casesLeftOut_;
        for (std::size_t v = 0; v < 2; ++v) {
            const std::string& name = fields_[fieldIndex_[v]];
            if (isMissing(name))
                continue;
            if (!isLabelText(name))
                return fail(notCategoryError(name, v));
            if (headerPossible_ && name == variables_[v].names.front())
                ruleOutHeader();
        }
        return !error_;
    }
    if (firstCase && options_.header == HeaderLine::recognised && couldBeVariableName(columnName)
        && couldBeVariableName(rowName))
        headerPossible_ = true;
    const auto column = categoryOf(0, columnName);
    const auto row = column ? categoryOf(1, rowName) : std::nullopt;
    if (!row)
        return false;
    if (!firstCase && headerPossible_ && (*column == 0 || *row == 0) && !ruleOutHeader())
        return false;
    std::int64_t& cell = cells_[*row * stride_ + *column];
    if (cell == options_.maxCount) {
        return fail(linePlace(recordLine_) + ": the cell of column " + quotedForMessage(columnName) + " and row "
                    + quotedForMessage(rowName) + " would count more than " + std::to_string(options_.maxCount)
                    + " cases.");
    }
    ++cell;
    return true;
}

std::string RecordsReader::notCategoryError(const std::string& name, std::size_t v) const
{
    return fieldPlace(recordLine_, fieldIndex_[v] + 1) + ": " + quotedForMessage(name)
        + " is no category: it holds control characters or bytes that are not UTF-8.";
}

std::string RecordsReader::tooManyError(std::size_t v, std::size_t index) const
{
    const Variable& variable = variables_[v];
    return fieldPlace(variable.firstLines[index], fieldIndex_[v] + 1) + ": " + quotedForMessage(variable.names[index])
        + " is one " + variable.word + " category too many: a table has at most " + std::to_string(variable.limit) + " "
        + variable.word + "s.";
}

std::optional<std::size_t> RecordsReader::categoryOf(std::size_t v, const std::string& name)
{
    Variable& variable = variables_[v];
    if (!variable.names.empty() && variable.names[variable.last] == name)
        return variable.last;
    if (const auto found = variable.indexOf.find(name); found != variable.indexOf.end()) {
        variable.last = found->second;
        return found->second;
    }
    if (!isLabelText(name)) {
        fail(notCategoryError(name, v));
        return std::nullopt;
    }
    const std::size_t index = variable.names.size();
    variable.indexOf.emplace(name, index);
    variable.names.push_back(name);
    variable.firstLines.push_back(recordLine_);
    variable.last = index;
    if (index == variable.limit + (headerPossible_ ? 1 : 0)) {
        fail(tooManyError(v, index));
        return std::nullopt;
    }
    return index;
}

bool RecordsReader::ruleOutHeader()
{
    headerPossible_ = false;
    for (std::size_t v = 0; v < 2; ++v)
        if (variables_[v].names.size() > variables_[v].limit)
            return fail(tooManyError(v, variables_[v].limit));
    return true;
}

std::optional<std::string> RecordsReader::sortError(std::array<std::vector<std::size_t>, 2>& orders) const
{
    if (options_.order == CategoryOrder::firstSeen)
        return std::nullopt;
    if (options_.order == CategoryOrder::sorted) {
        for (std::size_t v = 0; v < 2; ++v) {
            const auto& names = variables_[v].names;
            std::sort(orders[v].begin(), orders[v].end(),
                      [&names](std::size_t a, std::size_t b) { return names[a] < names[b]; });
        }
        return std::nullopt;
    }
    // The first category, by where it was first seen, that is not a number.
    std::optional<std::pair<std::size_t, std::size_t>> first;  // variable, index
    for (std::size_t v = 0; v < 2; ++v) {
        for (const std::size_t index : orders[v]) {
            if (isNumberText(variables_[v].names[index]))
                continue;
            const auto line = [this](std::pair<std::size_t, std::size_t> at) {
                return std::pair(variables_[at.first].firstLines[at.second], fieldIndex_[at.first]);
            };
            if (!first || line({v, index}) < line(*first))
                first = std::pair(v, index);
            break;
        }
    }
    if (first) {
        const auto [v, index] = *first;
        return fieldPlace(variables_[v].firstLines[index], fieldIndex_[v] + 1) + ": "
            + quotedForMessage(variables_[v].names[index]) + " is not a number, which the numeric order needs.";
    }
    for (std::size_t v = 0; v < 2; ++v) {
        const auto& names = variables_[v].names;
        std::vector<double> values(names.size());
        for (const std::size_t index : orders[v])
            values[index] = numberValue(names[index]);
        // Equal values ("1", "1.0") in the order of their text.
        std::sort(orders[v].begin(), orders[v].end(), [&](std::size_t a, std::size_t b) {
            return values[a] != values[b] ? values[a] < values[b] : names[a] < names[b];
        });
    }
    return std::nullopt;
}

RecordsRead RecordsReader::finish()
{
    if (lineEnds_ == LineEnds::undecided) {
        // One line at most, perhaps ended by a CR.
        lineEnds_ = undecided_.ends_with('\r') ? LineEnds::carriageReturns : LineEnds::lineFeeds;
        readHeldText();
    }
    if (!error_)
        readWholeRecords(pending_, true);
    pending_.clear();
    if (error_)
        return {{}, {}, error_};
    // A first case whose categories never came again was the header: it
    // holds the first category of each variable, and only it does.
    const std::size_t first = headerPossible_ ? 1 : 0;
    std::array<std::vector<std::size_t>, 2> orders;
    for (std::size_t v = 0; v < 2; ++v) {
        const std::size_t count = variables_[v].names.size();
        orders[v].resize(count > first ? count - first : 0);
        std::iota(orders[v].begin(), orders[v].end(), first);
    }
    if (orders[0].empty()) {
        if (casesLeftOut_ == 0)
            return {{}, {}, "The input holds no cases."};
        return {{},
                {},
                "The input holds no case with both categories: "
                    + counted(static_cast<std::size_t>(casesLeftOut_), "case") + (casesLeftOut_ == 1 ? " was" : " were")
                    + " left out for a missing one."};
    }
    for (std::size_t v = 0; v < 2; ++v) {
        const Variable& variable = variables_[v];
        const std::size_t least = v == 0 ? options_.minColumns : options_.minRows;
        if (orders[v].size() < least) {
            return {{},
                    {},
                    "The cases give only " + counted(orders[v].size(), variable.word) + " category, "
                        + quotedForMessage(variable.names[orders[v].front()]) + ": a table has at least "
                        + std::to_string(least) + " " + variable.word + "s."};
        }
    }
    if (auto error = sortError(orders))
        return {{}, {}, std::move(error)};

    RecordsRead read;
    for (const std::size_t r : orders[1]) {
        std::vector<CellCount> row;
        row.reserve(orders[0].size());
        for (const std::size_t c : orders[0])
            row.emplace_back(static_cast<std::int32_t>(cells_[r * stride_ + c]));
        read.rows.push_back(std::move(row));
        read.labels.rows.push_back(variables_[1].names[r]);
    }
    for (const std::size_t c : orders[0])
        read.labels.columns.push_back(variables_[0].names[c]);
    read.labels.casesLeftOut = casesLeftOut_;
    return read;
}

RecordsRead readRecords(std::string_view text, const RecordsOptions& options)
{
    RecordsReader reader(options);
    reader.read(text);
    return reader.finish();
}
