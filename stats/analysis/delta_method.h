#pragma once

#include "stats/calculation/frequency_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// How far rounding takes a sum of a few terms from its value, relative to
// the largest term: a standard error below it is 0.
inline constexpr double kRoundingNoise = 64 * std::numeric_limits<double>::epsilon();

// A sum of f g^2 over `weight` cases, each g a difference of terms no larger
// than `termSize`: 0 where every g is within rounding of 0.
inline double withoutRoundingNoise(double sumOfSquares, double weight, double termSize)
{
    const double noise = kRoundingNoise * termSize;
    return sumOfSquares > weight * noise * noise ? sumOfSquares : 0.0;
}

// The delta method's standard error of a statistic of the cell shares
// p_ij = f_ij / n over the multinomial, from the statistic's gradient g_ij:
//   sqrt(sum p_ij (g_ij - gbar)^2 / n),  gbar = sum p_ij g_ij
// (Agresti, Categorical Data Analysis, 2nd ed. (2002), 14.1.3). `mean` is
// gbar as the statistic's formula gives it: the squares are summed about it
// in one pass and corrected by how far the sum of the gradient strays from
// it, so that rounding in either takes no digits and a gradient equal in
// every occupied cell gives 0 or a hair above. `gradient(i, j)` is read once
// for each occupied cell of the block 1..nr x 1..nc. Each g_ij - gbar is
// off by rounding in the last places of the largest of gbar, the g_ij and
// `termSize` (the terms a g_ij is summed from, where they are larger): a
// variance within that of 0 is 0, so that a gradient even over the occupied
// cells gives exactly 0.
template <typename Gradient>
double deltaMethodError(const FrequencyTable& table, double total, double mean, const Gradient& gradient,
                        double termSize = 0.0)
{
    double shift = 0.0;
    double spread = 0.0;
    double largest = std::max(std::abs(mean), termSize);
    for (std::int64_t i = 1; i <= table.nr; ++i) {
        for (std::int64_t j = 1; j <= table.nc; ++j) {
            if (table.data[i][j] > 0) {
                const double f = static_cast<double>(table.data[i][j]);
                const double g = gradient(i, j);
                const double d = g - mean;
                largest = std::max(largest, std::abs(g));
                shift += f * d;
                spread += f * d * d;
            }
        }
    }
    const double variance = spread - shift * shift / total;
    const double noise = kRoundingNoise * largest;
    return variance > total * noise * noise ? std::sqrt(variance) / total : 0.0;
}
