/*
 * Turns spreadsheet cells into text. A StringTable interns strings as indices, and cellText
 * renders a number, a boolean, or a text cell by looking its index up in the table. Helpers format
 * numbers, dates and A1-style cell addresses.
 */
#include "datafiles/spreadsheet_cells.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

std::uint32_t StringTable::append(std::string_view text)
{
    texts_.emplace_back(text);
    return static_cast<std::uint32_t>(texts_.size() - 1);
}

// A duplicate gets the index of its first copy; append alone never deduplicates.
std::uint32_t StringTable::add(std::string_view text)
{
    if (const auto found = indexOf_.find(text); found != indexOf_.end())
        return found->second;
    const std::uint32_t index = append(text);
    indexOf_.emplace(texts_.back(), index);
    return index;
}

std::string_view StringTable::at(std::uint32_t index) const
{
    // An index out of range gives an empty text instead of failing.
    return index < texts_.size() ? std::string_view(texts_[index]) : std::string_view();
}

std::string numberText(double value)
{
    if (value == 0)
        return "0";  // and not "-0"
    std::array<char, 64> buffer{};
    // Below 1e15 every whole double is exact and shown in full, not as 1e+12.
    const bool whole = std::fabs(value) < 1e15 && value == std::trunc(value);
    const auto written = whole
        ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed)
        : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), written.ptr);
}

std::string_view booleanText(bool value) { return value ? "TRUE" : "FALSE"; }

std::string dateText(int year, int month, int day, int hour, int minute, double second)
{
    char buffer[64];
    // A time of exactly midnight gives the date alone. Seconds are rounded by %.0f, so 59.6 shows
    // as 60, and a non-finite second shows as 00.
    if (hour == 0 && minute == 0 && second == 0)
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    else
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02.0f", year, month, day, hour, minute,
                      std::isfinite(second) ? second : 0.0);
    return buffer;
}

std::string cellText(const CellValue& cell, const StringTable& strings)
{
    switch (cell.kind) {
    case CellKind::number:
        return numberText(cell.number);
    case CellKind::boolean:
        return std::string(booleanText(cell.number != 0));
    case CellKind::text:
        break;
    }
    return std::string(strings.at(cell.text));
}

std::string columnLetters(std::int32_t column)
{
    std::string letters;
    // Bijective base 26: column 0 gives A, 25 gives Z, and 26 gives AA (rest 27 gives 'A', then
    // rest 1 gives 'A'). The int64 keeps column + 1 from overflowing at the largest int32.
    for (std::int64_t rest = std::int64_t{column} + 1; rest > 0; rest = (rest - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
    return letters;
}

std::string cellAddress(std::int32_t row, std::int32_t column)
{
    // Row and column are zero-based, so row 0, column 0 gives A1.
    return columnLetters(column) + std::to_string(std::int64_t{row} + 1);
}
