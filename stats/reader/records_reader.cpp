/*
 * Counts text that holds one record per case, taken in pieces, into a table of two variables, or
 * yields the first problem found. read() holds the text until its first line end shows whether
 * lines end with CR alone; readInLineEnds turns those CRs into LFs, and readPiece keeps an
 * unfinished record in pending_ while readWholeRecords splits whole ones. Each record is checked
 * for a byte order mark, UTF-16, NUL bytes, the size limit and quoting faults before takeHeader or
 * takeCase uses its fields. The first error is kept in error_ and ends all further reading;
 * finish() reads what is left with atEnd set and returns the counter's table. The counter names
 * places through placeOf, which reads fieldIndex_ and weightIndex_ as the header set them.
 */
#include "stats/reader/records_reader.h"

#include "stats/reader/delimited_text.h"

#include <algorithm>
#include <limits>

namespace {

// An empty field counts as missing too, since find_first_not_of then returns npos; only spaces
// make a field blank, so a tab keeps it filled in.
bool isMissing(const std::string& field) { return field.find_first_not_of(' ') == std::string::npos; }

std::string linePlace(std::size_t line) { return "Line " + std::to_string(line); }

std::string fieldPlace(std::size_t line, std::size_t field)
{
    return linePlace(line) + ", field " + std::to_string(field);
}

// The counter counts weights only when a weight column is named.
CaseCountOptions countOptionsOf(const RecordsOptions& records)
{
    CaseCountOptions options;
    options.minRows = records.minRows;
    options.minColumns = records.minColumns;
    options.maxRows = records.maxRows;
    options.maxColumns = records.maxColumns;
    options.order = records.order;
    options.maxCount = records.maxCount;
    options.weighted = records.weightName.has_value();
    return options;
}

}  // namespace

// Only the four size limits come from a table file's options; every other field keeps its
// RecordsOptions default.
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

// counter_ is built from options_ after the move, which works because options_ is declared before
// counter_; its callback captures this.
RecordsReader::RecordsReader(RecordsOptions options)
    : options_(std::move(options)),
      counter_(countOptionsOf(options_), [this](std::size_t line, CasePart part) { return placeOf(line, part); })
{
    // Naming columns or a weight turns the header on whatever header was asked for, since columns
    // are found by their header names.
    if (options_.columnNames || options_.weightName)
        options_.header = HeaderLine::present;
    // Without a header that is sure, the first line that is not empty arrives as a case, and
    // takeCase may hand it to the counter as perhaps names.
    headerDone_ = options_.header != HeaderLine::present;
}

std::string RecordsReader::placeOf(std::size_t line, CasePart part) const
{
    switch (part) {
    case CasePart::column:
        return fieldPlace(line, fieldIndex_[0] + 1);
    case CasePart::row:
        return fieldPlace(line, fieldIndex_[1] + 1);
    case CasePart::weight:
        return fieldPlace(line, weightIndex_.value_or(0) + 1);
    case CasePart::whole:
        break;
    }
    return linePlace(line);
}

// Only the first message is kept; returning false lets a caller write return fail(...).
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
        // Text with no line end yet is held only up to the record limit; past it, it is read as LF
        // text so that the limit reports it.
        if (undecided_.size() <= options_.maxRecordBytes)
            return true;
        lineEnds_ = LineEnds::lineFeeds;  // no line end yet: the record's limit speaks
    }
    return readHeldText();
}

bool RecordsReader::readHeldText()
{
    // The held text is moved into a local first, because readInLineEnds may reach readPiece, which
    // must not see undecided_ change under it.
    const std::string held = std::move(undecided_);
    undecided_.clear();
    return readInLineEnds(held);
}

// The first line end tells: LF, CRLF, or a CR with something else after it.
RecordsReader::LineEnds RecordsReader::lineEndsOf(std::string_view text)
{
    // A CR as the last byte stays undecided, since the next piece may start with its LF: "a,b\r"
    // waits, "a,b\r\n" is LF text, "a,b\rc" is CR text.
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos || (text[end] == '\r' && end + 1 == text.size()))
        return LineEnds::undecided;
    return text[end] == '\r' && text[end + 1] != '\n' ? LineEnds::carriageReturns : LineEnds::lineFeeds;
}

