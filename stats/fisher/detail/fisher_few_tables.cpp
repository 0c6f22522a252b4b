#include "stats/fisher/detail/fisher_few_tables.h"

#include "stats/fisher/detail/hypergeometric_log.h"
#include "stats/fisher/fisher_exact.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kRelativeTolerance = 1e-7;
constexpr std::uint64_t kTooMany = kFisherLargestEnumeration + 1;
// What the tables of ln(observed! / count!) may keep, as the network's default memory limit.
constexpr std::uint64_t kLargestTermBytes = std::uint64_t{32} << 20;
constexpr std::uint64_t kTablesPerReport = 4096;

int largestRow(const LargeFisherTable& table)
{
    return static_cast<int>(std::max_element(table.rowTotals.begin(), table.rowTotals.end()) - table.rowTotals.begin());
}

// The counts cell (r, c) takes among the tables with these margins (Frechet's bounds, which some table meets).
std::int64_t lowestCount(const LargeFisherTable& t, int r, int c)
{
    return std::max<std::int64_t>(
        0, t.rowTotals[static_cast<std::size_t>(r)] + t.colTotals[static_cast<std::size_t>(c)] - t.total);
}
std::int64_t highestCount(const LargeFisherTable& t, int r, int c)
{
    return std::min(t.rowTotals[static_cast<std::size_t>(r)], t.colTotals[static_cast<std::size_t>(c)]);
}

// C(total + parts - 1, parts - 1), the ways to spread `total` over `parts`, or kTooMany.
std::uint64_t spreads(std::int64_t total, int parts)
{
    unsigned __int128 ways = 1;
    for (int k = 1; k < parts && ways <= kFisherLargestEnumeration; ++k)
        ways = ways * static_cast<unsigned __int128>(total + k) / static_cast<unsigned>(k);
    return ways <= kFisherLargestEnumeration ? static_cast<std::uint64_t>(ways) : kTooMany;
}

// A sum of e^v over many v, kept as e^largest times a scaled sum, so that
// neither overflows nor underflows.
class LogSum {
public:
    void add(double v)
    {
        if (v <= largest_) {
            scaled_ += std::exp(v - largest_);
        } else {
            scaled_ = scaled_ * std::exp(largest_ - v) + 1.0;
            largest_ = v;
        }
    }
    double log() const { return largest_ + std::log(scaled_); }

private:
    double largest_ = -std::numeric_limits<double>::infinity();
    double scaled_ = 0.0;
};

// Every table with the margins of `table`, its largest row filled last.
class FewTablesWalk {
public:
    FewTablesWalk(const LargeFisherTable& table, FisherProgress& progress, std::uint64_t bound)
        : t_(table), progress_(progress), bound_(bound), large_(largestRow(table)),
          used_(static_cast<std::size_t>(table.cols), 0), terms_(table.cells.size())
    {
        for (int r = 0; r < t_.rows; ++r)
            if (r != large_)
                smallRows_.push_back(r);
        // ln(observed! / count!) for every count a cell can take.
        for (int r = 0; r < t_.rows; ++r) {
            for (int c = 0; c < t_.cols; ++c) {
                std::vector<long double>& term = terms_[index(r, c)];
                const std::int64_t lowest = lowestCount(t_, r, c);
                term.resize(static_cast<std::size_t>(highestCount(t_, r, c) - lowest + 1));
                for (std::size_t k = 0; k < term.size(); ++k)
                    term[k] = logFactorialRatio(t_.cell(r, c), lowest + static_cast<std::int64_t>(k));
            }
        }
    }

    // false when cancelled
    bool run() { return fill(0, 0, t_.rowTotals[static_cast<std::size_t>(smallRows_[0])], 0.0L); }

    double p() const { return std::min(1.0, std::exp(counted_.log() - all_.log())); }

private:
    std::size_t index(int r, int c) const { return static_cast<std::size_t>(r * t_.cols + c); }
    long double term(int r, int c, std::int64_t count) const
    {
        return terms_[index(r, c)][static_cast<std::size_t>(count - lowestCount(t_, r, c))];
    }

