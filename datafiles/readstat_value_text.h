#pragma once

#include <optional>
#include <string>
#include <string_view>

// Numbers as SPSS, Stata and SAS files show them.

// The decimals a print format gives its numbers: SPSS "F8.2" and "COMMA9.1",
// SAS "8.2" (w.d) and Stata "%9.2f" give theirs, SPSS "F8" and SAS "8" none;
// general, scientific, date and other formats nothing.
std::optional<int> printFormatDecimals(std::string_view format);

// A number with `decimals` decimals, else the shortest text that reads back
// as the same value ("1", "0.25", "1e+20"); a value stored as a float reads
// back as that float. A zero rounded from a negative value has no sign.
std::string numberText(double value, std::optional<int> decimals, bool storedAsFloat = false);
