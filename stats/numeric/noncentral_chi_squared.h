#pragma once

// The non-centrality lambda >= 0 at which the noncentral chi-squared
// distribution on `df` degrees of freedom has P(X <= statistic) =
// `lowerTail`, for inverting a test into an interval of its effect
// (Steiger & Fouladi 1997). The cdf falls as lambda grows, so there is one
// such lambda when P(X <= statistic) at lambda 0 is at least `lowerTail`,
// and none otherwise: then 0. Relative error within about 1e-12.
double nonCentralityAtLowerTail(double statistic, double df, double lowerTail);
