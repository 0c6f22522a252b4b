#pragma once

#include "stats/fisher/detail/fisher_table.h"

// The two-sided p of Fisher's test for a 2 x 2 table straight from the
// hypergeometric distribution of its first cell: the probabilities relative
// to the mode's, walked outward from the mode by their ratios until they
// vanish against it, summed where they are at most the observed one's times
// (1 + 1e-7), as R's fisher.test does. Relative error about 1e-13.
double fisherTwoByTwoP(const FisherTable& table);
