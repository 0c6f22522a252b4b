#pragma once

// The non-centralities lambda >= 0 of the noncentral chi-squared
// distribution on `df` degrees of freedom between which the statistic is
// not in either tail, for inverting a test into an interval of its effect
// (Steiger & Fouladi 1997): `low` where P(X > statistic) = `tail`, `high`
// where P(X <= statistic) = `tail`. The cdf falls as lambda grows, so each
// is 0 where even lambda = 0 leaves less than that below the statistic.
// Relative error within about 1e-12.
struct NonCentralities {
    double low = 0.0;
    double high = 0.0;
};

NonCentralities nonCentralityLimits(double statistic, double df, double tail);
