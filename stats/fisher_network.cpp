#include "stats/fisher_network.h"

#include "stats/fisher_columns.h"
#include "stats/fisher_past_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace {

constexpr std::uint64_t kCheckInterval = 4096;

struct Node {
    FisherMargins margins{};
    std::int64_t leastFutureCost = 0;  // no completion of the node costs less
    std::int64_t mostFutureCost = 0;   // nor more
    double logCompletions = 0.0;       // ln of the sum of 1 / prod x! over all completions
    // Nodes with two columns left: their completions' costs, in the stage's list.
    std::uint32_t futuresBegin = 0;
    std::uint32_t futuresEnd = 0;
    PastTable arriving;
};

// Insertion sort: a handful of margins, nearly in order already.
void sortDescending(FisherMargins& m, int n)
{
    for (int i = 1; i < n; ++i) {
        const int v = m[i];
        int j = i;
        for (; j > 0 && m[j - 1] < v; --j)
            m[j] = m[j - 1];
        m[j] = v;
    }
}

// The least cost of spreading `total` over cells capped by `capsAscending`:
// as evenly as the caps allow, since ln x! is convex.
std::int64_t spreadCost(int total, const int* capsAscending, int n, const LogFactorials& lf)
{
    std::int64_t cost = 0;
    for (int j = 0; j < n; ++j) {
        const int left = n - j;
        if (static_cast<std::int64_t>(capsAscending[j]) * left <= total) {
            cost += lf.cost(capsAscending[j]);
            total -= capsAscending[j];
            continue;
        }
        const int share = total / left;
        const int extra = total % left;
        return cost + extra * lf.cost(share + 1) + (left - extra) * lf.cost(share);
    }
    return cost;
}

// The greatest cost: the largest caps filled first.
std::int64_t concentrateCost(int total, const int* capsDescending, int n, const LogFactorials& lf)
{
    std::int64_t cost = 0;
    for (int j = 0; j < n && total > 0; ++j) {
        const int take = std::min(total, capsDescending[j]);
        cost += lf.cost(take);
        total -= take;
    }
    return cost;
}

// Sorts groups from `from` on by cost and adds up those of equal cost.
void mergeGroups(std::vector<PastGroup>& groups, std::size_t from)
{
    std::sort(groups.begin() + static_cast<std::ptrdiff_t>(from), groups.end(),
              [](const PastGroup& a, const PastGroup& b) { return a.cost < b.cost; });
    std::size_t kept = from;
    for (std::size_t i = from; i < groups.size(); ++i) {
        if (kept > from && groups[kept - 1].cost == groups[i].cost)
            groups[kept - 1].count += groups[i].count;
        else
            groups[kept++] = groups[i];
    }
    groups.resize(kept);
}

// The column totals still to fill at a stage, in the orders the bounds want.
struct StageColumns {
    std::vector<int> ascending;
    std::vector<int> descending;
    double logFactorialSum = 0.0;
    int total = 0;
};

// The nodes of one stage, found by their margins through open addressing.
class Stage {
public:
    explicit Stage(int rows) : rows_(rows) {}

    std::vector<Node> nodes;
    std::vector<PastGroup> futures;  // completions of nodes with two columns left

