#include "stats/fisher/detail/fisher_orientation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

namespace {

// Beyond this many cells in a counting table the estimate is not made.
constexpr std::size_t kLargestCountTable = std::size_t{1} << 16;
constexpr int kMostColumnsAgainstTwo = 5;
constexpr std::size_t kFirstCountTable = 512;
constexpr double kTwoColumnsCheaper = 3.0;

struct Interval {
    int low;
    int high;
};

// The number of sequences x_0, x_1, ..., x_{n-1} with each x_i in
// `values[i]`, summing to `total`, never rising from x_{i-1} to x_i where
// `falls[i]`: a table by (x_i, sum so far) row after row, each kept to the
// sums from which the rows after can still reach `total`. Its tables' memory
// serves every count.
class SequenceCounter {
public:
    SequenceCounter()
    {
        // Enough for the tables of small tables, whose estimate should cost little.
        for (std::vector<double>* buffer : {&ways_, &next_, &sums_})
            buffer->reserve(kFirstCountTable);
    }

    double count(const Interval* values, const bool* falls, int n, int total);

private:
    std::vector<double> ways_, next_, sums_;
};

double SequenceCounter::count(const Interval* values, const bool* falls, int n, int total)
{
    std::array<int, kFisherExactRows + 1> restLow{}, restHigh{};
    for (int i = n; i-- > 0;) {
        restLow[static_cast<std::size_t>(i)] = restLow[static_cast<std::size_t>(i + 1)] + std::max(values[i].low, 0);
        restHigh[static_cast<std::size_t>(i)] = restHigh[static_cast<std::size_t>(i + 1)] + values[i].high;
    }
    // Before the first row: the empty sequence, sum 0.
    ways_.assign(1, 1.0);
    int vLow = 0, vHigh = 0, tLow = 0, tHigh = 0;
    for (int i = 0; i < n; ++i) {
        const bool falling = i > 0 && falls[i];
        const int lo = std::max(values[i].low, 0);
        const int hi = std::min({values[i].high, total, falling ? vHigh : total});
        const int ntLow = std::max(tLow + lo, total - restHigh[static_cast<std::size_t>(i + 1)]);
        const int ntHigh = std::min(tHigh + hi, total - restLow[static_cast<std::size_t>(i + 1)]);
        if (lo > hi || ntLow > ntHigh)
            return 0.0;
        const int width = tHigh - tLow + 1;
        // sums_[v][t]: the ways with a last value from v up (falling), or any (one line).
        const int lines = falling ? vHigh - vLow + 1 : 1;
        sums_.assign(static_cast<std::size_t>(lines * width), 0.0);
        for (int v = vHigh; v >= vLow; --v) {
            const double* from = ways_.data() + (v - vLow) * width;
            double* into = sums_.data() + (falling ? v - vLow : 0) * width;
            const double* above = falling && v < vHigh ? into + width : into;
            for (int t = 0; t < width; ++t)
                into[t] = from[t] + above[t];
        }
        const int nextWidth = ntHigh - ntLow + 1;
        next_.assign(static_cast<std::size_t>((hi - lo + 1) * nextWidth), 0.0);
        for (int v = lo; v <= hi; ++v) {
            const double* line = sums_.data() + (falling ? std::max(v, vLow) - vLow : 0) * width;
            const int first = std::max(ntLow, tLow + v);
            const int last = std::min(ntHigh, tHigh + v);
            if (first <= last)
                std::copy(line + (first - v - tLow), line + (last - v - tLow + 1),
                          next_.data() + (v - lo) * nextWidth + (first - ntLow));
        }
        std::swap(ways_, next_);
        vLow = lo;
        vHigh = hi;
        tLow = ntLow;
        tHigh = ntHigh;
    }
    double count = 0.0;
    for (int v = vLow; v <= vHigh; ++v)
        count += ways_[static_cast<std::size_t>((v - vLow) * (tHigh - tLow + 1) + total - tLow)];
    return count;
}

}  // namespace

std::optional<double> networkWorkEstimate(const std::vector<int>& rowTotals, const std::vector<int>& columnTotals)
{
    const int rows = static_cast<int>(rowTotals.size());
    if (rows < 1 || rows > kFisherExactRows)
        return std::nullopt;
    std::array<int, kFisherExactRows> m{};
    std::copy(rowTotals.begin(), rowTotals.end(), m.begin());
    std::sort(m.begin(), m.begin() + rows, std::greater<>());
    std::vector<int> columns = columnTotals;
    std::sort(columns.begin(), columns.end(), std::greater<>());
    std::int64_t cases = 0;
    for (int i = 0; i < rows; ++i)
        cases += m[static_cast<std::size_t>(i)];
    if (m[static_cast<std::size_t>(rows - 1)] < 0 || cases < 1
        || static_cast<std::uint64_t>(m[0] + 1) * static_cast<std::uint64_t>(cases + 1) > kLargestCountTable)
        return std::nullopt;
    const int total = static_cast<int>(cases);

    std::array<bool, kFisherExactRows> falls{};        // margins left, sorted
    std::array<bool, kFisherExactRows> fallsInRuns{};  // a column, in falling order within runs of equal margins
    for (int i = 1; i < rows; ++i) {
        falls[static_cast<std::size_t>(i)] = true;
        fallsInRuns[static_cast<std::size_t>(i)] = m[static_cast<std::size_t>(i)] == m[static_cast<std::size_t>(i - 1)];
    }
    std::array<Interval, kFisherExactRows> left{}, placed{};
    SequenceCounter counter;
    double work = 0.0;
    int filled = 0;
    for (std::size_t s = 0; s + 1 < columns.size(); ++s) {
        const int stillLeft = total - filled;
        for (std::size_t i = 0; i < static_cast<std::size_t>(rows); ++i) {
            left[i] = {m[i] - filled, m[i]};
            placed[i] = {0, static_cast<int>((static_cast<long long>(m[i]) * stillLeft + total / 2) / total)};
        }
        // The first stage has one node, the root.
        const double nodes = s == 0 ? 1.0 : counter.count(left.data(), falls.data(), rows, stillLeft);
        work += nodes * counter.count(placed.data(), fallsInRuns.data(), rows, columns[s]);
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
    const NetworkOrientation fewerMargins = table.rows <= table.cols ? NetworkOrientation::alongColumns
                                                                     : NetworkOrientation::alongRows;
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
