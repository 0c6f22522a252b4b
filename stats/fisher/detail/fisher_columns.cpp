#include "stats/fisher/detail/fisher_columns.h"

namespace {

constexpr std::int64_t kNothing = INT64_MIN / 4;

}  // namespace

void ColumnSearch::prepare(const FisherMargins& m, int rows, int total, const RowSpread& after)
{
    width_ = total + 1;
    const std::size_t cells = static_cast<std::size_t>((rows + 1) * width_);
    // A row's tables are read only within the counts it can take, and set
    // there; leastFrom_ keeps kNever where no column can go.
    least_.resize(cells);
    most_.resize(cells);
    cellLog_.resize(cells);
    leastFrom_.assign(cells, kNever);
    mostFrom_.resize(cells);
    logColumnWays_ = after.logColumnWays;

    int sum = 0;
    for (int i = 0; i < rows; ++i)
        sum += m[i];
    const int afterTotal = sum - total;
    roomFrom_[rows] = 0;
    needFrom_[rows] = 0;
    marginsFrom_[rows] = 0;
    logMarginsFrom_[rows] = 0.0;
    for (int i = rows - 1; i >= 0; --i) {
        lowest_[i] = std::max(0, m[i] - afterTotal);
        highest_[i] = std::min(m[i], total);
        roomFrom_[i] = roomFrom_[i + 1] + highest_[i];
        needFrom_[i] = needFrom_[i + 1] + lowest_[i];
        marginsFrom_[i] = marginsFrom_[i + 1] + m[i];
        logMarginsFrom_[i] = logMarginsFrom_[i + 1] + lf_.logFactorial(m[i]);
        for (int v = lowest_[i]; v <= highest_[i]; ++v) {
            least_[static_cast<std::size_t>(i * width_ + v)] = lf_.cost(v)
                + after.least[static_cast<std::size_t>(m[i] - v)];
            most_[static_cast<std::size_t>(i * width_ + v)] = lf_.cost(v)
                + after.most[static_cast<std::size_t>(m[i] - v)];
            cellLog_[static_cast<std::size_t>(i * width_ + v)] = -lf_.logFactorial(v) - lf_.logFactorial(m[i] - v);
        }
    }

    // Below the last row nothing is left to place.
    leastFrom_[static_cast<std::size_t>(rows * width_)] = 0;
    mostFrom_[static_cast<std::size_t>(rows * width_)] = 0;
    int fromLow = 0, fromHigh = 0;  // where leastFrom_ of the row below is finite
    for (int i = rows - 1; i >= 0; --i) {
        // Each row's least cost is convex in its count (ln x! is, and so is
        // the least cost of spreading its rest), so the least over the rows
        // from i on is the merge of their rising steps.
        std::int64_t* into = &leastFrom_[static_cast<std::size_t>(i * width_)];
        const std::int64_t* row = &least_[static_cast<std::size_t>(i * width_)];
        const std::int64_t* below = &leastFrom_[static_cast<std::size_t>((i + 1) * width_)];
        int a = lowest_[i], b = fromLow;
        int at = a + b;
        if (at <= total) {
            into[at] = row[a] + below[b];
            while (at < total && (a < highest_[i] || b < fromHigh)) {
                const std::int64_t stepA = a < highest_[i] ? row[a + 1] - row[a] : kNever;
                const std::int64_t stepB = b < fromHigh ? below[b + 1] - below[b] : kNever;
                if (stepA <= stepB)
                    ++a;
                else
                    ++b;
                into[at + 1] = into[at] + std::min(stepA, stepB);
                ++at;
            }
        }
        const int newLow = lowest_[i] + fromLow;
        fromHigh = at;
        fromLow = newLow;

        // The greatest: each row at its greatest for any count it can take
        // from what is left, the rows below at theirs for any count up to it.
        std::int64_t* mostInto = &mostFrom_[static_cast<std::size_t>(i * width_)];
        const std::int64_t* mostRow = &most_[static_cast<std::size_t>(i * width_)];
        const std::int64_t* mostBelow = &mostFrom_[static_cast<std::size_t>((i + 1) * width_)];
        if (i + 1 == rows) {
            for (int left = 0; left <= total; ++left)
                mostInto[left] = left >= lowest_[i] && left <= highest_[i] ? mostRow[left] : kNothing;
            continue;
        }
        std::int64_t rowBest = kNothing, belowBest = kNothing;
        for (int left = 0; left <= total; ++left) {
            if (left >= lowest_[i] && left <= highest_[i])
                rowBest = std::max(rowBest, mostRow[left]);
            belowBest = std::max(belowBest, mostBelow[left]);
            mostInto[left] = rowBest == kNothing || belowBest == kNothing ? kNothing : rowBest + belowBest;
        }
    }
}
