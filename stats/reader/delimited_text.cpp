/*
 * Splits one record of delimited text at a time into fields and judges and shows single fields,
 * for the table and records readers. splitRecord builds a Splitter that walks from a given
 * position. Its split step takes each field from nextField, fills it with readQuoted or readPlain,
 * then consumes one separator with the blanks around it, until a line end. Plain fields are
 * scanned against a byte-role table built at compile time for the chosen separator. The caller's
 * vector of strings is reused across records and trimmed to the fields kept. The remaining
 * functions check UTF-8, labels and numbers, quote fields for messages, and spot UTF-16, NUL
 * bytes, CR-only line ends and a text's syntax from its first line.
 */
#include "stats/reader/delimited_text.h"

#include <algorithm>
#include <array>

namespace {

// How much of a bad value an error message quotes.
constexpr std::size_t kQuotedLength = 24;

// Only a space is a blank; a tab is a separator, or text when another separator is chosen.
bool isBlank(char ch) { return ch == ' '; }

// Length of the well-formed UTF-8 sequence starting at s[i], or 0.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;   // range of the second byte, which excludes
    unsigned char high = 0xBF;  // overlong forms, surrogates and beyond U+10FFFF
    // Leads 0x80 to 0xC1 and 0xF5 up begin no well-formed sequence: 0xC0 and 0xC1 would be
    // overlong two-byte forms, 0xF5 up lies past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 the second byte must be at least 0xA0, or the code point would fit in two
        // bytes; after 0xED at most 0x9F, which keeps out surrogates.
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    // The length check comes first so that no byte past the end is read; a sequence cut off by the
    // string's end, such as a lone 0xE2 0x82, gives 0.
    if (i + length > s.size() || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    return length;
}

// The UTF-8 sequence at s[i], of `length` bytes, is a control of text
// direction (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069),
// which would reorder what a terminal shows around it.
bool isDirectionControl(std::string_view s, std::size_t i, std::size_t length)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    // Of the listed controls only U+061C takes two bytes; all the others take three and start with
    // 0xE2.
    if (length == 2)
        return byte(0) == 0xD8 && byte(1) == 0x9C;
    if (length != 3 || byte(0) != 0xE2)
        return false;
    return (byte(1) == 0x80 && ((byte(2) >= 0xAA && byte(2) <= 0xAE) || byte(2) == 0x8E || byte(2) == 0x8F))
        || (byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9);
}

// What a byte may do to a field without quotes, looked up in one step: the
// loop over a field's bytes is most of the time a file of records takes.
enum ByteRole : unsigned char { kSeparatorByte = 1, kBlankByte = 2, kLineEndByte = 4 };

using ByteRoles = std::array<unsigned char, 256>;

// The roles of the bytes where `separator` separates fields (0: any of tab,
// comma and semicolon; ' ': none but blanks).
constexpr ByteRoles byteRolesFor(char separator)
{
    // Unselected separators keep role 0 and so stay inside a plain field. Blank and line-end roles
    // are always set; readPlain's stop mask decides whether blanks end a field.
    ByteRoles roles{};
    for (const char ch : {'\t', ',', ';'})
        if (separator == 0 || separator == ch)
            roles[static_cast<unsigned char>(ch)] = kSeparatorByte;
    roles[static_cast<unsigned char>(' ')] = kBlankByte;
    roles[static_cast<unsigned char>('\n')] = kLineEndByte;
    // A CR stops the byte scan; endsField then decides whether it ends the line.
    roles[static_cast<unsigned char>('\r')] = kLineEndByte;  // when LF follows
    return roles;
}

// Static tables, so the reference a Splitter keeps to one stays valid for its whole life.
constexpr ByteRoles kAnySeparator = byteRolesFor(0);
constexpr ByteRoles kTabs = byteRolesFor('\t');
constexpr ByteRoles kCommas = byteRolesFor(',');
constexpr ByteRoles kSemicolons = byteRolesFor(';');
constexpr ByteRoles kBlanksOnly = byteRolesFor(' ');

