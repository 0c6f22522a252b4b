#pragma once

namespace ProbModule {

// Upper tail of the chi-square distribution, Q(df/2, statistic/2), from the
// power series of the regularized lower incomplete gamma function with a
// six-term Lanczos log-gamma; capped at 0.9999. Accurate to about six
// decimals; for large statistics the series levels off at a few millionths.
// Where the series cannot be evaluated (its sum overflows or its prefactor
// underflows, from a statistic of about 1,420) the tail comes from the
// continued fraction of the upper incomplete gamma function instead. Finite
// and within [0, 0.9999] for every statistic of 0 or more; not-a-number stays
// not-a-number.
double x2prob(double statistic, double degreesOfFreedom);

}  // namespace ProbModule
