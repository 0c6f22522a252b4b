#pragma once

#include "stats/fisher/detail/fisher_columns.h"
#include "stats/fisher/detail/fisher_margins.h"
#include "stats/fisher/detail/fisher_cost_lists.h"
#include "stats/fisher/detail/fisher_network_budget.h"
#include "stats/fisher/detail/fisher_network_shape.h"

#include <cstdint>
#include <optional>
#include <vector>

// A node of the middle stage, with the least and the greatest cost of the
// partial tables that reach it undecided.
struct MiddleNode {
    FisherMargins margins{};
    std::int64_t pastLeast = 0;
    std::int64_t pastMost = 0;
};

// The completions of a node, as far as its pasts need them: those that count
// with some of its pasts and not with others listed by cost, those that count
// with all of them as one weight, those that count with none left out.
struct NodeCompletions {
    CostList listed;             // costs from threshold - pastMost up to reference
    std::int64_t reference = 0;  // threshold - pastLeast
    double countedWeight = 0.0;  // sum of exp(reference - cost), in ln units, over costs from reference on
};

// A column from a node to a child in the next stage.
struct ColumnEdge {
    std::uint32_t child;
    double orders;  // the column's orders among rows of equal margins
    std::int64_t cost;
};

// With two columns left at the middle, each middle node's completions are
// listed; with more, the middle nodes keep the columns that lead to the
// next stage's nodes undecided, and those nodes their completions, and the
// join goes along those columns.
struct MiddleCompletions {
    std::vector<NodeCompletions> ofNode;  // in the order of the middle nodes
    std::vector<ColumnEdge> edges;        // those of middle node i from edgesFrom[i] to edgesFrom[i + 1]
    std::vector<std::size_t> edgesFrom;
    std::vector<NodeCompletions> ofChild;  // of the next stage's nodes, by the edges' numbers
};

// The completions of the middle nodes, built backward from the last stage: a
// node's are its children's, each shifted by the cost of the column between
// them, so each node's are built once however many pasts reach it. First the
// least and greatest past cost of every later node are spread forward from
// the middle; a node then keeps only the completions those bounds leave
// undecided, and a column whose every completion counts with every past of
// its node, or with none, is settled by the bounds of its child at once.
// Nothing when the budget runs out or the test is cancelled. The memory of
// `pool` and `search`, the forward half's, serves again.
std::optional<MiddleCompletions> middleCompletions(const NetworkShape& shape, const std::vector<MiddleNode>& middle,
                                                   NetworkBudget& budget, SlotPool& pool, ColumnSearch& search);
