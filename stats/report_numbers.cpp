/*
 * Formats doubles for reports with std::to_chars: fixed decimals, fractions without a leading
 * zero, four significant digits for ratios, 17 for exact values, and p-values that switch to
 * scientific form or a bound below set thresholds. Every path goes through formatted, so a
 * non-finite value becomes "undefined" and a result that rounds to zero loses its minus sign.
 */
#include "stats/report_numbers.h"

#include <charconv>
#include <cmath>

namespace {

// Below kSmallestShownP a p-value is shown only as "< 1e-300"; below kSmallestPlainP it is shown
// as a bound with its value in scientific form.
constexpr double kSmallestShownP = 1e-300;
constexpr double kSmallestPlainP = 1e-4;

std::string formatted(double value, std::chars_format format, int precision)
{
    if (!std::isfinite(value))
        return "undefined";
    char buffer[400];  // a fixed double of up to 10^308 with a few decimals
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision).ptr;
    std::string text(buffer, end);
    // A minus sign with no nonzero digit after it is dropped, so -0.0004 at 3 decimals reads
    // "0.000", not "-0.000".
    if (text.front() == '-' && text.find_first_of("123456789") == std::string::npos)
        text.erase(0, 1);
    return text;
}

} // namespace

std::string fixedText(double value, int decimals)
{
    return formatted(value, std::chars_format::fixed, decimals);
}

std::string fractionText(double value, int decimals)
{
    std::string text = fixedText(value, decimals);
    // The leading zero is removed after any sign, so -0.25 at 2 decimals gives "-.25"; "12.50" is
    // left alone because it does not start with "0.".
    const std::size_t zero = text.front() == '-' ? 1 : 0;
    if (text.compare(zero, 2, "0.") == 0)
        text.erase(zero, 1);
    return text;
}

std::string ratioText(double value)
{
    return formatted(value, std::chars_format::general, 4);
}

std::string exactText(double value)
{
    return formatted(value, std::chars_format::general, 17);
}

std::string probabilityText(double p)
{
    // Only positive values under 1e-4 go to scientific form with one decimal, e.g. 3.2e-5 gives
    // "3.2e-05"; zero and negative values take the fraction form.
    if (p > 0.0 && p < kSmallestPlainP)
        return formatted(p, std::chars_format::scientific, 1);
    return fractionText(p, 4);
}

std::string pValueText(double p)
{
    // Zero is below 1e-300 and so reads "< 1e-300"; 5e-6 gives "< .0001 (5.0e-06)"; NaN fails both
    // tests and reaches fractionText, which gives "undefined".
    if (std::isfinite(p) && p < kSmallestShownP)
        return "< 1e-300";
    if (std::isfinite(p) && p < kSmallestPlainP)
        return "< .0001 (" + probabilityText(p) + ")";
    return fractionText(p, 4);
}
