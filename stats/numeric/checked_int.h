#pragma once

#include <cstdint>

// 64-bit arithmetic that cannot overflow into undefined behaviour: results out
// of range saturate and raise `overflow`, which callers turn into undefined
// statistics.

// The largest whole number a double holds exactly, and with it every one
// below: 2^53. Totals up to it leave room for sums and differences of
// totals in 64 bits, and products of them in 128.
inline constexpr std::int64_t kLargestExactInteger = std::int64_t{1} << 53;

// Truncates toward zero; not-a-number counts as out of range and gives 0.
std::int64_t truncateToInt64(double value, bool& overflow);

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b, bool& overflow);

// a x b as a double, formed exactly in 128-bit integer arithmetic first, so
// products of large totals stay correct to the double's precision.
double productAsDouble(std::int64_t a, std::int64_t b);

// a x b - c x d as a double, formed exactly in 128-bit integer arithmetic
// first: the difference of two nearly equal products keeps its digits.
double differenceOfProducts(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d);
