/*
 * Builds, for each node of the middle stage, the counted weight and the list of undecided costs of
 * its completions, using a forward and a backward pass over the later stages. The forward pass
 * runs ColumnSearch from each reached node. It creates child nodes with their completion bounds,
 * widens each child's range of past costs, and records undecided columns as edges; columns whose
 * tables all count are summed in closed form. The backward pass lists the last two columns
 * outright, then shifts each stage's children's lists by their edge costs through PastTable. When
 * the budget stops, the search yields no result.
 */
#include "stats/fisher/detail/fisher_completions.h"

#include "stats/fisher/detail/fisher_columns.h"
#include "stats/fisher/detail/fisher_margins_index.h"
#include "stats/fisher/detail/fisher_past_table.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

struct LaterNode {
    // The range starts empty, so a node counts as reached only once a past cost has been recorded.
    std::int64_t pastLeast = INT64_MAX;
    std::int64_t pastMost = INT64_MIN;
    // Node n of a stage has the margins index[n], because every new margin inserted into the index
    // is followed by exactly one new node.
    CompletionBounds bounds;  // of the node's completions
    std::size_t edgesBegin = 0;
    std::size_t edgesEnd = 0;
    NodeCompletions completions;
};

struct LaterStage {
    explicit LaterStage(const NetworkShape& shape) : index(shape.rows, shape.largestMargin) {}
    MarginsIndex index;
    std::vector<LaterNode> nodes;
    std::vector<ColumnEdge> edges;
};

class CompletionSearch {
public:
    CompletionSearch(const NetworkShape& shape, NetworkBudget& budget, SlotPool& pool, ColumnSearch& search)
        : shape_(shape), lf_(*shape.logFactorials), budget_(budget), lastTwo_(shape.stages() - 2), search_(search),
          pool_(pool)
    {}

    std::optional<MiddleCompletions> run(const std::vector<MiddleNode>& middle)
    {
        // One stage is added per forward step, so reserving all of them here keeps references to
        // earlier stages valid across later emplace_back calls.
        stages_.reserve(static_cast<std::size_t>(lastTwo_ - shape_.middle + 1));
        stages_.emplace_back(shape_);
        for (const MiddleNode& node : middle) {
            stages_[0].index.insert(node.margins);
            LaterNode& later = stages_[0].nodes.emplace_back();
            later.pastLeast = node.pastLeast;
            later.pastMost = node.pastMost;
        }
        for (int s = shape_.middle; s < lastTwo_; ++s)
            if (!spreadPasts(s))
                return std::nullopt;
        const int last = shape_.lastBuilt();
        for (int s = lastTwo_; s >= last; --s) {
            if (!buildCompletions(s))
                return std::nullopt;
            if (s < lastTwo_) {
                // Its lists' memory serves the stage before; fresh memory costs page faults.
                for (LaterNode& node : stageAt(s + 1).nodes)
                    node.completions.listed.release(pool_);
                stageAt(s + 1) = LaterStage(shape_);
            }
        }
        MiddleCompletions result;
        LaterStage& middleStage = stages_[0];
        for (LaterNode& node : middleStage.nodes) {
            // Set for every middle node, including nodes whose completions were not built.
            node.completions.reference = shape_.threshold - node.pastLeast;
            result.ofNode.push_back(std::move(node.completions));
            result.edgesFrom.push_back(node.edgesBegin);
        }
        result.edgesFrom.push_back(middleStage.edges.size());
        result.edges = std::move(middleStage.edges);
        // When building ended above the middle stage, the nodes of the last built stage are handed
        // over too.
        if (last > shape_.middle)
            for (LaterNode& node : stageAt(last).nodes)
                result.ofChild.push_back(std::move(node.completions));
        return result;
    }

private:
    LaterStage& stageAt(int s) { return stages_[static_cast<std::size_t>(s - shape_.middle)]; }

    // For the column search: columns whose completions all count go into
    // `countedWeight`, weighed against `reference`.
    auto countingInto(double& countedWeight, std::int64_t reference)
    {
        return [this, &countedWeight, reference](double orders, double logWeight) {
            // The reference, converted to ln units with lnPerUnit, is added to each log weight, so
            // all counted weights of one node share that node's scale.
            countedWeight += orders * fisherExp(static_cast<double>(reference) * lf_.lnPerUnit() + logWeight);
            // Each settled column costs one budget unit; false ends the search.
            return budget_.spend(1);
        };
    }

