#pragma once

#include "stats/fisher/detail/fisher_bounds.h"
#include "stats/fisher/detail/fisher_margins.h"
#include "stats/fisher/detail/fisher_network_budget.h"
#include "stats/fisher/detail/log_factorials.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

// The ways to fill one column at a node of the network, searched row by row.
// A column x is followed by the completions of its child node; a full table
// through it costs cost(x) + (a completion) + (a past of the node). Rows with
// equal margins are interchangeable, so columns that differ only by order
// within such a run come once, x falling within the run, with the number of
// orders. At each row that starts a run, bounds on all the columns below it
// (each row relaxed alone over the columns after) may settle them at once:
// when every table through them counts with every past, their weight is
// summed in closed form without visiting them; when none counts with any
// past, they are left out.
class ColumnSearch {
public:
    explicit ColumnSearch(const LogFactorials& lf) : lf_(lf) {}

    // Visits the columns of sum `total` for rows still taking `margins` that
    // the bounds leave open: visit(x, orders, cost) with cost the sum of ln
    // x! in fixed point. A column and a completion costing `allFrom` or more
    // count with every past, less than `noneBelow` with none; for the columns
    // settled as counted, counted(orders, logWeight) takes their number of
    // orders and ln of the sum of exp(-cost - completion) over one order of
    // them and their completions.
    // Stops when a callback returns false.
    template <class Counted, class Visit>
    void run(const FisherMargins& margins, int rows, int total, const RowSpread& after, std::int64_t allFrom,
             std::int64_t noneBelow, NetworkBudget& budget, const Counted& counted, const Visit& visit);

private:
    static constexpr std::int64_t kNever = INT64_MAX / 4;

    void prepare(const FisherMargins& margins, int rows, int total, const RowSpread& after);
    std::int64_t least(int i, int v) const { return least_[static_cast<std::size_t>(i * width_ + v)]; }
    std::int64_t most(int i, int v) const { return most_[static_cast<std::size_t>(i * width_ + v)]; }
    double cellLog(int i, int v) const { return cellLog_[static_cast<std::size_t>(i * width_ + v)]; }
    std::int64_t leastFrom(int i, int left) const { return leastFrom_[static_cast<std::size_t>(i * width_ + left)]; }
    std::int64_t mostFrom(int i, int left) const { return mostFrom_[static_cast<std::size_t>(i * width_ + left)]; }
    // ln of the sum over the columns that place `left` in rows i, i + 1, ...
    // of prod 1 / (x! (m - x)!), with what the columns after add.
    double logRowsFrom(int i, int left) const
    {
        return logColumnWays_ - logMarginsFrom_[i] + lf_.logFactorial(marginsFrom_[i]) - lf_.logFactorial(left)
            - lf_.logFactorial(marginsFrom_[i] - left);
    }

    const LogFactorials& lf_;
    int width_ = 0;
    std::array<int, kFisherExactRows> lowest_{};  // the least count row i can take: the rest must fit after
    std::array<int, kFisherExactRows> highest_{};
    std::array<int, kFisherExactRows + 1> roomFrom_{};  // the most rows i, i + 1, ... can take
    std::array<int, kFisherExactRows + 1> needFrom_{};  // and the least
    std::array<int, kFisherExactRows + 1> marginsFrom_{};
    std::array<double, kFisherExactRows + 1> logMarginsFrom_{};
    double logColumnWays_ = 0.0;
    // least_[i][v]: cost of v in row i plus the least cost of its rest after; most_ likewise.
    std::vector<std::int64_t> least_;
    std::vector<std::int64_t> most_;
    std::vector<double> cellLog_;  // cellLog_[i][v]: -ln(v! (m_i - v)!), for the counts row i can take
    // leastFrom_[i][left]: no columns placing `left` in rows i, ... cost less
    // with their rows' rests after; mostFrom_: none costs more.
    std::vector<std::int64_t> leastFrom_;
    std::vector<std::int64_t> mostFrom_;
};

template <class Counted, class Visit>
void ColumnSearch::run(const FisherMargins& m, int rows, int total, const RowSpread& after, std::int64_t allFrom,
                       std::int64_t noneBelow, NetworkBudget& budget, const Counted& counted, const Visit& visit)
{
    prepare(m, rows, total, after);
    FisherMargins x{};
    // Row i gets its count; runPosition counts the rows of its run so far
    // (from 1) and equalValues the trailing rows of the run with the same
    // count; logCells is -sum ln(x! (m - x)!) over the rows before. The last
    // row takes what is left, a count the rows before kept within its
    // bounds; in a run, not more than the row before.
    const int lastRow = rows - 1;
    const bool lastInRun = lastRow > 0 && m[lastRow] == m[lastRow - 1];
    auto placeLast = [&](int left, double count, std::int64_t cost, std::int64_t low, std::int64_t high,
                         double logCells, int runPosition, int equalValues) -> bool {
        if (lastInRun && left > x[lastRow - 1])
            return true;
        x[lastRow] = left;
        const int position = lastInRun ? runPosition + 1 : 1;
        const int equal = lastInRun && left == x[lastRow - 1] ? equalValues + 1 : 1;
        const double orders = lastInRun ? count * position / equal : count;
        if (low + least(lastRow, left) >= allFrom)
            return counted(orders, logCells + cellLog(lastRow, left) + logColumnWays_);
        if (high + most(lastRow, left) < noneBelow)
            return budget.spend(1);
        return visit(x, orders, cost + lf_.cost(left));
    };
    auto place = [&](auto& self, int i, int left, double count, std::int64_t cost, std::int64_t low, std::int64_t high,
                     double logCells, int runPosition, int equalValues) -> bool {
        const bool sameRun = i > 0 && m[i] == m[i - 1];
        if (!sameRun) {
            if (low + leastFrom(i, left) >= allFrom)
                return counted(count, logCells + logRowsFrom(i, left));
            if (high + mostFrom(i, left) < noneBelow)
                return budget.spend(1);
        }
        int top = std::min(highest_[i], left - needFrom_[i + 1]);
        if (sameRun)
            top = std::min(top, x[i - 1]);
        const int bottom = std::max(lowest_[i], left - roomFrom_[i + 1]);
        for (int v = top; v >= bottom; --v) {
            x[i] = v;
            const int position = sameRun ? runPosition + 1 : 1;
            const int equal = sameRun && v == x[i - 1] ? equalValues + 1 : 1;
            // Outside a run a column comes in one order; a division waits long.
            const double orders = sameRun ? count * position / equal : count;
            const std::int64_t rowLow = low + least(i, v);
            const std::int64_t rowHigh = high + most(i, v);
            const double rowLog = logCells + cellLog(i, v);
            bool more = true;
            if (i + 1 == lastRow) {
                more = placeLast(left - v, orders, cost + lf_.cost(v), rowLow, rowHigh, rowLog, position, equal);
            } else if (i + 1 < rows) {
                more = self(self, i + 1, left - v, orders, cost + lf_.cost(v), rowLow, rowHigh, rowLog, position,
                            equal);
            } else if (rowLow >= allFrom) {
                more = counted(orders, rowLog + logColumnWays_);
            } else if (rowHigh < noneBelow) {
                more = budget.spend(1);
            } else {
                more = visit(x, orders, cost + lf_.cost(v));
            }
            if (!more)
                return false;
        }
        return true;
    };
    place(place, 0, total, 1.0, 0, 0, 0, 0.0, 0, 0);
}
