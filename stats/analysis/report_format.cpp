#include "stats/analysis/report_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace {

constexpr double kSmallestShownP = 1e-300;
constexpr double kSmallestPlainP = 1e-4;
constexpr std::string_view kUndefined = "undefined";
constexpr std::string_view kInfinity = "infinity";
constexpr std::string_view kMinusInfinity = "-infinity";
// A double in fixed notation has at most 309 digits before the point.
constexpr std::size_t kNumberRoom = 400;

// Fixed decimals by integer rounding, which is fast, into `text` (of at
// least 32 characters); nothing where the value is too large for it or
// value x 10^decimals comes out as a tie. Below 2^52 every half is a double
// and rounding keeps order, so a product that is no tie lies on the same
// side of one as the exact product: the text is the one std::to_chars
// gives, the correctly rounded decimal of the double.
std::string_view quickFixed(char* text, double value, int decimals)
{
    constexpr double kPowers[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
    constexpr double kLargest = 4503599627370496.0;  // 2^52
    if (decimals < 0 || decimals > 4)
        return {};
    const double scaled = std::fabs(value) * kPowers[decimals];
    if (!(scaled < kLargest))
        return {};
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (fraction == 0.5)
        return {};
    const auto units = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);

    // The digits, then zeros before them up to one integer digit, the point
    // moved in, and the sign.
    char* start = text + 8;
    char* end = std::to_chars(start, text + 31, units).ptr;
    while (end - start <= decimals)
        *--start = '0';
    if (decimals > 0) {
        std::copy_backward(end - decimals, end, end + 1);
        end[-decimals] = '.';
        ++end;
    }
    if (value < 0.0 && units != 0)
        *--start = '-';
    return {start, static_cast<std::size_t>(end - start)};
}

// A number's text in `text` (of kNumberRoom characters), as the report
// writes it.
std::string_view numberText(char* text, double value, std::chars_format format, int precision)
{
    if (std::isnan(value))
        return kUndefined;
    if (std::isinf(value))
        return value < 0.0 ? kMinusInfinity : kInfinity;
    if (format == std::chars_format::fixed) {
        if (const std::string_view quick = quickFixed(text, value, precision); !quick.empty())
            return quick;
    }
    char* end = std::to_chars(text, text + kNumberRoom, value, format, precision).ptr;
    const bool minusZero = text[0] == '-'
        && std::find_if(text, end, [](char ch) { return ch >= '1' && ch <= '9'; }) == end;
    const char* start = minusZero ? text + 1 : text;
    return {start, static_cast<std::size_t>(end - start)};
}

void append(std::string& out, double value, std::chars_format format, int precision)
{
    char text[kNumberRoom];
    out.append(numberText(text, value, format, precision));
}

std::string formatted(double value, std::chars_format format, int precision)
{
    std::string text;
    append(text, value, format, precision);
    return text;
}

}  // namespace

void appendFixed(std::string& out, double value, int decimals)
{
    append(out, value, std::chars_format::fixed, decimals);
}

std::string fixedText(double value, int decimals) { return formatted(value, std::chars_format::fixed, decimals); }

void appendFraction(std::string& out, double value, int decimals)
{
    char text[kNumberRoom];
    const std::string_view number = numberText(text, value, std::chars_format::fixed, decimals);
    const std::size_t zero = number.starts_with('-') ? 1 : 0;
    if (number.substr(zero, 2) != "0.") {
        out.append(number);
        return;
    }
    out.append(number.substr(0, zero)).append(number.substr(zero + 1));
}

std::string fractionText(double value, int decimals)
{
    std::string text;
    appendFraction(text, value, decimals);
    return text;
}

std::string ratioText(double value)
{
    constexpr int kDigits = 4;
    const double size = std::fabs(value);
    if (value == 0.0)
        return "0";
    if (size >= 1e-4 && size < 1e6) {
        int exponent = static_cast<int>(std::floor(std::log10(size)));
        // A value that rounds up to the next power of ten has one digit
        // more before the point: 0.99999 is "1.000", not "1.0000".
        if (std::round(size * std::pow(10.0, kDigits - 1 - exponent)) >= std::pow(10.0, kDigits))
            ++exponent;
        const int decimals = kDigits - 1 - exponent;
        return fixedText(value, std::max(decimals, 0));
    }
    return formatted(value, std::chars_format::scientific, kDigits - 1);
}

std::string exactText(double value)
{
    if (std::isinf(value))
        return value < 0.0 ? "-inf" : "inf";
    return formatted(value, std::chars_format::general, 17);
}

std::string groupedText(std::uint64_t value)
{
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

void appendProbability(std::string& out, double p)
{
    if (p == 0.0)
        out.push_back('0');
    else if (p > 0.0 && p < kSmallestPlainP)
        append(out, p, std::chars_format::scientific, 1);
    else
        appendFraction(out, p, 4);
}

std::string probabilityText(double p)
{
    std::string text;
    appendProbability(text, p);
    return text;
}

std::string pValueText(double p)
{
    if (std::isfinite(p) && p < kSmallestShownP)
        return "< 1e-300";
    if (std::isfinite(p) && p < kSmallestPlainP)
        return "< .0001 (" + probabilityText(p) + ")";
    return fractionText(p, 4);
}

std::string pClause(double p)
{
    const std::string text = pValueText(p);
    return text.front() == '<' ? "p " + text : "p = " + text;
}

std::string labelOnOneLine(std::string_view label)
{
    std::string line(label);
    for (char& ch : line)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == '\x7F')
            ch = ' ';
    return line;
}

std::size_t shownLength(std::string_view text)
{
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

std::string labelHeading(const std::vector<std::string>& labels, std::int64_t k, const char* standIn,
                         std::size_t longest, std::string_view ellipsis)
{
    const auto index = static_cast<std::size_t>(k - 1);
    if (index >= labels.size() || labels[index].empty())
        return standIn + std::to_string(k);
    std::string shown = labelOnOneLine(labels[index]);
    if (shownLength(shown) <= longest)
        return shown;
    // Kept up to the character after the last one shown, so that no
    // character is cut in two.
    std::size_t end = 0;
    for (std::size_t kept = 0; end < shown.size(); ++end) {
        if ((static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80)
            continue;
        if (kept + shownLength(ellipsis) >= longest)
            break;
        ++kept;
    }
    return shown.substr(0, end).append(ellipsis);
}

std::string spokenName(const std::vector<std::string>& labels, std::int64_t k, const char* word)
{
    const auto index = static_cast<std::size_t>(k - 1);
    if (index < labels.size() && !labels[index].empty())
        return labelOnOneLine(labels[index]);
    return word + std::to_string(k);
}
