#pragma once

#include "stats/calculation/frequency_table.h"

#include <cmath>
#include <cstdint>

// The delta method's standard error of a statistic of the cell shares
// p_ij = f_ij / n over the multinomial, from the statistic's gradient g_ij:
//   sqrt(sum p_ij (g_ij - gbar)^2 / n),  gbar = sum p_ij g_ij
// (Agresti, Categorical Data Analysis, 2nd ed. (2002), 14.1.3). The gradient
// is centred first, so that no digits are lost to cancellation and a
// constant gradient gives exactly 0. `gradient(i, j)` is read twice a cell,
// for the occupied cells of the block 1..nr x 1..nc.
template <typename Gradient>
double deltaMethodError(const FrequencyTable& table, double total, const Gradient& gradient)
{
    double mean = 0.0;
    for (std::int64_t i = 1; i <= table.nr; ++i)
        for (std::int64_t j = 1; j <= table.nc; ++j)
            if (table.data[i][j] > 0)
                mean += static_cast<double>(table.data[i][j]) * gradient(i, j);
    mean /= total;
    double spread = 0.0;
    for (std::int64_t i = 1; i <= table.nr; ++i) {
        for (std::int64_t j = 1; j <= table.nc; ++j) {
            if (table.data[i][j] > 0) {
                const double d = gradient(i, j) - mean;
                spread += static_cast<double>(table.data[i][j]) * d * d;
            }
        }
    }
    return std::sqrt(spread) / total;
}
