/*
 * Finds how many decimals a Stata, SPSS or SAS print format asks for, and writes a number as text
 * either with those decimals or in the shortest form that reads back as the same double or float.
 * printFormatDecimals sends a format starting with '%' to the Stata reader and any other to the
 * named-format reader. Both cap the count through decimalsIn.
 */
#include "datafiles/readstat_value_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace {

// More decimals than a double holds say nothing more.
constexpr int kMostDecimals = 16;

// The SPSS and SAS formats of plain numbers, with their decimals; SAS's
// w.d has no name.
constexpr std::array<std::string_view, 8> kFixedFormats{"", "F", "COMMA", "DOT", "DOLLAR", "PCT", "PERCENT", "N"};

// The count of consecutive digits starting at `at`; zero when `at` is at or past the end.
std::size_t digitsAt(std::string_view text, std::size_t at)
{
    std::size_t end = at;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    return end - at;
}

// Only the first three digits are read, so a long run such as "99999" cannot overflow; the result
// is then capped, so "20" gives 16.
int decimalsIn(std::string_view digits)
{
    int value = 0;
    for (const char digit : digits.substr(0, 3))
        value = value * 10 + (digit - '0');
    return std::min(value, kMostDecimals);
}

// Stata: %[-0][width].<decimals>f[c], the point a comma in European formats.
std::optional<int> stataDecimals(std::string_view format)
{
    // Starts after the '%'. Example: "%-9.2fc" steps over '-', the width 9 and the point, then
    // reads 2 with "fc" left. A missing width passes, but zero decimals or another ending such as
    // "g" gives nothing.
    std::size_t at = 1;
    if (at < format.size() && (format[at] == '-' || format[at] == '0'))
        ++at;
    at += digitsAt(format, at);
    if (at >= format.size() || (format[at] != '.' && format[at] != ','))
        return std::nullopt;
    const std::size_t decimals = digitsAt(format, ++at);
    const std::string_view rest = format.substr(at + decimals);
    if (decimals == 0 || (rest != "f" && rest != "fc"))
        return std::nullopt;
    return decimalsIn(format.substr(at, decimals));
}

// SPSS and SAS: NAME<width>[.<decimals>].
std::optional<int> namedFormatDecimals(std::string_view format)
{
    // Example: "comma9.1" gives the name COMMA, width 9 and decimals 1; "F8" ends after its width
    // and gives 0; "F8." also gives 0; "8.2" has an empty name, which the table accepts.
    std::size_t at = 0;
    while (at < format.size() && std::isalpha(static_cast<unsigned char>(format[at])))
        ++at;
    std::string name(format.substr(0, at));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    if (std::find(kFixedFormats.begin(), kFixedFormats.end(), name) == kFixedFormats.end())
        return std::nullopt;
    const std::size_t width = digitsAt(format, at);
    if (width == 0)
        return std::nullopt;
    at += width;
    if (at == format.size())
        return 0;
    if (format[at] != '.')
        return std::nullopt;
    const std::size_t decimals = digitsAt(format, ++at);
    if (at + decimals != format.size())
        return std::nullopt;
    return decimals == 0 ? 0 : decimalsIn(format.substr(at, decimals));
}

}  // namespace

std::optional<int> printFormatDecimals(std::string_view format)
{
    return format.starts_with('%') ? stataDecimals(format) : namedFormatDecimals(format);
}

std::string numberText(double value, std::optional<int> decimals, bool storedAsFloat)
{
    // Enough for any double in fixed notation with kMostDecimals decimals.
    std::array<char, 400> buffer{};
    std::to_chars_result written{};
    // The clamp keeps a negative or oversized count within what the buffer was sized for.
    if (decimals)
        written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                std::clamp(*decimals, 0, kMostDecimals));
    else if (storedAsFloat)
        written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<float>(value));
    else
        written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (written.ec != std::errc{})
        return {};
    std::string text(buffer.data(), written.ptr);
    // Example: -0.001 with 2 decimals prints "-0.00", which holds only '-', '0' and '.', so its
    // sign is dropped; "-0" likewise becomes "0".
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}
