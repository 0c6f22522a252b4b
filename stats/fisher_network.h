#pragma once

#include "stats/fisher_criterion.h"
#include "stats/fisher_network_budget.h"
#include "stats/fisher_progress.h"
#include "stats/fisher_table.h"
#include "stats/log_factorials.h"

#include <cstdint>

struct NetworkOutcome {
    NetworkStatus status = NetworkStatus::done;
    double p = 0.0;  // with done
};

// The two-sided exact p of Fisher's test by the network algorithm (Mehta and
// Patel 1983, 1986): the columns are stages, a node is the multiset of row
// totals still to fill, and a node keeps the distinct costs (sums of ln x!)
// of the partial tables that reach it with their number. Bounds on the cost
// of every completion of a node (from relaxing one set of margins) settle
// whole groups of partial tables at once: counted with the closed-form sum of
// all their completions, or dropped. The last two columns are enumerated
// directly. One unit of work is one column of counts tried or one partial
// table carried to the next stage; beyond `workLimit` units the enumeration
// gives way. The observed table's costs come from `logFactorials`, which must
// reach the grand total and, in fixed point, the largest possible cell.
// Agrees with R's fisher.test to about 1e-10 relative.
NetworkOutcome fisherNetworkP(const FisherTable& table, const FisherCriterion& criterion, const LogFactorials& logFactorials,
                              std::uint64_t workLimit, FisherProgress& progress);
