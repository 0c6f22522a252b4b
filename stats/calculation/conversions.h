#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Number to text and text to number, as the engine reads cell texts and writes
// its result lines. Locale-independent: the decimal separator is always a point.

// Reads the longest prefix of `text` that forms a decimal number, C-like:
// leading blanks, an optional sign, digits with an optional decimal point and
// an optional exponent ("12", " -3.7", "1e3x" -> 1000). No hexadecimal, no
// "inf" or "nan". A text without such a prefix is 0. Values beyond the range
// of a double become plus or minus infinity.
// The grid's cells take digits alone, so the program reaches only the digits;
// the rest holds for any text, which fuzz/cells_fuzzer.cpp and the tests give it.
double parseLeadingNumber(std::string_view text);

// Plain decimal: no grouping, no leading zeros, a minus sign when negative.
std::string integerText(std::int64_t value);

// Formats `value` by a picture pattern:  [-] integer-placeholders [. fraction-placeholders]
//   '#' before the point: an integer digit shown only when significant, so a
//       zero integer part prints nothing (".794", not "0.794");
//   '0' before the point: a digit always shown (minimum integer digits);
//   '0' after the point: a decimal always shown; '#' after the point: a decimal
//       shown only when not a trailing zero;
//   a leading '-' asks for the sign; a negative value keeps its minus sign with
//       or without it, since dropping it would print a wrong number.
// The integer part is never cut short by the number of placeholders. Rounding
// is half away from zero on the value's shortest decimal form, so 9.9995 with
// "####.000" is "10.000". A number that would print no digit at all prints
// "0". Not-a-number and infinities print as "undefined".
// The program's patterns have neither '0' before the point nor '#' after it;
// those placeholders are kept for the tests, which hold the whole syntax.
std::string formatByPattern(double value, std::string_view pattern);
