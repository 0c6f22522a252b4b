#include "stats/fisher/detail/patefield_sampler.h"

#include "stats/fisher/detail/hypergeometric_steps.h"

#include <algorithm>
#include <cmath>

namespace {

// The probabilities of a draw add up to 1 but for rounding; when a uniform
// number falls in that remnant the draw starts again.
constexpr int kMaxRedraws = 64;

// From this variance on a count is drawn by ratio of uniforms: the walk from
// the mode takes about as many steps as the standard deviation, the ratio of
// uniforms a fixed 1.3 tries or so.
constexpr double kRatioOfUniformsFrom = 25.0;

// The constants of the hat of the ratio-of-uniforms method for discrete
// distributions (Stadlober 1990): 2 sqrt(2 / e) and 3 - 2 sqrt(3 / e).
constexpr double kHatScale = 1.7155277699214135;
constexpr double kHatShift = 0.8989161620588988;

}  // namespace

PatefieldSampler::PatefieldSampler(const FisherTable& table, const LogFactorials& logFactorials)
    : lf_(logFactorials), rowTotals_(table.rowTotals), colTotals_(table.colTotals), colLeft_(table.colTotals),
      modeCache_(std::size_t{1} << kModeCacheBits), total_(static_cast<int>(table.total))
{}

std::int64_t PatefieldSampler::randomTableCost(RandomStream& random)
{
    const int rows = static_cast<int>(rowTotals_.size());
    const int cols = static_cast<int>(colTotals_.size());
    std::copy(colTotals_.begin(), colTotals_.end(), colLeft_.begin());
    std::int64_t cost = 0;
    int tableLeft = total_;
    for (int r = 0; r + 1 < rows; ++r) {
        int rowLeft = rowTotals_[static_cast<std::size_t>(r)];
        int population = tableLeft;
        for (int c = 0; c + 1 < cols && rowLeft > 0; ++c) {
            int& colLeft = colLeft_[static_cast<std::size_t>(c)];
            const int x = hypergeometric(population, colLeft, rowLeft, random);
            population -= colLeft;
            cost += lf_.cost(x);
            rowLeft -= x;
            colLeft -= x;
        }
        cost += lf_.cost(rowLeft);
        colLeft_[static_cast<std::size_t>(cols - 1)] -= rowLeft;
        tableLeft -= rowTotals_[static_cast<std::size_t>(r)];
    }
    for (int c = 0; c < cols; ++c)
        cost += lf_.cost(colLeft_[static_cast<std::size_t>(c)]);
    return cost;
}

const PatefieldSampler::ModeEntry& PatefieldSampler::modeOf(int population, int successes, int draws)
{
    const std::uint64_t key = (static_cast<std::uint64_t>(population) << 40)
        | (static_cast<std::uint64_t>(successes) << 20) | static_cast<std::uint64_t>(draws);
    ModeEntry& entry = modeCache_[static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kModeCacheBits))];
    if (entry.key != key) {
        const HypergeometricSteps steps{population, successes, draws};
        const auto mode = steps.mode();
        entry.key = key;
        entry.mode = static_cast<int>(mode);
        entry.probability = std::exp(lf_.logFactorial(successes) + lf_.logFactorial(steps.failures())
                                     + lf_.logFactorial(draws) + lf_.logFactorial(population - draws)
                                     - lf_.logFactorial(population) - lf_.logFactorial(mode)
                                     - lf_.logFactorial(successes - mode) - lf_.logFactorial(draws - mode)
                                     - lf_.logFactorial(steps.failures() - draws + mode));
    }
    return entry;
}

// Stadlober's ratio-of-uniforms method (his algorithm HRUA, without the
// cut of the tails at 16 standard deviations, so that no count is left out):
// a point (u, v) uniform under the hat gives a count k = a + h (v - 1/2) / u,
// kept when u^2 <= P(k) / P(mode). By symmetry it draws the rarer kind
// among the smaller of the draws and the rest, whose counts start at 0.
int PatefieldSampler::ratioOfUniforms(int population, int successes, int draws, RandomStream& random) const
{
    const int rarer = std::min(successes, population - successes);
    const int commoner = population - rarer;
    const int sample = std::min(draws, population - draws);
    const double n = sample;
    const double p = static_cast<double>(rarer) / population;
    const double variance = (population - n) * n * p * (1.0 - p) / (population - 1.0);
    const double a = n * p + 0.5;
    const double h = kHatScale * std::sqrt(variance + 0.5) + kHatShift;
    const int mode = static_cast<int>((n + 1.0) * (rarer + 1.0) / (population + 2.0));
    const auto logWeight = [&](int k) {
        return lf_.logFactorial(k) + lf_.logFactorial(rarer - k) + lf_.logFactorial(sample - k)
            + lf_.logFactorial(commoner - sample + k);
    };
    const double modeLogWeight = logWeight(mode);
    const double end = std::min(sample, rarer) + 1.0;
    int k = 0;
    for (;;) {
        const double u = 1.0 - random.uniform();  // in (0, 1]
        const double v = random.uniform();
        const double x = a + h * (v - 0.5) / u;
        if (x < 0.0 || x >= end)
            continue;
        k = static_cast<int>(x);
        const double t = modeLogWeight - logWeight(k);  // ln P(k) / P(mode)
        if (u * (4.0 - u) - 3.0 <= t)                   // 4u - u^2 - 3 >= ln u^2: kept for sure
            break;
        if (u * (u - t) >= 1.0)  // t <= u - 1/u <= ln u^2: left for sure
            continue;
        if (2.0 * std::log(u) <= t)
            break;
    }
    if (successes > population - successes)
        k = sample - k;
    return draws > population - draws ? successes - k : k;
}

int PatefieldSampler::hypergeometric(int population, int successes, int draws, RandomStream& random)
{
    const HypergeometricSteps steps{population, successes, draws};
    const auto lowest = static_cast<int>(steps.lowest());
    const auto highest = static_cast<int>(steps.highest());
    if (lowest == highest)
        return lowest;
    if (steps.variance() >= kRatioOfUniformsFrom)
        return ratioOfUniforms(population, successes, draws, random);
    const ModeEntry& modeEntry = modeOf(population, successes, draws);
    const int mode = modeEntry.mode;
    const double pMode = modeEntry.probability;

    for (int attempt = 0; attempt < kMaxRedraws; ++attempt) {
        double u = random.uniform() - pMode;
        if (u < 0.0)
            return mode;
        // Outward from the mode, always to the more probable neighbour.
        int below = mode, above = mode;
        double nextBelow = below > lowest ? pMode * steps.down(below) : 0.0;
        double nextAbove = above < highest ? pMode * steps.up(above) : 0.0;
        for (;;) {
            if (nextAbove >= nextBelow) {
                if (nextAbove == 0.0)
                    break;
                ++above;
                if ((u -= nextAbove) < 0.0)
                    return above;
                nextAbove = above < highest ? nextAbove * steps.up(above) : 0.0;
            } else {
                --below;
                if ((u -= nextBelow) < 0.0)
                    return below;
                nextBelow = below > lowest ? nextBelow * steps.down(below) : 0.0;
            }
        }
    }
    return mode;
}
