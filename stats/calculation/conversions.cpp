/*
 * Converts between numbers and texts with a point as the decimal separator. parseLeadingNumber
 * scans a C-like number prefix by hand and passes only that span, without its sign, to
 * std::from_chars. formatByPattern reduces the picture pattern to three counts with parsePattern.
 * It then prints the magnitude in its shortest fixed form with std::to_chars, and rounds, trims
 * and pads that digit string as text, so rounding acts on the decimal digits shown.
 */
#include "stats/calculation/conversions.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

std::size_t skipDigits(std::string_view text, std::size_t at)
{
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

// The pattern reduced to counts. For ".0#0" the trace is '0' giving max 1 and min 1, then '#'
// giving max 2, then '0' giving max 3 and min 3: a '0' after a '#' makes that decimal always shown
// as well.
struct Pattern {
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

Pattern parsePattern(std::string_view pattern)
{
    Pattern p;
    bool afterPoint = false;
    for (char ch : pattern) {
        if (ch == '.') {
            afterPoint = true;
        } else if (afterPoint && (ch == '0' || ch == '#')) {
            ++p.maxDecimals;
            if (ch == '0')
                p.minDecimals = p.maxDecimals;
        } else if (!afterPoint && ch == '0') {
            ++p.minIntegerDigits;
        }
        // '#' before the point and the sign request change nothing: digits
        // are never dropped, and a negative value always shows its sign.
    }
    return p;
}

// Adds one unit in the last place of a string of decimal digits; returns true
// when the carry runs out of the front ("999" becomes "000").
bool incrementDigits(std::string& digits)
{
    // Walks from the last digit, so "129" becomes "130" and returns false. "99" becomes "00" and
    // returns true, which leaves the caller to carry into the next part.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

}  // namespace

double parseLeadingNumber(std::string_view text)
{
    std::size_t at = 0;
    // Only spaces and tabs count as leading blanks.
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    const std::size_t start = at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    const std::size_t intEnd = skipDigits(text, at);
    std::size_t end = intEnd;
    // A point or sign alone has no digit on either side of the point, so "-", "." and "-.e5" all
    // read as 0.
    bool anyDigit = intEnd > at;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fracEnd = skipDigits(text, end + 1);
        anyDigit = anyDigit || fracEnd > end + 1;
        end = fracEnd;
    }
    if (!anyDigit)
        return 0.0;
    // An exponent counts only when digits follow it: "1e" and "1e+" stop before the 'e' and read
    // as 1.
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exp = end + 1;
        if (exp < text.size() && (text[exp] == '+' || text[exp] == '-'))
            ++exp;
        const std::size_t expEnd = skipDigits(text, exp);
        if (expEnd > exp)
            end = expEnd;
    }

    // from_chars takes no leading '+'.
    const bool negative = text[start] == '-';
    const std::size_t numberStart = (text[start] == '+' || negative) ? start + 1 : start;
    double magnitude = 0.0;
    const char* first = text.data() + numberStart;
    const auto [ptr, ec] = std::from_chars(first, text.data() + end, magnitude);
    // The exponent's sign decides the outcome: "1e-400" becomes 0 and "1e400" becomes infinity.
    // The sign is applied after this step.
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: decide by the exponent's sign.
        const auto e = text.find_first_of("eE", numberStart);
        const bool tiny = e < end && text[e + 1] == '-';
        magnitude = tiny ? 0.0 : HUGE_VAL;
    }
    return negative ? -magnitude : magnitude;
}

std::string integerText(std::int64_t value) { return std::to_string(value); }

std::string formatByPattern(double value, std::string_view pattern)
{
    // Not-a-number and infinities stop here, before any digits are produced.
    if (!std::isfinite(value))
        return "undefined";

    const Pattern p = parsePattern(pattern);

    // The shortest text that reads back as the same double, in fixed notation.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                      std::chars_format::fixed);
    const std::string_view shortest(buffer.data(), result.ptr - buffer.data());
    const auto point = shortest.find('.');
    std::string integer(shortest.substr(0, point));
    std::string fraction(point == std::string_view::npos ? std::string_view{} : shortest.substr(point + 1));

    // Rounding works on the magnitude, so halves go away from zero. For 9.9995 with "####.000",
    // the fraction "9995" is cut to "999" and rounded up to "000" with a carry. The carry turns
    // the integer "9" into "0" with another carry, so a '1' goes in front and the result is
    // "10.000".
    if (fraction.size() > static_cast<std::size_t>(p.maxDecimals)) {
        const bool roundUp = fraction[p.maxDecimals] >= '5';
        fraction.resize(p.maxDecimals);
        if (roundUp && incrementDigits(fraction) && incrementDigits(integer))
            integer.insert(integer.begin(), '1');
    }
    // Trailing zeros beyond minDecimals go, then the fraction is padded back up to minDecimals.
    // For 0.05 with ".0000", the fraction "05" becomes "0500".
    while (fraction.size() > static_cast<std::size_t>(p.minDecimals) && fraction.back() == '0')
        fraction.pop_back();
    fraction.resize(std::max<std::size_t>(fraction.size(), p.minDecimals), '0');

    // Leading zeros go, so with no '0' before the point, 0.794 with ".000" prints ".794".
    const auto firstSignificant = integer.find_first_not_of('0');
    integer.erase(0, firstSignificant == std::string::npos ? integer.size() : firstSignificant);
    if (integer.size() < static_cast<std::size_t>(p.minIntegerDigits))
        integer.insert(0, p.minIntegerDigits - integer.size(), '0');

    // The sign is shown only when a nonzero digit is printed. For -0.0004 with ".000", the
    // fraction rounds to "000", so the result is ".000" and not "-.000".
    const bool isZero = integer.find_first_not_of('0') == std::string::npos
        && fraction.find_first_not_of('0') == std::string::npos;
    std::string text = (value < 0 && !isZero) ? "-" : "";
    text += integer;
    if (!fraction.empty())
        text += "." + fraction;
    // 0.3 with "###" leaves both parts empty (the fraction is cut to none and the integer "0" is
    // erased), so the result prints "0".
    if (integer.empty() && fraction.empty())
        text += "0";
    return text;
}