bool RecordsReader::readInLineEnds(std::string_view piece)
{
    if (lineEnds_ != LineEnds::carriageReturns)
        return readPiece(piece);
    // converted_ is a member so the buffer is reused from piece to piece.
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
        // Takes the piece up to and including its first LF, or all of it when it holds none.
        const std::size_t take = lineEnd == std::string_view::npos ? piece.size() : lineEnd + 1;
        pending_.append(piece.substr(0, take));
        piece.remove_prefix(take);
        if (lineEnd != std::string_view::npos) {
            // readWholeRecords returns the bytes it consumed; what is left is a record it could
            // not finish.
            pending_.erase(0, readWholeRecords(pending_, false));
            // Still pending after a line end means a quoted field goes on past it, or the syntax
            // waits for more, so the rest of the piece joins it.
            if (!error_ && !pending_.empty()) {
                pending_.append(piece);
                piece = {};
                pending_.erase(0, readWholeRecords(pending_, false));
            }
        }
    }
    // With nothing pending, whole records are read straight from the piece, and only its
    // unfinished tail is copied.
    if (!error_ && pending_.empty() && !piece.empty())
        pending_.assign(piece.substr(readWholeRecords(piece, false)));
    if (!error_ && pending_.size() > options_.maxRecordBytes)
        return fail(pastLimitError());
    return !error_;
}

std::string RecordsReader::pastLimitError()
{
    const std::string limit = std::to_string(options_.maxRecordBytes) + " bytes, more than a record can need.";
    // Before any record has been read, a NUL byte in the held text is named rather than its size.
    if (!firstRecordRead_)
        if (auto sentence = nulByteSentence(pending_, line_))
            return *sentence;
    // A quote never closed takes the rest of the text into one record: named
    // where it opens.
    const FieldSyntax syntax = syntax_ ? *syntax_ : recordSyntaxOf(pending_);
    // Split with no cap on fields to learn whether an opened quote runs to the end; line_ plus
    // faultLineEnds is the line where it opens.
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
        // Until a line holds a case or the header, the line in hand decides,
        // once it is whole: the rest of it may hold the separator that wins.
        if (!syntax_ && !atEnd && text.find_first_of("\r\n", pos) == std::string_view::npos)
            break;
        const FieldSyntax syntax = syntax_ ? *syntax_ : recordSyntaxOf(text.substr(pos));
        const SplitRecord split = splitRecord(text, pos, syntax, most, fields_);
        const bool whole = split.end == SplitEnd::lineEnd || split.end == SplitEnd::textEnd;
        if (!atEnd && (split.end == SplitEnd::textEnd || split.end == SplitEnd::quoteOpen))
            break;  // the rest comes with the next piece
        // Where the record is known: its end, or the byte that ends the text
        // after a closing quote, which the next piece may yet go on with (a
        // last CR ends it only when LF follows).
        std::size_t known = whole ? split.next : text.size();
        // Text after a closing quote is known only up to one byte past it; when that byte is still
        // to come, the record waits for the next piece.
        if (split.end == SplitEnd::afterQuote) {
            const auto faultEnd = static_cast<std::size_t>(split.faultText.data() + split.faultText.size()
                                                           - text.data());
            if (faultEnd + 1 >= text.size() && !atEnd)
                break;
            known = std::min(faultEnd + 1, text.size());
        }
        // Set before line_ moves on, so that header and case errors name the line where the record
        // starts.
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
        // Faults are named in this order: NUL byte, size, open quote, text after a quote, and lone
        // CR.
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
        // A quoted field's line ends count as lines too: a record over 3 lines moves line_ on by
        // 3.
        line_ += split.quotedLineEnds + 1;
        // A line holding only "" is a record with one empty field, not an empty line, because it
        // holds a quote.
        const bool emptyLine = split.fieldCount == 1 && fields_.front().empty()
            && record.find('"') == std::string_view::npos;
        if (emptyLine)
            continue;
        // The syntax of the first record that is not empty holds for every later line.
        syntax_ = syntax;
        headerDone_ ? takeCase(split.fieldCount) : takeHeader(split.fieldCount);
    }
    return pos;
}

std::string RecordsReader::fieldCountError(std::size_t fieldCount) const
{
    const std::string holds = linePlace(recordLine_) + " holds " + std::to_string(fieldCount) + " field"
        + (fieldCount == 1 ? "" : "s");
    if (options_.columnNames || options_.weightName)
        return holds + ", not " + std::to_string(fieldsPerLine_) + " as the header does.";
    return holds + ", not 2: a case is its column category (Variable #1) and its row category (Variable #2).";
}