    // The columns from the nodes of stage s that leave their tables
    // undecided, each to a node of the next stage, which learns the least and
    // greatest cost of the pasts reaching it so; columns whose tables all
    // count go to the node's counted weight at once.
    bool spreadPasts(int s)
    {
        stages_.emplace_back(shape_);
        LaterStage& stage = stageAt(s);
        LaterStage& next = stages_.back();
        const int rows = shape_.rows;
        const ColumnsLeft& nextColumns = shape_.columnsLeft[static_cast<std::size_t>(s + 1)];
        const std::int64_t threshold = shape_.threshold;
        for (std::size_t i = 0; i < stage.nodes.size(); ++i) {
            LaterNode& node = stage.nodes[i];
            if (!reached(node))
                continue;
            const FisherMargins m = stage.index[static_cast<std::uint32_t>(i)];
            // A column plus a completion costing at least threshold - pastLeast reaches the
            // threshold even with the cheapest past, so it counts with every past. One costing
            // below threshold - pastMost misses it even with the dearest past, so it counts with
            // none.
            const std::int64_t reference = threshold - node.pastLeast;
            const std::int64_t lowest = threshold - node.pastMost;
            double& countedWeight = node.completions.countedWeight;
            const auto counted = countingInto(countedWeight, reference);
            const auto visit = [&](const FisherMargins& x, double orders, std::int64_t cost) {
                const FisherMargins child = childMargins(m, x, rows);
                const auto [index, isNew] = next.index.insert(child);
                std::uint64_t units = kEdgeUnits;
                if (isNew) {
                    next.nodes.emplace_back().bounds = completionBounds(
                        child, rows, nextColumns, shape_.rowSpreads[static_cast<std::size_t>(s)], lf_);
                    units += kNewNodeUnits;
                    budget_.keep(kNodeBytes);
                }
                LaterNode& target = next.nodes[index];
                // Even the child's cheapest completion counts, so the child's closed-form total is
                // added, rescaled by what the column leaves of the reference.
                if (cost + target.bounds.least >= reference) {
                    countedWeight += orders
                        * fisherExp(static_cast<double>(reference - cost) * lf_.lnPerUnit() + target.bounds.logTotal);
                } else if (cost + target.bounds.most >= lowest) {
                    target.pastLeast = std::min(target.pastLeast, node.pastLeast + cost);
                    target.pastMost = std::max(target.pastMost, node.pastMost + cost);
                    stage.edges.push_back({index, orders, cost});
                    budget_.keep(kEdgeBytes);
                }
                return budget_.spend(units);
            };
            // Nodes are searched in order and each pushes only its own edges, so a node's edges
            // form the contiguous range [edgesBegin, edgesEnd).
            node.edgesBegin = stage.edges.size();
            search_.run(m, rows, shape_.columns[static_cast<std::size_t>(s)],
                        shape_.rowSpreads[static_cast<std::size_t>(s)], reference, lowest, budget_, counted, visit);
            node.edgesEnd = stage.edges.size();
            if (budget_.stopped())
                return false;
            budget_.setShare(shape_.share(s, static_cast<double>(i + 1) / static_cast<double>(stage.nodes.size())));
        }
        return true;
    }

    // A node that no undecided column reaches has nothing to build.
    static bool reached(const LaterNode& node) { return node.pastLeast <= node.pastMost; }

    bool buildCompletions(int s)
    {
        LaterStage& stage = stageAt(s);
        // The backward pass continues the progress stages after lastTwo_: s = lastTwo_ reports as
        // lastTwo_, and s = lastTwo_ - 1 as lastTwo_ + 1.
        const int step = 2 * lastTwo_ - s;
        std::size_t expectedGroups = 0;
        for (std::size_t i = 0; i < stage.nodes.size(); ++i) {
            LaterNode& node = stage.nodes[i];
            if (!reached(node))
                continue;
            NodeCompletions& completions = node.completions;
            completions.reference = shape_.threshold - node.pastLeast;
            const std::int64_t lowest = shape_.threshold - node.pastMost;
            kept_.expect(expectedGroups);
            if (s == lastTwo_)
                listLastTwoColumns(stage.index[static_cast<std::uint32_t>(i)], s, completions, lowest);
            else
                shiftChildren(node, stage.edges, stageAt(s + 1), completions, lowest);
            // The groups gathered for this node in kept_ move into its list.
            completions.listed.take(kept_, pool_, lf_.lnPerUnit());
            budget_.keep(completions.listed.size() * kGroupBytes);
            // Neighbouring nodes keep about as many groups.
            expectedGroups = completions.listed.size();
            if (budget_.stopped())
                return false;
            budget_.setShare(shape_.share(step, static_cast<double>(i + 1) / static_cast<double>(stage.nodes.size())));
        }
        return true;
    }