const ByteRoles& byteRolesOf(FieldSyntax syntax)
{
    switch (syntax.separator) {
    case '\t':
        return kTabs;
    case ',':
        return kCommas;
    case ';':
        return kSemicolons;
    case ' ':
        return kBlanksOnly;
    default:
        return kAnySeparator;
    }
}

// Lives for one record only; it holds references to the text and to the caller's vector, so
// neither may go before it.
class Splitter {
public:
    Splitter(std::string_view text, std::size_t pos, FieldSyntax syntax, std::size_t mostFields,
             std::vector<std::string>& fields)
        : text_(text), pos_(pos), syntax_(syntax), roles_(byteRolesOf(syntax)), mostFields_(mostFields), fields_(fields)
    {}
    SplitRecord split();

private:
    // A CR ends a line only before an LF, or as the text's last byte, where its LF may still come
    // in the next piece.
    bool atLineEnd(std::size_t p) const
    {
        return p == text_.size() || text_[p] == '\n'
            || (text_[p] == '\r' && (p + 1 == text_.size() || text_[p + 1] == '\n'));
    }
    bool isSeparator(char ch) const { return (roles_[static_cast<unsigned char>(ch)] & kSeparatorByte) != 0; }
    bool endsField(std::size_t p) const
    {
        return atLineEnd(p) || isSeparator(text_[p]) || (syntax_.blanksSeparate && isBlank(text_[p]));
    }
    void skipBlanks()
    {
        while (pos_ < text_.size() && isBlank(text_[pos_]))
            ++pos_;
    }
    // The field's text, reusing the string kept from an earlier record.
    std::string& nextField()
    {
        ++result_.fieldCount;
        // Past mostFields a field is still counted but read into a scratch string and dropped:
        // five fields with mostFields 3 give fieldCount 5 and three strings.
        if (kept_ == mostFields_) {
            spare_.clear();
            return spare_;
        }
        if (kept_ == fields_.size())
            fields_.emplace_back();
        std::string& field = fields_[kept_++];
        field.clear();
        return field;
    }
    // Reads a quoted field; false at a fault.
    bool readQuoted(std::string& field);
    void readPlain(std::string& field);

    std::string_view text_;
    std::size_t pos_;
    FieldSyntax syntax_;
    const ByteRoles& roles_;
    std::size_t mostFields_;
    std::vector<std::string>& fields_;
    std::size_t kept_ = 0;
    std::string spare_;
    SplitRecord result_;
};

bool Splitter::readQuoted(std::string& field)
{
    // Kept so that an unclosed quote names the line ends before its field, not those inside it.
    const std::size_t openLineEnds = result_.quotedLineEnds;
    for (++pos_;; ++pos_) {
        if (pos_ == text_.size()) {
            result_.end = SplitEnd::quoteOpen;
            result_.faultField = result_.fieldCount;
            result_.faultLineEnds = openLineEnds;
            return false;
        }
        const char ch = text_[pos_];
        // A doubled quote skips its first half here; the second is appended below. A quote as the
        // last byte of the text closes the field.
        if (ch == '"' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
            ++pos_;
        } else if (ch == '"') {
            ++pos_;
            break;
        } else if (ch == '\n') {
            ++result_.quotedLineEnds;
        }
        field += ch;
    }
    // Blanks after the closing quote are skipped only where they do not separate; where they do,
    // the blank itself ends the field.
    std::size_t after = pos_;
    if (!syntax_.blanksSeparate)
        while (after < text_.size() && isBlank(text_[after]))
            ++after;
    // A blank, a separator or the line end must follow the quote.
    if (endsField(after))
        return true;
    // The text quoted in the fault runs to the next blank, separator or line end: `"a"b,c` gives
    // faultText "b".
    std::size_t end = after;
    while (!endsField(end) && !(isBlank(text_[end])))
        ++end;
    result_.end = SplitEnd::afterQuote;
    result_.faultField = result_.fieldCount;
    result_.faultLineEnds = result_.quotedLineEnds;
    result_.faultText = text_.substr(after, end - after);
    return false;
}

