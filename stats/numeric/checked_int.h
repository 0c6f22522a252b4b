#pragma once

#include <cstdint>

// 64-bit arithmetic that cannot overflow into undefined behaviour: results out
// of range saturate and raise `overflow`, which callers turn into undefined
// statistics.

// Truncates toward zero; not-a-number counts as out of range and gives 0.
std::int64_t truncateToInt64(double value, bool& overflow);

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b, bool& overflow);

// a x b as a double, formed in integer arithmetic first; not-a-number when the
// integer product leaves the 64-bit range.
double productAsDouble(std::int64_t a, std::int64_t b);