    // Cell (smallRows_[i], c) and on, with `left` of the row still to place.
    bool fill(std::size_t i, int c, std::int64_t left, long double logRelative)
    {
        if (i == smallRows_.size())
            return leaf(logRelative);
        const int r = smallRows_[i];
        const std::size_t col = static_cast<std::size_t>(c);
        const std::int64_t room = t_.colTotals[col] - used_[col];
        if (c == t_.cols - 1) {
            if (left > room || left < lowestCount(t_, r, c) || left > highestCount(t_, r, c))
                return true;
            used_[col] += left;
            const bool going = fill(
                i + 1, 0, i + 1 < smallRows_.size() ? t_.rowTotals[static_cast<std::size_t>(smallRows_[i + 1])] : 0,
                logRelative + term(r, c, left));
            used_[col] -= left;
            return going;
        }
        // Only counts that leave the row's later cells a way to take the rest,
        // so that the work stays within the tables the bound counts.
        std::int64_t laterMost = 0;
        std::int64_t laterLeast = 0;
        for (int k = c + 1; k < t_.cols; ++k) {
            const std::size_t later = static_cast<std::size_t>(k);
            laterMost += std::min(highestCount(t_, r, k), t_.colTotals[later] - used_[later]);
            laterLeast += lowestCount(t_, r, k);
        }
        const std::int64_t highest = std::min({left - laterLeast, room, highestCount(t_, r, c)});
        for (std::int64_t x = std::max(lowestCount(t_, r, c), left - laterMost); x <= highest; ++x) {
            used_[col] += x;
            const bool going = fill(i, c + 1, left - x, logRelative + term(r, c, x));
            used_[col] -= x;
            if (!going)
                return false;
        }
        return true;
    }

    bool leaf(long double logRelative)
    {
        for (int c = 0; c < t_.cols; ++c)
            logRelative += term(large_, c,
                                t_.colTotals[static_cast<std::size_t>(c)] - used_[static_cast<std::size_t>(c)]);
        const double v = static_cast<double>(logRelative);
        all_.add(v);
        if (logRelative <= std::log1p(static_cast<long double>(kRelativeTolerance)))
            counted_.add(v);
        if (++tables_ % kTablesPerReport != 0)
            return true;
        progress_.report(std::min(1.0, static_cast<double>(tables_) / static_cast<double>(bound_)));
        return !progress_.cancelled();
    }

    const LargeFisherTable& t_;
    FisherProgress& progress_;
    const std::uint64_t bound_;
    const int large_;
    std::vector<int> smallRows_;
    std::vector<std::int64_t> used_;  // of each column, by the rows filled so far
    std::vector<std::vector<long double>> terms_;
    LogSum all_;
    LogSum counted_;
    std::uint64_t tables_ = 0;
};

}  // namespace

std::uint64_t fewTablesBound(const LargeFisherTable& table)
{
    const int large = largestRow(table);
    std::uint64_t terms = 0;
    std::uint64_t tables = 1;
    for (int r = 0; r < table.rows; ++r) {
        std::vector<std::uint64_t> counts;
        for (int c = 0; c < table.cols; ++c)
            counts.push_back(static_cast<std::uint64_t>(highestCount(table, r, c) - lowestCount(table, r, c) + 1));
        for (const std::uint64_t k : counts)
            terms += k;
        if (r == large)
            continue;
        // The widest cell follows from the others.
        counts.erase(std::max_element(counts.begin(), counts.end()));
        std::uint64_t ways = 1;
        for (const std::uint64_t k : counts)
            ways = std::min(kTooMany, ways * std::min(k, kTooMany));
        ways = std::min(ways, spreads(table.rowTotals[static_cast<std::size_t>(r)], table.cols));
        tables = std::min(kTooMany, tables * ways);
    }
    return terms * sizeof(long double) > kLargestTermBytes ? kTooMany : tables;
}

std::optional<double> fewTablesP(const LargeFisherTable& table, FisherProgress& progress)
{
    FewTablesWalk walk(table, progress, fewTablesBound(table));
    if (!walk.run())
        return std::nullopt;
    return walk.p();
}