void Splitter::readPlain(std::string& field)
{
    const std::size_t start = pos_;
    // Blanks stop the scan only where they separate; otherwise they stay in the field and only
    // trailing ones are cut below.
    const unsigned char stops = kSeparatorByte | kLineEndByte | (syntax_.blanksSeparate ? kBlankByte : 0);
    for (;;) {
        // A local position: a member would be stored on every byte.
        std::size_t p = pos_;
        while (p < text_.size() && (roles_[static_cast<unsigned char>(text_[p])] & stops) == 0)
            ++p;
        pos_ = p;
        // The only stop that ends no field is a CR with no LF after it. It is taken as text and
        // the scan goes on.
        if (endsField(pos_))
            break;
        // A CR without its LF is text, and noted: a line end gone astray.
        if (result_.bareCarriageReturnField == 0)
            result_.bareCarriageReturnField = result_.fieldCount;
        ++pos_;
    }
    std::size_t end = pos_;
    // Leading blanks were skipped before the field; trailing ones are cut here, so "Never smoked
    // ," gives "Never smoked".
    while (end > start && isBlank(text_[end - 1]))
        --end;
    field.assign(text_.data() + start, end - start);
}

SplitRecord Splitter::split()
{
    skipBlanks();
    for (;;) {
        std::string& field = nextField();
        if (pos_ < text_.size() && text_[pos_] == '"') {
            // fieldCount already counts this field, hence the shift by fieldCount - 1; fields past
            // the 64th are not marked.
            if (result_.fieldCount <= 64)
                result_.quotedFields |= std::uint64_t{1} << (result_.fieldCount - 1);
            if (!readQuoted(field)) {
                // On a fault, next is left unset and only the fields already kept remain.
                fields_.resize(kept_);
                return result_;
            }
        } else {
            readPlain(field);
        }
        skipBlanks();
        // One separator is consumed, with its surrounding blanks. "a,,b" gives an empty middle
        // field, as the second comma stops readPlain at once. Under CSV, "a,b," gives a third,
        // empty field.
        if (!atLineEnd(pos_) && isSeparator(text_[pos_])) {
            ++pos_;
            skipBlanks();
            if (atLineEnd(pos_) && syntax_.separatorBeforeLineEnd)
                nextField();
        }
        if (atLineEnd(pos_))
            break;
    }
    fields_.resize(kept_);
    // A CR at the end of the text may yet be followed by its LF.
    const bool carriageReturnLast = pos_ + 1 == text_.size() && text_[pos_] == '\r';
    if (pos_ == text_.size() || carriageReturnLast) {
        result_.end = SplitEnd::textEnd;
        pos_ = text_.size();
    } else {
        result_.end = SplitEnd::lineEnd;
        // Steps over LF, or over CR LF.
        pos_ += text_[pos_] == '\r' ? 2 : 1;
    }
    result_.next = pos_;
    return result_;
}

}  // namespace

SplitRecord splitRecord(std::string_view text, std::size_t pos, FieldSyntax syntax, std::size_t mostFields,
                        std::vector<std::string>& fields)
{
    return Splitter(text, pos, syntax, mostFields, fields).split();
}

bool isUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        // ASCII bytes skip the sequence check.
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = utf8SequenceLength(s, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

bool isLabelText(std::string_view field)
{
    if (!isUtf8(field))
        return false;
    for (std::size_t i = 0; i < field.size();) {
        const auto byte = static_cast<unsigned char>(field[i]);
        // isUtf8 passed, so each sequence below has a nonzero length and the loop always advances.
        if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F)
            return false;
        const std::size_t length = byte >= 0x80 ? utf8SequenceLength(field, i) : 1;
        if (isDirectionControl(field, i, length))
            return false;
        i += length;
    }
    return true;
}

