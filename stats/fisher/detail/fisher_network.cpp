#include "stats/fisher/detail/fisher_network.h"

#include "stats/fisher/detail/fisher_columns.h"
#include "stats/fisher/detail/fisher_completions.h"
#include "stats/fisher/detail/fisher_cost_lists.h"
#include "stats/fisher/detail/fisher_margins_index.h"
#include "stats/fisher/detail/fisher_past_table.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A join steps through list entries, its pasts and the completions they
// meet, some 16 times faster than a unit of the other work, and keeps
// nothing.
constexpr std::size_t kJoinedPerUnit = 16;
// Exponents, in ln units, within which products of weights neither overflow
// nor vanish: e^300 is about 1e130.
constexpr double kSafeExponent = 300.0;

struct ForwardNode {
    CompletionBounds bounds;
    PastTable arriving;
};

struct ForwardStage {
    explicit ForwardStage(const NetworkShape& shape) : index(shape.rows, shape.largestMargin) {}
    MarginsIndex index;
    std::vector<ForwardNode> nodes;
};

// Where the halves meet, as measured on the tables of the benchmark: with
// few rows the lists of costs are long and the join along the columns after
// the middle is the cheapest place for them to meet, so the middle goes
// before half way; with five rows or more the nodes are many and the
// completions of the last two columns, listed, are the cheapest meeting.
int middleStage(int rows, int stages)
{
    const int middle = rows >= 5 ? stages - 2 : std::max((stages - 1) / 2, rows >= 4 ? 2 : 1);
    return std::clamp(middle, 0, stages - 2);
}

class NetworkSearch {
public:
    NetworkSearch(const FisherTable& table, const FisherCriterion& criterion, const LogFactorials& lf,
                  const NetworkLimits& limits, FisherProgress& progress)
        : criterion_(criterion), lf_(lf), budget_(limits, progress), search_(lf)
    {
        shape_.rows = table.rows;
        // Largest columns first: over the tables measured, the least work; the
        // best order varies from table to table.
        shape_.columns = table.colTotals;
        std::sort(shape_.columns.begin(), shape_.columns.end(), std::greater<>());
        for (std::size_t s = 0; s < shape_.columns.size(); ++s)
            shape_.columnsLeft.push_back(columnsLeft(shape_.columns, s, lf));
        const int largestRow = *std::max_element(table.rowTotals.begin(), table.rowTotals.end());
        shape_.largestMargin = largestRow;
        for (std::size_t s = 0; s + 1 < shape_.columns.size(); ++s)
            shape_.rowSpreads.push_back(rowSpread(shape_.columnsLeft[s + 1], largestRow, lf));
        shape_.middle = middleStage(shape_.rows, shape_.stages());
        shape_.threshold = criterion.threshold;
        shape_.logFactorials = &lf;
        std::copy(table.rowTotals.begin(), table.rowTotals.end(), root_.begin());
        sortDescending(root_, shape_.rows);
    }

