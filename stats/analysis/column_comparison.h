#pragma once

#include "stats/calculation/frequency_table.h"

#include <cstdint>
#include <string>
#include <vector>

// Which columns differ, row by row: in each row the columns' proportions
// (the cell over its column total) are compared pairwise by two-sided
// z-tests with the pooled proportion, Bonferroni-adjusted over the row's
// pairs, at .05. The outcome is told by letters: two cells of a row share a
// letter exactly when their columns do not differ (Piepho 2004, "An
// algorithm for a letter-based representation of all-pairwise comparisons",
// its insert-and-absorb method).

// The level the adjusted p-values are read against.
inline constexpr double kColumnComparisonLevel = 0.05;

// At most 36 letter sets can arise among 10 columns (Moon and Moser's bound
// on maximal cliques), within the 52 letters a to z and A to Z; a wider
// table can need more.
inline constexpr int kColumnLetters = 52;

struct ColumnLetters {
    // Bit k of a cell: it carries the k-th letter, "a" first. Indexed
    // [row][column] from 1, as the table.
    Matrix<std::uint64_t> letters;
    // Rows whose outcome needs more than kColumnLetters letters: none shown.
    std::vector<std::int64_t> rowsBeyondLetters;
};

// For a table whose statistics are defined (every total positive).
ColumnLetters compareColumns(const FrequencyTable& table);

// The letters of a cell, "a" to "z" then "A" to "Z", appended to `out`.
void appendLetters(std::string& out, std::uint64_t letters);

// The Bonferroni-adjusted two-sided p of the z-test of two columns'
// proportions in a row, over `pairs` comparisons; 1 where both proportions
// are 0 or both are 1.
double columnPairP(const FrequencyTable& table, std::int64_t row, std::int64_t first, std::int64_t second,
                   std::int64_t pairs);