    // The index of the node with `margins`, and whether it is new (then with
    // only its margins set).
    std::pair<std::uint32_t, bool> find(const FisherMargins& margins)
    {
        if (2 * (nodes.size() + 1) > slots_.size())
            grow();
        std::size_t slot = slotOf(margins);
        for (;;) {
            const std::int32_t index = slots_[slot];
            if (index < 0)
                break;
            if (sameMargins(nodes[static_cast<std::size_t>(index)].margins, margins))
                return {static_cast<std::uint32_t>(index), false};
            slot = (slot + 1) & (slots_.size() - 1);
        }
        slots_[slot] = static_cast<std::int32_t>(nodes.size());
        nodes.emplace_back();
        nodes.back().margins = margins;
        return {static_cast<std::uint32_t>(nodes.size() - 1), true};
    }

private:
    bool sameMargins(const FisherMargins& a, const FisherMargins& b) const
    {
        for (int i = 0; i < rows_; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }

    std::size_t slotOf(const FisherMargins& margins) const
    {
        std::uint64_t h = 0;
        for (int i = 0; i < rows_; ++i)
            h = (h + static_cast<std::uint64_t>(margins[i])) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>((h ^ (h >> 29)) >> shift_);
    }

    void grow()
    {
        slots_.assign(slots_.empty() ? 64 : slots_.size() * 2, -1);
        shift_ = 64 - std::countr_zero(slots_.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            std::size_t slot = slotOf(nodes[i].margins);
            while (slots_[slot] >= 0)
                slot = (slot + 1) & (slots_.size() - 1);
            slots_[slot] = static_cast<std::int32_t>(i);
        }
    }

    int rows_;
    std::vector<std::int32_t> slots_;
    int shift_ = 64;
};

class NetworkSearch {
public:
    NetworkSearch(const FisherTable& table, const FisherCriterion& criterion, const LogFactorials& lf,
                  std::uint64_t workLimit, FisherProgress& progress)
        : rows_(table.rows), criterion_(criterion), lf_(lf), workLimit_(workLimit), progress_(progress)
    {
        // Largest columns first: the fewest partial tables in the stages that have many.
        columns_ = table.colTotals;
        std::sort(columns_.begin(), columns_.end(), std::greater<>());
        for (std::size_t s = 0; s < columns_.size(); ++s) {
            StageColumns stage;
            stage.ascending.assign(columns_.begin() + static_cast<std::ptrdiff_t>(s), columns_.end());
            std::sort(stage.ascending.begin(), stage.ascending.end());
            stage.descending.assign(stage.ascending.rbegin(), stage.ascending.rend());
            for (int c : stage.ascending) {
                stage.logFactorialSum += lf.logFactorial(c);
                stage.total += c;
            }
            stageColumns_.push_back(std::move(stage));
        }
        std::copy(table.rowTotals.begin(), table.rowTotals.end(), root_.begin());
        std::sort(root_.begin(), root_.begin() + rows_, std::greater<>());
    }

    NetworkOutcome run()
    {
        const int stages = static_cast<int>(columns_.size());
        Stage current(rows_);
        const std::uint32_t root = current.find(root_).first;
        setBounds(current, root, 0);
        current.nodes[root].arriving.add(0, 1.0);

        std::vector<PastGroup> pasts;
        for (int s = 0; s + 1 < stages; ++s) {
            Stage next(rows_);
            for (std::size_t i = 0; i < current.nodes.size(); ++i) {
                Node& node = current.nodes[i];
                node.arriving.takeSorted(pasts);
                if (!pasts.empty()) {
                    loadPasts(pasts);
                    if (s + 2 == stages)
                        finishNode(current, node);
                    else
                        expandNode(node, s, next);
                }
                if (stopped_)
                    return {stopReason_, 0.0};
                stageShare_ = (s + static_cast<double>(i + 1) / static_cast<double>(current.nodes.size())) / (stages - 1);
            }
            current = std::move(next);
        }
        progress_.report(1.0);
        const double p = std::exp(criterion_.logObservedProbability + std::log(ratioSum_));
        return {NetworkStatus::done, std::min(p, 1.0)};
    }

private:
    // The node's pasts by rising cost, and tails_[e]: the count of pasts e,
    // e + 1, ... weighted by their probability relative to past e's, so that
    // no weight overflows.
    void loadPasts(const std::vector<PastGroup>& pasts)
    {
        const std::size_t n = pasts.size();
        costs_.resize(n);
        counts_.resize(n);
        tails_.resize(n);
        for (std::size_t e = 0; e < n; ++e) {
            costs_[e] = pasts[e].cost;
            counts_[e] = pasts[e].count;
        }
        double tail = 0.0;
        for (std::size_t e = n; e-- > 0;) {
            if (e + 1 < n)
                tail *= std::exp(static_cast<double>(costs_[e] - costs_[e + 1]) / LogFactorials::kCostScale);
            tail += counts_[e];
            tails_[e] = tail;
        }
    }

