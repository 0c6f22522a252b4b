#include "stats/numeric/checked_int.h"

#include <cmath>
#include <limits>

namespace {
using Limits = std::numeric_limits<std::int64_t>;
// 2^63, exactly representable; every double below it converts safely.
constexpr double kTwoTo63 = 9223372036854775808.0;
}  // namespace

std::int64_t truncateToInt64(double value, bool& overflow)
{
    const double whole = std::trunc(value);
    if (std::isnan(whole)) {
        overflow = true;
        return 0;
    }
    if (whole >= kTwoTo63) {
        overflow = true;
        return Limits::max();
    }
    if (whole < -kTwoTo63) {
        overflow = true;
        return Limits::min();
    }
    return static_cast<std::int64_t>(whole);
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b, bool& overflow)
{
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    overflow = true;
    return b > 0 ? Limits::max() : Limits::min();
}

double productAsDouble(std::int64_t a, std::int64_t b)
{
    // Any product of two 64-bit integers fits 128 bits.
    return static_cast<double>(static_cast<__int128>(a) * b);
}

double differenceOfProducts(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d)
{
    // Each product is within 2^126, so the difference fits too.
    return static_cast<double>(static_cast<__int128>(a) * b - static_cast<__int128>(c) * d);
}
