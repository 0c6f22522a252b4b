#pragma once

#include <algorithm>
#include <cstdint>

// Fisher's noncentral hypergeometric distribution: the count X of row 1,
// column 1 of a 2 x 2 table given its margins, where the odds ratio is psi.
// P(X = x) is proportional to C(n1, x) C(n2, t - x) psi^x for x from
// max(0, t - n2) to min(n1, t) (n1, n2 the row totals, t the total of
// column 1). Conditioning on the margins leaves the odds ratio its only
// parameter (Agresti, Categorical Data Analysis, 2nd ed., 3.5.7).
struct NoncentralHypergeometric {
    std::int64_t rowOne = 0;
    std::int64_t rowTwo = 0;
    std::int64_t columnOne = 0;

    std::int64_t least() const { return std::max<std::int64_t>(0, columnOne - rowTwo); }
    std::int64_t greatest() const { return std::min(rowOne, columnOne); }
};

// The distribution's tails at a count x of its support, and its mean and
// variance, at the odds ratio exp(logOddsRatio).
struct NoncentralHypergeometricSums {
    double atMost = 0.0;     // P(X <= x)
    double atLeast = 0.0;    // P(X >= x)
    double meanLessX = 0.0;  // E[X] - x, which keeps its digits where E[X] is huge
    double variance = 0.0;
};

// Summed from the mode outward, each term from the one before by the ratio
// of neighbouring probabilities, until the rest is below 1e-17 of the sum:
// no factorials, no overflow, and a few times the standard deviation in
// terms however large the counts (up to 2^31 - 1 each). The log odds ratio
// is taken within -600 and 600, beyond which every term but one end's is
// negligible.
NoncentralHypergeometricSums noncentralHypergeometricSums(const NoncentralHypergeometric& distribution, std::int64_t x,
                                                          double logOddsRatio);
