#pragma once

#include "stats/fisher/detail/fisher_large_table.h"
#include "stats/fisher/detail/fisher_progress.h"

#include <cstdint>
#include <optional>

// Fisher's test by listing every table with the margins of a large table
// whose rows other than the one with the largest total hold few cases: only
// those rows' cells are chosen, the largest row takes what is left of each
// column. Each table's probability is taken relative to the observed one's,
// cell by cell as ln(observed! / count!) (hypergeometric_log.h), so a large
// count costs no precision: within a table the largest row's cells differ
// from the observed ones by no more than the other rows hold.

// An upper bound on the number of tables with the margins of `table`: the
// ways to spread each row's total over the columns, its largest row aside,
// each cell within the counts the margins let it take. Any count beyond
// kFisherLargestEnumeration, or one whose table of ln(observed! / count!)
// would pass the memory the enumeration may keep, gives
// kFisherLargestEnumeration + 1.
std::uint64_t fewTablesBound(const LargeFisherTable& table);

// The two-sided p for a table whose fewTablesBound is within
// kFisherLargestEnumeration; nothing when cancelled.
std::optional<double> fewTablesP(const LargeFisherTable& table, FisherProgress& progress);
