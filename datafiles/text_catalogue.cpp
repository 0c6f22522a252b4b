/*
 * Builds a catalogue of a delimited text's columns from pieces fed to read. Each piece is appended
 * to pending_, whole records are split off and taken, and the unfinished tail waits for the next
 * piece; finish then reads what is left as the end of the text. The first record decides the
 * column count and whether it is a header, and every later record must match that count. The first
 * error sticks: later reads return false at once.
 */
#include "datafiles/text_catalogue.h"

#include <algorithm>
#include <limits>

namespace {

// A record no category needs, which the reader would keep whole.
constexpr std::size_t kMostRecordBytes = std::size_t{1} << 20;

bool isMissing(const std::string& field) { return field.find_first_not_of(' ') == std::string::npos; }

std::string linePlace(std::size_t line) { return "Line " + std::to_string(line); }

}  // namespace

bool TextCatalogueReader::fail(std::string message)
{
    // Only the first message is kept, so the error the caller sees is the first one found.
    if (error_.empty())
        error_ = std::move(message);
    return false;
}

bool TextCatalogueReader::read(std::string_view piece)
{
    if (!error_.empty())
        return false;
    // Where the new piece starts, so only its bytes go through the CR rewriting below.
    const std::size_t from = pending_.size();
    pending_.append(piece);
    if (!lineEndsKnown_) {
        // The first line end tells: LF, CR LF, or a CR alone (old Mac exports).
        const std::size_t end = pending_.find_first_of("\r\n");
        // The line ends stay undecided while no line end has been seen, or while the text ends on
        // a CR whose next byte could be LF. Once pending_ passes kMostRecordBytes they are settled
        // as they stand, with carriageReturns_ false.
        if (end == std::string::npos || (pending_[end] == '\r' && end + 1 == pending_.size())) {
            if (pending_.size() <= kMostRecordBytes)
                return true;
        } else {
            // Example: "a,b\rc,d" has a CR followed by 'c', so lines end with CR alone; "a,b\r\n"
            // does not.
            carriageReturns_ = pending_[end] == '\r' && pending_[end + 1] != '\n';
        }
        lineEndsKnown_ = true;
        // Turning every CR into LF makes lone-CR line ends look like LF ends to the splitter. In
        // CR LF texts the CRs are left as they are.
        if (carriageReturns_)
            std::replace(pending_.begin(), pending_.end(), '\r', '\n');
    } else if (carriageReturns_) {
        std::replace(pending_.begin() + static_cast<std::ptrdiff_t>(from), pending_.end(), '\r', '\n');
    }
    // Only the bytes of whole records are dropped; a record still open stays for the next piece.
    pending_.erase(0, readWholeRecords(pending_, false));
    // Still over the limit after the whole records are gone means that one record alone is that
    // long.
    if (error_.empty() && pending_.size() > kMostRecordBytes)
        return fail(linePlace(line_) + " goes on past " + std::to_string(kMostRecordBytes)
                    + " bytes, more than a record can need.");
    return error_.empty();
}