    // Two columns left: each way to fill the first settles the second.
    void listLastTwoColumns(const FisherMargins& m, int s, NodeCompletions& completions, std::int64_t lowest)
    {
        // With two columns left, the second one is fixed as m - x, so its cost is added to each
        // visited column.
        const std::int64_t reference = completions.reference;
        const auto counted = countingInto(completions.countedWeight, reference);
        const auto visit = [&](const FisherMargins& x, double orders, std::int64_t cost) {
            for (int r = 0; r < shape_.rows; ++r)
                cost += lf_.cost(m[r] - x[r]);
            // A column that opens a new group in kept_ costs extra budget units.
            return budget_.spend(kept_.add(cost, orders, pool_) ? 1 + kNewGroupUnits : 1);
        };
        search_.run(m, shape_.rows, shape_.columns[static_cast<std::size_t>(s)],
                    shape_.rowSpreads[static_cast<std::size_t>(s)], reference, lowest, budget_, counted, visit);
    }

    // The children's completions, each behind the cost of the column that leads to it.
    void shiftChildren(const LaterNode& node, const std::vector<ColumnEdge>& edges, const LaterStage& next,
                       NodeCompletions& completions, std::int64_t lowest)
    {
        const std::int64_t reference = completions.reference;
        for (std::size_t e = node.edgesBegin; e < node.edgesEnd; ++e) {
            const ColumnEdge& edge = edges[e];
            const LaterNode& child = next.nodes[edge.child];
            std::uint64_t units = 1;
            const NodeCompletions& later = child.completions;
            // The child's counted weight is scaled to the child's reference; this rescales it to
            // this node's reference after the edge's cost.
            completions.countedWeight += edge.orders * later.countedWeight
                * fisherExp(static_cast<double>(reference - edge.cost - later.reference) * lf_.lnPerUnit());
            const CostList& listed = later.listed;
            // Child groups costing at least reference - edge.cost count with every past of this
            // node and go straight into the weight. Those below lowest - edge.cost count with none
            // and are skipped. Since lowest never exceeds reference for a reached node, the kept
            // range lies between the two.
            const std::size_t firstCounted = listed.firstAtLeast(reference - edge.cost);
            completions.countedWeight += edge.orders * listed.weightFrom(firstCounted, reference - edge.cost);
            const std::size_t firstKept = listed.firstAtLeast(lowest - edge.cost);
            for (std::size_t k = firstKept; k < firstCounted; ++k)
                units += kept_.add(listed.cost(k) + edge.cost, listed.count(k) * edge.orders, pool_)
                    ? 1 + kNewGroupUnits
                    : 1;
            // Returning early leaves the stop for buildCompletions to see through
            // budget_.stopped().
            if (!budget_.spend(units))
                return;
        }
    }

    const NetworkShape& shape_;
    const LogFactorials& lf_;
    NetworkBudget& budget_;
    // Stages after this one are never searched: two columns are listed outright.
    int lastTwo_;                     // the stage with two columns left
    std::vector<LaterStage> stages_;  // from the middle stage to lastTwo_
    ColumnSearch& search_;
    // Gathers the cost groups of one node at a time, until take moves them into that node's list.
    PastTable kept_;
    SlotPool& pool_;
};

}  // namespace

std::optional<MiddleCompletions> middleCompletions(const NetworkShape& shape, const std::vector<MiddleNode>& middle,
                                                   NetworkBudget& budget, SlotPool& pool, ColumnSearch& search)
{
    return CompletionSearch(shape, budget, pool, search).run(middle);
}