// A name matches a header field only when it is equal to it; a name found twice is refused as
// well, since it picks no single column.
std::optional<std::size_t> RecordsReader::columnNamed(const std::string& name)
{
    const auto count = std::count(fields_.begin(), fields_.end(), name);
    if (count == 0) {
        fail(linePlace(recordLine_) + ": the header has no column " + quotedForMessage(name) + ".");
        return std::nullopt;
    }
    if (count > 1) {
        fail(linePlace(recordLine_) + ": the header has " + std::to_string(count) + " columns " + quotedForMessage(name)
             + "; a column must be named once to be picked.");
        return std::nullopt;
    }
    return static_cast<std::size_t>(std::find(fields_.begin(), fields_.end(), name) - fields_.begin());
}

bool RecordsReader::takeHeader(std::size_t fieldCount)
{
    headerDone_ = true;
    // Only a header asked for with HeaderLine::present gets here without names or a weight, and it
    // must hold the 2 variables' names.
    if (!options_.columnNames && !options_.weightName) {
        if (fieldCount != 2)
            return fail(fieldCountError(fieldCount));
        return true;
    }
    fieldsPerLine_ = fieldCount;
    if (options_.weightName) {
        weightIndex_ = columnNamed(*options_.weightName);
        if (!weightIndex_)
            return false;
    }
    if (!options_.columnNames) {
        // The two fields besides the weight, in their order.
        if (fieldCount != 3) {
            return fail(linePlace(recordLine_) + ": the header has " + std::to_string(fieldCount)
                        + " columns: with the weight " + quotedForMessage(*options_.weightName)
                        + " and no variables named, it has 3, the two variables and the weight.");
        }
        // The two fields besides the weight keep their order: a weight in field 1 (from 0) leaves
        // fields 0 and 2.
        fieldIndex_ = *weightIndex_ == 0 ? std::array<std::size_t, 2>{1, 2}
            : *weightIndex_ == 1         ? std::array<std::size_t, 2>{0, 2}
                                         : std::array<std::size_t, 2>{0, 1};
        return true;
    }
    for (std::size_t v = 0; v < 2; ++v) {
        const auto index = columnNamed((*options_.columnNames)[v]);
        if (!index)
            return false;
        // With no weight, weightIndex_ is empty and never equals a found index.
        if (index == weightIndex_) {
            return fail(linePlace(recordLine_) + ": the column " + quotedForMessage(fields_[*index])
                        + " cannot be both a variable and the weight.");
        }
        fieldIndex_[v] = *index;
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
    const CaseCategory column{isMissing(columnName), columnName, std::nullopt};
    const CaseCategory row{isMissing(rowName), rowName, std::nullopt};
    // Only the first case, when the header is only recognised, both fields are filled in and both
    // could be names, goes to addPerhapsNames, so that the counter can decide later whether it was
    // a header.
    const bool counted = firstCase && options_.header == HeaderLine::recognised && !column.missing && !row.missing
            && couldBeVariableName(columnName) && couldBeVariableName(rowName)
        ? counter_.addPerhapsNames(recordLine_, columnName, rowName)
        : counter_.add(recordLine_, column, row, weightIndex_ ? weightOfText(fields_[*weightIndex_]) : CaseWeight{});
    // When the counter refuses a case, its own message becomes the reader's error.
    return counted || fail(*counter_.error());
}

RecordsRead RecordsReader::finish()
{
    if (lineEnds_ == LineEnds::undecided) {
        // One line at most, perhaps ended by a CR.
        lineEnds_ = undecided_.ends_with('\r') ? LineEnds::carriageReturns : LineEnds::lineFeeds;
        readHeldText();
    }
    // With atEnd, the last record needs no line end, and a quote still open is named as never
    // closed.
    if (!error_)
        readWholeRecords(pending_, true);
    pending_.clear();
    if (error_)
        return {{}, {}, error_};
    return counter_.finish();
}

RecordsRead readRecords(std::string_view text, const RecordsOptions& options)
{
    // read's result need not be checked: an error it finds is what finish returns.
    RecordsReader reader(options);
    reader.read(text);
    return reader.finish();
}
