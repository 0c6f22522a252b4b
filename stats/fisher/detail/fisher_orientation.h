#pragma once

#include "stats/fisher/detail/fisher_table.h"

#include <optional>
#include <vector>

// The network's stages are the columns of the table, or of its transpose.
enum class NetworkOrientation { alongColumns, alongRows };

// An estimate of the network's work with `rows` as the nodes' margins and
// `columns` as its stages: over the stages that have two columns or more left,
// the nodes the stage can have (all multisets of margins left that the
// columns before can reach) times the columns at a node whose margins fell in
// proportion, a network of two columns, which carries no lists, at a third.
// The bounds leave most of both out, and a node's lists are not counted, so
// only the ratio of two estimates means anything. Nothing when the tables it
// counts with would be too large.
std::optional<double> networkWorkEstimate(const std::vector<int>& rows, const std::vector<int>& columns);

// The orientation with at most kFisherExactRows margins at a node estimated
// to cost less work, for square tables and two rows against a few columns;
// for other shapes, and where no estimate is made, the fewer margins.
NetworkOrientation cheaperOrientation(const FisherTable& table);
