#include "stats/analysis/column_comparison.h"

#include "stats/numeric/distributions.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace {

using ColumnSet = std::uint32_t;  // bit c - 1: column c

ColumnSet columnBit(std::int64_t column)
{
    return ColumnSet{1} << (column - 1);
}

// Splits every letter set holding both columns in two, one without each,
// then drops the sets that another set holds whole (Piepho's insert and
// absorb steps).
void separate(std::vector<ColumnSet>& sets, ColumnSet first, ColumnSet second)
{
    const ColumnSet both = first | second;
    std::vector<ColumnSet> split;
    for (const ColumnSet set : sets) {
        if ((set & both) == both) {
            split.push_back(set & ~first);
            split.push_back(set & ~second);
        } else {
            split.push_back(set);
        }
    }
    sets.clear();
    for (std::size_t i = 0; i < split.size(); ++i) {
        bool absorbed = false;
        for (std::size_t j = 0; j < split.size() && !absorbed; ++j) {
            const bool within = i != j && (split[i] & split[j]) == split[i];
            // Of two equal sets the first is kept.
            absorbed = within && (split[i] != split[j] || j < i);
        }
        if (!absorbed)
            sets.push_back(split[i]);
    }
}

// Letters read from left to right: the set of the lowest columns gets "a".
void orderSets(std::vector<ColumnSet>& sets)
{
    std::sort(sets.begin(), sets.end(), [](ColumnSet x, ColumnSet y) {
        // The first column in which they differ decides.
        const ColumnSet differ = x ^ y;
        return (x & differ & (~differ + 1)) != 0;
    });
}

} // namespace

double columnPairP(const FrequencyTable& table, std::int64_t row, std::int64_t first, std::int64_t second,
                   std::int64_t pairs)
{
    const double n1 = static_cast<double>(table.col[first]);
    const double n2 = static_cast<double>(table.col[second]);
    const double x1 = static_cast<double>(table.data[row][first]);
    const double x2 = static_cast<double>(table.data[row][second]);
    const double pooled = (x1 + x2) / (n1 + n2);
    const double variance = pooled * (1.0 - pooled) * (1.0 / n1 + 1.0 / n2);
    if (!(variance > 0.0))
        return 1.0;
    const double z = (x1 / n1 - x2 / n2) / std::sqrt(variance);
    return std::min(1.0, normalTwoSidedP(z) * static_cast<double>(pairs));
}

ColumnLetters compareColumns(const FrequencyTable& table)
{
    ColumnLetters result;
    const std::int64_t columns = table.nc;
    const std::int64_t pairs = columns * (columns - 1) / 2;
    std::vector<ColumnSet> sets;
    for (std::int64_t r = 1; r <= table.nr; ++r) {
        sets.assign(1, (ColumnSet{1} << columns) - 1);
        for (std::int64_t i = 1; i < columns; ++i)
            for (std::int64_t j = i + 1; j <= columns; ++j)
                if (columnPairP(table, r, i, j, pairs) < kColumnComparisonLevel)
                    separate(sets, columnBit(i), columnBit(j));
        orderSets(sets);
        const std::size_t letters = std::min<std::size_t>(sets.size(), kColumnLetters);
        for (std::size_t k = 0; k < letters; ++k)
            for (std::int64_t c = 1; c <= columns; ++c)
                if (sets[k] & columnBit(c))
                    result.letters[r][c] |= std::uint64_t{1} << k;
    }
    return result;
}

void appendLetters(std::string& out, std::uint64_t letters)
{
    for (int k = 0; k < kColumnLetters; ++k)
        if (letters & (std::uint64_t{1} << k))
            out.push_back(static_cast<char>(k < 26 ? 'a' + k : 'A' + (k - 26)));
}
