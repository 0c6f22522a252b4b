#pragma once

#include <cstdint>
#include <vector>

// ln k! from Boost.Math's lgamma (relative error near the last place), kept
// in a table for k = 0..tableLimit and computed beyond; and the same values
// in fixed point, ln k! x 2^b, for k = 0..maxCost, b chosen for the table so
// that ln(tableLimit!) stays below 2^60 units. Sums of the fixed-point values
// are exact, so two tables holding the same counts in any order get the very
// same cost and ties in probability stay ties.
//
// Up to about 10,000 cases each fixed-point ln k! is the sum of its prime
// factors' fixed-point logarithms (ln p x 2^b rounded, once per prime), so
// products of factorials that are equal (3!5! = 6!1!, 4! = 2!2!3!), and so
// tables of equal probability, get equal costs. The rounding of the primes
// adds at most half a unit per prime factor of tableLimit!, kept below 2e-9
// in ln P, a fiftieth of the tolerance within which the test takes
// probabilities as tied. Beyond, where that bound would not hold, each ln k!
// is rounded on its own at b = 38 (36 at a million cases, within 2^60),
// adding at most half a unit, 1.8e-12 (7.3e-12), per cell to ln P.
class LogFactorials {
public:
    LogFactorials(std::int64_t tableLimit, std::int64_t maxCost);

    double logFactorial(std::int64_t k) const
    {
        return k < static_cast<std::int64_t>(logFactorial_.size()) ? logFactorial_[static_cast<std::size_t>(k)]
                                                                   : computed(k);
    }
    std::int64_t cost(std::int64_t k) const { return cost_[static_cast<std::size_t>(k)]; }
    // ln units in one unit of cost, 2^-b, and units in one ln unit: a
    // product with either is exact.
    double lnPerUnit() const { return lnPerUnit_; }
    double unitsPerLn() const { return unitsPerLn_; }
    bool costsFromPrimes() const { return costsFromPrimes_; }

private:
    static double computed(std::int64_t k);

    std::vector<double> logFactorial_;
    std::vector<std::int64_t> cost_;
    double lnPerUnit_ = 0.0;
    double unitsPerLn_ = 0.0;
    bool costsFromPrimes_ = false;
};