    NetworkOutcome run()
    {
        budget_.setSteps(shape_.steps());
        ForwardStage current(shape_);
        current.index.insert(root_);
        current.nodes.emplace_back().arriving.add(0, 1.0, pool_);
        for (int s = 0; s < shape_.middle && !current.nodes.empty(); ++s) {
            ForwardStage next(shape_);
            // Each stage has about twice the groups per node of the one before.
            std::size_t groups = 0;
            for (const ForwardNode& node : current.nodes)
                groups += node.arriving.size();
            expectedGroups_ = 2 * groups / current.nodes.size();
            std::size_t expanded = 0;  // groups, by which the stage's work goes
            for (std::size_t i = 0; i < current.nodes.size(); ++i) {
                expanding_.take(current.nodes[i].arriving, pool_, lf_.lnPerUnit());
                expanded += expanding_.size();
                if (!expanding_.empty())
                    expandNode(current.index[static_cast<std::uint32_t>(i)], s, next);
                if (budget_.stopped())
                    return {budget_.status(), 0.0};
                budget_.setShare(shape_.share(
                    s, static_cast<double>(expanded) / static_cast<double>(std::max<std::size_t>(groups, 1))));
            }
            current = std::move(next);
        }

        // The middle nodes keep their pasts in their tables until the join.
        std::vector<MiddleNode> middle;
        std::vector<std::uint32_t> middleIndex;
        for (std::size_t i = 0; i < current.nodes.size(); ++i) {
            const PastTable& pasts = current.nodes[i].arriving;
            if (pasts.size() == 0)
                continue;
            const auto [least, most] = pasts.costRange();
            middle.push_back({current.index[static_cast<std::uint32_t>(i)], least, most});
            middleIndex.push_back(static_cast<std::uint32_t>(i));
        }
        if (!middle.empty()) {
            const std::optional<MiddleCompletions> completions = middleCompletions(shape_, middle, budget_, pool_,
                                                                                   search_);
            if (!completions)
                return {budget_.status(), 0.0};
            if (!budget_.foresee(joinBound(current, middleIndex, *completions) / kJoinedPerUnit))
                return {budget_.status(), 0.0};
            for (std::size_t i = 0; i < middle.size(); ++i) {
                expanding_.take(current.nodes[middleIndex[i]].arriving, pool_, lf_.lnPerUnit());
                // The node's own completions, along no column.
                joinAlong(ColumnEdge{0, 1.0, 0}, completions->ofNode[i]);
                for (std::size_t e = completions->edgesFrom[i]; e < completions->edgesFrom[i + 1]; ++e) {
                    const ColumnEdge& edge = completions->edges[e];
                    joinAlong(edge, completions->ofChild[edge.child]);
                }
                if (budget_.stopped())
                    return {budget_.status(), 0.0};
                budget_.setShare(
                    shape_.share(shape_.steps() - 1, static_cast<double>(i + 1) / static_cast<double>(middle.size())));
            }
        }
        budget_.finish();
        const double p = std::exp(criterion_.logObservedProbability + std::log(ratioSum_));
        return {NetworkStatus::done, std::min(p, 1.0)};
    }

private:
    // Each past, the column's cost added, meets the child's completions
    // that count with it: those listed from the least cost that reaches the
    // threshold with it on, and all those of the counted weight. Where the
    // lists span little, the weights against their first costs make this
    // multiplications only.
    void joinAlong(const ColumnEdge& edge, const NodeCompletions& child)
    {
        const CostList& pasts = expanding_;
        const CostList& completions = child.listed;
        const std::int64_t observed = criterion_.observedCost - edge.cost;
        const std::int64_t threshold = shape_.threshold - edge.cost;
        if (child.countedWeight != 0.0)
            ratioSum_ += edge.orders * child.countedWeight * pasts.weightFrom(0, observed - child.reference);
        if (completions.empty())
            return;
        const std::int64_t firstPast = pasts.cost(0);
        const std::int64_t firstCompletion = completions.cost(0);
        const std::int64_t lastCompletion = completions.cost(completions.size() - 1);
        const double lead = static_cast<double>(observed - firstPast - firstCompletion) * lf_.lnPerUnit();
        const double pastSpan = static_cast<double>(pasts.cost(pasts.size() - 1) - firstPast) * lf_.lnPerUnit();
        const double completionSpan = static_cast<double>(lastCompletion - firstCompletion) * lf_.lnPerUnit();
        const bool inRange = lead < kSafeExponent && pastSpan < kSafeExponent && completionSpan < kSafeExponent;
        // Pasts before `from` reach no listed completion, those from `all` on every one.
        const std::size_t from = pasts.firstAtLeast(threshold - lastCompletion);
        const std::size_t all = pasts.firstAtLeast(threshold - firstCompletion);
        double sum = 0.0;
        std::size_t first = completions.size();
        for (std::size_t e = from; e < all; ++e) {
            const std::int64_t past = pasts.cost(e);
            while (first > 0 && completions.cost(first - 1) >= threshold - past)
                --first;
            if (inRange)
                sum += pasts.countFromFirst(e) * completions.tailFromFirst(first);
            else
                sum += pasts.count(e) * completions.weightFrom(first, observed - past);
        }
        if (inRange) {
            if (all < pasts.size())
                sum += pasts.tailFromFirst(all) * completions.tail(0);
            ratioSum_ += edge.orders * fisherExp(lead) * sum;
        } else {
            sum += completions.tail(0) * pasts.weightFrom(all, observed - firstCompletion);
            ratioSum_ += edge.orders * sum;
        }
        budget_.spend(1 + (all - from + completions.size() - first) / kJoinedPerUnit);
    }

    // The most list entries the join can step through: each middle node's
    // pasts and the completions it meets, along each of its columns.
    static std::uint64_t joinBound(const ForwardStage& stage, const std::vector<std::uint32_t>& middleIndex,
                                   const MiddleCompletions& completions)
    {
        std::uint64_t entries = 0;
        for (std::size_t i = 0; i < middleIndex.size(); ++i) {
            const std::size_t pasts = stage.nodes[middleIndex[i]].arriving.size();
            entries += pasts + completions.ofNode[i].listed.size();
            for (std::size_t e = completions.edgesFrom[i]; e < completions.edgesFrom[i + 1]; ++e)
                entries += pasts + completions.ofChild[completions.edges[e].child].listed.size();
        }
        return entries;
    }

