#pragma once

#include "stats/fisher/detail/hypergeometric_steps.h"

#include <cstdint>

// ln P(X = x) for x within the range of `steps`, in Loader's saddle-point form
// (C. Loader, "Fast and accurate computation of binomial probabilities",
// 2000; R's dhyper): each binomial coefficient as a deviance and a Stirling
// remainder, so no ln N! of a large N is formed and subtracted. In long
// double; about 1e-16 absolute where ln P is of order 1, for any population
// up to 2^40.
long double hypergeometricLogProbability(const HypergeometricSteps& steps, std::int64_t x);

// ln (b! / a!), from a and b of any size up to 2^40: with no ln N! formed,
// its error grows with b - a, not with a.
long double logFactorialRatio(std::int64_t b, std::int64_t a);
