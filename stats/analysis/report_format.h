#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Numbers as the full report writes them; locale-free (std::to_chars).
// Not-a-number writes as "undefined", an infinite value as "infinity" (an
// odds ratio can be infinite); a value that rounds to zero carries no minus
// sign.

// A fixed number of decimals: "12.35".
std::string fixedText(double value, int decimals);
// The same appended to `out`, for writing many numbers without a string each.
void appendFixed(std::string& out, double value, int decimals);

// The same without the zero before the point, for figures that lie within
// -1 and 1 by nature: ".473", "-.087", "1.000".
std::string fractionText(double value, int decimals);
void appendFraction(std::string& out, double value, int decimals);

// Four significant digits, for ratios that span many powers of ten:
// "6.000", "0.0002501", "4.000e+08"; exactly 0 "0".
std::string ratioText(double value);

// A whole number with its thousands grouped: "1,000,000".
std::string groupedText(std::uint64_t value);

// 17 significant digits, enough to read back the same double; an infinite
// value "inf", as C, R and Python read it back.
std::string exactText(double value);

// A probability without a verdict, such as an interval's end: ".0123";
// below .0001 "3.2e-12"; exactly 0 "0".
std::string probabilityText(double p);
void appendProbability(std::string& out, double p);

// A p-value: ".0123"; below .0001 "< .0001 (3.2e-12)"; below 1e-300, where
// the tail may have underflowed, "< 1e-300".
std::string pValueText(double p);

// A p-value as a clause: "p = .0123", "p < .0001 (3.2e-12)".
std::string pClause(double p);

// A table's label on one line: control characters (a tab, a line end a
// quoted field held) each as a blank, other bytes as they are.
std::string labelOnOneLine(std::string_view label);

// The k-th row or column, counted from 1, as words say it: its whole label
// on one line, or `word` and its number ("row 3").
std::string spokenName(const std::vector<std::string>& labels, std::int64_t k, const char* word);

// Characters, not bytes, of UTF-8 text: what lines are aligned by.
std::size_t shownLength(std::string_view text);

// A label shows at most this many characters in a grid's heading: one long
// label would otherwise widen every column of a grid.
inline constexpr std::size_t kShownLabelLength = 20;

// Label k (from 1) of a table's rows or columns as a heading: on one line,
// at most `longest` characters (more than the ellipsis), a longer one cut
// and ended with `ellipsis`; or `standIn` followed by k when the table gave
// none.
std::string labelHeading(const std::vector<std::string>& labels, std::int64_t k, const char* standIn,
                         std::size_t longest = kShownLabelLength, std::string_view ellipsis = "...");
