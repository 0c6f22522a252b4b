#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

// A spreadsheet cell's content as the readers keep it, and its text as the
// sheet shows it.

enum class CellKind : std::uint8_t { number, text, boolean };

struct CellValue {
    CellKind kind = CellKind::number;
    double number = 0;       // a number's value; 1 or 0 for a boolean
    std::uint32_t text = 0;  // a text's place in the sheet's StringTable
};

// Every text of the file once: Excel's shared strings by their index, and
// the texts the readers add themselves (OpenDocument cells, formula results,
// dates).
class StringTable {
public:
    std::uint32_t append(std::string_view text);
    // The index of an equal text already kept, or of this one appended.
    std::uint32_t add(std::string_view text);
    // An index out of range (from a broken file) reads as an empty text.
    std::string_view at(std::uint32_t index) const;
    std::size_t size() const { return texts_.size(); }

private:
    std::deque<std::string> texts_;  // a deque keeps each text where it is, for the index's views
    std::unordered_map<std::string_view, std::uint32_t> indexOf_;
};

// Whole numbers without a point, others in the fewest digits that read back
// the same value: 3, -2, 0.25, 1e-07.
std::string numberText(double value);

// TRUE and FALSE, as a sheet shows them.
std::string_view booleanText(bool value);

// A date as 2024-05-01, or with its time as 2024-05-01 13:45:00.
std::string dateText(int year, int month, int day, int hour, int minute, double second);

// The cell's text as the sheet shows it.
std::string cellText(const CellValue& cell, const StringTable& strings);

// A column's letters: 0 is A, 25 is Z, 26 is AA.
std::string columnLetters(std::int32_t column);

// A cell's address as the sheet names it, from 0-based row and column: C5.
std::string cellAddress(std::int32_t row, std::int32_t column);
