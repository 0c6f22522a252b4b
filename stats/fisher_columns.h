#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

// The ways to fill one column of a table whose rows still take `margins`
// (sorted, largest first; `rows` of them), for the network algorithm.
constexpr int kFisherMaxRows = 10;
using FisherMargins = std::array<int, kFisherMaxRows>;

// Calls visit(x, count, cost) for every column of counts x with x[i] <=
// margins[i] and sum `total`, until a visit returns false. Rows with equal
// margins are interchangeable, so columns that differ only by order within
// such a run come once, x falling within the run, with `count` the number of
// orders; `cost` is the sum of cellCost(i, x[i]).
template <class CellCost, class Visit>
void forEachColumn(const FisherMargins& margins, int rows, int total, const CellCost& cellCost, const Visit& visit)
{
    FisherMargins x{};
    std::array<int, kFisherMaxRows + 1> roomFrom{};  // room in rows i and below
    for (int i = rows - 1; i >= 0; --i)
        roomFrom[i] = roomFrom[i + 1] + margins[i];

    // place in row i; runPosition counts the rows of its run so far (from 1)
    // and equalValues the trailing rows of the run with the same count. The
    // last row takes what is left.
    auto place = [&](auto& self, int i, int left, double count, std::int64_t cost, int runPosition, int equalValues) -> bool {
        const bool sameRun = i > 0 && margins[i] == margins[i - 1];
        int highest = std::min(margins[i], left);
        if (sameRun)
            highest = std::min(highest, x[i - 1]);
        if (i + 1 == rows) {
            if (left > highest)
                return true;
            x[i] = left;
            const int position = sameRun ? runPosition + 1 : 1;
            const int equal = sameRun && left == x[i - 1] ? equalValues + 1 : 1;
            return visit(x, count * position / equal, cost + cellCost(i, left));
        }
        const int lowest = std::max(0, left - roomFrom[i + 1]);
        for (int v = highest; v >= lowest; --v) {
            x[i] = v;
            const int position = sameRun ? runPosition + 1 : 1;
            const int equal = sameRun && v == x[i - 1] ? equalValues + 1 : 1;
            if (!self(self, i + 1, left - v, count * position / equal, cost + cellCost(i, v), position, equal))
                return false;
        }
        return true;
    };
    place(place, 0, total, 1.0, 0, 0, 0);
}