    void expandNode(const FisherMargins& m, int s, ForwardStage& next)
    {
        const int rows = shape_.rows;
        const ColumnsLeft& nextColumns = shape_.columnsLeft[static_cast<std::size_t>(s + 1)];
        const std::int64_t threshold = shape_.threshold;
        const std::int64_t observed = criterion_.observedCost;
        const auto counted = [&](double orders, double logWeight) {
            ratioSum_ += orders * expanding_.weightFrom(0, observed, logWeight);
            return budget_.spend(1);
        };
        const auto visit = [&](const FisherMargins& x, double orders, std::int64_t cost) {
            const FisherMargins child = childMargins(m, x, rows);
            const auto [index, isNew] = next.index.insert(child);
            std::uint64_t units = 1;
            if (isNew) {
                ForwardNode& node = next.nodes.emplace_back();
                node.bounds = completionBounds(child, rows, nextColumns, shape_.rowSpreads[static_cast<std::size_t>(s)],
                                               lf_);
                node.arriving.expect(expectedGroups_);
                units += kNewNodeUnits;
                budget_.keep(kNodeBytes);
            }
            ForwardNode& target = next.nodes[index];
            const std::size_t bytesBefore = target.arriving.bytes();
            const std::size_t firstCounted = expanding_.firstAtLeast(threshold - cost - target.bounds.least);
            const std::size_t firstKept = expanding_.firstAtLeast(threshold - cost - target.bounds.most);
            ratioSum_ += orders * expanding_.weightFrom(firstCounted, observed - cost, target.bounds.logTotal);
            for (std::size_t e = firstKept; e < firstCounted; ++e)
                units += target.arriving.add(expanding_.cost(e) + cost, expanding_.count(e) * orders, pool_)
                    ? 1 + kNewGroupUnits
                    : 1;
            budget_.keep(target.arriving.bytes() - bytesBefore);
            return budget_.spend(units);
        };
        search_.run(m, rows, shape_.columns[static_cast<std::size_t>(s)],
                    shape_.rowSpreads[static_cast<std::size_t>(s)], threshold - expanding_.cost(0),
                    threshold - expanding_.cost(expanding_.size() - 1), budget_, counted, visit);
    }

    const FisherCriterion& criterion_;
    const LogFactorials& lf_;
    NetworkBudget budget_;
    NetworkShape shape_;
    FisherMargins root_{};
    CostList expanding_;  // the pasts of the node being expanded or joined
    std::size_t expectedGroups_ = 0;
    SlotPool pool_;
    ColumnSearch search_;
    double ratioSum_ = 0.0;
};

// The tables of bounds a search sets up: the row spreads of each stage but
// the last, up to the largest row total, and the column search's five
// tables, up to the largest column total, for each row and the end.
std::uint64_t setUpBytes(const FisherTable& table)
{
    const auto largest = [](const std::vector<int>& totals) {
        return static_cast<std::uint64_t>(*std::max_element(totals.begin(), totals.end())) + 1;
    };
    const auto rows = static_cast<std::uint64_t>(table.rows);
    const auto stages = static_cast<std::uint64_t>(table.cols);
    return sizeof(std::int64_t)
        * (2 * (stages - 1) * largest(table.rowTotals) + 5 * (rows + 1) * largest(table.colTotals));
}

}  // namespace

NetworkOutcome fisherNetworkP(const FisherTable& table, const FisherCriterion& criterion,
                              const LogFactorials& logFactorials, const NetworkLimits& limits, FisherProgress& progress)
{
    return fisherNetworkP(table, criterion, logFactorials, limits, progress, cheaperOrientation(table));
}

NetworkOutcome fisherNetworkP(const FisherTable& table, const FisherCriterion& criterion,
                              const LogFactorials& logFactorials, const NetworkLimits& limits, FisherProgress& progress,
                              NetworkOrientation orientation)
{
    if (table.rows < 2 || table.cols < 2)
        return {NetworkStatus::done, 1.0};
    // A node's margins hold at most kFisherExactRows rows.
    const bool alongColumns = orientation == NetworkOrientation::alongColumns ? table.rows <= kFisherExactRows
                                                                              : table.cols > kFisherExactRows;
    const FisherTable& byColumns = alongColumns ? table : table.transposed();
    // What the search sets up before its first step counts against the
    // memory limit first: with large totals it can pass the limit alone.
    const std::uint64_t setUp = setUpBytes(byColumns);
    if (setUp > limits.bytes)
        return {NetworkStatus::overMemoryLimit, 0.0};
    NetworkLimits left = limits;
    left.bytes -= setUp;
    return NetworkSearch(byColumns, criterion, logFactorials, left, progress).run();
}
