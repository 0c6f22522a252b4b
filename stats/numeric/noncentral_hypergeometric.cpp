#include "stats/numeric/noncentral_hypergeometric.h"

#include <cmath>

namespace {

constexpr double kNegligible = 1e-17;
constexpr double kLargestLogOddsRatio = 600.0;

// The ratios of neighbouring probabilities, in doubles (every count and
// product of two counts is within their range).
class Ratios {
public:
    Ratios(const NoncentralHypergeometric& d, double psi)
        : n1_(static_cast<double>(d.rowOne)), n2LessT_(static_cast<double>(d.rowTwo - d.columnOne)),
          t_(static_cast<double>(d.columnOne)), psi_(psi)
    {}
    // P(X = x + 1) / P(X = x)
    double up(double x) const { return (n1_ - x) * (t_ - x) / ((x + 1.0) * (n2LessT_ + x + 1.0)) * psi_; }
    // P(X = x - 1) / P(X = x)
    double down(double x) const { return x * (n2LessT_ + x) / ((n1_ - x + 1.0) * (t_ - x + 1.0)) / psi_; }

    // The least x of the support with P(X = x + 1) <= P(X = x): the mode.
    // The ratio is 1 at a root of a quadratic, written for psi >= 1 divided
    // by psi so that no coefficient overflows; its smaller root, in the
    // form that does not cancel, is the mode to within a step or two.
    std::int64_t mode(std::int64_t least, std::int64_t greatest) const
    {
        double a = 0.0;
        double b = 0.0;
        double c = 0.0;
        if (psi_ >= 1.0) {
            a = 1.0 - 1.0 / psi_;
            b = n1_ + t_ + 2.0 + n2LessT_ / psi_;
            c = (n1_ + 1.0) * (t_ + 1.0);
        } else {
            a = psi_ - 1.0;
            b = psi_ * (n1_ + t_ + 2.0) + n2LessT_;
            c = psi_ * (n1_ + 1.0) * (t_ + 1.0);
        }
        const double root = 2.0 * c / (b + std::sqrt(std::max(0.0, b * b - 4.0 * a * c)));
        std::int64_t m = greatest;
        if (root < static_cast<double>(greatest))
            m = std::max(least, static_cast<std::int64_t>(root));
        while (m < greatest && up(static_cast<double>(m)) > 1.0)
            ++m;
        while (m > least && up(static_cast<double>(m - 1)) < 1.0)
            --m;
        return m;
    }

private:
    double n1_;
    double n2LessT_;
    double t_;
    double psi_;
};

// Sums of the terms relative to the mode's, which is 1.
struct Sums {
    double total = 1.0;
    double atMost = 0.0;
    double atLeast = 0.0;
    double first = 0.0;   // of (x - mode) times the term
    double second = 0.0;  // of (x - mode)^2 times the term

    void add(double term, double offset, bool atMostX, bool atLeastX)
    {
        total += term;
        atMost += atMostX ? term : 0.0;
        atLeast += atLeastX ? term : 0.0;
        first += offset * term;
        second += offset * offset * term;
    }
    // Past the mode the ratios only fall, so the terms still to come sum
    // to less than term r / (1 - r).
    bool restNegligible(double term, double ratio) const { return term * ratio <= kNegligible * total * (1.0 - ratio); }
};

}  // namespace

NoncentralHypergeometricSums noncentralHypergeometricSums(const NoncentralHypergeometric& distribution, std::int64_t x,
                                                          double logOddsRatio)
{
    const double psi = std::exp(std::clamp(logOddsRatio, -kLargestLogOddsRatio, kLargestLogOddsRatio));
    const Ratios ratios(distribution, psi);
    const std::int64_t least = distribution.least();
    const std::int64_t greatest = distribution.greatest();
    const std::int64_t mode = ratios.mode(least, greatest);
    const double modeValue = static_cast<double>(mode);

    Sums sums;
    sums.atMost = mode <= x ? 1.0 : 0.0;
    sums.atLeast = mode >= x ? 1.0 : 0.0;
    double term = 1.0;
    for (std::int64_t k = mode; k < greatest; ++k) {
        const double ratio = ratios.up(static_cast<double>(k));
        term *= ratio;
        sums.add(term, static_cast<double>(k + 1) - modeValue, k + 1 <= x, k + 1 >= x);
        if (sums.restNegligible(term, ratio))
            break;
    }
    term = 1.0;
    for (std::int64_t k = mode; k > least; --k) {
        const double ratio = ratios.down(static_cast<double>(k));
        term *= ratio;
        sums.add(term, static_cast<double>(k - 1) - modeValue, k - 1 <= x, k - 1 >= x);
        if (sums.restNegligible(term, ratio))
            break;
    }

    const double meanLessMode = sums.first / sums.total;
    return {sums.atMost / sums.total, sums.atLeast / sums.total, static_cast<double>(mode - x) + meanLessMode,
            std::max(0.0, sums.second / sums.total - meanLessMode * meanLessMode)};
}
