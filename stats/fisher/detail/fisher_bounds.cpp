/*
 * Bounds the cost of completing a node of the Fisher network without listing its completions, cost
 * being the sum of ln x! as LogFactorials::cost gives it. columnsLeft sorts the remaining column
 * totals once. rowSpread tabulates the cheapest and dearest placement of every count a single row
 * might hold. completionBounds combines a relaxation by rows and one by columns, keeps the tighter
 * bound of each side, and adds the closed-form log weight.
 */
#include "stats/fisher/detail/fisher_bounds.h"

#include <algorithm>

namespace {

// The least cost of spreading `total` over cells capped by `capsAscending`:
// as evenly as the caps allow, since ln x! is convex.
std::int64_t spreadCost(int total, const int* capsAscending, int n, const LogFactorials& lf)
{
    std::int64_t cost = 0;
    for (int j = 0; j < n; ++j) {
        const int left = n - j;
        // A cap at or below the even share of what is left is filled completely. Caps ascend, so
        // after the first cap that does not fit, the rest is split evenly. For example, total 7
        // with caps {1,5,5} fills the 1, then splits 6 over two cells as 3 + 3.
        if (static_cast<std::int64_t>(capsAscending[j]) * left <= total) {
            cost += lf.cost(capsAscending[j]);
            total -= capsAscending[j];
            continue;
        }
        // The last `extra` cells take share + 1 and the others take share, which keeps every cell
        // within one of the rest.
        const int share = total / left;
        const int extra = total % left;
        cost += (left - extra) * lf.cost(share);
        // share + 1 may lie beyond the largest cell when nothing is left over
        return extra > 0 ? cost + extra * lf.cost(share + 1) : cost;
    }
    // Reached only when every cap was filled completely.
    return cost;
}

// The greatest cost: the largest caps filled first.
std::int64_t concentrateCost(int total, const int* capsDescending, int n, const LogFactorials& lf)
{
    std::int64_t cost = 0;
    // Largest caps take as much as they can; total 7 with caps {5,5,1} costs cost(5) + cost(2).
    for (int j = 0; j < n && total > 0; ++j) {
        const int take = std::min(total, capsDescending[j]);
        cost += lf.cost(take);
        total -= take;
    }
    return cost;
}

}  // namespace

ColumnsLeft columnsLeft(const std::vector<int>& totals, std::size_t from, const LogFactorials& lf)
{
    ColumnsLeft columns;
    // `from` must not exceed totals.size().
    columns.ascending.assign(totals.begin() + static_cast<std::ptrdiff_t>(from), totals.end());
    std::sort(columns.ascending.begin(), columns.ascending.end());
    // The descending order is the ascending one reversed, so both hold the same totals.
    columns.descending.assign(columns.ascending.rbegin(), columns.ascending.rend());
    for (int c : columns.ascending) {
        columns.logFactorialSum += lf.logFactorial(c);
        columns.total += c;
    }
    return columns;
}

CompletionBounds completionBounds(const FisherMargins& margins, int rows, const ColumnsLeft& columns,
                                  const RowSpread& spread, const LogFactorials& lf)
{
    CompletionBounds bounds;
    double logMargins = 0.0;
    std::int64_t byRowsLeast = 0, byRowsMost = 0, byColumnsLeast = 0, byColumnsMost = 0;
    // Each margin indexes the spread tables, so margins must not exceed the largestRow the spread
    // was built with.
    for (int i = 0; i < rows; ++i) {
        logMargins += lf.logFactorial(margins[i]);
        byRowsLeast += spread.least[static_cast<std::size_t>(margins[i])];
        byRowsMost += spread.most[static_cast<std::size_t>(margins[i])];
    }
    // The sum of 1 / prod x! over all tables with these margins is T! / (prod m! prod c!), so the
    // row factorials are subtracted here from the column part of the spread.
    bounds.logTotal = spread.logColumnWays - logMargins;

    FisherMargins ascending{};
    // Reversing yields ascending caps only when margins[0..rows) descend, which also makes margins
    // themselves the descending caps for concentrateCost.
    std::reverse_copy(margins.begin(), margins.begin() + rows, ascending.begin());
    for (int c : columns.ascending) {
        byColumnsLeast += spreadCost(c, ascending.data(), rows, lf);
        byColumnsMost += concentrateCost(c, margins.data(), rows, lf);
    }
    // Both relaxations bound every completion, so the larger lower bound and the smaller upper
    // bound are kept.
    bounds.least = std::max(byRowsLeast, byColumnsLeast);
    bounds.most = std::min(byRowsMost, byColumnsMost);
    return bounds;
}

RowSpread rowSpread(const ColumnsLeft& after, int largestRow, const LogFactorials& lf)
{
    RowSpread spread;
    const int n = static_cast<int>(after.ascending.size());
    spread.least.reserve(static_cast<std::size_t>(largestRow) + 1);
    spread.most.reserve(static_cast<std::size_t>(largestRow) + 1);
    // One entry for each count from 0 up to largestRow, so any margin up to that value can index
    // the tables.
    for (int t = 0; t <= largestRow; ++t) {
        spread.least.push_back(spreadCost(t, after.ascending.data(), n, lf));
        spread.most.push_back(concentrateCost(t, after.descending.data(), n, lf));
    }
    spread.logColumnWays = lf.logFactorial(after.total) - after.logFactorialSum;
    return spread;
}
