#include "stats/analysis/column_comparison.h"

#include "stats/numeric/distributions.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace {

using ColumnSet = std::uint64_t;  // bit c - 1: column c
static_assert(kLargestTableColumns < 64, "a column set holds every column of the largest table");

// Beyond this many sets while splitting, a row is given up: its letters
// would not fit the alphabet anyway, and the absorb step grows with the
// square of the sets.
constexpr std::size_t kMostLetterSets = 4 * kColumnLetters;

ColumnSet columnBit(std::int64_t column) { return ColumnSet{1} << (column - 1); }

// Splits every letter set holding both columns in two, one without each,
// then drops the sets that another set holds whole (Piepho's insert and
// absorb steps).
// `split` is room for the work, kept from call to call so that it is not
// allocated again.
void separate(std::vector<ColumnSet>& sets, std::vector<ColumnSet>& split, ColumnSet first, ColumnSet second)
{
    const ColumnSet both = first | second;
    split.clear();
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

// The z of two columns' proportions in a row with the pooled proportion;
// not-a-number where both are 0 or both are 1.
double columnPairZ(const FrequencyTable& table, std::int64_t row, std::int64_t first, std::int64_t second)
{
    const double n1 = static_cast<double>(table.col[first]);
    const double n2 = static_cast<double>(table.col[second]);
    const double x1 = static_cast<double>(table.data[row][first]);
    const double x2 = static_cast<double>(table.data[row][second]);
    const double pooled = (x1 + x2) / (n1 + n2);
    const double variance = pooled * (1.0 - pooled) * (1.0 / n1 + 1.0 / n2);
    if (!(variance > 0.0))
        return std::nan("");
    return (x1 / n1 - x2 / n2) / std::sqrt(variance);
}

}  // namespace

double columnPairP(const FrequencyTable& table, std::int64_t row, std::int64_t first, std::int64_t second,
                   std::int64_t pairs)
{
    const double z = columnPairZ(table, row, first, second);
    if (std::isnan(z))
        return 1.0;
    return std::min(1.0, normalTwoSidedP(z) * static_cast<double>(pairs));
}

ColumnLetters compareColumns(const FrequencyTable& table)
{
    ColumnLetters result;
    const std::int64_t columns = table.nc;
    const std::int64_t pairs = columns * (columns - 1) / 2;
    // The adjusted p is below the level exactly where |z| passes this
    // quantile. A |z| clear of it (by far more than the few units in the last
    // place the tail and the quantile may be off) is decided by it without
    // the tail; only one close to it needs its p.
    const double critical = -normalQuantile(kColumnComparisonLevel / (2.0 * static_cast<double>(pairs)));
    constexpr double kMargin = 1e-6;
    const auto differ = [&](std::int64_t r, std::int64_t i, std::int64_t j) {
        const double size = std::fabs(columnPairZ(table, r, i, j));
        if (std::isnan(size) || size < critical * (1.0 - kMargin))
            return false;
        if (size > critical * (1.0 + kMargin))
            return true;
        return columnPairP(table, r, i, j, pairs) < kColumnComparisonLevel;
    };
    result.letters = cellMatrix<std::uint64_t>(table);
    std::vector<ColumnSet> sets;
    std::vector<ColumnSet> split;
    for (std::int64_t r = 1; r <= table.nr; ++r) {
        sets.assign(1, (ColumnSet{1} << columns) - 1);
        for (std::int64_t i = 1; i < columns && sets.size() <= kMostLetterSets; ++i)
            for (std::int64_t j = i + 1; j <= columns && sets.size() <= kMostLetterSets; ++j)
                if (differ(r, i, j))
                    separate(sets, split, columnBit(i), columnBit(j));
        if (sets.size() > static_cast<std::size_t>(kColumnLetters)) {
            result.rowsBeyondLetters.push_back(r);
            continue;
        }
        orderSets(sets);
        for (std::size_t k = 0; k < sets.size(); ++k)
            for (std::int64_t c = 1; c <= columns; ++c)
                if (sets[k] & columnBit(c))
                    result.letters[r][c] |= std::uint64_t{1} << k;
    }
    return result;
}

void appendLetters(std::string& out, std::uint64_t letters)
{
    // The set bits only, lowest first: a cell has a letter or two of 52.
    letters &= (std::uint64_t{1} << kColumnLetters) - 1;
    for (; letters != 0; letters &= letters - 1) {
        const int k = std::countr_zero(letters);
        out.push_back(static_cast<char>(k < 26 ? 'a' + k : 'A' + (k - 26)));
    }
}
