#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the table reader and the records reader share: splitting a line of
// delimited text into fields, CSV quoting as in RFC 4180 ("..." holds
// separators, blanks and line ends, "" inside it stands for one quote), and
// how a field is judged and shown in a message.
//
// Fields are separated by a tab, a comma or a semicolon; blanks (spaces)
// around a separator belong to it and blanks at either end of a line are
// ignored. A line ends at LF or CR LF.
struct FieldSyntax {
    // A run of blanks separates fields too (a table of counts), or is kept
    // inside a field ("Never smoked").
    bool blanksSeparate = true;
    // A separator at the end of a line is followed by an empty field (CSV),
    // or only ends the line.
    bool separatorBeforeLineEnd = false;
    // The one separator, tab, comma or semicolon, the others then text; ' ':
    // blanks alone; 0: any of tab, comma and semicolon.
    char separator = 0;
};

inline constexpr FieldSyntax kTableSyntax{true, false, 0};
inline constexpr FieldSyntax kRecordSyntax{false, true, 0};

// The one syntax of a table's text, as a spreadsheet opening a text file
// decides it from the line that starts `text` (quoted fields aside, line
// ends in them too): tab-separated when it holds a tab, else semicolon-,
// else comma-separated, else by blanks alone.
FieldSyntax tableSyntaxOf(std::string_view text);

// The one syntax of records (one case a line): separated as a table is, by
// the one separator their first line holds, and as blanks belong to a
// category, a line without one is CSV. Only that line up to its first line
// end decides, so that a text read in pieces, where what follows has not
// come yet, decides alike.
FieldSyntax recordSyntaxOf(std::string_view text);

enum class SplitEnd {
    lineEnd,     // the record ended at a line end
    textEnd,     // the text ended without a line end
    quoteOpen,   // the text ended inside a quoted field
    afterQuote,  // text follows a closing quote
};

struct SplitRecord {
    SplitEnd end = SplitEnd::lineEnd;
    std::size_t next = 0;            // where the next record starts (lineEnd, textEnd)
    std::size_t quotedLineEnds = 0;  // line ends inside quoted fields
    std::size_t fieldCount = 0;      // every field, those beyond the most kept among them
    // Bit k set: field k (from 0, the first 64) was quoted, which makes a
    // number a label where the text sets labels apart so.
    std::uint64_t quotedFields = 0;
    // The first field, counted from 1, holding a CR that no LF follows
    // outside quotes (a line end of another kind gone astray); 0: none.
    std::size_t bareCarriageReturnField = 0;
    // quoteOpen, afterQuote: the field at fault, counted from 1, and the line
    // ends before it; afterQuote: the text after the quote.
    std::size_t faultField = 0;
    std::size_t faultLineEnds = 0;
    std::string_view faultText;
};

// Reads the record that starts at `pos` of `text` into `fields`, unquoted,
// keeping at most `mostFields` of them (the strings of `fields` are reused).
SplitRecord splitRecord(std::string_view text, std::size_t pos, FieldSyntax syntax, std::size_t mostFields,
                        std::vector<std::string>& fields);

bool isUtf8(std::string_view text);

// Text a label or category may hold: UTF-8 without control characters
// (controls of text direction among them), but for the tabs and line ends a
// quoted field may hold.
bool isLabelText(std::string_view field);

// A number written as one ("-4", "1.5", "12345", "1e3"); "18-29" is not.
bool isNumberText(std::string_view field);

// Digits in groups joined by commas or points, "1,500", "3,5", "1.000.000":
// a count written with thousands separators or a decimal.
bool isGroupedNumber(std::string_view field);

// A field of a table that names its row or column: label text that is
// neither a number nor grouped digits, which are counts mistyped.
bool isTableLabel(std::string_view field);

// A field that may name a variable: one that starts with no digit, sign or
// point, as no statistics package lets a name start ("18-29" and "1" are
// data). It must not be empty.
bool couldBeVariableName(std::string_view field);

// A field as an error message shows it, quotes included: readable
// characters as they are, control characters and bytes that are not UTF-8
// as \xNN, cut short with "..." when long.
std::string quotedForMessage(std::string_view field);

// UTF-8's byte order mark, skipped at the start of a text.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A text that starts as UTF-16 does: a byte-order mark (FF FE or FE FF),
// or an ASCII character beside a NUL in its first two bytes.
bool looksLikeUtf16(std::string_view text);
// What to say of a NUL byte in `text`, which no text holds (a binary file,
// /dev/zero), naming its line counted from `firstLine`; nothing without one.
std::optional<std::string> nulByteSentence(std::string_view text, std::size_t firstLine = 1);
inline constexpr std::string_view kUtf16Sentence =
    "The text looks like UTF-16: save it as UTF-8 (a spreadsheet's \"CSV UTF-8\") and read it again.";

// What to say of a CR that no LF follows inside a line of a text whose lines
// end with LF or CR LF.
inline constexpr std::string_view kBareCarriageReturnSentence =
    "holds a carriage return (CR) without its line feed: the text mixes line ends; save it with one kind"
    " (LF or CR LF) and read it again.";

// Lines ended by CR alone, as old Mac exports end them: a CR and no LF in
// the whole text.
bool endsLinesWithCarriageReturns(std::string_view text);