    // The first past whose cost is at least `cost` (branch-free binary search).
    std::size_t firstAtLeast(std::int64_t cost) const
    {
        const std::int64_t* base = costs_.data();
        std::size_t n = costs_.size();
        while (n > 1) {
            const std::size_t half = n / 2;
            base = base[half] < cost ? base + half : base;
            n -= half;
        }
        return static_cast<std::size_t>(base - costs_.data()) + (n == 1 && *base < cost ? 1 : 0);
    }

    // Adds the pasts from `first` on, each followed by `futureCost` more and
    // completions of total weight (ln) `logCompletions`, `orders` times.
    void countPasts(std::size_t first, std::int64_t futureCost, double logCompletions, double orders)
    {
        if (first >= costs_.size())
            return;
        const double logRatio =
            static_cast<double>(criterion_.observedCost - costs_[first] - futureCost) / LogFactorials::kCostScale;
        ratioSum_ += orders * tails_[first] * std::exp(logRatio + logCompletions);
    }

    // Two columns left: each completion, listed when the node was made, settles the table.
    void finishNode(const Stage& stage, const Node& node)
    {
        if (!spend(node.futuresEnd - node.futuresBegin))
            return;
        std::size_t first = costs_.size();
        for (std::uint32_t f = node.futuresBegin; f < node.futuresEnd; ++f) {
            const PastGroup& future = stage.futures[f];
            while (first > 0 && costs_[first - 1] >= criterion_.threshold - future.cost)
                --first;
            countPasts(first, future.cost, 0.0, future.count);
        }
    }

    void expandNode(const Node& node, int s, Stage& next)
    {
        const FisherMargins m = node.margins;
        const auto cellCost = [&](int, int v) { return lf_.cost(v); };
        forEachColumn(m, rows_, columns_[static_cast<std::size_t>(s)], cellCost,
                      [&](const FisherMargins& x, double orders, std::int64_t cost) {
                          FisherMargins child;
                          for (int i = 0; i < rows_; ++i)
                              child[i] = m[i] - x[i];
                          sortDescending(child, rows_);
                          const auto [index, isNew] = next.find(child);
                          if (isNew)
                              setBounds(next, index, s + 1);
                          Node& target = next.nodes[index];
                          const std::size_t firstCounted = firstAtLeast(criterion_.threshold - cost - target.leastFutureCost);
                          const std::size_t firstKept = firstAtLeast(criterion_.threshold - cost - target.mostFutureCost);
                          countPasts(firstCounted, cost, target.logCompletions, orders);
                          for (std::size_t e = firstKept; e < firstCounted; ++e)
                              target.arriving.add(costs_[e] + cost, counts_[e] * orders);
                          return spend(1 + (firstCounted > firstKept ? firstCounted - firstKept : 0));
                      });
    }

    void setBounds(Stage& stage, std::uint32_t index, int s)
    {
        Node& node = stage.nodes[index];
        const StageColumns& columns = stageColumns_[static_cast<std::size_t>(s)];
        double logMargins = 0.0;
        for (int i = 0; i < rows_; ++i)
            logMargins += lf_.logFactorial(node.margins[i]);
        node.logCompletions = lf_.logFactorial(columns.total) - logMargins - columns.logFactorialSum;
        if (s + 2 == static_cast<int>(columns_.size()))
            listCompletions(stage, node, s);
        else
            relaxedBounds(node, columns);
    }