std::size_t TextCatalogueReader::readWholeRecords(std::string_view text, bool atEnd)
{
    std::size_t pos = 0;
    if (!started_) {
        // The UTF-16 and NUL checks run once, on the first text seen. The NUL check looks only at
        // its first line.
        if (looksLikeUtf16(text)) {
            fail(std::string(kUtf16Sentence));
            return 0;
        }
        if (auto sentence = nulByteSentence(text.substr(0, text.find('\n'))))
            fail(std::move(*sentence));
        started_ = true;
        if (text.starts_with(kByteOrderMark))
            pos = kByteOrderMark.size();
    }
    while (pos < text.size() && error_.empty()) {
        // The first line decides the separator once it is whole.
        if (!syntax_ && !atEnd && text.find_first_of("\r\n", pos) == std::string_view::npos)
            break;
        const FieldSyntax syntax = syntax_ ? *syntax_ : recordSyntaxOf(text.substr(pos));
        const SplitRecord split = splitRecord(text, pos, syntax, std::numeric_limits<std::size_t>::max(), fields_);
        // A record that runs to the end of the text, or leaves a quote open, may go on in the next
        // piece, so it is left unread until finish.
        if (!atEnd && (split.end == SplitEnd::textEnd || split.end == SplitEnd::quoteOpen))
            break;  // the rest comes with the next piece
        if (split.end == SplitEnd::quoteOpen) {
            fail(linePlace(line_ + split.faultLineEnds) + ", field " + std::to_string(split.faultField)
                 + ": the quote opened here is never closed.");
            break;
        }
        if (split.end == SplitEnd::afterQuote) {
            fail(linePlace(line_) + ", field " + std::to_string(split.faultField) + ": "
                 + quotedForMessage(split.faultText)
                 + " follows the closing quote; a quote inside a quoted field is written as two.");
            break;
        }
        // A blank line is one empty field with no quote in it. A line of "" holds a quote, so it
        // counts as a record with one empty field.
        const bool emptyLine = split.fieldCount == 1 && fields_.front().empty()
            && text.substr(pos, split.next - pos).find('"') == std::string_view::npos;
        pos = split.next;
        const std::size_t line = line_;
        // Line ends inside quoted fields count too, so messages name the line on which a record
        // starts.
        line_ += split.quotedLineEnds + 1;
        if (emptyLine)
            continue;
        // The syntax is fixed by the first record that is not blank.
        syntax_ = syntax;
        takeRecord(split.fieldCount, line);
    }
    return pos;
}

bool TextCatalogueReader::takeRecord(std::size_t fieldCount, std::size_t line)
{
    if (names_.empty()) {
        // The first record is a header only when every field passes all three tests. Either way,
        // it fixes the number of columns.
        const bool header = std::all_of(fields_.begin(), fields_.end(), [](const std::string& field) {
            return !isMissing(field) && isLabelText(field) && couldBeVariableName(field);
        });
        named_ = header;
        columns_.resize(fieldCount);
        for (std::size_t c = 0; c < fieldCount; ++c)
            names_.push_back(header ? fields_[c] : "Column " + std::to_string(c + 1));
        if (header)
            return true;
    }
    if (fieldCount != names_.size()) {
        return fail(linePlace(line) + " holds " + std::to_string(fieldCount) + (fieldCount == 1 ? " field" : " fields")
                    + ", not " + std::to_string(names_.size()) + " as the first line does.");
    }
    ++cases_;
    for (std::size_t c = 0; c < fieldCount; ++c) {
        const std::string& field = fields_[c];
        if (isMissing(field))
            continue;
        Column& column = columns_[c];
        // A column stays numeric only while every filled-in value reads as a number; a column with
        // no values filled in stays numeric.
        column.numbers = column.numbers && isNumberText(field);
        // Insertion stops once the set holds kDistinctCounted + 1 values, so a column with more
        // distinct values reports that count.
        if (column.seen.size() <= kDistinctCounted)
            column.seen.insert(field);
    }
    return true;
}

DataOutcome<DataCatalogue> TextCatalogueReader::finish()
{
    if (error_.empty()) {
        // With the line ends never settled, a CR can only be the text's last byte, and no LF
        // follows it; this turns it into a line end.
        if (!lineEndsKnown_ && pending_.ends_with('\r'))
            std::replace(pending_.begin(), pending_.end(), '\r', '\n');
        readWholeRecords(pending_, true);
    }
    pending_.clear();
    if (!error_.empty())
        return {std::nullopt, error_};
    // No names means no record that was not blank.
    if (names_.empty())
        return {std::nullopt, "The input holds no records."};
    DataCatalogue catalogue;
    catalogue.format = DataFormat::textRecords;
    catalogue.cases = cases_;
    catalogue.named = named_;
    for (std::size_t c = 0; c < names_.size(); ++c) {
        DataVariable variable;
        variable.name = names_[c];
        variable.kind = columns_[c].numbers ? VariableKind::number : VariableKind::text;
        variable.distinctValues = columns_[c].seen.size();
        catalogue.variables.push_back(std::move(variable));
    }
    return {std::move(catalogue), {}};
}

// The whole text goes in as one piece; a failure from read is kept and returned by finish.
DataOutcome<DataCatalogue> textCatalogue(std::string_view text)
{
    TextCatalogueReader reader;
    reader.read(text);
    return reader.finish();
}