bool isNumberText(std::string_view field)
{
    std::size_t i = 0;
    // One sign is allowed, and digits before or after the point: "5." and ".5" pass, "." and "1e"
    // do not, nor "inf" or an empty field.
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < field.size() && field[i] >= '0' && field[i] <= '9')
            ++i;
        return i > start;
    };
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        ++i;
    bool whole = digits();
    if (i < field.size() && field[i] == '.') {
        ++i;
        whole = digits() || whole;
    }
    if (!whole)
        return false;
    if (i < field.size() && (field[i] == 'e' || field[i] == 'E')) {
        ++i;
        if (i < field.size() && (field[i] == '+' || field[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == field.size();
}

bool isGroupedNumber(std::string_view field)
{
    // Each comma or point must follow a digit and the field must end in one: "1,500" passes, while
    // "1500", ",5", "1,,5" and "1," do not.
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

bool isTableLabel(std::string_view field)
{
    return !field.empty() && !isNumberText(field) && !isGroupedNumber(field) && isLabelText(field);
}

std::string quotedForMessage(std::string_view field)
{
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "\"";
    std::size_t shown = 0;
    std::size_t i = 0;
    // The limit counts characters, not bytes; a direction control written out as \xNN per byte
    // still counts as one.
    while (i < field.size() && shown < kQuotedLength) {
        const auto ch = static_cast<unsigned char>(field[i]);
        std::size_t sequence = ch >= 0x80 ? utf8SequenceLength(field, i) : 0;
        if (sequence > 0 && isDirectionControl(field, i, sequence)) {
            // Shown byte by byte, as control characters are.
            for (; sequence > 0; --sequence, ++i) {
                const auto byte = static_cast<unsigned char>(field[i]);
                text.append("\\x").append(1, kHex[byte >> 4]).append(1, kHex[byte & 0x0F]);
            }
        } else if (ch >= 0x20 && ch < 0x7F) {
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

bool looksLikeUtf16(std::string_view text)
{
    // Exactly one of the first two bytes is NUL, as in "A\0" or "\0A".
    const bool asciiBesideNul = text.size() >= 2 && (text[0] == '\0') != (text[1] == '\0');
    return text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF") || asciiBesideNul;
}

std::optional<std::string> nulByteSentence(std::string_view text, std::size_t firstLine)
{
    const std::size_t nul = text.find('\0');
    if (nul == std::string_view::npos)
        return std::nullopt;
    const auto line = firstLine
        + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n'));
    return "Line " + std::to_string(line)
        + " holds a NUL byte, which no text does: the input is not a text file of counts or records.";
}

bool endsLinesWithCarriageReturns(std::string_view text)
{
    return text.find('\r') != std::string_view::npos && text.find('\n') == std::string_view::npos;
}

FieldSyntax tableSyntaxOf(std::string_view text)
{
    // A quote toggles the quoted state, so a doubled quote leaves it as it was. A tab decides at
    // once, and a semicolon outranks a comma: "a;b,c" gives ';'.
    bool quoted = false;
    bool semicolon = false;
    bool comma = false;
    for (const char ch : text) {
        if (ch == '\n' && !quoted)
            break;
        if (ch == '"')
            quoted = !quoted;
        else if (!quoted && ch == '\t')
            return {false, false, '\t'};
        semicolon = semicolon || (!quoted && ch == ';');
        comma = comma || (!quoted && ch == ',');
    }
    if (semicolon)
        return {false, false, ';'};
    if (comma)
        return {false, false, ','};
    return {true, false, ' '};
}

FieldSyntax recordSyntaxOf(std::string_view text)
{
    // Cut at the first CR or LF, even inside quotes. A line without a separator becomes
    // comma-separated CSV, blanks then staying in categories.
    const FieldSyntax table = tableSyntaxOf(text.substr(0, text.find_first_of("\r\n")));
    return {false, true, table.separator == ' ' ? ',' : table.separator};
}

bool couldBeVariableName(std::string_view field)
{
    // front() is read unchecked, so the field must not be empty.
    const char first = field.front();
    return !(first >= '0' && first <= '9') && first != '-' && first != '+' && first != '.';
}
