#pragma once

#include <cstdint>
#include <vector>

// ln k! from Boost.Math's lgamma (relative error near the last place), kept
// in a table for k = 0..tableLimit and computed beyond; and the same values
// in fixed point, ln k! x 2^38 rounded, for k = 0..maxCost. Sums of the
// fixed-point values are exact, so two tables holding the same counts in any
// order get the very same cost and ties in probability stay ties; the
// rounding adds at most 1.8e-12 per cell to ln P.
class LogFactorials {
public:
    // kCostScale x ln(999,900!) is below 3.6e18, so a table's cost fits in 64 bits.
    static constexpr double kCostScale = 274877906944.0;  // 2^38

    LogFactorials(std::int64_t tableLimit, std::int64_t maxCost);

    double logFactorial(std::int64_t k) const
    {
        return k < static_cast<std::int64_t>(logFactorial_.size()) ? logFactorial_[static_cast<std::size_t>(k)]
                                                                   : computed(k);
    }
    std::int64_t cost(std::int64_t k) const { return cost_[static_cast<std::size_t>(k)]; }

private:
    static double computed(std::int64_t k);

    std::vector<double> logFactorial_;
    std::vector<std::int64_t> cost_;
};
