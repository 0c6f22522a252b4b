#pragma once

#include "stats/fisher/detail/fisher_criterion.h"
#include "stats/fisher/detail/fisher_network_budget.h"
#include "stats/fisher/detail/fisher_orientation.h"
#include "stats/fisher/detail/fisher_progress.h"
#include "stats/fisher/detail/fisher_table.h"
#include "stats/fisher/detail/log_factorials.h"

#include <cstdint>

struct NetworkOutcome {
    NetworkStatus status = NetworkStatus::done;
    double p = 0.0;  // with done
};

// The two-sided exact p of Fisher's test by the network algorithm (Mehta and
// Patel 1983, 1986), met in the middle: the columns are stages, a node is the
// multiset of row totals still to fill. The partial tables of the first
// columns are carried forward to a middle stage, each node keeping the
// distinct costs (sums of ln x!) of those reaching it with their number; the
// completions of the other columns are built backward to the middle, once
// per node, each node keeping the distinct costs the pasts reaching it can
// still need; the two meet, sorted, in one pass per node (or per column just
// after the middle). On both sides bounds on the costs (from relaxing one set
// of margins, and the least and greatest past cost reaching a node) settle
// whole groups at once: counted with the closed-form sum of all their tables,
// or dropped; and the columns at a node are searched row by row, so that
// runs of columns settled alike are never visited one by one. One unit of
// work is one step of that search, one group carried or sixteen list
// entries joined; what a step leaves in memory costs more units, so that memory stays
// within some 10 bytes a unit. Beyond `limits` (its units, the bytes it
// keeps, or its deadline) the enumeration gives way. The observed table's costs come from `logFactorials`, which must reach
// the grand total and, in fixed point, the largest possible cell. Agrees with
// R's fisher.test to about 1e-11 relative. Runs along the cheaper orientation.
NetworkOutcome fisherNetworkP(const FisherTable& table, const FisherCriterion& criterion,
                              const LogFactorials& logFactorials, const NetworkLimits& limits,
                              FisherProgress& progress);

// The same p along the orientation given, where its nodes' rows are at most
// kFisherExactRows; along the other where not.
NetworkOutcome fisherNetworkP(const FisherTable& table, const FisherCriterion& criterion,
                              const LogFactorials& logFactorials, const NetworkLimits& limits, FisherProgress& progress,
                              NetworkOrientation orientation);
