#pragma once

#include <cstdint>

// The number of successes among `draws` items taken without replacement from
// `population` items of which `successes` are successes: its range, its mode
// and the ratios of neighbouring probabilities, by which a walk outward from
// the mode finds every probability without a factorial.
struct HypergeometricSteps {
    std::int64_t population;
    std::int64_t successes;
    std::int64_t draws;

    std::int64_t failures() const { return population - successes; }
    std::int64_t lowest() const { return draws > failures() ? draws - failures() : 0; }
    std::int64_t highest() const { return draws < successes ? draws : successes; }
    // In 128 bits: the product passes 2^63 for populations beyond 2^31.
    std::int64_t mode() const
    {
        return static_cast<std::int64_t>(static_cast<__int128>(draws + 1) * (successes + 1) / (population + 2));
    }
    double variance() const
    {
        const double n = static_cast<double>(population);
        return static_cast<double>(draws) * static_cast<double>(successes) * static_cast<double>(failures())
            * static_cast<double>(population - draws) / (n * n * (n - 1.0));
    }

    // P(x + 1) / P(x)
    double up(std::int64_t x) const
    {
        return static_cast<double>(successes - x) * static_cast<double>(draws - x)
            / (static_cast<double>(x + 1) * static_cast<double>(failures() - draws + x + 1));
    }
    // P(x - 1) / P(x)
    double down(std::int64_t x) const
    {
        return static_cast<double>(x) * static_cast<double>(failures() - draws + x)
            / (static_cast<double>(successes - x + 1) * static_cast<double>(draws - x + 1));
    }
};
