#pragma once

#include <array>
#include <cstdint>

// The two-sided p of Fisher's test for a 2 x 2 table of any counts up to
// 2^31 - 1 (row by row, every total above 0) straight from the
// hypergeometric distribution of its first cell: the sum of the
// probabilities at most the observed one's times (1 + 1e-7), as R's
// fisher.test has it. Those form the two tails beyond a run about the mode,
// whose ends a bisection on ln P (hypergeometric_log.h) finds; each tail is
// summed outward by the ratios of neighbouring probabilities, only as far as
// its terms still change the sum, so the cost stays within some ten
// standard deviations of steps (about 250,000 at 2^33 cases) however long
// the range. Relative error about 1e-12; p below the smallest double
// underflows to 0.
double fisherTwoByTwoP(const std::array<std::int64_t, 4>& counts);