    // Two columns left: the cost of every completion, for exact bounds and to finish the node.
    void listCompletions(Stage& stage, Node& node, int s)
    {
        const FisherMargins& m = node.margins;
        const std::size_t from = stage.futures.size();
        const auto cellCost = [&](int i, int v) { return lf_.cost(v) + lf_.cost(m[i] - v); };
        forEachColumn(m, rows_, columns_[static_cast<std::size_t>(s)], cellCost,
                      [&](const FisherMargins&, double orders, std::int64_t cost) {
                          stage.futures.push_back({cost, orders});
                          return spend(1);
                      });
        mergeGroups(stage.futures, from);
        node.futuresBegin = static_cast<std::uint32_t>(from);
        node.futuresEnd = static_cast<std::uint32_t>(stage.futures.size());
        if (node.futuresEnd > node.futuresBegin) {
            node.leastFutureCost = stage.futures[from].cost;
            node.mostFutureCost = stage.futures.back().cost;
        }
    }

    // Bounds from relaxing the column totals (each row alone) or the row
    // totals (each column alone); each relaxation bounds every completion.
    void relaxedBounds(Node& node, const StageColumns& columns) const
    {
        const int n = static_cast<int>(columns.ascending.size());
        FisherMargins ascending{};
        std::reverse_copy(node.margins.begin(), node.margins.begin() + rows_, ascending.begin());
        std::int64_t byRowsLeast = 0, byRowsMost = 0, byColumnsLeast = 0, byColumnsMost = 0;
        for (int i = 0; i < rows_; ++i) {
            byRowsLeast += spreadCost(node.margins[i], columns.ascending.data(), n, lf_);
            byRowsMost += concentrateCost(node.margins[i], columns.descending.data(), n, lf_);
        }
        for (int c : columns.ascending) {
            byColumnsLeast += spreadCost(c, ascending.data(), rows_, lf_);
            byColumnsMost += concentrateCost(c, node.margins.data(), rows_, lf_);
        }
        node.leastFutureCost = std::max(byRowsLeast, byColumnsLeast);
        node.mostFutureCost = std::min(byRowsMost, byColumnsMost);
    }

    // Counts `units` of work; false once the test is to stop.
    bool spend(std::uint64_t units)
    {
        work_ += units;
        if (work_ < nextCheck_)
            return !stopped_;
        nextCheck_ = work_ + kCheckInterval;
        if (stopped_) {
        } else if (progress_.cancelled()) {
            stopped_ = true;
            stopReason_ = NetworkStatus::cancelled;
        } else if (work_ > workLimit_) {
            stopped_ = true;
            stopReason_ = NetworkStatus::overWorkLimit;
        } else {
            progress_.report(stageShare_);
        }
        return !stopped_;
    }

    int rows_;
    const FisherCriterion& criterion_;
    const LogFactorials& lf_;
    std::uint64_t workLimit_;
    FisherProgress& progress_;

    std::vector<int> columns_;
    std::vector<StageColumns> stageColumns_;
    FisherMargins root_{};
    // The pasts of the node being expanded, by rising cost.
    std::vector<std::int64_t> costs_;
    std::vector<double> counts_;
    std::vector<double> tails_;
    double ratioSum_ = 0.0;
    double stageShare_ = 0.0;
    std::uint64_t work_ = 0;
    std::uint64_t nextCheck_ = 0;
    bool stopped_ = false;
    NetworkStatus stopReason_ = NetworkStatus::done;
};

} // namespace

NetworkOutcome fisherNetworkP(const FisherTable& table, const FisherCriterion& criterion, const LogFactorials& logFactorials,
                              std::uint64_t workLimit, FisherProgress& progress)
{
    if (table.rows < 2 || table.cols < 2)
        return {NetworkStatus::done, 1.0};
    const FisherTable& byColumns = table.rows <= table.cols ? table : table.transposed();
    return NetworkSearch(byColumns, criterion, logFactorials, workLimit, progress).run();
}
