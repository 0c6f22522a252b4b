#include "stats/fisher/detail/fisher_orientation.h"

#include <algorithm>
#include <functional>

namespace {

// Beyond this many cells in a counting table the estimate is not made.
constexpr std::size_t kLargestCountTable = std::size_t{1} << 16;
constexpr int kMostColumnsAgainstTwo = 5;
constexpr double kTwoColumnsCheaper = 3.0;

struct Interval {
    int low;
    int high;
};

// The number of sequences x_0, x_1, ... with each x_i in `values[i]`,
// summing to `total`, never rising from x_{i-1} to x_i where `falls[i]`. A
// table by (x_i, sum so far) row after row, each kept to the sums from which
// the rows after can still reach `total`.
double countSequences(const std::vector<Interval>& values, const std::vector<bool>& falls, int total)
{
    const std::size_t n = values.size();
    std::vector<int> restLow(n + 1, 0), restHigh(n + 1, 0);
    for (std::size_t i = n; i-- > 0;) {
        restLow[i] = restLow[i + 1] + std::max(values[i].low, 0);
        restHigh[i] = restHigh[i + 1] + values[i].high;
    }
    // Before the first row: the empty sequence, sum 0.
    std::vector<double> ways{1.0}, sums;
    int vLow = 0, vHigh = 0, tLow = 0, tHigh = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const bool falling = i > 0 && falls[i];
        const int lo = std::max(values[i].low, 0);
        const int hi = std::min({values[i].high, total, falling ? vHigh : total});
        const int ntLow = std::max(tLow + lo, total - restHigh[i + 1]);
        const int ntHigh = std::min(tHigh + hi, total - restLow[i + 1]);
        if (lo > hi || ntLow > ntHigh)
            return 0.0;
        const int width = tHigh - tLow + 1;
        // sums[v][t]: the ways with a last value from v up (falling), or any (one line).
        const int lines = falling ? vHigh - vLow + 1 : 1;
        sums.assign(static_cast<std::size_t>(lines * width), 0.0);
        for (int v = vHigh; v >= vLow; --v) {
            const int line = falling ? v - vLow : 0;
            for (int t = 0; t < width; ++t) {
                double& sum = sums[static_cast<std::size_t>(line * width + t)];
                sum += ways[static_cast<std::size_t>((v - vLow) * width + t)];
                if (falling && v < vHigh)
                    sum += sums[static_cast<std::size_t>((line + 1) * width + t)];
            }
        }
        const int nextWidth = ntHigh - ntLow + 1;
        std::vector<double> next(static_cast<std::size_t>((hi - lo + 1) * nextWidth), 0.0);
        for (int v = lo; v <= hi; ++v) {
            const int line = falling ? std::max(v, vLow) - vLow : 0;
            for (int nt = std::max(ntLow, tLow + v); nt <= std::min(ntHigh, tHigh + v); ++nt)
                next[static_cast<std::size_t>((v - lo) * nextWidth + nt - ntLow)] =
                    sums[static_cast<std::size_t>(line * width + nt - v - tLow)];
        }
        ways = std::move(next);
        vLow = lo;
        vHigh = hi;
        tLow = ntLow;
        tHigh = ntHigh;
    }
    double count = 0.0;
    for (int v = vLow; v <= vHigh; ++v)
        count += ways[static_cast<std::size_t>((v - vLow) * (tHigh - tLow + 1) + total - tLow)];
    return count;
}

} // namespace

std::optional<double> networkWorkEstimate(const std::vector<int>& rowTotals, const std::vector<int>& columnTotals)
{
    std::vector<int> m = rowTotals;
    std::sort(m.begin(), m.end(), std::greater<>());
    std::vector<int> columns = columnTotals;
    std::sort(columns.begin(), columns.end(), std::greater<>());
    int total = 0;
    for (int v : m)
        total += v;
    if (static_cast<std::size_t>(m.front() + 1) * static_cast<std::size_t>(total + 1) > kLargestCountTable)
        return std::nullopt;

    std::vector<bool> falls(m.size(), true);  // margins left, sorted
    std::vector<bool> fallsInRuns(m.size(), false);  // a column, in falling order within runs of equal margins
    for (std::size_t i = 1; i < m.size(); ++i)
        fallsInRuns[i] = m[i] == m[i - 1];
    std::vector<Interval> left(m.size()), placed(m.size());
    double work = 0.0;
    int filled = 0;
    for (std::size_t s = 0; s + 1 < columns.size(); ++s) {
        const int stillLeft = total - filled;
        for (std::size_t i = 0; i < m.size(); ++i) {
            left[i] = {m[i] - filled, m[i]};
            placed[i] = {0, static_cast<int>((static_cast<long long>(m[i]) * stillLeft + total / 2) / total)};
        }
        work += countSequences(left, falls, stillLeft) * countSequences(placed, fallsInRuns, columns[s]);
        filled += columns[s];
    }
    // Two columns are listed at once, with no lists carried or joined: on
    // two-row tables, transposed, a column cost about a third of one in a
    // longer network.
    return columns.size() == 2 ? work / kTwoColumnsCheaper : work;
}

NetworkOrientation cheaperOrientation(const FisherTable& table)
{
    const int fewer = std::min(table.rows, table.cols);
    const int more = std::max(table.rows, table.cols);
    const NetworkOrientation fewerMargins =
        table.rows <= table.cols ? NetworkOrientation::alongColumns : NetworkOrientation::alongRows;
    // Measured on tables of three to six rows and columns, the fewer margins
    // were cheaper for every shape but the square, by 1.2 to 6 times, and
    // the estimate is not free: it is made for square tables and for two
    // rows against up to five columns (listed as two columns, at once).
    if (more > kFisherExactRows || (fewer != more && (fewer > 2 || more > kMostColumnsAgainstTwo)))
        return fewerMargins;
    const std::optional<double> alongColumns = networkWorkEstimate(table.rowTotals, table.colTotals);
    const std::optional<double> alongRows = networkWorkEstimate(table.colTotals, table.rowTotals);
    if (!alongColumns || !alongRows)
        return fewerMargins;
    return *alongRows < *alongColumns ? NetworkOrientation::alongRows : NetworkOrientation::alongColumns;
}
