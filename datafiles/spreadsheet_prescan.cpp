/*
 * Turns the text of attribute values and ISO dates into the numbers and date texts the prescan
 * keeps. leadingInteger reads a sign and digits as orcus does, but gives up before the sum could
 * overflow. isoDateText reads each field at a fixed position through digitsAt and hands the fields
 * to dateText.
 */
#include "datafiles/spreadsheet_prescan.h"

#include <charconv>
#include <cmath>

namespace {

// Whole digits from `at`, exactly `count` of them.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t count)
{
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    // from_chars reads a leading minus into an int, so "-5" would pass as a two-character field;
    // refusing it keeps every field unsigned.
    if (text[at] == '-')
        return std::nullopt;
    const auto read = std::from_chars(text.data() + at, text.data() + at + count, value);
    // The end must be reached, so "1a" read as two digits is refused rather than taken as 1.
    if (read.ec != std::errc() || read.ptr != text.data() + at + count)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::int64_t> leadingInteger(std::string_view text)
{
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    // 18 digits cannot overflow; orcus's own sum would.
    constexpr std::size_t kMostDigits = 18;
    std::int64_t value = 0;
    // Example: "+12x" skips the sign, reads 1 then 2, and stops at 'x', giving 12. A 19th digit
    // returns nothing rather than wrapping. A text with no digits, such as "" or "-", gives 0.
    for (std::size_t digits = 0; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
        if (digits == kMostDigits)
            return std::nullopt;
        value = value * 10 + (text[at] - '0');
    }
    return negative ? -value : value;
}

std::optional<std::string> isoDateText(std::string_view iso)
{
    // YYYY-MM-DD, then perhaps Thh:mm:ss with a fraction and a zone, which
    // the dates orcus reads do not show either.
    const auto year = digitsAt(iso, 0, 4);
    const auto month = digitsAt(iso, 5, 2);
    const auto day = digitsAt(iso, 8, 2);
    // The digit checks come first, so iso[4] and iso[7] are read only once the text is known to
    // hold at least ten characters.
    if (!year || !month || !day || iso[4] != '-' || iso[7] != '-' || *month < 1 || *month > 12 || *day < 1 ||
        *day > 31)
        return std::nullopt;
    if (iso.size() == 10)
        return dateText(*year, *month, *day, 0, 0, 0);
    const auto hour = digitsAt(iso, 11, 2);
    const auto minute = digitsAt(iso, 14, 2);
    // iso[10] exists here because the size is above 10. iso[13] is read only after both digit
    // checks show the text reaches 16 characters.
    if (iso[10] != 'T' || !hour || !minute || iso[13] != ':' || *hour < 0 || *minute < 0)
        return std::nullopt;
    double second = 0;
    // The seconds are optional: "2024-05-01T13:45" gives 0. from_chars stops at the first byte it
    // cannot take, so in "30.6Z" the zone is left unread and 30.6 rounds to 31.
    if (iso.size() > 16 && iso[16] == ':') {
        const auto read = std::from_chars(iso.data() + 17, iso.data() + iso.size(), second);
        if (read.ec != std::errc() || !std::isfinite(second) || second < 0 || second >= 61)
            return std::nullopt;
    }
    return dateText(*year, *month, *day, *hour, *minute, std::round(second));
}
