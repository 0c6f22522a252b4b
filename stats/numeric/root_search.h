#pragma once

#include "stats/numeric/boost_policy.h"

#include <boost/math/tools/toms748_solve.hpp>

#include <algorithm>
#include <cstdint>

// The root of a function that changes sign once within [lowest, highest]
// and rises through it (`rising`) or falls: steps from a guess, each twice
// the one before, until the sign changes, then TOMS 748 (Alefeld, Potra &
// Shi 1995) within the bracket until `done(a, b)` holds for its ends. A
// guess near the root and a step near its distance keep the count of
// evaluations small. Where the sign does not change within the bounds, the
// bound the root lies beyond.
template <class Function, class Done>
double rootFromGuess(Function f, double guess, double step, double lowest, double highest, bool rising, Done done)
{
    double b = std::clamp(guess, lowest, highest);
    double fb = f(b);
    if (fb == 0.0)
        return b;
    const bool above = (fb < 0.0) == rising;
    double a = b;
    double fa = fb;
    for (;;) {
        if (above ? b >= highest : b <= lowest)
            return b;
        a = b;
        fa = fb;
        b = above ? std::min(b + step, highest) : std::max(b - step, lowest);
        fb = f(b);
        if (fb == 0.0)
            return b;
        if ((fb < 0.0) != (fa < 0.0))
            break;
        step *= 2.0;
    }
    if (!above) {
        std::swap(a, b);
        std::swap(fa, fb);
    }
    std::uintmax_t iterations = 100;
    const auto [low, high] = boost::math::tools::toms748_solve(f, a, b, fa, fb, done, iterations, NoThrowPolicy());
    return low + (high - low) / 2.0;
}
